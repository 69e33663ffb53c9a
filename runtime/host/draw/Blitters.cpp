// The blitters: one walk, many per-pixel rules.
//
// The walk has two shapes: destination pixels side by side (column step = one destination pixel, the
// untransformed case every sprite takes) as plain indexed loops that the compiler vectorises, and any
// other step as a pointer walk. The per-pixel rules are written without branches where they can be,
// so that both shapes stay tight; blends use arithmetic shifts, which floor negative products.
#include "runtime/host/draw/Blitters.h"

#include "runtime/host/draw/PixelFormat.h"

#include <cstring>
#include <vector>

namespace {

template <class Src, class Dst, class Rule>
inline void walk(const BlitDescription& blit, const void* source, void* destination, Rule rule) {
  if (blit.width <= 0 || blit.height <= 0) return;
  const uint8_t* sourceBase = static_cast<const uint8_t*>(source);
  uint8_t* destinationBase = static_cast<uint8_t*>(destination);
  const int64_t width = blit.width;
  for (int64_t y = 0; y < blit.height; ++y) {
    const Src* s = reinterpret_cast<const Src*>(sourceBase + y * blit.sourceStride);
    uint8_t* row = destinationBase + y * blit.rowStep;
    if (blit.columnStep == static_cast<int64_t>(sizeof(Dst))) {
      Dst* d = reinterpret_cast<Dst*>(row);
      for (int64_t x = 0; x < width; ++x) d[x] = rule(s[x], d[x]);
    } else {
      for (int64_t x = 0; x < width; ++x) {
        Dst* d = reinterpret_cast<Dst*>(row + x * blit.columnStep);
        *d = rule(s[x], *d);
      }
    }
  }
}

// d + floor((s - d) x alpha / 256) for one field of at most 6 bits; alpha 0..255. The product stays
// within +-63 x 255, so it is formed in 16 bits: vector units multiply 16-bit lanes in one step.
inline uint32_t mix(uint32_t d, uint32_t s, uint32_t alpha) {
  const int16_t difference = static_cast<int16_t>(static_cast<int16_t>(s) - static_cast<int16_t>(d));
  const int16_t product = static_cast<int16_t>(difference * static_cast<int16_t>(alpha));
  return static_cast<uint16_t>(static_cast<int16_t>(d) + (product >> 8));
}

inline uint16_t blendFields(uint16_t d, uint32_t red5, uint32_t green6, uint32_t blue5, uint32_t alpha) {
  const uint32_t r = mix(d >> 11, red5, alpha);
  const uint32_t g = mix((d >> 5) & 0x3F, green6, alpha);
  const uint32_t b = mix(d & 0x1F, blue5, alpha);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}  // namespace

void blit565(const BlitDescription& blit, const void* source, void* destination) {
  if (blit.columnStep == 2 && blit.width > 0) {
    // Rows side by side: a row is one block move (memmove: an image may be drawn onto itself).
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    const size_t bytes = static_cast<size_t>(blit.width) * 2;
    for (int64_t y = 0; y < blit.height; ++y) std::memmove(d + y * blit.rowStep, s + y * blit.sourceStride, bytes);
    return;
  }
  walk<uint16_t, uint16_t>(blit, source, destination, [](uint16_t s, uint16_t) { return s; });
}

void blit565Keyed(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint16_t, uint16_t>(blit, source, destination,
                           [](uint16_t s, uint16_t d) { return s == KEY_COLOUR_565 ? d : s; });
}

void blit4444(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint16_t, uint16_t>(blit, source, destination, [](uint16_t s, uint16_t d) {
    const uint32_t alpha = static_cast<uint32_t>(s >> 12) * 17;
    return blendFields(d, ((s >> 8) & 0xF) << 1, ((s >> 4) & 0xF) << 2, (s & 0xF) << 1, alpha);
  });
}

void blitARGB(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination, [](uint32_t s, uint16_t) { return g_RGB888To565(s); });
}

void blitARGBKeyed(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination,
                           [](uint32_t s, uint16_t d) { return s == TEXT_KEY_PIXEL ? d : g_RGB888To565(s); });
}

void blitARGBBlend(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination, [](uint32_t s, uint16_t d) {
    const uint32_t alpha = s >> 24;
    // Alpha 0 leaves d as it is by the formula itself; 255 stores the colour.
    const uint16_t blended = blendFields(d, (s >> 19) & 0x1F, (s >> 10) & 0x3F, (s >> 3) & 0x1F, alpha);
    return alpha == 0xFF ? g_RGB888To565(s) : blended;
  });
}

void blitARGBTo4444(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination, [](uint32_t s, uint16_t) { return g_ARGB8888To4444(s); });
}

void blit565ToARGB(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint16_t, uint32_t>(blit, source, destination,
                           [](uint16_t s, uint32_t) { return g_RGB565ToARGB(s) & 0x00FFFFFFu; });
}

void blit666To565(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination, [](uint32_t s, uint16_t) {
    return static_cast<uint16_t>(((s >> 2) & 0xF800) | ((s >> 1) & 0x07FF));
  });
}

void blit565To666(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint16_t, uint32_t>(blit, source, destination, [](uint16_t s, uint32_t) {
    const uint32_t r = s >> 11;
    const uint32_t g = (s >> 5) & 0x3F;
    const uint32_t b = s & 0x1F;
    return ((r << 1) | (r >> 4)) << 12 | g << 6 | ((b << 1) | (b >> 4));
  });
}

void blitIndexed8(const BlitDescription& blit, const void* source, void* destination) {
  if (!blit.palette) return;
  const uint16_t* palette = blit.palette;
  walk<uint8_t, uint16_t>(blit, source, destination, [palette](uint8_t s, uint16_t d) {
    const uint16_t colour = palette[s];
    return colour == KEY_COLOUR_565 ? d : colour;
  });
}

void blitIndexed4(const BlitDescription& blit, const void* source, void* destination) {
  if (!blit.palette || blit.width <= 0 || blit.height <= 0) return;
  // Per thread: drawing runs on several threads, each Graphics on one at a time.
  thread_local std::vector<uint16_t> rowBuffer;
  const int64_t first = blit.startsAtLowNibble ? 1 : 0;
  const int64_t bytes = (first + blit.width + 1) / 2;
  if (static_cast<int64_t>(rowBuffer.size()) < 2 * bytes) rowBuffer.resize(static_cast<size_t>(2 * bytes));
  const uint16_t* palette = blit.palette;
  const uint8_t* sourceBase = static_cast<const uint8_t*>(source);
  BlitDescription row = blit;
  row.height = 1;
  for (int64_t y = 0; y < blit.height; ++y) {
    const uint8_t* indices = sourceBase + y * blit.sourceStride;
    uint16_t* expanded = rowBuffer.data();
    for (int64_t i = 0; i < bytes; ++i) {
      expanded[2 * i] = palette[indices[i] >> 4];
      expanded[2 * i + 1] = palette[indices[i] & 0xF];
    }
    blit565Keyed(row, expanded + first, static_cast<uint8_t*>(destination) + y * blit.rowStep);
  }
}
