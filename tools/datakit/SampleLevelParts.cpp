/*
 * Builds the object rows, event steps and geometry sets that the laid-out sample levels are put
 * together from. The object helpers differ mainly in the kind number they put first and in which
 * fields they fix; some go through a more general one, as timer does through zone and actor
 * through spawned. For geometry, wall, flatFloor and ramp return triangle pairs, records joins
 * them with single records, and the shape functions pair the result with a colour table. The
 * triangles refer to that table by index, so records and colours of a set have to be changed
 * together. No state is kept between calls.
 */
#include "tools/datakit/SampleLevelParts.h"

#include "tools/datakit/SampleGameData.h"

namespace samplelevel {

// The index goes straight into the table without a range check, so callers keep it to 0 or 1.
int32_t sharedImage(int32_t image) {
  return datakit::SampleGameData::SHARED_IMAGES[image];
}

// The stored order differs from the argument order: the step waited for comes before the ticks.
datakit::EventStep step(int32_t type, int32_t ticks,
                        std::vector<int32_t> operands, int32_t after) {
  return {{type, 0, after, ticks}, std::move(operands)};
}

LevelObjectSpec playerStart(int32_t type, int32_t x, int32_t y) {
  return {3, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {type}, {}};
}

// The order of the list is a contract, because levels name objects by index: start 0, ground 1,
// props 2 to 6. The ground is centred at half the depth with that same half size, so a depth of
// 2000 gives centre 1000 and a reach of 0 to 2000.
std::vector<LevelObjectSpec> startAndProps(const StartAndProps &layout) {
  const auto &p = layout.props;
  // Each half size falls back on its own: a box spot with halfX 50 and halfY 0 becomes 50 x 60.
  auto sized = [](int32_t flags, const Spot &at, int32_t halfX, int32_t halfY,
                  int32_t height) {
    return prop(flags, at.x, at.y, at.halfX ? at.halfX : halfX,
                at.halfY ? at.halfY : halfY, height);
  };
  return {
      playerStart(layout.playerType, layout.start.x, layout.start.y),
      prop(0, layout.groundX, layout.depth / 2, layout.groundHalfX,
           layout.depth / 2),
      sized(0x08, p[0], 200, 100, 0),
      sized(0x10, p[1], 60, 60, 40),
      sized(0x20, p[2], 800, 20, 30),
      sized(0x03, p[3], 100, 100, 0),
      sized(0x01, p[4], 200, 10, 0),
  };
}

std::vector<LevelObjectSpec> startAndProps(int32_t playerType, int32_t depth,
                                           const std::array<Spot, 5> &spots) {
  StartAndProps layout;
  layout.playerType = playerType;
  layout.depth = depth;
  layout.props = spots;
  return startAndProps(layout);
}

LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX,
                     int32_t halfY, int32_t height) {
  return {0, NO_SCRIPT, -1, x, y, 0, flags, halfX, halfY, {0, 0, height}, {}};
}

// The set number goes in the field where shapeless objects carry -1, and the half sizes stay 0.
LevelObjectSpec shapedProp(int32_t set, int32_t x, int32_t y) {
  return {0, NO_SCRIPT, set, x, y, 0, 0, 0, 0, {0, 0, 0}, {}};
}

// Flags come before the script here, the reverse of datakit::levelblocks::zone. Both are int32_t,
// so swapped arguments still compile.
LevelObjectSpec zone(int32_t flags, int32_t script, int32_t x, int32_t y,
                     int32_t halfX, int32_t halfY, std::vector<int32_t> params,
                     std::vector<int32_t> links) {
  return {2,     script, -1,    x,
          y,     0,      flags, halfX,
          halfY, std::move(params), std::move(links)};
}

LevelObjectSpec levelWall(int32_t x, int32_t y, int32_t halfX, int32_t halfY) {
  return {5, NO_SCRIPT, -1, x, y, 0, 0, halfX, halfY, {}, {}};
}

LevelObjectSpec timer(int32_t script, int32_t ticks) {
  return zone(ZONE_TIMER, script, 0, 0, 10, 10, {ticks, 0, 0});
}

