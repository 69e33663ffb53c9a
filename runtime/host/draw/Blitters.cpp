// The blitters: one walk, many per-pixel rules.
//
// The walk has two shapes: destination pixels side by side (column step = one destination pixel, the
// untransformed case every sprite takes) as plain indexed loops that the compiler vectorises, and any
// other step as a pointer walk. The per-pixel rules are written without branches where they can be,
// so that both shapes stay tight; blends use arithmetic shifts, which floor negative products.
//
// The two copies every sprite and backdrop takes have loops of their own: the opaque one is a block
// move per row (one for the whole region when its rows follow each other on both sides), the
// key-colour one vector rows, picked once per call from the widest the processor has. So has the
// alpha blend of ARGB arrays (the scaled sprites and every effect end in it): its AVX2 rows give the
// pixels of the walk, which the build's own instructions (SSE2) vectorise. Each set of vector rows
// takes the whole region in one call: on a sprite's short rows a call per row costs as much as the
// pixels.
#include "runtime/host/draw/Blitters.h"

#include "runtime/host/draw/PixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

// Rows compiled for wider instructions than the build's, chosen at run time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SKARNFELL_BLIT_WIDE 1
#define SKARNFELL_AVX2 __attribute__((target("avx2")))
#define SKARNFELL_AVX512 __attribute__((target("avx512bw")))
#include <immintrin.h>
#else
#define SKARNFELL_BLIT_WIDE 0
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

// The addresses from the lowest row's start to the highest row's end; the step may be negative.
inline std::pair<uintptr_t, uintptr_t> rowsSpan(const void* first, int64_t step, int64_t rows, int64_t rowBytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(first);
  const uintptr_t last = start + static_cast<uintptr_t>(step * (rows - 1));
  return {std::min(start, last), std::max(start, last) + static_cast<uintptr_t>(rowBytes)};
}

// True when what a region's rows read and what they write may share an address (an image drawn onto
// itself). The vector rows are then not used: the walk keeps the plain loop's order of reads and
// writes, the vector rows read ahead of their writes.
template <class Src>
bool regionOverlapsItself(const BlitDescription& blit, const void* source, const void* destination) {
  const auto [sourceLow, sourceHigh] =
      rowsSpan(source, blit.sourceStride, blit.height, int64_t{blit.width} * static_cast<int64_t>(sizeof(Src)));
  const auto [destinationLow, destinationHigh] =
      rowsSpan(destination, blit.rowStep, blit.height, int64_t{blit.width} * BLIT_565_BYTES);
  return sourceLow < destinationHigh && destinationLow < sourceHigh;
}

// The rows of a region whose destination pixels lie side by side, for the vector rows.
template <class Src>
class Rows {
 public:
  Rows(const BlitDescription& blit, const void* source, void* destination)
      : width(blit.width),
        height(blit.height),
        m_source(static_cast<const uint8_t*>(source)),
        m_destination(static_cast<uint8_t*>(destination)),
        m_sourceStride(blit.sourceStride),
        m_rowStep(blit.rowStep) {}
  const Src* source(int64_t y) const { return reinterpret_cast<const Src*>(m_source + y * m_sourceStride); }
  uint16_t* destination(int64_t y) const { return reinterpret_cast<uint16_t*>(m_destination + y * m_rowStep); }

  const int64_t width;
  const int64_t height;

 private:
  const uint8_t* m_source;
  uint8_t* m_destination;
  int64_t m_sourceStride;
  int64_t m_rowStep;
};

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

inline uint16_t keyed(uint16_t s, uint16_t d) { return s == KEY_COLOUR_565 ? d : s; }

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

// ARGB8888 over RGB565. Alpha 0 leaves d as it is by the formula itself; 255 stores the colour.
inline uint16_t blendARGB(uint32_t s, uint16_t d) {
  const uint32_t alpha = s >> 24;
  const uint16_t blended = blendFields(d, (s >> 19) & 0x1F, (s >> 10) & 0x3F, (s >> 3) & 0x1F, alpha);
  return alpha == 0xFF ? g_RGB888To565(s) : blended;
}

