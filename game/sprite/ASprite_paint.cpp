// ASprite: painting frames, frame modules, animation frames and modules; measure mode.
//
// A frame is a list of frame modules, each naming a module or (flag 0x10) a nested frame; transforms
// compose down the tree through three fixed tables. Image modules are drawn from the module image
// cache, made into a new cached Image through the sprite's pool, or blitted from decoded pixels.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/sprite/SpriteHooks.h"
#include "game/support/UsageRecorder.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <utility>

using namespace spritedata;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Indexed by the low three flag bits (1 flip X, 2 flip Y, 4 rotate) and giving the MIDP Sprite
// transform number: flag 1 gives 2, the mirror, and flag 4 gives 5, the 90 degree turn.
constexpr int32_t FLAGS_TO_TRANSFORM[8] = {0, 2, 1, 3, 5, 7, 4, 6};
// The compose tables give the flags that result when one more step is applied to an already
// transformed item. On a rotated item the flip bits trade places: flip X turns 0 into 1, but 4
// into 6.
constexpr int32_t COMPOSE_FLIP_X[8] = {1, 0, 3, 2, 6, 7, 4, 5};
constexpr int32_t COMPOSE_FLIP_Y[8] = {2, 3, 0, 1, 5, 4, 7, 6};
// Four turns lead back to the start: 0, 4, 3, 7, 0. Two turns give 3, which is both flips.
constexpr int32_t COMPOSE_ROTATE[8] = {4, 5, 6, 7, 3, 2, 1, 0};
// Contains the EFFECT_SCALE bit, so scaling alone is enough to make effectActive true.
constexpr int32_t EFFECT_ANY = 0xDE0;
constexpr int32_t EFFECT_SCALE = 0x800;
constexpr int32_t EFFECT_ROW = 11;
constexpr int32_t ROTATED_SCREEN_WIDTH = 480;

// One entry of a transform table: the game's static table when it is there, else the same constants.
int32_t lookup(IntArray* GameStatics::*table, const int32_t* fallback, int32_t f) {
  // A static table with fewer than 8 entries is passed over, and the mask keeps the index within 0
  // to 7.
  IntArray* t = spriteStatics().*table;
  return length(t) >= 8 ? t->data()[f & 7] : fallback[f & 7];
}

// Only the low three bits are transformed; the rest, such as the nesting bit 0x10, pass through.
// Flip X on 0x15 looks up 5, gets 7 and returns 0x17.
int32_t withTable(int32_t inner, IntArray* GameStatics::*table, const int32_t* fallback) {
  return lookup(table, fallback, inner) | (inner & ~7);
}

// The product is formed in 64 bits, so it cannot overflow. The division rounds toward zero: 50
// percent of -5 is -2.
int32_t scaled(int32_t v, int32_t percent) { return static_cast<int32_t>(int64_t{v} * percent / 100); }

}  // namespace

// The steps of outer are applied in the fixed order flip X, flip Y, rotate, and the order matters.
// Inner 4 with outer 5 goes from 4 to 6 by the flip and from 6 to 1 by the turn.
int32_t ASprite::composeFlags(int32_t inner, int32_t outer) {
  if (outer & 1) inner = withTable(inner, &GameStatics::ASprite_composeFlipX, COMPOSE_FLIP_X);
  if (outer & 2) inner = withTable(inner, &GameStatics::ASprite_composeFlipY, COMPOSE_FLIP_Y);
  if (outer & 4) inner = withTable(inner, &GameStatics::ASprite_composeRotate, COMPOSE_ROTATE);
  return inner;
}

bool ASprite::effectActive() {
  GameStatics& s = spriteStatics();
  return s.cGame_effectEnabled != 0 && (s.cGame_effectFlags & EFFECT_ANY) != 0;
}

bool ASprite::scaleEffectOn() { return effectActive() && (spriteStatics().cGame_effectFlags & EFFECT_SCALE); }

