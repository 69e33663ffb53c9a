// cGame: drawing helpers on top of the Graphics and Image natives: screen clipping, triangle fills
// split at the screen's sides, ARGB blocks with a flip or rotation, translucent panels tiled from the
// tint tile, and text bars of sprite frames.
#include "game/flow/cGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <utility>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Each triangle piece that fill sends out goes through this pointer, so a function assigned here
// sees the pieces after the split at the screen's sides, not the caller's triangle.
void (*cGame::s_fillTrianglePrimitive)(Graphics*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) =
    Graphics::fillTriangle;
// Used by drawRGB and by drawRegion for a Graphics other than the screen's; blocks for the screen
// go to drawRGBClipped instead.
void (*cGame::s_drawRGBPrimitive)(Graphics*, IntArray*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) =
    Graphics::drawRGB;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t EDGE_RIGHT = 800;
constexpr int32_t EDGE_BOTTOM = 480;
constexpr int32_t EFFECT_SCALE_ROW = 11;
// One of these bits must be set in the effect flags before drawRGBWithEffect applies its transform
// argument. The scale bit 0x800 is among them, so a scaled block can be rotated too.
constexpr int32_t EFFECT_TRANSFORM_BITS = 0x80 | 0x100 | 0x400 | 0x800;
constexpr int32_t EFFECT_SCALE = 0x800;
// Compared with the colour bits only, so a magenta pixel matches whatever its alpha is.
constexpr int32_t KEY_MAGENTA = 0xFF00FF;

// Coordinates stay in 64 bits from fillTriangleClipped on, and only fill narrows them again.
struct Vertex {
  int64_t x;
  int64_t y;
};

// Where edge p-q crosses x = e, p beyond the edge and q not; the crossing lies between them.
Vertex crossing(Vertex p, Vertex q, int64_t e) { return {e, p.y + ((q.y - p.y) * (p.x - e)) / (p.x - q.x)}; }

void fill(Graphics* g, Vertex a, Vertex b, Vertex c) {
  cGame::s_fillTrianglePrimitive(g, static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                                 static_cast<int32_t>(b.y), static_cast<int32_t>(c.x), static_cast<int32_t>(c.y));
}

// a the largest x, c the smallest.
void sortByX(Vertex& a, Vertex& b, Vertex& c) {
  if (a.x < b.x) std::swap(a, b);
  // After the first two swaps a holds the largest x; the third only has to order b and c.
  if (a.x < c.x) std::swap(a, c);
  if (b.x < c.x) std::swap(b, c);
}

// Draws the part of the triangle with x of 0 or more. The caller passes a triangle with at least
// one negative x, so after sorting c.x is below 0 and no crossing from c divides by zero.
void fillLeftOfZero(Graphics* g, Vertex a, Vertex b, Vertex c) {
  sortByX(a, b, c);
  if (a.x <= 0) return;
  // Only a lies inside, so what remains is one triangle with two corners on x = 0. A b exactly on
  // the edge crosses at itself.
  if (b.x <= 0) {
    fill(g, a, crossing(b, a, 0), crossing(c, a, 0));
    return;
  }
  // With a and b inside, the visible part has four corners and is cut along the line from b to ca.
  // For a (100,0), b (50,50), c (-50,0) the edge points are (0,0) and (0,25).
  const Vertex ca = crossing(c, a, 0);
  fill(g, ca, b, crossing(c, b, 0));
  fill(g, a, b, ca);
}

}  // namespace

// ---- wrappers ----

void cGame::fillRect(int32_t x, int32_t y, int32_t w, int32_t h, Graphics* g) {
  if (Application::nullCheck(g)) Graphics::fillRect(g, x, y, w, h);
}

// The same fill as fillRect, but with the Graphics as first argument.
void cGame::fillRectangle(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (Application::nullCheck(g)) Graphics::fillRect(g, x, y, w, h);
}

