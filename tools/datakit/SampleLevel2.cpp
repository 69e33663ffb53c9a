#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The bridge: the player sets out on foot and takes to the air (play mode 24)
// in the first zone; it flies on by itself over a drone's walk, a fast
// vehicle's track, a segment cluster carrying two items and two gun
// emplacements by the far edge, answers a mash prompt on the way and lands in
// the end zone, which switches to the boost mode (22) as the level completes. A
// zone watching for the drone begins a short event; another fires once no
// emplacement stands in an empty spot; a third only counts walkers.

namespace {

using namespace samplelevel;

// Level 2 owns sets 4 and 5.
constexpr int32_t PLATFORM_SET = 4, BOX_SET = 5;

// Level object indices the scripts, the event and the route name.
constexpr int32_t DRONE_NEAR = 8, DRONE_FAR = 9, DRONE = 10, TRACK_NEAR = 11,
                  TRACK_FAR = 12, ITEM_A = 16, ITEM_B = 17, SEGMENT = 18,
                  START_ZONE = 21, FLIGHT_ZONE = 22, PROMPT_ZONE = 23,
                  DRONE_ZONE = 24, EMPTY_ZONE = 25, END_ZONE = 27;

} // namespace

SampleLevelSource sampleLevel2() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {PLATFORM_SET, BOX_SET};
  m.objects = startAndProps(20, 5000,
                            {{{-1300, 900},
                              {1100, 1500},
                              {0, 4600},
                              {-1300, 2200},
                              {1300, 2600}}}); // 0-6
  const std::vector<LevelObjectSpec> rest = {
      shapedProp(BOX_SET, -1200, 1600),        // 7: a crate from the box set
      node(-1500, 1000, {DRONE_FAR}),          // 8: the drone's walk
      node(-1500, 2000, {DRONE_NEAR}),         // 9
      actor(102, -1500, 1000, 0, {DRONE_FAR}), // 10: the drone
      node(2000, 1000, {TRACK_FAR}),           // 11: the vehicle's track
      node(2000, 3500, {TRACK_NEAR}),          // 12
      actor(112, 2000, 1000, 0, {TRACK_FAR}),  // 13: the fast vehicle
      actor(116, -1200, 3800),                 // 14: the emplacements
      actor(117, 1200, 3800),                  // 15
      item(1450, 2900),                        // 16: the items the segment
      item(1550, 2900),                        // 17  carries
      {6,                                      // 18: the cluster's segment
       NO_SCRIPT,
       -1,
       1500,
       2800,
       0,
       CHILD,
       0,
       0,
       {150},
       {ITEM_A, ITEM_B}},
      actor(128, 1500, 2600, 0, {SEGMENT}), // 19: the cluster's root, built
                                            // after what it links
      actor(70, 0, 200),                    // 20: streaks
      timer(0, 5), // 21: opening
      zone(ZONE_ENTER, 1, 0, 600, 400, 150),        // 22: take off
      zone(ZONE_ENTER, 2, 0, 1800, 800, 200),       // 23: the prompt
      zone(ZONE_TYPE_INSIDE, 3, -1500, 1500, 200, 600,
           {0, 102, 0}), // 24: the drone seen
      zone(ZONE_TYPE_CLEARED, 4, 0, 4200, 100, 100,
           {0, 116}), // 25: no emplacement
      zone(ZONE_COUNTS, NO_SCRIPT, 0, 2000, 400, 400,
           {0, 13}),                          // 26: counts walkers
      zone(ZONE_ENTER, 6, 0, 3200, 800, 200), // 27: the end
  };
  m.objects.insert(m.objects.end(), rest.begin(), rest.end());
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.scripts = {
      {{OP_DISABLE, {START_ZONE}},
       {OP_MESSAGE, {101, 60}}, // the level's name
       {OP_CAMERA_PRESET, {0}}, // the near camera
       {OP_PAGE, {10, 0, 0}}},  // a page
      {{OP_DISABLE, {FLIGHT_ZONE}},
       {OP_PLAY_MODE, {24}}, // take to the air
       {OP_CHECKPOINT, {1, FLIGHT_ZONE}}, // checkpoint 1 here
       {OP_FORM_SPEED, {50}}}, // the flight's top speed
      // A timed mash prompt, whose 20 ticks run out before the flight reaches the end zone.
      {{OP_DISABLE, {PROMPT_ZONE}}, {OP_PROMPT, {5, 1, 10, 20}}},
      {{OP_DISABLE, {DRONE_ZONE}}, {OP_EVENT, {0, 0}}},
      {{OP_DISABLE, {EMPTY_ZONE}}, {OP_HEAL, {10}}},
      {{OP_FLASH, {}}, {OP_SHAKE, {8}}}, // prompt won
      {{OP_DISABLE, {END_ZONE}}, {OP_PLAY_MODE, {22}}, {OP_COMPLETE, {}}},
  };
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, DRONE}};
  e.conditions = {
      {{5, 0, -1, 0}, {1, DRONE_FAR}}, // the drone put on its far node
      {{8, 0, -1, 0}, {ITEM_B}},       // an item switched off
      {{9, 0, 1, 0}, {ITEM_B}},        // and on again after that
  };
  e.actions = {{{10, 0, -1, 0}, {4}}}; // closing: the heal script
  m.events = {e};
  source.route = {{FLIGHT_ZONE, RouteAction::Walk},
                  {PROMPT_ZONE, RouteAction::Walk},
                  {PROMPT_ZONE, RouteAction::Prompt},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = {platform(-1100, 2800, 300, 200, 40),
                 boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
