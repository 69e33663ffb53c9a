// Pieces the laid-out sample levels share: the level objects they build from
// and the geometry of a raised platform and of a small box shape. Whole units:
// x across, y depth, z height.
#pragma once

#include "tools/datakit/LevelWriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace samplelevel {

using datakit::GeometrySet;
using datakit::LevelObjectSpec;

// Level object flags the sample levels set.
constexpr int32_t INACTIVE = 1, PRESENT = 4, CHILD = 0x400, LURKING = 0x800;
// Trigger zone variants (flags of a kind-2 object).
constexpr int32_t ZONE_ENTER = 2, ZONE_CLEARED = 2 | 8,
                  ZONE_TYPE_CLEARED = 2 | 4, ZONE_COUNT = 2 | 0x40,
                  ZONE_TYPE_INSIDE = 2 | 0x80, ZONE_KEY = 2 | 0x100,
                  ZONE_OUTSIDE = 0x10, ZONE_TIMER = 0x20;
constexpr int32_t NO_SCRIPT = 0xFF;

struct Spot {
  int32_t x, y;
};

// Objects 0-6 of a laid-out level: the player's start at (0, 100) in form
// `playerType`, the ground reaching `depth` units into the screen, and a prop
// of each kind the world painter tells apart at the spots given: a flat floor
// (0x08), a box (0x10), a strip (0x20), a textured floor (0x03) and a near
// strip (0x01).
std::vector<LevelObjectSpec> startAndProps(int32_t playerType, int32_t depth,
                                           const std::array<Spot, 5> &spots);
// The player's start, of the given form.
LevelObjectSpec playerStart(int32_t type, int32_t x, int32_t y);
// A shapeless prop of painter flags `flags` whose surface reaches y -
// halfY .. y + halfY; `height` raises it (a box or strip).
LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX,
                     int32_t halfY, int32_t height = 0);
// A prop drawn from a geometry set.
LevelObjectSpec shapedProp(int32_t set, int32_t x, int32_t y);
// A trigger zone running `script` (NO_SCRIPT: none).
LevelObjectSpec zone(int32_t flags, int32_t script, int32_t x, int32_t y,
                     int32_t halfX, int32_t halfY,
                     std::vector<int32_t> params = {0, 0, 0},
                     std::vector<int32_t> links = {});
// An actor of `type` the level builds at load (kind 4, present).
LevelObjectSpec actor(int32_t type, int32_t x, int32_t y, int32_t flags = 0,
                      std::vector<int32_t> links = {});
// An item of sprite 29, animation 0, size 1:1 (kind 7); a key zone's sign is
// one, starting hidden (INACTIVE) where the zone shows it.
LevelObjectSpec item(int32_t x, int32_t y, int32_t flags = 0);
// A node of the link graph the walkers follow (kind 6: builds nothing).
LevelObjectSpec node(int32_t x, int32_t y, std::vector<int32_t> links = {},
                     int32_t flags = 0);

// A platform raised `height` over the ground at (x0..x0 + width, y0..y0 +
// depth): a front wall, a flat top, a ramp climbing to it from the near side,
// a sloping side face, a floor triangle beside it and a billboard behind.
GeometrySet platform(int32_t x0, int32_t y0, int32_t width, int32_t depth,
                     int32_t height);
// A box around its actor's position: x -halfX..halfX, y `nearY`..`nearY` +
// depth, z 0..height. Laid as level geometry too (at the origin), so `nearY`
// puts it behind the player's start there.
GeometrySet boxShape(int32_t halfX, int32_t nearY, int32_t depth,
                     int32_t height);

} // namespace samplelevel