// Draws on the current cGame_graphics rather than one passed in, so a colour meant for the outline
// must be set on that object.
void cGame::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  Graphics* g = S().cGame_graphics;
  if (Application::nullCheck(g)) Graphics::drawRect(g, x, y, w, h);
}

void cGame::drawLineOnGame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Graphics* g = S().cGame_graphics;
  if (Application::nullCheck(g)) Graphics::drawLine(g, x1, y1, x2, y2);
}

void cGame::drawRGB(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w, int32_t h,
                    bool processAlpha, Graphics* g) {
  if (Application::nullCheck(g)) s_drawRGBPrimitive(g, rgb, offset, scanLength, x, y, w, h, processAlpha);
}

void cGame::getRGB(Image* image, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w,
                   int32_t h) {
  if (Application::nullCheck(image)) Image::getRGB(image, rgb, offset, scanLength, x, y, w, h);
}

// ---- clipping and triangles ----

void cGame::setClipOnScreen(int32_t x, int32_t y, int32_t w, int32_t h, Graphics* g) {
  if (!Application::nullCheck(g)) return;
  // The far sides are summed in 64 bits so that x + w cannot wrap. A rectangle from -10 with width
  // 50 is cut to 0..40; one wholly outside gives an empty clip.
  const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
  if (x > EDGE_RIGHT || y > EDGE_BOTTOM || right < 0 || bottom < 0) {
    Graphics::setClip(g, 0, 0, 0, 0);
    return;
  }
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int64_t x1 = std::min<int64_t>(right, EDGE_RIGHT), y1 = std::min<int64_t>(bottom, EDGE_BOTTOM);
  Graphics::setClip(g, x0, y0, static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0));
}

// Cuts at x = 800 first, then at x = 0. The top and bottom are not cut here.
void cGame::fillTriangleClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Graphics* g) {
  if (!Application::nullCheck(g)) return;
  // Crossings in 64 bits: far-off vertices must not wrap the products.
  Vertex a{x1, y1}, b{x2, y2}, c{x3, y3};
  // A vertex exactly at 800 or 0 counts as inside, so a triangle that only touches a side is drawn
  // uncut.
  const bool beyondRight = a.x > EDGE_RIGHT || b.x > EDGE_RIGHT || c.x > EDGE_RIGHT;
  const bool beyondLeft = a.x < 0 || b.x < 0 || c.x < 0;
  if (!beyondRight && !beyondLeft) {
    fill(g, a, b, c);
    return;
  }
  if (beyondRight) {
    sortByX(a, b, c);
    if (c.x >= EDGE_RIGHT) return;
    // Only c is inside: a and b both slide along their edges towards c until they reach x = 800,
    // and one triangle remains.
    if (b.x >= EDGE_RIGHT) {
      const Vertex movedA = crossing(a, c, EDGE_RIGHT);
      b = crossing(b, c, EDGE_RIGHT);
      a = movedA;
    } else {
      // With b and c inside, the visible part has four corners. For a (900,0), b (700,100), c
      // (600,300), edge a-c is cut at (800,100) and a-b at (800,50). The piece at the edge is
      // filled here, and ac, b, c go on as the remaining triangle.
      const Vertex ac = crossing(a, c, EDGE_RIGHT);
      fill(g, ac, b, crossing(a, b, EDGE_RIGHT));
      a = ac;
    }
    if (a.x >= 0 && b.x >= 0 && c.x >= 0) {
      fill(g, a, b, c);
      return;
    }
  }
  fillLeftOfZero(g, a, b, c);
}

// ---- ARGB blocks ----

