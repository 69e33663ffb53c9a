// The blitters: one walk, many per-pixel rules.
//
// The walk has two shapes: destination pixels side by side (column step = one destination pixel, the
// untransformed case every sprite takes) as plain indexed loops that the compiler vectorises, and any
// other step as a pointer walk. The per-pixel rules are written without branches where they can be,
// so that both shapes stay tight; blends use arithmetic shifts, which floor negative products.
//
// The two copies every sprite and backdrop takes have rows of their own: the opaque one is a block
// move per row (one for the whole region when its rows follow each other on both sides), the
// key-colour one a vector loop per row, picked once per call from the widest the processor has.
#include "runtime/host/draw/Blitters.h"

#include "runtime/host/draw/PixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SKARNFELL_BLIT_MASKED 1
#include <immintrin.h>
#else
#define SKARNFELL_BLIT_MASKED 0
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#endif

namespace {

// True when the count bytes at a and those at b share an address (an image drawn onto itself).
inline bool overlaps(const void* a, const void* b, size_t count) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(a);
  const uintptr_t y = reinterpret_cast<uintptr_t>(b);
  return x < y + count && y < x + count;
}

inline uint16_t keyed(uint16_t s, uint16_t d) { return s == KEY_COLOUR_565 ? d : s; }

// Pixels from d to the next address that is a multiple of bytes (a power of two); 0 when d is one.
inline int64_t pixelsToAlignment(const uint16_t* d, uintptr_t bytes) {
  return static_cast<int64_t>((bytes - (reinterpret_cast<uintptr_t>(d) & (bytes - 1))) & (bytes - 1)) / 2;
}

// ---- the key-colour row ----
//
// One row of count pixels side by side, source and destination apart. A pixel's result depends on the
// one below only where the source is the key, and then it is that pixel: a pixel done twice comes out
// the same. So the vector loops start with one vector at the row's start, go on from the first
// destination address that is a multiple of the vector's size (a store that straddles two cache lines
// costs about twice as much), and end with one vector that ends at the row's end.

void keyedRowPlain(const uint16_t* s, uint16_t* d, int64_t count) {
  for (int64_t x = 0; x < count; ++x) d[x] = keyed(s[x], d[x]);
}

#ifdef __SSE2__
inline void keyedEight(const uint16_t* s, uint16_t* d, __m128i key) {
  const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // source ^ ((source ^ below) & isKey): below where the source is the key, else the source.
  const __m128i isKey = _mm_cmpeq_epi16(source, key);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_xor_si128(source, _mm_and_si128(isKey, _mm_xor_si128(source, below))));
}

void keyedRowSse2(const uint16_t* s, uint16_t* d, int64_t count) {
  if (count < 8) {
    keyedRowPlain(s, d, count);
    return;
  }
  const __m128i key = _mm_set1_epi16(static_cast<short>(KEY_COLOUR_565));
  keyedEight(s, d, key);
  int64_t x = pixelsToAlignment(d, 16);
  for (; x + 32 <= count; x += 32) {
    keyedEight(s + x, d + x, key);
    keyedEight(s + x + 8, d + x + 8, key);
    keyedEight(s + x + 16, d + x + 16, key);
    keyedEight(s + x + 24, d + x + 24, key);
  }
  for (; x + 8 <= count; x += 8) keyedEight(s + x, d + x, key);
  if (x < count) keyedEight(s + count - 8, d + count - 8, key);
}
#endif

#if SKARNFELL_BLIT_MASKED
// AVX-512 (BW, VL) on 16-pixel vectors: the store is masked to the pixels that are not the key, so
// the destination is never read; the first and last vectors are masked to the row as well.
__attribute__((target("avx512bw,avx512vl"))) void keyedRowMasked(const uint16_t* s, uint16_t* d, int64_t count) {
  const __m256i key = _mm256_set1_epi16(static_cast<short>(KEY_COLOUR_565));
  int64_t x = std::min(pixelsToAlignment(d, 32), count);
  const __mmask16 head = static_cast<__mmask16>((1u << x) - 1);
  const __m256i first = _mm256_maskz_loadu_epi16(head, s);
  _mm256_mask_storeu_epi16(d, _mm256_mask_cmpneq_epi16_mask(head, first, key), first);
  for (; x + 32 <= count; x += 32) {
    // The destination's line four ahead, fetched for writing: each masked store would otherwise
    // wait for its line. (An address past the row is harmless: a prefetch never faults.)
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(d + x) + 256), 1);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    _mm256_mask_storeu_epi16(d + x, _mm256_cmpneq_epi16_mask(a, key), a);
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 16));
    _mm256_mask_storeu_epi16(d + x + 16, _mm256_cmpneq_epi16_mask(b, key), b);
  }
  for (; x < count; x += 16) {
    const __mmask16 part = static_cast<__mmask16>(count - x >= 16 ? 0xFFFFu : (1u << (count - x)) - 1);
    const __m256i a = _mm256_maskz_loadu_epi16(part, s + x);
    _mm256_mask_storeu_epi16(d + x, _mm256_mask_cmpneq_epi16_mask(part, a, key), a);
  }
}
#endif