using RegionBlitter = void (*)(const BlitDescription&, const void*, void*);

// ---- the key-colour rows ----
//
// One row of count pixels side by side, source and destination apart. A pixel's result depends on the
// one below only where the source is the key, and then it is that pixel: a pixel done twice comes out
// the same. So the vector loops take whole vectors from the row's start and one more that ends at the
// row's end, over the last whole one. That last vector is read before the first store and stored after
// the others: a load that overlaps a store still on its way waits for it, which on a sprite's rows,
// a few vectors long, costs more than the pixels. Nor do the loops align their stores: on such rows the
// extra vector costs more than a store that straddles two cache lines.

void keyedRowsPlain(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint16_t, uint16_t>(blit, source, destination, keyed);
}

#ifdef __SSE2__
inline __m128i keyedEight(const uint16_t* s, const uint16_t* d, __m128i key) {
  const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // source ^ ((source ^ below) & isKey): below where the source is the key, else the source.
  const __m128i isKey = _mm_cmpeq_epi16(source, key);
  return _mm_xor_si128(source, _mm_and_si128(isKey, _mm_xor_si128(source, below)));
}

inline void storeEight(uint16_t* d, __m128i pixels) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), pixels); }

inline void keyedRowSse2(const uint16_t* s, uint16_t* d, int64_t count) {
  if (count < 8) {
    for (int64_t x = 0; x < count; ++x) d[x] = keyed(s[x], d[x]);
    return;
  }
  const __m128i key = _mm_set1_epi16(static_cast<short>(KEY_COLOUR_565));
  const __m128i last = keyedEight(s + count - 8, d + count - 8, key);
  int64_t x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m128i a = keyedEight(s + x, d + x, key);
    const __m128i b = keyedEight(s + x + 8, d + x + 8, key);
    const __m128i c = keyedEight(s + x + 16, d + x + 16, key);
    const __m128i e = keyedEight(s + x + 24, d + x + 24, key);
    storeEight(d + x, a);
    storeEight(d + x + 8, b);
    storeEight(d + x + 16, c);
    storeEight(d + x + 24, e);
  }
  for (; x + 8 <= count; x += 8) storeEight(d + x, keyedEight(s + x, d + x, key));
  storeEight(d + count - 8, last);
}

void keyedRowsSse2(const BlitDescription& blit, const void* source, void* destination) {
  const Rows<uint16_t> rows(blit, source, destination);
  for (int64_t y = 0; y < rows.height; ++y) keyedRowSse2(rows.source(y), rows.destination(y), rows.width);
}
#endif

#if SKARNFELL_BLIT_WIDE
SKARNFELL_AVX2 inline __m256i keyedSixteen(const uint16_t* s, const uint16_t* d, __m256i key) {
  const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  return _mm256_blendv_epi8(source, below, _mm256_cmpeq_epi16(source, key));
}

SKARNFELL_AVX2 inline void storeSixteen(uint16_t* d, __m256i pixels) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), pixels);
}

// AVX2: the SSE2 row on 16-pixel vectors.
SKARNFELL_AVX2 inline void keyedRowAvx2(const uint16_t* s, uint16_t* d, int64_t count) {
  if (count < 16) {
    keyedRowSse2(s, d, count);
    return;
  }
  const __m256i key = _mm256_set1_epi16(static_cast<short>(KEY_COLOUR_565));
  const __m256i last = keyedSixteen(s + count - 16, d + count - 16, key);
  int64_t x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m256i a = keyedSixteen(s + x, d + x, key);
    const __m256i b = keyedSixteen(s + x + 16, d + x + 16, key);
    storeSixteen(d + x, a);
    storeSixteen(d + x + 16, b);
  }
  if (x + 16 <= count) storeSixteen(d + x, keyedSixteen(s + x, d + x, key));
  storeSixteen(d + count - 16, last);
}

