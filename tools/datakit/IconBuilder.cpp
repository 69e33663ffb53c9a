/*
 * Paints each icon pixel by pixel as palette indices, giving it one module and one frame with the
 * same number k.
 */
#include "tools/datakit/IconBuilder.h"

#include "tools/datakit/DataError.h"

namespace datakit {

SpriteModel buildIconSprite(const IconSpec& spec) {
  // The lower limit of 3 leaves at least one pixel inside the border.
  if (spec.size < 3 || spec.size > 255 || spec.frames < 1 || spec.frames > 255)
    throw DataError("icons: size or frame count out of range");
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x400;
  s.paletteFormat = 0x8888;
  s.palettes = {{0x00FF00FFu, ICON_COLOURS[0], ICON_COLOURS[1], ICON_COLOURS[2], ICON_COLOURS[3], 0xFFFFFFFFu}};
  s.pixelFormat = 0x5602;
  const int32_t n = spec.size;
  for (int32_t k = 0; k < spec.frames; ++k) {
    SpriteModule m;
    m.width = m.height = n;
    m.pixels.resize(static_cast<size_t>(n * n));
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) {
        const bool border = x == 0 || y == 0 || x == n - 1 || y == n - 1;
        // The divisor cycles through 2, 3 and 4 while k shifts the pattern. For k = 1 it is 3, so
        // (1, 2) gives 6 % 3 = 0 and is painted.
        const bool inner = (x * 3 + y + k) % (2 + k % 3) == 0;
        m.pixels[static_cast<size_t>(y * n + x)] = border ? static_cast<uint8_t>(1 + k % 4) : inner ? 5 : 0;
      }
    s.modules.push_back(m);
    s.frameModules.push_back({k, 0, 0, 0, 0});
    s.frames.push_back({k, 1, 0, 0, 0, n, n});
  }
  return s;
}

}  // namespace datakit