using KeyedRow = void (*)(const uint16_t*, uint16_t*, int64_t);

BlitInstructions detectInstructions() {
#if SKARNFELL_BLIT_MASKED
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) return BlitInstructions::Avx512;
#endif
#ifdef __SSE2__
  return BlitInstructions::Sse2;
#else
  return BlitInstructions::Plain;
#endif
}

// What the processor has, found once.
BlitInstructions availableInstructions() {
  static const BlitInstructions available = detectInstructions();
  return available;
}

// What the row loops use: the processor's best unless a test asked for less.
std::atomic<int32_t> g_instructions{-1};

BlitInstructions instructionsInUse() {
  const int32_t limit = g_instructions.load(std::memory_order_relaxed);
  return limit < 0 ? availableInstructions() : static_cast<BlitInstructions>(limit);
}

KeyedRow keyedRowFor(BlitInstructions instructions) {
  switch (instructions) {
#if SKARNFELL_BLIT_MASKED
    case BlitInstructions::Avx512: return keyedRowMasked;
#endif
#ifdef __SSE2__
    case BlitInstructions::Sse2: return keyedRowSse2;
#endif
    default: return keyedRowPlain;
  }
}

template <class Src, class Dst, class Rule>
inline void walk(const BlitDescription& blit, const void* source, void* destination, Rule rule) {
  // Locals, not the description's fields: the pixel stores could alias it, and the compiler would
  // otherwise load the steps again after every store.
  const int64_t width = blit.width;
  const int64_t height = blit.height;
  const int64_t sourceStride = blit.sourceStride;
  const int64_t columnStep = blit.columnStep;
  const int64_t rowStep = blit.rowStep;
  if (width <= 0 || height <= 0) return;
  const uint8_t* sourceBase = static_cast<const uint8_t*>(source);
  uint8_t* destinationBase = static_cast<uint8_t*>(destination);
  if (columnStep == static_cast<int64_t>(sizeof(Dst))) {
    for (int64_t y = 0; y < height; ++y) {
      const Src* s = reinterpret_cast<const Src*>(sourceBase + y * sourceStride);
      Dst* d = reinterpret_cast<Dst*>(destinationBase + y * rowStep);
      for (int64_t x = 0; x < width; ++x) d[x] = rule(s[x], d[x]);
    }
    return;
  }
  for (int64_t y = 0; y < height; ++y) {
    const Src* s = reinterpret_cast<const Src*>(sourceBase + y * sourceStride);
    uint8_t* d = destinationBase + y * rowStep;
    for (int64_t x = 0; x < width; ++x, d += columnStep) {
      Dst* pixel = reinterpret_cast<Dst*>(d);
      *pixel = rule(s[x], *pixel);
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
  if (blit.columnStep != BLIT_565_BYTES) {
    walk<uint16_t, uint16_t>(blit, source, destination, [](uint16_t s, uint16_t) { return s; });
    return;
  }
  if (blit.width <= 0 || blit.height <= 0) return;
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  const int64_t height = blit.height;
  const int64_t sourceStride = blit.sourceStride;
  const int64_t rowStep = blit.rowStep;
  const size_t bytes = static_cast<size_t>(blit.width) * 2;
  // Rows that follow each other without a gap on both sides (a full-width image onto a surface of its
  // width) are one block; separate blocks give the same pixels as long as the two do not overlap.
  const size_t total = bytes * static_cast<size_t>(height);
  if (sourceStride == rowStep && static_cast<size_t>(rowStep) == bytes && !overlaps(s, d, total)) {
    std::memcpy(d, s, total);
    return;
  }
  // A row is one block move (memmove: an image may be drawn onto itself).
  for (int64_t y = 0; y < height; ++y) std::memmove(d + y * rowStep, s + y * sourceStride, bytes);
}

void blit565Keyed(const BlitDescription& blit, const void* source, void* destination) {
  if (blit.columnStep != BLIT_565_BYTES) {
    walk<uint16_t, uint16_t>(blit, source, destination, keyed);
    return;
  }
  if (blit.width <= 0 || blit.height <= 0) return;
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  const int64_t width = blit.width;
  const int64_t height = blit.height;
  const int64_t sourceStride = blit.sourceStride;
  const int64_t rowStep = blit.rowStep;
  const size_t bytes = static_cast<size_t>(width) * 2;
  const KeyedRow vectorRow = keyedRowFor(instructionsInUse());
  for (int64_t y = 0; y < height; ++y) {
    const uint16_t* from = reinterpret_cast<const uint16_t*>(s + y * sourceStride);
    uint16_t* to = reinterpret_cast<uint16_t*>(d + y * rowStep);
    // A row drawn onto itself keeps the plain loop's order of reads and writes.
    (overlaps(from, to, bytes) ? keyedRowPlain : vectorRow)(from, to, width);
  }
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

BlitInstructions blitInstructionsAvailable() { return availableInstructions(); }

BlitInstructions limitBlitInstructions(BlitInstructions limit) {
  const BlitInstructions used = std::min(limit, availableInstructions());
  g_instructions.store(static_cast<int32_t>(used), std::memory_order_relaxed);
  return used;
}