// The percentage is column 1 of the effect's parameter row. 100, meaning unchanged, is the answer
// when the effect is off or the row is missing or too short.
int32_t ASprite::scalePercent() {
  if (!scaleEffectOn()) return 100;
  IntArray* row = static_cast<IntArray*>(ref(spriteStatics().cGame_effectParams, EFFECT_ROW));
  return has(row, 1) ? row->data()[1] : 100;
}

// A number outside the loaded palettes keeps the current one, but is still reported to the
// recorder as out of range.
void ASprite::setPalette(int32_t palette) {
  if (UsageRecorder::on()) reportUsage(UsageRequest::PALETTE, palette, -1, palette >= 0 && palette < m_paletteCount);
  if (palette >= 0 && palette < m_paletteCount) m_currentPalette = palette;
}

int32_t ASprite::getPalette() { return m_currentPalette; }

void ASprite::setPaletteAlpha(int32_t palette, int32_t factor) {
  applyPaletteAlpha(palette, factor, m_hasTransparency, m_hasPartialAlpha);
}

// Scans the pairs written by readModules. The result is the position of the module's first value
// in m_shapeParams, or -1 for a module without parameters.
int32_t ASprite::getShapeParamIndex(int32_t module) {
  const int32_t n = length(m_shapeParamIndex);
  for (int32_t i = 0; i + 1 < n; i += 2)
    if (m_shapeParamIndex->data()[i] == module) return m_shapeParamIndex->data()[i + 1];
  return -1;
}

void ASprite::paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags, int32_t a, int32_t b) {
  if (UsageRecorder::on()) reportUsage(UsageRequest::FRAME, frame, -1, validFrame(frame));
  // One budget for the whole tree, passed down by reference. The depth limit alone would not bound
  // the work: ten levels that each nest the next one twice already make 1024 visits.
  int32_t visits = MAX_FRAME_MODULE_VISITS;
  paintFrameDepth(g, frame, x, y, flags, a, b, 0, visits);
}

void ASprite::paintFrameDepth(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags, int32_t a, int32_t b,
                              int32_t depth, int32_t& visits) {
  if (depth > MAX_NESTING || !validFrame(frame)) return;
  const int32_t n = u8(m_frameModuleCount, frame);
  for (int32_t i = 0; i < n && visits > 0; ++i) paintFrameModuleDepth(g, frame, i, x, y, flags, a, b, depth, visits);
}

void ASprite::paintFrameModule(Graphics* g, int32_t frame, int32_t index, int32_t x, int32_t y, int32_t flags,
                               int32_t a, int32_t b) {
  int32_t visits = MAX_FRAME_MODULE_VISITS;
  paintFrameModuleDepth(g, frame, index, x, y, flags, a, b, 0, visits);
}