void cGame::drawRegion(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y, int32_t w,
                       int32_t h, bool processAlpha, int32_t, int32_t transform) {
  if (!Application::nullCheck(g)) return;
  if (transform != 0) {
    // Bit 4 of the transform turns the block, so width and height change places before the call:
    // transformBlock expects the size after the turn. A 32x16 source becomes 16 wide and 32 high.
    if (transform & 4) std::swap(w, h);
    IntArray* out = transformBlock(rgb, offset, scanLength, w, h, transform);
    if (!out) return;
    rgb = out;
    // The transformed block is packed from index 0 with rows exactly w long, so the caller's
    // offset and scan length no longer apply.
    offset = 0;
    scanLength = w;
  }
  if (g == S().cGame_screenGraphics) {
    drawRGBClipped(g, S().cGame_screenWidth, S().cGame_screenHeight, rgb, scanLength, offset, 0, x, y, w, h,
                   processAlpha);
    return;
  }
  s_drawRGBPrimitive(g, rgb, offset, scanLength, x, y, w, h, processAlpha);
}

IntArray* cGame::transformBlock(IntArray* rgb, int32_t offset, int32_t scanLength, int32_t w, int32_t h,
                                int32_t transform) {
  // The sprite engine's transform copies a whole block (from index 0, w wide before a rotation) into
  // the scratch buffer that is not the source.
  const int32_t sourceWidth = (transform & 4) ? h : w;
  // The transform takes no offset or scan length, so only a tightly packed block from index 0 is
  // accepted. The pixel count must also fit both the scratch buffer and the source array;
  // otherwise the callers get null and draw nothing.
  if (!rgb || offset != 0 || scanLength != sourceWidth || w < 0 || h < 0 ||
      int64_t{w} * h > ASprite::SCRATCH_SIZE || int64_t{w} * h > rgb->m_length) {
    g_DebugLog("cGame::drawRegion: block %dx%d does not fit the transform", w, h);
    return nullptr;
  }
  // The result is a shared scratch buffer, not a new array, so it must be used before a later
  // transform writes there again.
  return ASprite::transformPixels(rgb, w, h, transform);
}

// ---- translucent panels ----

void cGame::fillTranslucentRect(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Application::nullCheck(g)) return;
  IntArray* tile = S().cGame_tintTile;
  if (!tile) return;
  // The caller's clip is kept here and put back at the end, because the tiling narrows it.
  const int32_t cx = Graphics::getClipX(g), cy = Graphics::getClipY(g);
  const int32_t cw = Graphics::getClipWidth(g), ch = Graphics::getClipHeight(g);
  const int64_t x0 = std::max<int64_t>(x, cx), y0 = std::max<int64_t>(y, cy);
  const int64_t right = std::min(int64_t{x} + w, int64_t{cx} + cw);
  const int64_t bottom = std::min(int64_t{y} + h, int64_t{cy} + ch);
  // Nothing visible; the clip has not been touched yet, so there is nothing to restore.
  if (right <= x0 || bottom <= y0) return;
  const int32_t width = static_cast<int32_t>(right - x0), height = static_cast<int32_t>(bottom - y0);
  Graphics::setClip(g, static_cast<int32_t>(x0), static_cast<int32_t>(y0), width, height);
  // The choice goes by area, not by side length. A long thin strip can be wider than a tile yet
  // hold fewer pixels, and is then drawn in one call that reads the tile's pixels as rows of its
  // own width. This relies on the tile having one colour throughout.
  if (int64_t{width} * height >= TINT_TILE_SIZE * TINT_TILE_SIZE) {
    // Column by column; the clip trims the last row and column.
    for (int64_t tx = x0; tx < right; tx += TINT_TILE_SIZE)
      for (int64_t ty = y0; ty < bottom; ty += TINT_TILE_SIZE)
        drawRegion(g, tile, 0, TINT_TILE_SIZE, static_cast<int32_t>(tx), static_cast<int32_t>(ty), TINT_TILE_SIZE,
                   TINT_TILE_SIZE, true, 0, 0);
  } else {
    drawRegion(g, tile, 0, width, static_cast<int32_t>(x0), static_cast<int32_t>(y0), width, height, true, 0, 0);
  }
  Graphics::setClip(g, cx, cy, cw, ch);
}