LevelObjectSpec spawned(int32_t flags, int32_t x, int32_t y,
                        std::vector<int32_t> params,
                        std::vector<int32_t> links) {
  return {4, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, std::move(params),
          std::move(links)};
}

// PRESENT is added to the caller's flags, so passing LURKING gives 0x804.
LevelObjectSpec actor(int32_t type, int32_t x, int32_t y, int32_t flags,
                      std::vector<int32_t> links) {
  return spawned(PRESENT | flags, x, y, {type}, std::move(links));
}

LevelObjectSpec item(int32_t x, int32_t y, int32_t flags, int32_t animation) {
  return {7, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, {29, animation, 0, 0}, {}};
}

LevelObjectSpec hazard(int32_t x, int32_t y, std::vector<int32_t> params,
                       int32_t flags, int32_t halfX, int32_t halfY) {
  return {9, NO_SCRIPT, -1, x, y, 0, flags, halfX, halfY, std::move(params),
          {}};
}

LevelObjectSpec block(int32_t set, int32_t x, int32_t y, int32_t flags,
                      std::vector<int32_t> params) {
  return {8, NO_SCRIPT, set, x, y, 0, flags, 0, 0, std::move(params), {}};
}

LevelObjectSpec node(int32_t x, int32_t y, std::vector<int32_t> links,
                     int32_t flags) {
  return {6, NO_SCRIPT, -1, x, y, 0, flags, 0, 0, {}, std::move(links)};
}

// Same kind as node, told apart by its parameters: the 1 is the budget switch, followed by the
// spawns left and a last-spawn tick starting at 0.
LevelObjectSpec enemySpawner(int32_t x, int32_t y, int32_t halfX,
                             int32_t halfY, int32_t budget) {
  return {6, NO_SCRIPT, -1, x, y, 0, 0, halfX, halfY, {0, 1, budget, 0}, {}};
}

LevelObjectSpec extraSpawner(int32_t x, int32_t y, int32_t sprite,
                             int32_t animation) {
  return {13, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {sprite, animation, 0, 0, 256},
          {}};
}

// The shift leaves the low byte free for the image id: 0x00A070 becomes 0x00A07000 before the OR.
// A painter value wider than 24 bits would lose its top bits.
uint32_t colour(uint32_t painterValue, int32_t image) {
  return (painterValue << 8) | static_cast<uint32_t>(sharedImage(image));
}

std::vector<uint32_t> geometryColours() {
  return {colour(0x00A070u, 0), colour(0x006040u, 1)};
}

// Both triangles share the diagonal from (x0, z0) to (x1, z1); the first takes the lower right
// corner, the second the upper left.
std::vector<GeometryRecord> wall(int32_t x0, int32_t x1, int32_t y, int32_t z0,
                                 int32_t z1) {
  return {GeometryRecord::triangle(FACE, 0, {x0, y, z0, x1, y, z0, x1, y, z1}),
          GeometryRecord::triangle(FACE, 0, {x0, y, z0, x0, y, z1, x1, y, z1})};
}

std::vector<GeometryRecord> flatFloor(int32_t x0, int32_t x1, int32_t y0,
                                      int32_t y1, int32_t z) {
  return {GeometryRecord::triangle(FACE, 1, {x0, y0, z, x1, y0, z, x1, y1, z}),
          GeometryRecord::triangle(FACE, 1, {x0, y0, z, x0, y1, z, x1, y1, z})};
}

// Height depends on depth alone, so both corners at y0 get z0 and both at y1 get z1.
std::vector<GeometryRecord> ramp(int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                                 int32_t z0, int32_t z1, int32_t colourEntry) {
  return {GeometryRecord::triangle(FACE, colourEntry,
                                   {x0, y0, z0, x1, y0, z0, x1, y1, z1}),
          GeometryRecord::triangle(FACE, colourEntry,
                                   {x0, y0, z0, x0, y1, z1, x1, y1, z1})};
}

