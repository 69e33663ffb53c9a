// ASpriteEx: frames painted at a scale from their index images, and frames stretched between two
// sloping edges (walls seen in depth).
//
// Nearest-neighbour sampling with incremental fixed-point steps, no division per pixel: the block is
// cut to the screen before any pixel is written, composed once in the shared scratch buffer and drawn
// with one drawRGB. Positions and steps are kept in 64 bits, so no factor or edge can wrap them. Index
// reads stay inside their image and palette reads inside their palette (an index past the palette is
// transparent).
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/sprite/SpriteHooks.h"
#include "game/support/UsageRecorder.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace spritedata;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

constexpr int64_t SCREEN_WIDTH = 800;
constexpr int64_t SCREEN_HEIGHT = 480;
// Sprites whose walls stop at the ground line under the player, and the first module of such a wall.
constexpr int32_t GROUND_CUT_SPRITE = 58;
constexpr int32_t GROUND_CUT_FIRST_MODULE = 49;
// Sprites whose later modules always keep their first palette, and the first such module.
constexpr int32_t FIXED_PALETTE_SPRITE = 11;
constexpr int32_t FIXED_PALETTE_FIRST_MODULE = 172;

// A length scaled by an 8.8 factor, one more when the fraction's low byte is above one half.
int64_t scaleLength(int64_t length, int64_t scale) {
  const int64_t p = length * scale;
  return (p >> 8) + ((p & 0xFF) > 128 ? 1 : 0);
}

// A palette as 256 entries, zero (transparent) past its end, so any index byte reads inside it.
using Palette = std::array<int32_t, 256>;

bool loadPalette(IntArray* source, Palette& out) {
  if (!source) return false;
  out.fill(0);
  const int32_t n = std::min<int32_t>(source->m_length, 256);
  std::copy(source->data(), source->data() + n, out.begin());
  return true;
}

// One axis of a block on screen: the visible range [first, first + count) of a box that covers
// [low, low + size).
struct Placement {
  int64_t low = 0, size = 0, first = 0, count = 0;
};

bool place(int64_t low, int64_t size, int64_t limit, Placement& out) {
  if (size <= 0 || low >= limit || low + size <= 0) return false;
  out.low = low;
  out.size = size;
  out.first = std::max<int64_t>(low, 0);
  out.count = std::min(low + size, limit) - out.first;
  return out.count > 0;
}

// The source side of one axis of the frame painter: pixel n of the block, counted from the end where
// the source begins, reads 8.8 position start + n x step of the frame's image. Positions outside the
// image are trimmed from their end of the block.
struct Sampling {
  int64_t first = 0, count = 0;  // the block on screen after trimming
  int64_t start = 0, step = 0;   // source position of the pixel at the source's beginning
  bool reversed = false;         // the source begins at the far end (a flip)
};

bool sample(const Placement& p, int64_t boxLength, bool flip, int64_t imageShift, int64_t imageLength,
            Sampling& out) {
  const int64_t step = (boxLength << 8) / p.size;
  if (step <= 0 || imageLength <= 0) return false;
  const int64_t cut = flip ? (p.low + p.size) - (p.first + p.count) : p.first - p.low;
  const int64_t u0 = step * cut + (imageShift << 8);
  // First n with u0 + n x step >= 0, and the first with u0 + n x step past the image.
  const int64_t begin = u0 < 0 ? (-u0 + step - 1) / step : 0;
  const int64_t beyond = (imageLength << 8) - u0;
  const int64_t end = beyond <= 0 ? 0 : std::min(p.count, (beyond + step - 1) / step);
  if (end <= begin) return false;
  out.count = end - begin;
  out.first = flip ? p.first + p.count - end : p.first + begin;
  out.start = u0 + begin * step;
  out.step = step;
  out.reversed = flip;
  return true;
}