void cGame::paintHighlightPanel(int32_t x, int32_t y, int32_t w, int32_t h) {
  Graphics* g = S().cGame_graphics;
  if (!Application::nullCheck(g)) return;
  // The tint tile is shared, so its colour must be set before each fill. Alpha 0xAA is 170 of 255,
  // about two thirds opaque.
  setTintTileColor(static_cast<int32_t>(0xAA5891E3u));
  fillTranslucentRect(g, x, y, w, h);
  Graphics::setColor(g, 0xE6EDFA);
  drawRect(x, y, w, h);
  // The second outline lies one pixel outside the first on each side.
  Graphics::setColor(g, 0xA59FD5);
  drawRect(x - 1, y - 1, w + 2, h + 2);
}

void cGame::paintTextBar(int32_t font, int32_t sprite, String* text, int32_t x, int32_t y, int32_t margin,
                         int32_t leftFrame, int32_t middleFrame, int32_t rightFrame) {
  // The font and the bar come from two different sprite tables, so their indices are not
  // interchangeable.
  ASprite* fontSprite = static_cast<ASprite*>(ObjectArray::get(S().cGame_sprites, font));
  ASprite* bar = static_cast<ASprite*>(ObjectArray::get(S().cGame_spriteTable, sprite));
  if (!Application::nullCheck(fontSprite) || !Application::nullCheck(bar)) return;
  fontSprite->updateStringSize(text, nullptr);
  // updateStringSize leaves its result in a shared field, which is copied at once.
  const int32_t textWidth = S().ASprite_textWidth;
  const int32_t wL = bar->getFrameWidth(leftFrame);
  const int32_t wM = bar->getFrameWidth(middleFrame);
  const int32_t wR = bar->getFrameWidth(rightFrame);
  // A middle frame without width cannot fill the bar: the end frames alone are drawn.
  const int32_t n = wM > 0 ? (2 * margin + textWidth - wL - wR) / wM + 1 : 0;
  Graphics* g = S().cGame_graphics;
  // With margin 10, text width 100, end frames 20 wide and a middle frame 16 wide, n is 80 / 16 +
  // 1 = 6. The left frame starts at x - 10, the middles at x + 9, one pixel over its end, and the
  // right frame at x + 105, where the last middle stops.
  bar->paintFrame(g, leftFrame, x - margin, y, 0, 0, 0);
  for (int32_t i = 0; i < n; ++i) bar->paintFrame(g, middleFrame, x - margin + wL - 1 + i * wM, y, 0, 0, 0);
  bar->paintFrame(g, rightFrame, x + wL + n * wM - margin - 1, y, 0, 0, 0);
}

// ---- the pixel-effect path ----

IntArray* cGame::drawRGBWithEffect(Graphics* g, IntArray* rgb, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t transform, bool processAlpha, bool alphaFlag) {
  // Pixels are returned, undrawn, only when the scale settings would change nothing; every other
  // path returns null.
  const int32_t effect = S().cGame_effectFlags;
  const bool transformed = (effect & EFFECT_TRANSFORM_BITS) && transform != 0;
  if (transformed && (transform & 4)) std::swap(w, h);
  // The result size and alpha are published after the swap, so they describe the turned block, and
  // they are set even if the transform then fails.
  S().cGame_effectResultAlpha = processAlpha ? 1 : 0;
  S().cGame_effectResultWidth = w;
  S().cGame_effectResultHeight = h;
  IntArray* pixels = rgb;
  if (transformed) {
    pixels = transformBlock(rgb, 0, (transform & 4) ? h : w, w, h, transform);
    if (!pixels) return nullptr;
  }
  // After a transform, pixels is itself a scratch buffer, so scaling needs the other one to avoid
  // overwriting its source.
  IntArray* scratch = ASprite::getOtherScratchBuffer(pixels);
  if (!(effect & EFFECT_SCALE)) return nullptr;
  IntArray* row = static_cast<IntArray*>(ObjectArray::get(S().cGame_effectParams, EFFECT_SCALE_ROW));
  const int32_t mode = IntArray::get(row, 0), percent = IntArray::get(row, 1), value = IntArray::get(row, 2);
  if (percent == 100 && value == -1) return pixels;
  // Mode 1 replaces alpha, mode 2 multiplies it, and other modes leave the choice to the caller's
  // flag.
  const bool alphaMode = mode == 1 ? false : mode == 2 ? true : alphaFlag;
  drawRGBScaled(g, pixels, scratch, x, y, w, h, percent, value, processAlpha, alphaMode);
  return nullptr;
}