void ASprite::paintFrameModuleDepth(Graphics* g, int32_t frame, int32_t index, int32_t x, int32_t y, int32_t flags,
                                    int32_t a, int32_t b, int32_t depth, int32_t& visits) {
  if (visits <= 0) return;
  // Counted before the entry is looked up, so entries that turn out invalid use up the budget as
  // well.
  --visits;
  const int32_t k = frameEntry(frame, index);
  if (k < 0) return;
  int32_t fl = u8(m_fmoduleFlags, k);
  // The two top flag bits extend the number to ten bits: byte 5 with flags 0x40 names 261. For a
  // nested entry it is a frame number.
  int32_t m = u8(m_fmoduleModule, k) | (fl & 0xC0) << 2;
  int32_t ox = s16(m_fmoduleX, k), oy = s16(m_fmoduleY, k);
  if ((m_flags & FLAG_FMODULE_PALETTE) && has(m_fmodulePalette, k)) {
    // A palette byte naming no palette is ignored.
    const int32_t p = u8(m_fmodulePalette, k);
    // The choice is not undone afterwards, so it also holds for the modules painted next, until
    // another palette is selected.
    if (p < m_paletteCount) m_currentPalette = p;
  }
  const bool nested = fl & 0x10;
  if (!nested && m_currentModuleMap >= 0) {
    ShortArray* map = static_cast<ShortArray*>(ref(m_moduleMaps, m_currentModuleMap));
    if (has(map, m)) m = map->data()[m];
  }
  // A nested frame counts as a point: it is mirrored about its own origin, so a flip merely
  // negates its offset.
  int32_t w = nested ? 0 : getModuleWidth(m), h = nested ? 0 : getModuleHeight(m);
  // Sizes are stored unrotated; the mirroring below needs the size as painted.
  if (fl & 4) std::swap(w, h);
  if (flags & 1) {
    fl = withTable(fl, &GameStatics::ASprite_composeFlipX, COMPOSE_FLIP_X);
    // A box 16 wide at offset 4 spans 4 to 20 and, mirrored, -20 to -4, so its new left edge is
    // -20.
    ox = -(w + ox);
  }
  if (flags & 2) {
    fl = withTable(fl, &GameStatics::ASprite_composeFlipY, COMPOSE_FLIP_Y);
    oy = -(h + oy);
  }
  if (flags & 4) {
    fl = withTable(fl, &GameStatics::ASprite_composeRotate, COMPOSE_ROTATE);
    // A quarter turn sends (x, y) to (-y, x), so the old bottom edge becomes the new left edge. A
    // box 8 high at (4, 2) lands at (-10, 4). It works on the offsets left by the flips above,
    // matching the order used for the flags.
    const int32_t nx = -(h + oy);
    oy = ox;
    ox = nx;
  }
  // Only offsets are scaled here; the module painters scale the sizes themselves.
  if (scaleEffectOn()) {
    const int32_t p = scalePercent();
    ox = scaled(ox, p);
    oy = scaled(oy, p);
  }
  // The mask keeps the nesting bit and the high number bits from leaking into the next level as
  // transform flags.
  if (!nested)
    paintModule(g, m, x + ox, y + oy, fl & 15);
  else
    paintFrameDepth(g, m, x + ox, y + oy, fl & 15, a, b, depth + 1, visits);
}

void ASprite::paintAnimFrame(Graphics* g, int32_t anim, int32_t entry, int32_t x, int32_t y, int32_t flags, int32_t a,
                             int32_t b) {
  const int32_t k = animEntry(anim, entry);
  if (UsageRecorder::on()) reportUsage(UsageRequest::ANIMATION, anim, entry, k >= 0);
  if (k < 0) return;
  // Frame numbers have ten bits as well, the top two taken from the flags byte.
  const int32_t frame = u8(m_aframeFrame, k) | (u8(m_aframeFlags, k) & 0xC0) << 2;
  int32_t ox = s16(m_aframeX, k), oy = s16(m_aframeY, k);
  int32_t fl = s8(m_aframeFlags, k) & 15;
  if (flags & 1) {
    fl = withTable(fl, &GameStatics::ASprite_composeFlipX, COMPOSE_FLIP_X);
    // No size is involved, unlike for a frame module, because a frame is flipped about its origin.
    ox = -ox;
  }
  if (flags & 2) {
    fl = withTable(fl, &GameStatics::ASprite_composeFlipY, COMPOSE_FLIP_Y);
    oy = -oy;
  }
  if (flags & 4) {
    fl = withTable(fl, &GameStatics::ASprite_composeRotate, COMPOSE_ROTATE);
    const int32_t nx = -oy;
    oy = ox;
    ox = nx;
  }
  if (scaleEffectOn()) {
    const int32_t p = scalePercent();
    ox = scaled(ox, p);
    oy = scaled(oy, p);
  }
  paintFrame(g, frame, x + ox, y + oy, fl, a, b);
}

