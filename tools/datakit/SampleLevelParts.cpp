#include "tools/datakit/SampleLevelParts.h"

#include "tools/datakit/SampleGameData.h"

namespace samplelevel {

using datakit::GeometryRecord;

namespace {

// Colour entries: upper half a painter value, low byte the shared image.
std::vector<uint32_t> colours() {
  return {0x00A07000u |
              static_cast<uint32_t>(datakit::SampleGameData::SHARED_IMAGES[0]),
          0x00604000u |
              static_cast<uint32_t>(datakit::SampleGameData::SHARED_IMAGES[1])};
}

// Geometry records flagged 1 are sorted by the loader: level faces become
// floors, constant-x slopes side faces, the rest walls.
constexpr int32_t FACE = 1;

} // namespace

LevelObjectSpec playerStart(int32_t type, int32_t x, int32_t y) {
  return {3, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {type}, {}};
}

std::vector<LevelObjectSpec> startAndProps(int32_t playerType, int32_t depth,
                                           const std::array<Spot, 5> &spots) {
  return {
      playerStart(playerType, 0, 100),
      prop(0, 0, depth / 2, 3000, depth / 2),
      prop(0x08, spots[0].x, spots[0].y, 200, 100),
      prop(0x10, spots[1].x, spots[1].y, 60, 60, 40),
      prop(0x20, spots[2].x, spots[2].y, 800, 20, 30),
      prop(0x03, spots[3].x, spots[3].y, 100, 100),
      prop(0x01, spots[4].x, spots[4].y, 200, 10),
  };
}

LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX,
                     int32_t halfY, int32_t height) {
  return {0, NO_SCRIPT, -1, x, y, 0, flags, halfX, halfY, {0, 0, height}, {}};
}

LevelObjectSpec shapedProp(int32_t set, int32_t x, int32_t y) {
  return {0, NO_SCRIPT, set, x, y, 0, 0, 0, 0, {0, 0, 0}, {}};
}

LevelObjectSpec zone(int32_t flags, int32_t script, int32_t x, int32_t y,
                     int32_t halfX, int32_t halfY, std::vector<int32_t> params,
                     std::vector<int32_t> links) {
  return {2,
          script,
          -1,
          x,
          y,
          0,
          flags,
          halfX,
          halfY,
          std::move(params),
          std::move(links)};
}

LevelObjectSpec actor(int32_t type, int32_t x, int32_t y, int32_t flags,
                      std::vector<int32_t> links) {
  return {4,      NO_SCRIPT,       -1, x, y, 0, PRESENT | flags, 0, 0,
          {type}, std::move(links)};
}

LevelObjectSpec item(int32_t x, int32_t y, int32_t flags) {
  return {7, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, {29, 0, 0, 0}, {}};
}

LevelObjectSpec node(int32_t x, int32_t y, std::vector<int32_t> links,
                     int32_t flags) {
  return {6, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, {}, std::move(links)};
}

GeometrySet platform(int32_t x0, int32_t y0, int32_t width, int32_t depth,
                     int32_t height) {
  const int32_t x1 = x0 + width, y1 = y0 + depth, h = height;
  const int32_t rampNear = y0 - depth / 2;
  const int32_t images[] = {datakit::SampleGameData::SHARED_IMAGES[0],
                            datakit::SampleGameData::SHARED_IMAGES[1]};
  GeometrySet s;
  s.colours = colours();
  s.records = {
      // The front wall (a face of constant y: becomes a rectangle record and
      // a duplicate half).
      GeometryRecord::triangle(FACE, 0, {x0, y0, 0, x1, y0, 0, x1, y0, h}),
      GeometryRecord::triangle(FACE, 0, {x0, y0, 0, x0, y0, h, x1, y0, h}),
      // The flat top (an axis-aligned floor).
      GeometryRecord::triangle(FACE, 1, {x0, y0, h, x1, y0, h, x1, y1, h}),
      GeometryRecord::triangle(FACE, 1, {x0, y0, h, x0, y1, h, x1, y1, h}),
      // The ramp up to the top from the near side.
      GeometryRecord::triangle(FACE, 1,
                               {x0, rampNear, 0, x1, rampNear, 0, x1, y0, h}),
      GeometryRecord::triangle(FACE, 1,
                               {x0, rampNear, 0, x0, y0, h, x1, y0, h}),
      // A sloping side face (constant x, three heights).
      GeometryRecord::triangle(
          FACE, 0, {x1, y0, 0, x1, (y0 + y1) / 2, h / 2, x1, y1, h}),
      // A floor triangle beside the platform (three different x).
      GeometryRecord::triangle(
          FACE, 1, {x1, y1, 0, x1 + width / 2, y0, 0, x1 + width, y1 + 10, 0}),
      // The billboard behind it.
      GeometryRecord::rectangle(0, {images[1], x0, y1 + 100, h + 120, x1, 0}),
  };
  return s;
}

GeometrySet boxShape(int32_t halfX, int32_t nearY, int32_t depth,
                     int32_t height) {
  const int32_t y0 = nearY, y1 = nearY + depth;
  GeometrySet s;
  s.colours = colours();
  s.records = {
      GeometryRecord::triangle(
          FACE, 0, {-halfX, y0, 0, halfX, y0, 0, halfX, y0, height}),
      GeometryRecord::triangle(
          FACE, 0, {-halfX, y0, 0, -halfX, y0, height, halfX, y0, height}),
      GeometryRecord::triangle(
          FACE, 1, {-halfX, y0, height, halfX, y0, height, halfX, y1, height}),
      GeometryRecord::triangle(
          FACE, 1, {-halfX, y0, height, -halfX, y1, height, halfX, y1, height}),
  };
  return s;
}

} // namespace samplelevel