// The palette a scaled paint takes: brightened for an effect, the current one when opaque, else the
// current one with the alpha put in. Null when the sprite has no current palette.
IntArray* scaledPalette(ASpriteEx* s, int32_t alpha, int32_t effect) {
  if (!ref(s->m_palettes, s->m_currentPalette)) return nullptr;
  if (effect & 15) return s->makeBrightPalette(std::min(effect & 15, 7));
  if (alpha >= 255) return static_cast<IntArray*>(ref(s->m_palettes, s->m_currentPalette));
  return s->makeAlphaPalette(alpha);
}

void drawBlock(IntArray* buffer, int64_t x, int64_t y, int64_t w, int64_t h, bool processAlpha) {
  const SpriteHooks& hooks = spriteHooks();
  hooks.drawRGB(buffer, 0, static_cast<int32_t>(w), static_cast<int32_t>(x), static_cast<int32_t>(y),
                static_cast<int32_t>(w), static_cast<int32_t>(h), processAlpha, hooks.currentGraphics());
}

}  // namespace

void ASpriteEx::paintFrameScaled(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y, int32_t flags,
                                 int32_t, int32_t alpha, int32_t effect) {
  if (UsageRecorder::on()) reportUsage(UsageRequest::FRAME, frame, -1, validFrame(frame));
  const bool timed = spriteStatics().cGame_debugMode == 1;
  if (timed) spriteHooks().startProfileTimer(0);
  if (m_moduleIndexImages)
    paintFrameScaledByModules(frame, scaleX, scaleY, x, y, flags, alpha, effect);
  else
    paintFrameScaledFromIndexImage(frame, scaleX, scaleY, x, y, flags, alpha, effect);
  if (timed) spriteHooks().stopProfileTimer(0);
}

void ASpriteEx::paintFrameScaledOpaque(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                       int32_t flags, int32_t unused) {
  paintFrameScaled(frame, scaleX, scaleY, x, y, flags, unused, 255, 0);
}

void ASpriteEx::paintFrameScaledFromIndexImage(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                               int32_t flags, int32_t alpha, int32_t effect) {
  ByteArray* image = static_cast<ByteArray*>(ref(m_frameIndexImages, frame));
  ShortArray* rect = static_cast<ShortArray*>(ref(m_frameIndexRects, frame));
  if (length(m_bounds) < 4 || !image || length(rect) < 4) return;
  const int64_t minX = m_bounds->data()[0], minY = m_bounds->data()[1];
  const int64_t bw = int64_t{m_bounds->data()[2]} - minX, bh = int64_t{m_bounds->data()[3]} - minY;
  const int64_t iw = rect->data()[0], ih = rect->data()[1];
  if (iw <= 0 || ih <= 0 || iw * ih > image->m_length) return;
  const bool flipX = flags & 1, flipY = flags & 2;
  const int64_t dw = scaleLength(bw, scaleX), dh = scaleLength(bh, scaleY);
  const int64_t ox = scaleLength(minX, scaleX), oy = scaleLength(minY, scaleY);
  Placement px, py;
  if (!place(flipX ? x - ox - dw : x + ox, dw, SCREEN_WIDTH, px)) return;
  if (!place(flipY ? y - oy - dh : y + oy, dh, SCREEN_HEIGHT, py)) return;
  if (px.count * py.count > ASprite::SCRATCH_SIZE) return;
  Sampling sx, sy;
  if (!sample(px, bw, flipX, minX - rect->data()[2], iw, sx)) return;
  if (!sample(py, bh, flipY, minY - rect->data()[3], ih, sy)) return;
  Palette palette;
  if (!loadPalette(scaledPalette(this, alpha, effect), palette)) return;
  IntArray* buffer = getOtherScratchBuffer(nullptr);
  if (!buffer || sx.count * sy.count > buffer->m_length) return;
  // Source column of each block column, in screen order.
  std::array<int32_t, SCREEN_WIDTH> columns;
  for (int64_t n = 0, u = sx.start; n < sx.count; ++n, u += sx.step)
    columns[static_cast<size_t>(sx.reversed ? sx.count - 1 - n : n)] = static_cast<int32_t>(u >> 8);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(image->data());
  int32_t* out = buffer->data();
  const int64_t lastRow = std::min(bh, ih) - 1;
  const int64_t cw = sx.count;
  for (int64_t n = 0, v = sy.start; n < sy.count; ++n, v += sy.step) {
    const uint8_t* row = src + std::min(v >> 8, lastRow) * iw;
    int32_t* dst = out + (sy.reversed ? sy.count - 1 - n : n) * cw;
    for (int64_t c = 0; c < cw; ++c) dst[c] = palette[row[columns[static_cast<size_t>(c)]]];
  }
  drawBlock(buffer, sx.first, sy.first, cw, sy.count, m_hasTransparency);
}

