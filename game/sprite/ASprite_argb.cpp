// ASprite: software drawing into ARGB int buffers and the raw true-colour module reader.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/SpriteData.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using namespace spritedata;

namespace {

// The drawable window: the buffer cut by the line clip.
struct Window {
  // Edges are 64-bit because they come from sums of two 32-bit values, which could overflow an
  // int.
  int64_t x0, y0, x1, y1;  // x1, y1 exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool inside(int64_t x, int64_t y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
};

// Null when the array does not hold width x height pixels.
int32_t* pixelsOf(IntArray* buffer, int32_t width, int32_t height) {
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the length
  // test. A longer buffer than needed is accepted.
  if (!buffer || width <= 0 || height <= 0 || int64_t{width} * height > buffer->m_length) return nullptr;
  return buffer->data();
}

// Cuts the clip rectangle to the buffer. A clip at x -5 with width 20 gives columns 0 to 14, and a
// negative clip width gives x1 below x0, which callers see as empty.
Window window(int32_t width, int32_t height) {
  const GameStatics& s = spriteStatics();
  const int64_t cx = s.ASprite_lineClipX, cy = s.ASprite_lineClipY;
  return {std::max<int64_t>(0, cx), std::max<int64_t>(0, cy), std::min<int64_t>(width, cx + s.ASprite_lineClipWidth),
          std::min<int64_t>(height, cy + s.ASprite_lineClipHeight)};
}

// Blends red and blue in one multiply, since eight spare bits lie between them, and green apart;
// the masks drop fractions and borrows. The weight is a/256, so green 0 towards 255 at a = 128
// gives 127. Full alpha would fall just short of the source, which is why composite handles 255
// itself.
uint32_t blendOpaque(uint32_t d, uint32_t s, int64_t a) {
  const int64_t drb = d & 0xFF00FF, dg = d & 0xFF00;
  const int64_t rb = (drb + ((static_cast<int64_t>(s & 0xFF00FF) - drb) * a >> 8)) & 0xFF00FF;
  const int64_t g = (dg + ((static_cast<int64_t>(s & 0xFF00) - dg) * a >> 8)) & 0xFF00;
  return 0xFF000000u | static_cast<uint32_t>(rb | g);
}

// Source s over destination d.
uint32_t composite(uint32_t d, uint32_t s, bool destHasAlpha) {
  const uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  // A destination without alpha has a meaningless top byte, so it is treated as opaque and comes
  // out with 0xFF there.
  if (!destHasAlpha) return blendOpaque(d, s, a);
  const uint32_t da = d >> 24;
  if (da == 0) return s;
  if (da == 255) return blendOpaque(d, s, a);
  // Combined coverage, 255 minus the product of both transparencies, scaled by 255/256. With da =
  // a = 128 it is (65025 - 127 * 127) >> 8 = 191.
  const uint32_t ra = (65025 - (255 - da) * (255 - a)) >> 8;
  if (ra == 0) return 0;
  uint32_t out = ra << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
    // Colours are not premultiplied, so the weighted sum is divided by the result alpha. At da = a
    // = 128, source 255 over 0 gives 32640 / 191 = 170. The clamp matters because ra is rounded
    // down: white on white with both alphas 1 gives 508 / 1.
    const uint32_t c = std::min<uint32_t>(255, (((255 - a) * da * dc >> 8) + sc * a) / ra);
    out |= c << shift;
  }
  return out;
}

void put(int32_t* p, bool destHasAlpha, uint32_t colour) {
  *p = static_cast<int32_t>(composite(static_cast<uint32_t>(*p), colour, destHasAlpha));
}

}  // namespace