void cGame::drawRGBScaled(Graphics* g, IntArray* src, IntArray* scratch, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t percent, int32_t value, bool processAlpha, bool alphaMode) {
  if (!Application::nullCheck(src) || !Application::nullCheck(scratch) || w <= 0 || h <= 0) return;
  const int64_t sw = int64_t{w} * percent / 100 + 1, sh = int64_t{h} * percent / 100 + 1;
  if (sw <= 0 || sh <= 0) return;
  // Steps through the source in 1/256 pixel. A width of 64 at 50 percent gives sw = 33 and stepX =
  // 497, so the last column, 32, reads source column 62.
  const int64_t stepX = int64_t{w} * 256 / sw + 1, stepY = int64_t{h} * 256 / sh + 1;
  // Whole rows into the scratch buffer, never past it; a block whose row does not fit draws nothing.
  const int64_t rowsPerStrip = scratch->m_length / sw;
  if (rowsPerStrip == 0) {
    g_DebugLog("cGame::drawRGBScaled: a row of %lld pixels does not fit", static_cast<long long>(sw));
    return;
  }
  // A negative value keeps the source alpha and the caller's flag; otherwise new alpha is written
  // and must be honoured when drawing.
  const bool stripAlpha = value < 0 ? processAlpha : true;
  // Each strip is drawn before the next reuses the buffer. With room for 10000 pixels and rows of
  // 129, a strip holds 77 rows, so 129 rows take strips of 77 and 52.
  for (int64_t top = 0; top < sh; top += rowsPerStrip) {
    const int64_t rows = std::min(rowsPerStrip, sh - top);
    // Payloads move only when something allocates; nothing does inside one strip.
    int32_t* out = scratch->data();
    const int32_t* in = src->data();
    const int64_t inLength = src->m_length;
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t sy = ((top + r) * stepY) >> 8;
      for (int64_t c = 0; c < sw; ++c) {
        const int64_t index = sy * w + ((c * stepX) >> 8);
        // Rounded-up steps can run past the source: 64 rows at 200 percent give 129 output rows,
        // and the last reads source row 64. Such pixels become transparent.
        const uint32_t p = index < inLength ? static_cast<uint32_t>(in[index]) : 0u;
        uint32_t q = p;
        if (value < 0) {
          q = p;
        } else if (alphaMode) {
          // Scales the pixel's own alpha by value / 256, so 255 with a value of 128 gives 127.
          q = ((((p >> 24) * static_cast<uint32_t>(value)) >> 8) << 24) | (p & 0xFFFFFF);
        } else if (processAlpha && (p & 0xFFFFFF) == KEY_MAGENTA) {
          q = 0;
        } else {
          // The source alpha is dropped and value takes its place, even for pixels that were
          // transparent.
          q = (static_cast<uint32_t>(value) << 24) | (p & 0xFFFFFF);
        }
        out[r * sw + c] = static_cast<int32_t>(q);
      }
    }
    drawRegion(g, scratch, 0, static_cast<int32_t>(sw), x, static_cast<int32_t>(y + top), static_cast<int32_t>(sw),
               static_cast<int32_t>(rows), stripAlpha, 0, 0);
  }
}