// Measures by running the normal painting path with a null Graphics. In measure mode
// paintModuleCore widens the shared bounds instead of drawing. The result is left, top, right and
// bottom, not a size.
void ASprite::getAnimFrameRect(IntArray* out, int32_t anim, int32_t entry, int32_t x, int32_t y, int32_t flags) {
  GameStatics& s = spriteStatics();
  s.ASprite_measureMode = 1;
  // Inverted limits, so the first module sets all four bounds. If no module is reached, they are
  // returned as they are.
  s.ASprite_measureMinX = s.ASprite_measureMinY = INT32_MAX;
  s.ASprite_measureMaxX = s.ASprite_measureMaxY = INT32_MIN;
  paintAnimFrame(nullptr, anim, entry, x, y, flags, 0, 0);
  GameStatics& t = spriteStatics();
  // Has to come before the early return below; left on, the mode would stop image modules from
  // being drawn.
  t.ASprite_measureMode = 0;
  if (length(out) < 4) return;
  out->data()[0] = t.ASprite_measureMinX;
  out->data()[1] = t.ASprite_measureMinY;
  out->data()[2] = t.ASprite_measureMaxX;
  out->data()[3] = t.ASprite_measureMaxY;
}

void ASprite::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags) {
  paintModuleCore(g, module, x, y, flags);
}

void ASpriteEx::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags) {
  if (!spriteStatics().ASpriteEx_rotatedScreen) {
    paintModuleCore(g, module, x, y, flags);
    return;
  }
  // The module's height as painted: a flag value above 3 means rotated, where the stored width is
  // the painted height.
  const int32_t d = (flags & 7) > 3 ? getModuleWidth(module) : getModuleHeight(module);
  // Turns the position along with the screen: y runs leftwards from the right edge and x becomes
  // the vertical position. With y 10 and a painted height of 20 the module goes to x 450.
  paintModuleCore(g, module, ROTATED_SCREEN_WIDTH - d - y, x,
                  lookup(&GameStatics::ASprite_composeRotate, COMPOSE_ROTATE, flags));
}

void ASprite::paintModuleCore(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags) {
  int32_t m = module;
  if (m_currentModuleMap >= 0) {
    ShortArray* map = static_cast<ShortArray*>(ref(m_moduleMaps, m_currentModuleMap));
    if (has(map, m)) m = map->data()[m];
  }
  if (!validModule(m)) return;
  int32_t w = getModuleWidth(m), h = getModuleHeight(m);
  if (flags & 4) std::swap(w, h);
  // Without a Graphics, shapes go on to the measuring code and count toward the bounds like
  // images.
  if (s8(m_moduleKind, m) != KIND_IMAGE && g) {
    paintShapeModule(g, m, x, y, w, h, flags);
    return;
  }
  GameStatics& s = spriteStatics();
  // Must precede the null test below, since measuring passes no Graphics.
  if (s.ASprite_measureMode) {
    s.ASprite_measureMinX = std::min(s.ASprite_measureMinX, x);
    s.ASprite_measureMinY = std::min(s.ASprite_measureMinY, y);
    s.ASprite_measureMaxX = std::max(s.ASprite_measureMaxX, x + w);
    s.ASprite_measureMaxY = std::max(s.ASprite_measureMaxY, y + h);
    return;
  }
  if (!g || w <= 0 || h <= 0) return;
  paintImageModule(g, m, x, y, w, h, flags);
}