// Draws a line including both end points. It steps one pixel at a time along the longer axis
// (major) and derives the other coordinate from the step number k, so clipping can skip steps
// without shifting the line.
void ASprite::drawLineRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2, int32_t colour) {
  int32_t* px = pixelsOf(buffer, width, height);
  const Window w = window(width, height);
  if (!px || w.empty() || (static_cast<uint32_t>(colour) >> 24) == 0) return;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int64_t major = xMajor ? std::abs(dx) : std::abs(dy), minor = xMajor ? std::abs(dy) : std::abs(dx);
  const int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  const int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t lo = xMajor ? w.x0 : w.y0, hi = xMajor ? w.x1 : w.y1;
  // Steps whose major coordinate lies inside the window: the error term after k steps is computed
  // directly, so far-off end points cost nothing.
  int64_t kFirst = sa > 0 ? lo - a1 : a1 - (hi - 1), kLast = sa > 0 ? hi - 1 - a1 : a1 - lo;
  // Step 0 is the first end point and step major the second, so the range is held between them
  // even when the window reaches further.
  kFirst = std::max<int64_t>(kFirst, 0);
  kLast = std::min(kLast, major);
  const int64_t half = major / 2;
  for (int64_t k = kFirst; k <= kLast; ++k) {
    // This is (k * minor - half) / major rounded up. For major 5 and minor 2, k = 0 to 5 gives 0,
    // 0, 1, 1, 2, 2. A single-point line has major 0 and must not reach the division.
    const int64_t steps = major == 0 ? 0 : (k * minor - half + major - 1) / major;
    const int64_t a = a1 + sa * k, b = b1 + sb * steps;
    const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
    // Only the major coordinate was limited by the step range, so the other one still has to be
    // tested before writing.
    if (w.inside(x, y)) put(px + y * width + x, destHasAlpha, static_cast<uint32_t>(colour));
  }
}

// Walks the visible destination pixels and maps each one back to its source pixel, so clipping
// needs no source arithmetic. The low three bits of flags pick the orientation. Mode 1 overwrites
// instead of blending and ignores destHasAlpha.
void ASprite::blitRGB(IntArray* dest, int32_t destWidth, int32_t destHeight, bool destHasAlpha, int32_t x, int32_t y,
                      IntArray* src, int32_t srcWidth, int32_t srcHeight, int32_t mode, int32_t flags) {
  int32_t* d = pixelsOf(dest, destWidth, destHeight);
  const int32_t* s = pixelsOf(src, srcWidth, srcHeight);
  const Window win = window(destWidth, destHeight);
  if (!d || !s || win.empty()) return;
  const int f = flags & 7;
  // Size as drawn: orientations 4 to 7 swap the axes, so a 3 x 2 source covers 2 x 3 pixels.
  const int64_t w = f >= 4 ? srcHeight : srcWidth, h = f >= 4 ? srcWidth : srcHeight;
  const int64_t x0 = std::max<int64_t>(win.x0, x), x1 = std::min<int64_t>(win.x1, int64_t{x} + w);
  const int64_t y0 = std::max<int64_t>(win.y0, y), y1 = std::min<int64_t>(win.y1, int64_t{y} + h);
  for (int64_t ty = y0; ty < y1; ++ty)
    for (int64_t tx = x0; tx < x1; ++tx) {
      const int64_t u = tx - x, v = ty - y;
      int64_t sy = 0, sx = 0;
      switch (f) {
        case 0: sy = v; sx = u; break;
        case 1: sy = v; sx = w - 1 - u; break;
        case 2: sy = h - 1 - v; sx = u; break;
        case 3: sy = h - 1 - v; sx = w - 1 - u; break;
        // From here u runs along source rows and v along columns. Case 4 is a quarter turn
        // clockwise: with a 3 x 2 source, the top left pixel reads sy = 1, sx = 0, the bottom left
        // of the source. Case 6 swaps the axes without mirroring, and the default turns
        // anticlockwise.
        case 4: sy = w - 1 - u; sx = v; break;
        case 5: sy = w - 1 - u; sx = h - 1 - v; break;
        case 6: sy = u; sx = v; break;
        default: sy = u; sx = h - 1 - v; break;
      }
      const uint32_t c = static_cast<uint32_t>(s[sy * srcWidth + sx]);
      int32_t* p = d + ty * destWidth + tx;
      if (mode == 1) {
        // Values above 0xFFFFFF have a non-zero alpha; they are stored whole, even when
        // translucent.
        if (c > 0xFFFFFF) *p = static_cast<int32_t>(c);
      } else {
        put(p, destHasAlpha, c);
      }
    }
}