SKARNFELL_AVX2 void keyedRowsAvx2(const BlitDescription& blit, const void* source, void* destination) {
  const Rows<uint16_t> rows(blit, source, destination);
  for (int64_t y = 0; y < rows.height; ++y) keyedRowAvx2(rows.source(y), rows.destination(y), rows.width);
}

// AVX-512 (BW) on 32-pixel vectors: the store is masked to the pixels that are not the key, so the
// destination is never read; the row's end is masked to the row as well. (Fetching the destination's
// lines ahead for writing, as a copy out of the cache would want, slows sprites down, whose lines are
// in the cache, and does not speed up a whole frame.)
SKARNFELL_AVX512 inline void keyedRowMasked(const uint16_t* s, uint16_t* d, int64_t count) {
  const __m512i key = _mm512_set1_epi16(static_cast<short>(KEY_COLOUR_565));
  int64_t x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m512i a = _mm512_loadu_si512(s + x);
    _mm512_mask_storeu_epi16(d + x, _mm512_cmpneq_epi16_mask(a, key), a);
  }
  if (x == count) return;
  const __mmask32 end = static_cast<__mmask32>((1u << (count & 31)) - 1);
  const __m512i a = _mm512_maskz_loadu_epi16(end, s + x);
  _mm512_mask_storeu_epi16(d + x, _mm512_mask_cmpneq_epi16_mask(end, a, key), a);
}

SKARNFELL_AVX512 void keyedRowsMasked(const BlitDescription& blit, const void* source, void* destination) {
  const Rows<uint16_t> rows(blit, source, destination);
  for (int64_t y = 0; y < rows.height; ++y) keyedRowMasked(rows.source(y), rows.destination(y), rows.width);
}
#endif

// ---- the alpha rows ----
//
// One row of count ARGB pixels blended onto RGB565 ones, source and destination apart. A pixel blended
// twice comes out different, so unlike the key-colour rows the vector row never overlaps its vectors:
// whole vectors, then the row's ragged end as one more vector through a small buffer.

void blendRowsPlain(const BlitDescription& blit, const void* source, void* destination) {
  walk<uint32_t, uint16_t>(blit, source, destination, blendARGB);
}

#if SKARNFELL_BLIT_WIDE
// One field in sixteen 16-bit lanes: d + floor((s - d) x weight / 256), the shift arithmetic.
SKARNFELL_AVX2 inline __m256i mixSixteen(__m256i d, __m256i s, __m256i weight) {
  return _mm256_add_epi16(d, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(s, d), weight), 8));
}

// Sixteen ARGB pixels from s over the sixteen RGB565 ones in below. The weight is the alpha with 255
// made 256: d + floor((s - d) x 256 / 256) is s, the converted colour, so alpha 255 needs no second
// result, and (s - d) x 256 still fits 16 bits (fields are at most 63).
SKARNFELL_AVX2 inline __m256i blendSixteen(const uint32_t* s, __m256i below) {
  // Pixels 0-3 and 8-11 in one register, 4-7 and 12-15 in the other: the 64-bit unpacks below then
  // leave all sixteen in order without a permute across the two halves.
  const __m256i first = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), 1);
  const __m256i second = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
  // In each half: the four pixels' green:blue words, then their alpha:red words.
  const __m256i split = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,  //
                                         0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m256i a = _mm256_shuffle_epi8(first, split);
  const __m256i b = _mm256_shuffle_epi8(second, split);
  const __m256i greenBlue = _mm256_unpacklo_epi64(a, b);
  const __m256i alphaRed = _mm256_unpackhi_epi64(a, b);

  const __m256i five = _mm256_set1_epi16(0x1F);
  const __m256i six = _mm256_set1_epi16(0x3F);
  const __m256i alpha = _mm256_srli_epi16(alphaRed, 8);
  const __m256i weight = _mm256_sub_epi16(alpha, _mm256_cmpeq_epi16(alpha, _mm256_set1_epi16(0xFF)));
  const __m256i red = mixSixteen(_mm256_srli_epi16(below, 11),
                                 _mm256_and_si256(_mm256_srli_epi16(alphaRed, 3), five), weight);
  const __m256i green = mixSixteen(_mm256_and_si256(_mm256_srli_epi16(below, 5), six),
                                   _mm256_srli_epi16(greenBlue, 10), weight);
  const __m256i blue = mixSixteen(_mm256_and_si256(below, five),
                                  _mm256_and_si256(_mm256_srli_epi16(greenBlue, 3), five), weight);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(red, 11), _mm256_slli_epi16(green, 5)), blue);
}

