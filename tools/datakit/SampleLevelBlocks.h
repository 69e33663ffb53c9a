// Building blocks of the sample levels' object tables and geometry: the records the level sources
// write again and again, each named by what it is in the level. Whole units: x across, y depth,
// z height.
#pragma once

#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/SampleGameData.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace datakit::levelblocks {

constexpr int32_t NO_SCRIPT = 0xFF;  // a level object's byte when it names no script

// The player's start, of the given form.
inline LevelObjectSpec playerStart(int32_t type, int32_t x, int32_t y) {
  return {3, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {type}, {}};
}
// A prop: y is the centre, its surface reaches from y - halfY (near) to y + halfY (far).
inline LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX, int32_t halfY,
                            std::vector<int32_t> params, int32_t shape = -1) {
  return {0, NO_SCRIPT, shape, x, y, 0, flags, halfX, halfY, std::move(params), {}};
}
// An object of the spawned kind: an actor of the type its first parameter names when its flags hold
// the present bit, else a node, a holder's child or a place scripts spawn at.
inline LevelObjectSpec spawned(int32_t flags, int32_t x, int32_t y, std::vector<int32_t> params,
                               std::vector<int32_t> links = {}) {
  return {4, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, std::move(params), std::move(links)};
}
// A trigger zone running `script` (NO_SCRIPT: none) once its variant's condition holds.
inline LevelObjectSpec zone(int32_t script, int32_t flags, int32_t x, int32_t y, int32_t halfX, int32_t halfY,
                            std::vector<int32_t> params, std::vector<int32_t> links = {}) {
  return {2, script, -1, x, y, 0, flags, halfX, halfY, std::move(params), std::move(links)};
}
// A bare place that scripts and events name (no actor).
inline LevelObjectSpec spot(int32_t x, int32_t y) { return {6, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {}, {}}; }

// The colour table of a geometry set: entry 0 the walls' image, entry 1 the tops'.
inline std::vector<uint32_t> geometryColours() {
  return {0x00A07000u | static_cast<uint32_t>(SampleGameData::SHARED_IMAGES[0]),
          0x00604000u | static_cast<uint32_t>(SampleGameData::SHARED_IMAGES[1])};
}
// A wall quad in the plane y, from x0 to x1 and z0 to z1, as two triangles flagged for the build.
inline std::vector<GeometryRecord> wall(int32_t x0, int32_t x1, int32_t y, int32_t z0, int32_t z1) {
  return {GeometryRecord::triangle(1, 0, {x0, y, z0, x1, y, z0, x1, y, z1}),
          GeometryRecord::triangle(1, 0, {x0, y, z0, x0, y, z1, x1, y, z1})};
}

// A flat floor quad at height z over x0..x1 and y0..y1.
inline std::vector<GeometryRecord> flatFloor(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z) {
  return {GeometryRecord::triangle(1, 1, {x0, y0, z, x1, y0, z, x1, y1, z}),
          GeometryRecord::triangle(1, 1, {x0, y0, z, x0, y1, z, x1, y1, z})};
}
// A ramp over x0..x1 rising from z0 at depth y0 to z1 at depth y1.
inline std::vector<GeometryRecord> ramp(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
  return {GeometryRecord::triangle(1, 0, {x0, y0, z0, x1, y0, z0, x1, y1, z1}),
          GeometryRecord::triangle(1, 0, {x0, y0, z0, x0, y1, z1, x1, y1, z1})};
}
// The records of the shapes, one after the other.
inline std::vector<GeometryRecord> records(std::initializer_list<std::vector<GeometryRecord>> shapes) {
  std::vector<GeometryRecord> out;
  for (const std::vector<GeometryRecord>& p : shapes) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace datakit::levelblocks