void ASprite::fillRectRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x, int32_t y,
                          int32_t w, int32_t h, int32_t colour) {
  int32_t* d = pixelsOf(buffer, width, height);
  const Window win = window(width, height);
  if (!d || win.empty() || (static_cast<uint32_t>(colour) >> 24) == 0) return;
  // A zero or negative w or h leaves the range empty, so nothing is drawn.
  const int64_t x0 = std::max<int64_t>(win.x0, x), x1 = std::min<int64_t>(win.x1, int64_t{x} + w);
  const int64_t y0 = std::max<int64_t>(win.y0, y), y1 = std::min<int64_t>(win.y1, int64_t{y} + h);
  for (int64_t ty = y0; ty < y1; ++ty)
    for (int64_t tx = x0; tx < x1; ++tx) put(d + ty * width + tx, destHasAlpha, static_cast<uint32_t>(colour));
}

void ASprite::drawRectRGB(IntArray* buffer, int32_t width, int32_t height, bool destHasAlpha, int32_t x, int32_t y,
                          int32_t w, int32_t h, int32_t colour) {
  // The far edges are drawn at x + w and y + h, so a width of 10 touches 11 columns. fillRectRGB,
  // in contrast, stops one short of them.
  const int32_t r = static_cast<int32_t>(int64_t{x} + w), b = static_cast<int32_t>(int64_t{y} + h);
  drawLineRGB(buffer, width, height, destHasAlpha, x, y, r, y, colour);
  drawLineRGB(buffer, width, height, destHasAlpha, x, y, x, b, colour);
  drawLineRGB(buffer, width, height, destHasAlpha, r, y, r, b, colour);
  drawLineRGB(buffer, width, height, destHasAlpha, x, b, r, b, colour);
}

// The line clip applies to the source here. Pixels outside it are not copied, and their places in
// dest keep the old values.
void ASprite::copyRectRGB(IntArray* src, int32_t srcWidth, int32_t srcHeight, IntArray* dest, int32_t destOffset,
                          int32_t destScan, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t* s = pixelsOf(src, srcWidth, srcHeight);
  const Window win = window(srcWidth, srcHeight);
  if (!s || !dest || win.empty()) return;
  const int64_t x0 = std::max<int64_t>(win.x0, x), x1 = std::min<int64_t>(win.x1, int64_t{x} + w);
  const int64_t y0 = std::max<int64_t>(win.y0, y), y1 = std::min<int64_t>(win.y1, int64_t{y} + h);
  for (int64_t sy = y0; sy < y1; ++sy)
    for (int64_t sx = x0; sx < x1; ++sx) {
      // Measured from the requested x and y, not the clipped ones, so pixels keep their place:
      // with x = -2 and offset 0, source column 0 lands at index 2.
      const int64_t at = destOffset + (sy - y) * destScan + (sx - x);
      if (at >= 0 && at < dest->m_length) dest->data()[at] = s[sy * srcWidth + sx];
    }
}