std::vector<GeometryRecord>
records(std::initializer_list<std::vector<GeometryRecord>> shapes) {
  // Elements of an initializer list are const, so the records are copied, not moved.
  std::vector<GeometryRecord> out;
  for (const std::vector<GeometryRecord> &p : shapes)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Works on its own copy of the set. With an owner at (500, 300), a vertex (520, 310, 40) becomes
// (20, 10, 40); heights stay as they are.
GeometrySet aroundOwner(GeometrySet set, int32_t x, int32_t y) {
  for (GeometryRecord &r : set.records) {
    if (r.type == 0) {
      for (size_t v = 0; v < r.vertices.size(); v += 3) {
        r.vertices[v] -= x;
        r.vertices[v + 1] -= y;
      }
    } else if (r.type == 1) {
      // Values 1 and 4 are the two x edges and 2 the depth; 3 and 5 are heights and 0 the image,
      // so they are not moved.
      r.values[1] -= x;
      r.values[2] -= y;
      r.values[4] -= x;
    }
  }
  return set;
}

GeometrySet platform(int32_t x0, int32_t y0, int32_t width, int32_t depth,
                     int32_t height) {
  // The shape reaches beyond x0..x1 and y0..y1: the ramp starts half a depth nearer, the floor
  // triangle ends a full width to the right, and the billboard stands 100 behind.
  const int32_t x1 = x0 + width, y1 = y0 + depth, h = height;
  GeometrySet s;
  s.colours = geometryColours();
  s.records = records({
      // The front wall (a face of constant y: becomes a rectangle record and
      // a duplicate half).
      wall(x0, x1, y0, 0, h),
      // The flat top (an axis-aligned floor).
      flatFloor(x0, x1, y0, y1, h),
      // The ramp up to the top from the near side.
      ramp(x0, x1, y0 - depth / 2, y0, 0, h, 1),
      {
          // A sloping side face (constant x, three heights): the loader keeps
          // such a face as listed, and the wall painter stretches the texture
          // from the edge of the first two corners (its top, here the slope
          // from the near foot to the far top) down to the third, which lies
          // below the second.
          GeometryRecord::triangle(
              FACE, 0, {x1, y0, 0, x1, y1, h, x1, (y0 + y1) / 2, h / 2}),
          // A floor triangle beside the platform (three different x).
          GeometryRecord::triangle(FACE, 1,
                                   {x1, y1, 0, x1 + width / 2, y0, 0,
                                    x1 + width, y1 + 10, 0}),
          // The billboard behind it.
          GeometryRecord::rectangle(
              0, {sharedImage(1), x0, y1 + 100, h + 120, x1, 0}),
      },
  });
  return s;
}

// Only the front wall and the top are built. Coordinates are already relative to the actor, so
// aroundOwner is not needed.
GeometrySet boxShape(int32_t halfX, int32_t nearY, int32_t depth,
                     int32_t height) {
  GeometrySet s;
  s.colours = geometryColours();
  s.records = records({wall(-halfX, halfX, nearY, 0, height),
                       flatFloor(-halfX, halfX, nearY, nearY + depth, height)});
  return s;
}

GeometrySet yard() {
  GeometrySet s;
  // The side face below uses colour entry 2, which geometryColours does not provide.
  s.colours = {colour(0x00A070u, 0), colour(0x006040u, 1),
               colour(0x003080u, 0)};
  s.records = records({
      wall(-200, 200, 150, 0, 90),
      {GeometryRecord::triangle(FACE, 2,
                                {200, -150, 0, 200, 150, 60, 200, -150, 30})},
      flatFloor(-200, -80, -150, -30, 30),
      {GeometryRecord::rectangle(0, {sharedImage(1), -60, 149, 150, 60, 100})},
  });
  return s;
}

// The cap stands at y -1, one unit nearer than the wall, and overhangs it by 5 on each side. For a
// height of 100 it covers z 100 to 110.
GeometrySet post(int32_t height) {
  GeometrySet s;
  s.colours = geometryColours();
  s.records = records({
      wall(-20, 20, 0, 0, height),
      {GeometryRecord::rectangle(
          0, {sharedImage(1), -25, -1, height + 10, 25, height})},
  });
  return s;
}

} // namespace samplelevel