void ASpriteEx::paintFrameScaledByModules(int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                                          int32_t flags, int32_t alpha, int32_t effect) {
  ShortArray* rect = static_cast<ShortArray*>(ref(m_frameIndexRects, frame));
  if (length(rect) < 4 || !validFrame(frame)) return;
  const bool flipX = flags & 1, flipY = flags & 2;
  const int64_t fw = rect->data()[0], fh = rect->data()[1];
  // Mirrored, the rectangle lies on the other side of the origin.
  const int64_t fx = flipX ? -(rect->data()[2] + fw) : rect->data()[2];
  const int64_t fy = flipY ? -(rect->data()[3] + fh) : rect->data()[3];
  Placement px, py;
  if (!place(x + scaleLength(fx, scaleX), scaleLength(fw, scaleX), SCREEN_WIDTH, px)) return;
  if (!place(y + scaleLength(fy, scaleY), scaleLength(fh, scaleY), SCREEN_HEIGHT, py)) return;
  const int64_t cw = px.count, ch = py.count;
  if (cw * ch > ASprite::SCRATCH_SIZE) return;
  Palette chosen, first;
  if (!loadPalette(scaledPalette(this, alpha, effect), chosen)) return;
  const bool fixedPalette = m_spriteId == FIXED_PALETTE_SPRITE;
  const bool haveFirst = fixedPalette && loadPalette(static_cast<IntArray*>(ref(m_palettes, 0)), first);
  // The ground line under the player, asked before any payload pointer is taken.
  int64_t groundRow = SCREEN_HEIGHT;
  bool groundCut = false;
  if (m_spriteId == GROUND_CUT_SPRITE) {
    const SpriteHooks& hooks = spriteHooks();
    Object* support = hooks.playerSupport();
    if (support) {
      groundCut = true;
      groundRow = hooks.projectScreenY(support);
    }
  }
  if (!clearScratch(static_cast<int32_t>(cw * ch))) return;
  IntArray* buffer = getOtherScratchBuffer(nullptr);
  if (!buffer || cw * ch > buffer->m_length) return;
  int32_t* out = buffer->data();
  std::array<int32_t, SCREEN_WIDTH> columns;
  ShortArray* map = m_currentModuleMap >= 0 ? static_cast<ShortArray*>(ref(m_moduleMaps, m_currentModuleMap)) : nullptr;
  const int32_t count = getFrameModuleCount(frame);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t e = frameEntry(frame, k);
    if (e < 0) continue;
    int32_t m = u8(m_fmoduleModule, e) | (u8(m_fmoduleFlags, e) & 0xC0) << 2;
    if (has(map, m)) m = map->data()[m];
    int64_t mx = s16(m_fmoduleX, e), my = s16(m_fmoduleY, e);
    int32_t fl = u8(m_fmoduleFlags, e) & 7;
    int64_t mw = getModuleWidth(m), mh = getModuleHeight(m);
    if (flipX) {
      mx = -(mw + mx);
      fl ^= 1;
    }
    if (flipY) {
      my = -(mh + my);
      fl ^= 2;
    }
    if (mw >= 255) continue;
    ByteArray* image = static_cast<ByteArray*>(ref(static_cast<ObjectArray*>(ref(m_moduleIndexImages, m)), fl));
    if (!image) continue;
    if (fl & 4) std::swap(mw, mh);
    if (mw <= 0 || mh <= 0 || mw * mh > image->m_length) continue;
    if (fixedPalette && m >= FIXED_PALETTE_FIRST_MODULE && !haveFirst) continue;
    const Palette& palette = fixedPalette && m >= FIXED_PALETTE_FIRST_MODULE ? first : chosen;
    // Always one pixel more than the scaled size, so neighbouring modules leave no gaps.
    const int64_t left = px.low + scaleLength(mx - fx, scaleX), top = py.low + scaleLength(my - fy, scaleY);
    const int64_t dw = ((mw * scaleX) >> 8) + 1, dh = ((mh * scaleY) >> 8) + 1;
    if (dw <= 0 || dh <= 0) continue;
    int64_t bottom = top + dh;
    if (groundCut && m >= GROUND_CUT_FIRST_MODULE) bottom = std::min(bottom, groundRow);
    const int64_t c0 = std::max(left, px.first), c1 = std::min(left + dw, px.first + cw);
    const int64_t r0 = std::max(top, py.first), r1 = std::min(bottom, py.first + ch);
    if (c0 >= c1 || r0 >= r1) continue;
    const int64_t stepX = (mw << 8) / dw, stepY = (mh << 8) / dh;
    for (int64_t c = c0, u = stepX * (c0 - left); c < c1; ++c, u += stepX)
      columns[static_cast<size_t>(c - c0)] = static_cast<int32_t>(std::min(u >> 8, mw - 1));
    const uint8_t* src = reinterpret_cast<const uint8_t*>(image->data());
    for (int64_t r = r0, v = stepY * (r0 - top); r < r1; ++r, v += stepY) {
      const uint8_t* row = src + std::min(v >> 8, mh - 1) * mw;
      int32_t* dst = out + (r - py.first) * cw + (c0 - px.first);
      for (int64_t c = 0; c < c1 - c0; ++c) {
        const int32_t colour = palette[row[columns[static_cast<size_t>(c)]]];
        if (static_cast<uint32_t>(colour) > 0xFFFFFFu) dst[c] = colour;
      }
    }
  }
  drawBlock(buffer, px.first, py.first, cw, ch, m_hasTransparency);
}