// Fills m_pixelCache[palette][module] and returns the position after the last byte used. The data
// is a little-endian format word, two skipped bytes, an optional palette count, then a four-byte
// length and pixels for each module of each palette. On broken data it stops early, and modules
// already read stay cached.
int32_t ASprite::readRawModulePixels(int32_t offset, ByteArray* data) {
  const int64_t n = length(data);
  int64_t pos = offset;
  auto u8at = [&](int64_t i) { return u8(data, i); };
  if (pos < 0 || pos + 4 > n) {
    g_DebugLog("ASprite::readRawModulePixels: no header at %d", offset);
    return offset;
  }
  const int32_t format = u8at(pos) | u8at(pos + 1) << 8;
  pos += 4;
  int32_t palettes = 1;
  if (m_flags & 0x40000000) {
    if (pos >= n) return static_cast<int32_t>(pos);
    palettes = u8at(pos++);
  }
  if (format != 0x8888 && format != 0x8808 && format != 0x4444) {
    g_DebugLog("ASprite::readRawModulePixels: unknown format 0x%X", format);
    return static_cast<int32_t>(pos);
  }
  // Format 0x8888 is marked as having both kinds of alpha without looking at pixels. The other
  // formats start at 0 and are raised by the pixels found below.
  m_hasTransparency = m_hasPartialAlpha = format == 0x8888 ? 1 : 0;
  if (!m_pixelCache) m_pixelCache = newObjectArray(palettes, ID_ObjectArray);
  const int32_t bytesPer = format == 0x8888 ? 4 : format == 0x8808 ? 3 : 2;
  for (int32_t p = 0; p < palettes; ++p) {
    if (has(m_pixelCache, p) && !m_pixelCache->data()[p]) {
      ObjectArray* row = newObjectArray(m_moduleCount, ID_IntArray);
      if (has(m_pixelCache, p)) m_pixelCache->data()[p] = row;
    }
    for (int32_t m = 0; m < m_moduleCount; ++m) {
      if (pos + 4 > n) {
        g_DebugLog("ASprite::readRawModulePixels: data ends at module %d", m);
        return static_cast<int32_t>(pos);
      }
      // The unsigned cast turns a length with its top bit set into a large positive number, which
      // the next check rejects, rather than a negative one that would pass it.
      const int64_t len = static_cast<uint32_t>(u8at(pos) | u8at(pos + 1) << 8 | u8at(pos + 2) << 16 | u8at(pos + 3) << 24);
      pos += 4;
      if (len > n - pos) {
        g_DebugLog("ASprite::readRawModulePixels: module %d runs past the data", m);
        return static_cast<int32_t>(n);
      }
      // Leftover bytes are ignored: a length of 10 at 3 bytes per pixel gives 3 pixels, and pos
      // still moves by 10.
      IntArray* pixels = newArray<IntArray>(len / bytesPer);
      if (!pixels) return static_cast<int32_t>(pos + len);
      // Re-read after the allocation.
      const uint8_t* b = reinterpret_cast<const uint8_t*>(data->data()) + pos;
      for (int32_t i = 0; i < pixels->m_length; ++i, b += bytesPer) {
        uint32_t c;
        if (format == 0x8888) {
          c = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        } else if (format == 0x8808) {
          c = 0xFF000000u | uint32_t{b[0]} << 16 | uint32_t{b[1]} << 8 | b[2];
        } else {
          // Multiplying by 17 spreads 0..15 evenly over 0..255, so 8 becomes 136 and 15 becomes
          // 255. The first byte holds alpha and red, the second green and blue.
          const uint32_t a = (b[0] >> 4) * 17;
          c = a << 24 | (b[0] & 15u) * 17 << 16 | (b[1] >> 4) * 17u << 8 | (b[1] & 15u) * 17;
          if (a < 255) {
            m_hasTransparency = 1;
            if (a != 0) m_hasPartialAlpha = 1;
          }
        }
        // Magenta is the colour key: whatever its alpha, it becomes fully transparent. In 0x8808
        // data this is the only source of transparency.
        if ((c & 0xFFFFFF) == 0xFF00FF) {
          c = 0x00FF00FF;
          if (format != 0x8888) m_hasTransparency = 1;
        }
        pixels->data()[i] = static_cast<int32_t>(c);
      }
      auto* row = static_cast<ObjectArray*>(ref(m_pixelCache, p));
      if (has(row, m)) row->data()[m] = pixels;
      pos += len;
    }
  }
  return static_cast<int32_t>(pos);
}
