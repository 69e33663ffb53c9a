// Icon sprites for texts with key icons: frame k (0 to 12) is one size x size image module at (0, 0)
// with the frame rectangle {0, 0, size, size}. Each frame has a border in one of four colours and an
// inner pattern of its own, so pictures tell the icons apart. Keys name frames 1 to 12; frame 0 is
// named by none.
#pragma once

#include "tools/datakit/SpriteWriter.h"

namespace datakit {

struct IconSpec {
  int32_t size = 8;
  int32_t frames = 13;
};

// The border colours: frame k uses ICON_COLOURS[k % 4]; the inner pattern is white.
inline constexpr uint32_t ICON_COLOURS[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

SpriteModel buildIconSprite(const IconSpec& spec = {});

}  // namespace datakit