SKARNFELL_AVX2 inline void blendRowAvx2(const uint32_t* s, uint16_t* d, int64_t count) {
  int64_t x = 0;
  for (; x + 16 <= count; x += 16) {
    __m256i* to = reinterpret_cast<__m256i*>(d + x);
    _mm256_storeu_si256(to, blendSixteen(s + x, _mm256_loadu_si256(to)));
  }
  if (x == count) return;
  // The ragged end: the loads and the store may not reach past the row.
  const size_t rest = static_cast<size_t>(count - x);
  uint32_t source[16] = {};
  uint16_t below[16] = {};
  std::memcpy(source, s + x, rest * sizeof(uint32_t));
  std::memcpy(below, d + x, rest * sizeof(uint16_t));
  __m256i* buffer = reinterpret_cast<__m256i*>(below);
  _mm256_storeu_si256(buffer, blendSixteen(source, _mm256_loadu_si256(buffer)));
  std::memcpy(d + x, below, rest * sizeof(uint16_t));
}

SKARNFELL_AVX2 void blendRowsAvx2(const BlitDescription& blit, const void* source, void* destination) {
  const Rows<uint32_t> rows(blit, source, destination);
  for (int64_t y = 0; y < rows.height; ++y) blendRowAvx2(rows.source(y), rows.destination(y), rows.width);
}
#endif

// ---- choosing the rows ----

BlitInstructions detectInstructions() {
#if SKARNFELL_BLIT_WIDE
  __builtin_cpu_init();
  // Each level includes the ones below it (the alpha rows stay AVX2 on AVX-512 processors).
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx2")) return BlitInstructions::Avx512;
  if (__builtin_cpu_supports("avx2")) return BlitInstructions::Avx2;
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

RegionBlitter keyedRowsFor(BlitInstructions instructions) {
#if SKARNFELL_BLIT_WIDE
  if (instructions >= BlitInstructions::Avx512) return keyedRowsMasked;
  if (instructions >= BlitInstructions::Avx2) return keyedRowsAvx2;
#endif
#ifdef __SSE2__
  if (instructions >= BlitInstructions::Sse2) return keyedRowsSse2;
#endif
  return keyedRowsPlain;
}

RegionBlitter blendRowsFor(BlitInstructions instructions) {
#if SKARNFELL_BLIT_WIDE
  if (instructions >= BlitInstructions::Avx2) return blendRowsAvx2;
#endif
  (void)instructions;
  return blendRowsPlain;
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
  if (blit.width <= 0 || blit.height <= 0) return;
  if (blit.columnStep != BLIT_565_BYTES || regionOverlapsItself<uint16_t>(blit, source, destination)) {
    keyedRowsPlain(blit, source, destination);
    return;
  }
  keyedRowsFor(instructionsInUse())(blit, source, destination);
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
  if (blit.width <= 0 || blit.height <= 0) return;
  if (blit.columnStep != BLIT_565_BYTES || regionOverlapsItself<uint32_t>(blit, source, destination)) {
    blendRowsPlain(blit, source, destination);
    return;
  }
  blendRowsFor(instructionsInUse())(blit, source, destination);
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
