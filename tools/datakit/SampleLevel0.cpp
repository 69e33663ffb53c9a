#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// A short level on a flat ground: the player starts at the near edge, props of every kind the world
// painter tells apart stand ahead (a flat floor 0x08, a box 0x10, a strip 0x20, a textured floor 0x03,
// a near strip 0x01, a crate model from geometry set 0), an item and a scenery actor (a post model
// from set 1). A timer zone
// starts a short message event after 15 ticks; a second one completes the level after 90 ticks.
// Whole units: x across, y depth, z height.

namespace {

// Level object indices of level 0 the scripts name.
constexpr int32_t EVENT_ZONE = 10, END_ZONE = 11;

LevelObjectSpec prop(int32_t flags, int32_t x, int32_t y, int32_t halfX, int32_t halfY, std::vector<int32_t> params,
                     int32_t shape = -1) {
  // y is the centre: the prop's surface reaches from y - halfY (near) to y + halfY (far).
  return {0, 0xFF, shape, x, y, 0, flags, halfX, halfY, std::move(params), {}};
}

// Level 0 owns sets 0 and 1, each laid out around the position of the object that shows it.
std::vector<GeometrySet> sets() {
  using namespace samplelevel;
  // Set 0, the crate: 100 wide, 60 deep and 80 high around its prop: a front wall quad (becomes a
  // rectangle record and a duplicate half), a top floor quad and a rectangle behind.
  GeometrySet crate = boxShape(50, -30, 60, 80);
  crate.records.push_back(GeometryRecord::rectangle(0, {sharedImage(1), -50, 30, 80, 50, 0}));
  // Set 1, the post: a front wall quad 40 wide and 120 high, and a cap rectangle.
  return {crate, post(120)};
}

}  // namespace

SampleLevelSource sampleLevel0() {
  SampleLevelSource source;
  LevelModel& m = source.model;
  m.sets = {0, 1};
  m.objects = {
      {3, 0xFF, -1, 0, 100, 0, 0, 0, 0, {20}, {}},  // 0: the player's start, form 20
      prop(0, 0, 1000, 3000, 1000, {0, 0, 0}),      // 1: the ground, depth 0..2000
      prop(0x08, 0, 500, 200, 100, {0, 0, 0}),      // 2: a flat floor
      prop(0x10, -300, 900, 60, 60, {0, 0, 40}),    // 3: a box 40 units high
      prop(0x20, 0, 1400, 800, 20, {0, 0, 30}),     // 4: a strip across the far ground
      prop(0x03, 400, 500, 100, 100, {0, 0, 0}),    // 5: a textured floor
      prop(0x01, -500, 1200, 200, 10, {0, 0, 0}),   // 6: a near strip
      prop(0, 300, 1030, 0, 0, {0, 0, 0}, 0),       // 7: the crate model (set 0)
      {7, 0xFF, -1, 150, 400, 0, 0, 0, 0, {29, 0, 0, 0}, {}},  // 8: an item of sprite 29, animation 0, size 1:1
      {1, 0xFF, 1, -150, 700, 0, 0, 0, 0, {}, {}},       // 9: scenery with a random timer, the post model (set 1)
      {2, 1, -1, 0, 0, 0, 0x20, 10, 10, {15, 0, 0}, {}},   // 10: timer zone, 15 ticks, script 1
      {2, 0, -1, 0, 0, 0, 0x20, 10, 10, {90, 0, 0}, {}},   // 11: timer zone, 90 ticks, script 0
  };
  // A fired zone runs its script on every tick until it is disabled, so each script disables its
  // zone first: the level completes once and the event begins once.
  m.scripts = {
      {{0, {END_ZONE}}, {24, {}}},           // 0: disable the zone, level complete
      {{0, {EVENT_ZONE}}, {33, {0, 0}}},     // 1: disable the zone, begin event 0 (not skippable)
  };
  LevelEvent e;
  e.casts = {{0, 0, -1}};                                   // the player
  e.conditions = {{{1, 0, -1, 20}, {98}}};                  // show text 98 for 20 ticks
  e.actions = {{{7, 0, -1, 0}, {}}};                        // closing: a wait
  m.events = {e};
  source.route = {{END_ZONE, RouteAction::Wait}};
  source.sets = sets();
  return source;
}

}  // namespace datakit
