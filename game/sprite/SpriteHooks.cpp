/*
 * Supplies the default drawing functions behind the sprite painters' hook table and holds the one
 * table in force. Painters fetch the table through spriteHooks and call its entries;
 * setSpriteHooks replaces all of it by copy. Tinting takes two steps: setTintTileColor makes and
 * colours a tile kept in the game statics, then fillTranslucentRect stamps that tile, and it draws
 * nothing while there is no tile. Flipped or rotated blocks pass through ASprite::transformPixels
 * before they are drawn or handed back.
 */
#include "game/GameArrays.h"
#include "game/sprite/SpriteHooks.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t TILE = 16;
constexpr int32_t EFFECT_ROW = 11;

Graphics* currentGraphics() { return gameStatics().cGame_graphics; }

// The Graphics is looked up on each call, so drawing follows a change of the game's current one;
// with none set, nothing is drawn.
void drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Graphics* g = currentGraphics();
  if (g) Graphics::drawRect(g, x, y, w, h);
}

void fillRectangle(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (g) Graphics::fillRect(g, x, y, w, h);
}

// The tile is made on first use and refilled only when the colour changes, so repeated calls with
// one colour cost a comparison. If the allocation fails, the static stays null and the next call
// tries again.
void setTintTileColor(int32_t argb) {
  GameStatics& s = gameStatics();
  if (!s.cGame_tintTile) {
    IntArray* tile = newArray<IntArray>(TILE * TILE);
    if (!tile) return;
    gameStatics().cGame_tintTile = tile;
  } else if (s.cGame_tintTileColor == argb) {
    return;
  }
  IntArray* tile = gameStatics().cGame_tintTile;
  std::fill(tile->data(), tile->data() + tile->m_length, argb);
  gameStatics().cGame_tintTileColor = argb;
}

// Tiles the 16 x 16 tile over the rectangle cut to the clip, then puts the clip back.
void fillTranslucentRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  IntArray* tile = gameStatics().cGame_tintTile;
  if (!g || !tile || w <= 0 || h <= 0) return;
  const int32_t cx = Graphics::getClipX(g), cy = Graphics::getClipY(g);
  const int32_t cw = Graphics::getClipWidth(g), ch = Graphics::getClipHeight(g);
  // Edges are summed in 64 bits so that x + w near the int32 limit cannot wrap. For x = -10, w =
  // 50 and a clip from 0 to 240, x1 is 0 and x2 is 40, which takes tiles at 0, 16 and 32.
  const int64_t x1 = std::max<int64_t>(x, cx), y1 = std::max<int64_t>(y, cy);
  const int64_t x2 = std::min<int64_t>(int64_t{x} + w, int64_t{cx} + cw);
  const int64_t y2 = std::min<int64_t>(int64_t{y} + h, int64_t{cy} + ch);
  if (x2 <= x1 || y2 <= y1) return;
  // Whole tiles are drawn, so the last column and row can reach past the rectangle; the narrowed
  // clip cuts them off. Above, the tile at 32 would run to 48 but stops at 40.
  Graphics::setClip(g, static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2 - x1),
                    static_cast<int32_t>(y2 - y1));
  for (int64_t ty = y1; ty < y2; ty += TILE)
    for (int64_t tx = x1; tx < x2; tx += TILE)
      Graphics::drawRGB(g, tile, 0, TILE, static_cast<int32_t>(tx), static_cast<int32_t>(ty), TILE, TILE, true);
  Graphics::setClip(g, cx, cy, cw, ch);
}

void getRGB(Image* image, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w,
            int32_t h) {
  Image::getRGB(image, rgb, offset, scanLength, x, y, w, h);
}

void drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w, int32_t h,
             bool processAlpha, Graphics* g) {
  if (g) Graphics::drawRGB(g, rgb, offset, scanLength, x, y, w, h, processAlpha);
}

// The block flipped and rotated by the sprite flags first (the result is h x w for bit 2); drawRGB
// clips to the Graphics' clip, which for the screen Graphics lies inside the screen.
void drawRegion(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w,
                int32_t h, bool processAlpha, int32_t, int32_t flags) {
  if (!g || !rgb) return;
  if (flags & 7) {
    if (offset != 0 || scanLength != w) return;  // the transform works on whole blocks only
    const bool rotate = flags & 4;
    // Bit 2 swaps the sides: a block 10 wide and 20 high comes out 20 wide and 10 high, so the
    // result's scan length is rw, not w.
    const int32_t rw = rotate ? h : w, rh = rotate ? w : h;
    IntArray* out = ASprite::transformPixels(rgb, rw, rh, flags);
    if (!out) return;
    Graphics::drawRGB(g, out, 0, rw, x, y, rw, rh, processAlpha);
    return;
  }
  Graphics::drawRGB(g, rgb, offset, scanLength, x, y, w, h, processAlpha);
}

// Without the game's block scaler: the block comes back only where no scaling is needed.
IntArray* drawRGBWithEffect(Graphics*, IntArray* rgb, int32_t, int32_t, int32_t w, int32_t h, int32_t flags,
                            bool processAlpha, bool) {
  GameStatics& s = gameStatics();
  // The result statics are written before the first exit, so even a null answer leaves the alpha
  // and the untransformed size in them.
  s.cGame_effectResultAlpha = processAlpha ? 1 : 0;
  s.cGame_effectResultWidth = w;
  s.cGame_effectResultHeight = h;
  const int32_t effect = s.cGame_effectFlags;
  if (!(effect & 0x800)) return nullptr;
  IntArray* block = rgb;
  if ((effect & 0xD80) && (flags & 7)) {
    const bool rotate = flags & 4;
    const int32_t rw = rotate ? h : w, rh = rotate ? w : h;
    block = ASprite::transformPixels(rgb, rw, rh, flags);
    if (!block) return nullptr;
    // The size is written again once the transform has succeeded, because a rotation swaps the
    // sides and the caller reads the block's size from here.
    gameStatics().cGame_effectResultWidth = rw;
    gameStatics().cGame_effectResultHeight = rh;
  }
  ObjectArray* params = gameStatics().cGame_effectParams;
  if (!params || params->m_length <= EFFECT_ROW) return nullptr;
  IntArray* row = static_cast<IntArray*>(params->data()[EFFECT_ROW]);
  if (!row || row->m_length < 3) return nullptr;
  // Only a row with 100 in entry 1 and -1 in entry 2 lets the block through. Without a transform
  // this is the caller's own array, not a copy.
  if (row->data()[1] == 100 && row->data()[2] == -1) return block;
  return nullptr;
}

void noProfile(int32_t) {}
int32_t noProjection(Object*) { return -1; }
Object* noSupport() { return nullptr; }

// Starts with the defaults, so the entries can be called before the game installs its own.
SpriteHooks g_hooks = defaultSpriteHooks();

}  // namespace

// The entries are matched to the fields of SpriteHooks by position. Two neighbours with the same
// signature, such as the profile timers, could be swapped without an error from the compiler.
SpriteHooks defaultSpriteHooks() {
  return SpriteHooks{drawRect, fillRectangle, setTintTileColor, fillTranslucentRect, getRGB, drawRGB,
                     drawRegion, drawRGBWithEffect, noProfile, noProfile, currentGraphics, noProjection,
                     noSupport};
}

const SpriteHooks& spriteHooks() { return g_hooks; }

// Replaces every entry, so to change just one, start from a copy of spriteHooks() or
// defaultSpriteHooks().
void setSpriteHooks(const SpriteHooks& hooks) { g_hooks = hooks; }