void ASpriteEx::paintAnimFrameScaled(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x,
                                     int32_t y, int32_t flags, int32_t unused, int32_t alpha, int32_t effect) {
  if (UsageRecorder::on()) reportUsage(UsageRequest::ANIMATION, anim, aframe, animEntry(anim, aframe) >= 0);
  if (!m_animFirstFrame || anim < 0 || anim >= m_animFirstFrame->m_length) return;
  const int64_t k = int64_t{m_animFirstFrame->data()[anim]} + aframe;
  if (k < 0 || !has(m_aframeFrame, k)) return;
  const int32_t frame = u8(m_aframeFrame, k) | (u8(m_aframeFlags, k) & 0xC0) << 2;
  // Java int arithmetic: the products wrap before the shift.
  const int32_t ox = static_cast<int32_t>(static_cast<uint32_t>(s16(m_aframeX, k)) * static_cast<uint32_t>(scaleX));
  const int32_t oy = static_cast<int32_t>(static_cast<uint32_t>(s16(m_aframeY, k)) * static_cast<uint32_t>(scaleY));
  paintFrameScaled(frame, scaleX, scaleY, x + (ox >> 8), y + (oy >> 8), (u8(m_aframeFlags, k) & 15) ^ flags, unused,
                   alpha, effect);
}

void ASpriteEx::paintAnimFrameScaledOpaque(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x,
                                           int32_t y, int32_t flags, int32_t unused) {
  paintAnimFrameScaled(anim, aframe, scaleX, scaleY, x, y, flags, unused, 255, 0);
}

void ASpriteEx::paintAnimFrameScaledAlpha(int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY, int32_t x,
                                          int32_t y, int32_t flags, int32_t unused, int32_t alpha) {
  paintAnimFrameScaled(anim, aframe, scaleX, scaleY, x, y, flags, unused, alpha, 0);
}