void ASprite::paintShapeModule(Graphics* g, int32_t m, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags) {
  const int32_t colour = i32(m_moduleColour, m);
  Graphics::setColor(g, colour);
  if (scaleEffectOn()) {
    const int32_t p = scalePercent();
    w = scaled(w, p);
    h = scaled(h, p);
  }
  const SpriteHooks& hooks = spriteHooks();
  const int32_t kind = s8(m_moduleKind, m);
  switch (kind) {
    case KIND_RECT:
      hooks.drawRect(x, y, w - 1, h - 1);
      return;
    case KIND_FILL_RECT: {
      const uint32_t alpha = static_cast<uint32_t>(colour) >> 24;
      // An alpha of 0 counts as a colour given without alpha and is filled solid: 0x00FF0000 is
      // plain red, 0x80FF0000 is blended.
      if (alpha != 0xFF && alpha != 0) {
        hooks.setTintTileColor(colour);
        hooks.fillTranslucentRect(g, x, y, w, h);
      } else {
        hooks.fillRectangle(g, x, y, w, h);
      }
      return;
    }
    case KIND_ARC:
    case KIND_FILL_ARC: {
      const int32_t i = getShapeParamIndex(m);
      // Both angles must be present, the second at i + 1.
      if (i < 0 || !has(m_shapeParams, int64_t{i} + 1)) return;
      int32_t start = m_shapeParams->data()[i], arc = m_shapeParams->data()[i + 1];
      if (flags & 1) start = 90 - start;
      if (flags & 2) {
        start = -start;
        arc = -arc;
      }
      if (flags & 4) start -= 90;
      if (kind == KIND_ARC)
        Graphics::drawArc(g, x, y, w, h, start, arc);
      else
        Graphics::fillArc(g, x, y, w, h, start, arc);
      return;
    }
    case KIND_TRIANGLE:
    case KIND_FILL_TRIANGLE: {
      const int32_t i = getShapeParamIndex(m);
      if (i < 0 || !has(m_shapeParams, int64_t{i} + 3)) return;
      const int16_t* p = m_shapeParams->data() + i;
      // The parameters are offsets from the module's position, which is itself the first corner.
      const int32_t x1 = x + p[0], y1 = y + p[1], x2 = x + p[2], y2 = y + p[3];
      if (kind == KIND_FILL_TRIANGLE) {
        Graphics::fillTriangle(g, x, y, x1, y1, x2, y2);
      } else {
        // MIDP Graphics has fillTriangle but no outline call, so three lines are drawn.
        Graphics::drawLine(g, x, y, x1, y1);
        Graphics::drawLine(g, x1, y1, x2, y2);
        Graphics::drawLine(g, x, y, x2, y2);
      }
      return;
    }
    default:
      return;
  }
}

void ASprite::drawModuleImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t flags) {
  // Transform 0 takes the plain image call; any other goes through drawRegion with the whole image
  // as source. Anchor 0 means top left.
  const int32_t t = lookup(&GameStatics::ASprite_flagsToTransform, FLAGS_TO_TRANSFORM, flags);
  if (t == 0)
    Graphics::drawImage(g, image, x, y, 0);
  else
    Graphics::drawRegion(g, image, 0, 0, image->m_width, image->m_height, t, x, y, 0);
}

void ASprite::paintImageModule(Graphics* g, int32_t m, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags) {
  const bool effect = effectActive();
  if (effect && scaleEffectOn()) {
    const int32_t p = scalePercent();
    w = scaled(w, p);
    h = scaled(h, p);
  }
  // Clip rejection before any decoding; an edge that touches the clip is left to the Graphics.
  const int64_t cx = Graphics::getClipX(g), cy = Graphics::getClipY(g);
  const int64_t cw = Graphics::getClipWidth(g), ch = Graphics::getClipHeight(g);
  if (int64_t{x} + w < cx || int64_t{y} + h < cy || x >= cx + cw || y >= cy + ch) return;
  if (!(m_flags & (FLAG_PIXEL_DATA | FLAG_IMAGE_SECTION))) return;
  // The stored size, neither rotated nor scaled, describes the source pixels; w and h served the
  // clip test only.
  int32_t w0 = getModuleWidth(m), h0 = getModuleHeight(m);
  const SpriteHooks& hooks = spriteHooks();
  Image* image = cachedImage(m_currentPalette, m);
  if (image && effect) {
    // The image's pixels must fit the scratch buffer they are read back into; a larger module is
    // not painted while an effect is on.
    if (int64_t{w0} * h0 > SCRATCH_SIZE) return;
    IntArray* buffer = getOtherScratchBuffer(nullptr);
    if (!buffer) return;
    hooks.getRGB(image, buffer, 0, w0, 0, 0, w0, h0);
    IntArray* block = hooks.drawRGBWithEffect(g, buffer, x, y, w0, h0, flags, m_hasTransparency, m_hasPartialAlpha);
    if (!block) return;
    GameStatics& s = spriteStatics();
    // The effect leaves the size and alpha of its result in the statics, so they are read after
    // the call. The flags went into the effect, hence none are passed here.
    hooks.drawRegion(g, block, 0, s.cGame_effectResultWidth, x, y, s.cGame_effectResultWidth,
                     s.cGame_effectResultHeight, s.cGame_effectResultAlpha, 0, 0);
    return;
  }
  if (image) {
    drawModuleImage(g, image, x, y, flags);
    return;
  }
  // The pixel cache is indexed by palette, then module; decoding happens only on a miss.
  IntArray* pixels = static_cast<IntArray*>(ref(static_cast<ObjectArray*>(ref(m_pixelCache, m_currentPalette)), m));
  if (!pixels) pixels = decodeModule(m);
  if (!pixels) return;
  bool alpha = m_hasTransparency;
  if (effect) {
    pixels = hooks.drawRGBWithEffect(g, pixels, x, y, w0, h0, flags, m_hasTransparency, m_hasPartialAlpha);
    if (!pixels) return;
    GameStatics& s = spriteStatics();
    w0 = s.cGame_effectResultWidth;
    h0 = s.cGame_effectResultHeight;
    alpha = s.cGame_effectResultAlpha;
    flags = 0;
  }
  // Without an image pool the pixels are blitted directly and no Image is made.
  if (m_imagePool < 0) {
    hooks.drawRegion(g, pixels, 0, w0, x, y, w0, h0, alpha, 0, flags);
    return;
  }
  // The cache is set up on first use and must exist before cacheModuleImage stores into it.
  if (!m_imageCache) setImagePool(m_imagePool);
  image = Image::createRGBImage(pixels, w0, h0, m_hasTransparency);
  if (!image) return;
  cacheModuleImage(m, image);
  drawModuleImage(g, image, x, y, flags);
}

