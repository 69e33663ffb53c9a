// Pixel formats of Images and the colour conversions every drawing and image native shares.
//
// Image pixel types: 0 RGB565 (red bits 11-15, green 5-10, blue 0-4); 1 RGB565 in which the key colour
// 0xF81F (magenta) is transparent; 2 ARGB4444 (alpha 12-15, red 8-11, green 4-7, blue 0-3); 3 8-bit
// palette indices; 4 4-bit palette indices, two per byte, high nibble first. Colours given to the
// Graphics are ARGB8888 (0xAARRGGBB).
#pragma once

#include <array>
#include <cstdint>

enum PixelType : int32_t {
  PIXEL_RGB565 = 0,
  PIXEL_RGB565_KEYED = 1,
  PIXEL_ARGB4444 = 2,
  PIXEL_INDEXED8 = 3,
  PIXEL_INDEXED4 = 4,
};

// RGB565 magenta: transparent in a type-1 image, read back as 0.
constexpr uint16_t KEY_COLOUR_565 = 0xF81F;
// The same colour as ARGB without alpha.
constexpr uint32_t KEY_COLOUR_RGB = 0xFF00FF;

// ARGB8888 to RGB565 by truncation: red and blue keep their top 5 bits, green its top 6.
constexpr uint16_t g_RGB888To565(uint32_t argb) {
  return static_cast<uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

// ARGB8888 to ARGB4444: each component's top 4 bits.
constexpr uint16_t g_ARGB8888To4444(uint32_t argb) {
  return static_cast<uint16_t>(((argb >> 16) & 0xF000) | ((argb >> 12) & 0x0F00) | ((argb >> 8) & 0x00F0) |
                               ((argb >> 4) & 0x000F));
}

namespace pixel_detail {
template <int N>
constexpr std::array<uint8_t, N> expansionTable() {
  std::array<uint8_t, N> table{};
  for (int v = 0; v < N; ++v) table[v] = static_cast<uint8_t>(v * 255 / (N - 1));
  return table;
}
}  // namespace pixel_detail

// 5-bit and 6-bit components to 8 bits: floor(v x 255 / 31) and floor(v x 255 / 63).
inline constexpr std::array<uint8_t, 32> EXPAND_5_TO_8 = pixel_detail::expansionTable<32>();
inline constexpr std::array<uint8_t, 64> EXPAND_6_TO_8 = pixel_detail::expansionTable<64>();

// RGB565 to opaque ARGB8888 through the expansion tables.
constexpr uint32_t g_RGB565ToARGB(uint16_t pixel) {
  return 0xFF000000u | static_cast<uint32_t>(EXPAND_5_TO_8[pixel >> 11]) << 16 |
         static_cast<uint32_t>(EXPAND_6_TO_8[(pixel >> 5) & 0x3F]) << 8 | EXPAND_5_TO_8[pixel & 0x1F];
}

// ARGB4444 to ARGB8888: every component times 17 (0, 17, ..., 255).
constexpr uint32_t g_ARGB4444ToARGB(uint16_t pixel) {
  return static_cast<uint32_t>((pixel >> 12) & 0xF) * 17u << 24 | static_cast<uint32_t>((pixel >> 8) & 0xF) * 17u << 16 |
         static_cast<uint32_t>((pixel >> 4) & 0xF) * 17u << 8 | static_cast<uint32_t>(pixel & 0xF) * 17u;
}