void ASpriteEx::paintModuleSpan(int32_t frame, int32_t x0, int32_t top0, int32_t x1, int32_t top1, int32_t,
                                int32_t bottom1, int32_t, int32_t bottom0, int32_t flags) {
  if (UsageRecorder::on()) reportUsage(UsageRequest::FRAME, frame, -1, validFrame(frame));
  ByteArray* image = static_cast<ByteArray*>(ref(m_frameIndexImages, frame));
  ShortArray* rect = static_cast<ShortArray*>(ref(m_frameIndexRects, frame));
  if (!image || image->m_length == 0 || length(rect) < 4) return;
  if (x1 <= x0 || x0 >= SCREEN_WIDTH || x1 < 0) return;
  const int64_t iw = rect->data()[0], ih = rect->data()[1];
  if (iw <= 0 || ih <= 0) return;
  Palette palette;
  if (!loadPalette(static_cast<IntArray*>(ref(m_palettes, m_currentPalette)), palette)) return;
  const int64_t span = int64_t{x1} - x0;
  const int64_t topStep = ((int64_t{top1} - top0) << 16) / span;
  const int64_t bottomStep = ((int64_t{bottom1} - bottom0) << 16) / span;
  const int64_t columnStep = ((iw << 16) / span) * ((flags & 1) ? -1 : 1);
  int64_t top = int64_t{top0} << 16, bottom = int64_t{bottom0} << 16;
  int64_t column = (flags & 1) ? (iw - 1) << 16 : 0;
  int64_t first = x0;
  if (first < 0) {
    // Columns left of the screen: the edges and the source move on as if drawn.
    top += topStep * -first;
    bottom += bottomStep * -first;
    column += columnStep * -first;
    first = 0;
  }
  const int64_t width = std::min<int64_t>(x1, SCREEN_WIDTH) - first;
  const int64_t blockTop = std::max<int64_t>(0, std::min(top0, top1));
  const int64_t blockBottom = std::min<int64_t>(SCREEN_HEIGHT, std::max(bottom0, bottom1));
  const int64_t height = blockBottom - blockTop;
  if (width <= 0 || height <= 0 || height * width > ASprite::SCRATCH_SIZE) return;
  IntArray* buffer = getOtherScratchBuffer(nullptr);
  if (!buffer || height * width > buffer->m_length) return;
  int32_t* out = buffer->data();
  std::fill(out, out + height * width, 0);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(image->data());
  const int64_t lastIndex = image->m_length - 1;
  for (int64_t c = 0; c < width; ++c, top += topStep, bottom += bottomStep, column += columnStep) {
    const int64_t columnHeight = (bottom - top) >> 16;
    if (columnHeight == 0) break;
    if (columnHeight < 0) continue;  // edges crossed: nothing to stretch over
    const int64_t rowStep = (ih << 16) / columnHeight;
    if (rowStep == 0) continue;
    const int64_t sourceColumn = std::clamp<int64_t>(column >> 16, 0, iw - 1);
    const int64_t columnTop = top >> 16;
    const int64_t r0 = std::max(columnTop, blockTop), r1 = std::min(bottom >> 16, blockBottom);
    int32_t* dst = out + c;
    for (int64_t r = r0, v = rowStep * (r0 - columnTop); r < r1; ++r, v += rowStep)
      dst[(r - blockTop) * width] = palette[src[std::min((v >> 16) * iw + sourceColumn, lastIndex)]];
  }
  drawBlock(buffer, first, blockTop, width, height, true);
}

void ASpriteEx::fillArcScaled(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle, int32_t arcAngle,
                              int32_t scale, int32_t colour, Graphics* g) {
  if (!g) return;
  Graphics::setColor(g, colour);
  Graphics::fillArc(g, x, y, static_cast<int32_t>(scaleLength(w, scale)), static_cast<int32_t>(scaleLength(h, scale)),
                    startAngle, arcAngle);
}