int32_t ASprite::paintFrameImage(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags) {
  const int32_t w = getFrameWidth(frame), h = getFrameHeight(frame);
  int32_t ox = getFrameX(frame), oy = getFrameY(frame);
  if (flags & 4) std::swap(ox, oy);
  if (flags & 1) ox = -(w + ox);
  if (flags & 2) oy = -(h + oy);
  if (flags & 4) {
    const int32_t nx = -(h + oy);
    oy = ox;
    ox = nx;
  }
  x += ox;
  y += oy;
  const SpriteHooks& hooks = spriteHooks();
  Image* image = getFrameImage(frame, m_currentPalette);
  IntArray* pixels = image ? nullptr : getFramePixels(frame, m_currentPalette);
  // 0 tells the caller that the frame has neither image nor pixels. Being ahead of the null test,
  // it lets a call without a Graphics find out whether the frame is available.
  if (!image && !pixels) return 0;
  if (!g) return 1;
  if (effectActive()) {
    if (image) {
      if (int64_t{w} * h > SCRATCH_SIZE) return 1;
      pixels = getOtherScratchBuffer(nullptr);
      if (!pixels) return 1;
      hooks.getRGB(image, pixels, 0, w, 0, 0, w, h);
    }
    if (!hooks.drawRGBWithEffect(g, pixels, x, y, w, h, flags, m_hasTransparency, m_hasPartialAlpha)) return 1;
  }
  if (image)
    drawModuleImage(g, image, x, y, flags);
  else
    hooks.drawRegion(g, pixels, 0, w, x, y, w, h, !m_opaque, 0, flags);
  return 1;
}

// ---- text metrics used by the painters of sprite fonts ----

int32_t ASprite::scaleMetric(int32_t value) { return m_textScale >= 0 ? (value * m_textScale) >> 8 : value; }

// The advance of a character is the X offset of its frame's first module.
int32_t ASprite::getCharAdvance(int32_t frame) { return scaleMetric(getFrameModuleX(frame, 0)); }

// Same source for the advance, but scaled by a static shared by all ASpriteEx fonts, not by
// m_textScale.
int32_t ASpriteEx::getCharAdvance(int32_t frame) {
  const int32_t advance = getFrameModuleX(frame, 0);
  const int32_t scale = spriteStatics().ASpriteEx_charAdvanceScale;
  return scale >= 0 ? (advance * scale) >> 8 : advance;
}
