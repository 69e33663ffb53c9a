// Blitters: the per-pixel work of drawing images, ARGB arrays and text.
//
// Every blitter walks its source row by row, left to right. After each source pixel the destination
// moves by the column step, after each row the source moves by its stride and the destination to the
// row's start plus the row step. Steps are signed byte counts, so one walk serves all eight transforms
// (a column step of one row turns the picture; a negative step mirrors it).
//
// The blitters check nothing per pixel: the caller has clipped the region so that every source pixel
// read and every destination pixel written lies inside its array. Sizes are 32-bit, strides and steps
// 64-bit, and addresses are formed in 64 bits, so no product of a size and a step can wrap.
#pragma once

#include <cstdint>

struct BlitDescription {
  int32_t width = 0;         // source pixels per row
  int32_t height = 0;        // source rows
  int64_t sourceStride = 0;  // bytes from one source row to the next
  int64_t columnStep = 0;    // destination bytes per source column
  int64_t rowStep = 0;       // destination bytes per source row, from one row's start to the next
  // Indexed sources only: 16-bit colours, 256 entries for 8-bit indices, 16 for 4-bit ones.
  const uint16_t* palette = nullptr;
  // 4-bit sources only: the first pixel of each row is the low nibble of the first byte (an odd x).
  bool startsAtLowNibble = false;
};

// RGB565 -> RGB565: copy.
void blit565(const BlitDescription& blit, const void* source, void* destination);
// RGB565 -> RGB565: copy, skipping the key colour 0xF81F.
void blit565Keyed(const BlitDescription& blit, const void* source, void* destination);
// ARGB4444 -> RGB565 blended: A = alpha x 17; per field d + floor((s - d) x A / 256) with the source
// fields red4 << 1, green4 << 2, blue4 << 1.
void blit4444(const BlitDescription& blit, const void* source, void* destination);
// ARGB8888 -> RGB565: converted, alpha ignored.
void blitARGB(const BlitDescription& blit, const void* source, void* destination);
// 32-bit xRGB -> RGB565: converted, skipping the 32-bit value 0x0000F81F (text bitmaps).
void blitARGBKeyed(const BlitDescription& blit, const void* source, void* destination);
// ARGB8888 -> RGB565: alpha 255 converts, alpha 0 skips, other alphas blend per field
// d + floor((s - d) x a / 256) with s the top 5/6/5 bits of the components.
void blitARGBBlend(const BlitDescription& blit, const void* source, void* destination);
// ARGB8888 -> ARGB4444: each component's top 4 bits.
void blitARGBTo4444(const BlitDescription& blit, const void* source, void* destination);
// RGB565 -> 32-bit 0x00RRGGBB through the expansion tables.
void blit565ToARGB(const BlitDescription& blit, const void* source, void* destination);
// 32-bit RGB666 (r6 << 12 | g6 << 6 | b6) -> RGB565.
void blit666To565(const BlitDescription& blit, const void* source, void* destination);
// RGB565 -> 32-bit RGB666: red and blue widened to 6 bits (31 becomes 63), green kept.
void blit565To666(const BlitDescription& blit, const void* source, void* destination);
// 8-bit indices -> RGB565 through the palette, skipping entries that are the key colour.
void blitIndexed8(const BlitDescription& blit, const void* source, void* destination);
// 4-bit indices (high nibble first) -> RGB565 through the palette, skipping the key colour. Each row
// is expanded into a per-thread row buffer first.
void blitIndexed4(const BlitDescription& blit, const void* source, void* destination);

// The instruction sets the row loops of the untransformed copies and the alpha blend may use, narrowest
// first; each level includes the ones before it.
enum class BlitInstructions : int32_t { Plain = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };
// The widest the processor (and the build) has; the blitters use it unless limited.
BlitInstructions blitInstructionsAvailable();
// Limits the row loops to at most limit (for tests that compare them with each other); returns what
// they use from now on.
BlitInstructions limitBlitInstructions(BlitInstructions limit);

// Bytes of one RGB565 destination pixel: the column step of an untransformed blit.
constexpr int64_t BLIT_565_BYTES = 2;
// The pixel of a text bitmap that blitARGBKeyed skips (the text background 0x1FF800 as 0x00RRGGBB).
constexpr uint32_t TEXT_KEY_PIXEL = 0x0000F81Fu;
