#include "platform/PixelRows.h"

#include <emmintrin.h>

namespace platform {

// Eight pixels at a time in 16-bit lanes (SSE2 is every x86-64's): each channel is widened in its
// lane, then green-blue and red pairs are interleaved into 32-bit pixels.
void widenRow565(const uint16_t* in, uint32_t* out, size_t count) {
  const __m128i lowFive = _mm_set1_epi16(0x1F);
  const __m128i lowSix = _mm_set1_epi16(0x3F);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i r5 = _mm_srli_epi16(p, 11);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), lowSix);
    const __m128i b5 = _mm_and_si128(p, lowFive);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(gb, r8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(gb, r8));
  }
  for (; i < count; ++i) out[i] = widen565(in[i]);
}

// Plain enough for the compiler to vectorise.
void narrowRowTo565(const uint32_t* in, uint16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = narrowTo565(in[i]);
}

}  // namespace platform
