// Whole rows of pixels converted between the two formats of the GDI: RGB565 (red in bits 11-15,
// green 5-10, blue 0-4) and 32-bit 0x00RRGGBB.
//
// Guarantees: widening repeats the top bits of each channel (0xF800 becomes 0xFF0000, 0x8410
// 0x848284), so every RGB565 value survives the trip to 32 bits and back; narrowing keeps the top bits
// and ignores the top byte; a widened pixel's top byte is 0. The row functions give, pixel for pixel,
// what the one-pixel ones give. Rows must not overlap; any alignment and any count (0 included) will
// do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// One pixel each way.
inline uint32_t widen565(uint16_t p) {
  uint32_t r = p >> 11, g = (p >> 5) & 0x3Fu, b = p & 0x1Fu;
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}
inline uint16_t narrowTo565(uint32_t p) {
  return static_cast<uint16_t>(((p >> 8) & 0xF800u) | ((p >> 5) & 0x07E0u) | ((p >> 3) & 0x001Fu));
}

void widenRow565(const uint16_t* in, uint32_t* out, size_t count);
void narrowRowTo565(const uint32_t* in, uint16_t* out, size_t count);

}  // namespace platform
