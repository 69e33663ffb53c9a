#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The first road: the player on foot walks straight into the screen past a
// cover block, the liftable objects beside the road and the foot soldiers
// off to both sides (some lurking, one ambusher), to the end zone 1600 units
// ahead. On the way: a page and a message at the start, a checkpoint with a
// key zone that answers fire and walks the player up to a crate lying on the
// road, which it lifts, a camera glide with a short event once the player
// leaves the start, and a zone over an empty spot that fires at once. Off the
// road, to either side of the start, two traps for a player who strays: a pit
// that fails the level at once, and a rockfall whose short event warns, then
// fails it.

namespace {

using namespace samplelevel;

// Level 1 owns sets 2 and 3.
constexpr int32_t PLATFORM_SET = 2, BOX_SET = 3;

// Level object indices the scripts and the route name.
constexpr int32_t NODE_A = 9, NODE_B = 10, START_ZONE = 25,
                  CHECKPOINT_ZONE = 26, LEAVE_ZONE = 27, EMPTY_ZONE = 28,
                  END_ZONE = 29, CAMERA_POST = 30, KEY_ZONE = 31, KEY_SIGN = 32,
                  CRATE = 22, GOAL_POST = 33, PIT_ZONE = 34,
                  ROCKFALL_ZONE = 35, SOLDIER = 11, GUNNER = 17, STONE = 21;

} // namespace

SampleLevelSource sampleLevel1() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {PLATFORM_SET, BOX_SET};
  m.objects = startAndProps(20, 4000,
                            {{{-700, 600},
                              {-900, 1000},
                              {0, 3000},
                              {700, 500},
                              {-700, 1400}}}); // 0-6
  const std::vector<LevelObjectSpec> rest = {
      shapedProp(BOX_SET, 1200, 700), // 7: a crate from the box set
      block(BOX_SET, -300, 900, 16,
            {60, 256, 18, 0, BOX_SET, 0, -1, 0}), // 8: the cover block
      node(-800, 1200, {NODE_B}),                   // 9: the soldiers' walk
      node(-800, 2200, {NODE_A}),                   // 10
      actor(106, -800, 1200, 0, {NODE_B}),          // 11
      actor(107, -900, 1300, LURKING, {NODE_B}),    // 12
      actor(110, -700, 2000, 0, {NODE_A}),          // 13
      actor(122, -500, 2400, LURKING),              // 14
      actor(123, 600, 2500),                        // 15
      actor(125, 800, 1500, LURKING),               // 16
      actor(126, 900, 1900),                        // 17
      actor(129, -900, 2300),                       // 18
      actor(124, 400, 2200, LURKING),               // 19: the ambusher
      actor(152, 400, 700),                         // 20: the liftables
      actor(153, 600, 1100),                        // 21
      actor(154, 0, 1350),                          // 22: on the road, lifted
      actor(155, 700, 1600),                        // 23
      actor(160, -450, 600),                        // 24
      timer(0, 5), // 25: opening
      zone(ZONE_ENTER, 1, 0, 800, 300,
           120), // 26: checkpoint, wakes the key zone
      zone(ZONE_OUTSIDE, 2, 0, 100, 250, 250),      // 27: the start left behind
      zone(ZONE_CLEARED, 3, -1500, 3600, 100, 100), // 28: nobody there
      zone(ZONE_ENTER, 4, 0, 1700, 400, 150),       // 29: the end
      node(0, 1300), // 30: where the camera looks
      zone(ZONE_KEY_INSIDE | INACTIVE, 5, 0, 1150, 200, 100, {0, 0, 0},
           {KEY_SIGN}),        // 31: press fire here
      item(0, 1150, INACTIVE), // 32: the key zone's sign
      node(0, 1250),           // 33: before the crate
      zone(ZONE_ENTER, 6, 1000, 300, 100, 100),  // 34: the pit
      zone(ZONE_ENTER, 7, -1000, 300, 100, 100), // 35: the rockfall
      prop(0x03, 1000, 300, 100, 100),           // 36: the pit's mouth
      prop(0x03, -1000, 300, 100, 100),          // 37: the rockfall's ground
  };
  m.objects.insert(m.objects.end(), rest.begin(), rest.end());
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.scripts = {
      {{OP_DISABLE, {START_ZONE}},
       {OP_MESSAGE, {100, 60}}, // the level's name
       {OP_CAMERA_PRESET, {1}}, // the far camera
       {OP_SOUND, {3, 0, 1}},   // a sound on channel 1
       {OP_PAGE, {15, 0, 0}}},  // a page
      {{OP_DISABLE, {CHECKPOINT_ZONE}},
       {OP_CHECKPOINT, {1, CHECKPOINT_ZONE}}, // checkpoint 1 here
       {OP_ENABLE, {KEY_ZONE}}},              // the key zone beyond it wakes
      {{OP_DISABLE, {LEAVE_ZONE}},
       {OP_CAMERA_PRESET, {0}},                        // the near camera again
       {OP_CAMERA_TO, {CAMERA_POST, 10, 10, 0, 0, 0}}, // a glance ahead
       {OP_EVENT, {0, 1}}},                            // the short event
      {{OP_DISABLE, {EMPTY_ZONE}}, {OP_HEAL, {10}}, {OP_SCRIPT_TIME, {30, 5}}},
      {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}},
      {{OP_DISABLE, {KEY_ZONE}},
       {OP_FLASH, {}},             // key pressed: a flash,
       {OP_WEAPON, {0, 0}},        // the first weapon,
       {OP_SHAKE, {8}},            // a shake
       {OP_WALK_TO, {GOAL_POST}}}, // and a walk up to the crate beyond
      {{OP_DISABLE, {PIT_ZONE}}, {OP_FAILED, {}}}, // fallen in
      {{OP_DISABLE, {ROCKFALL_ZONE}}, {OP_EVENT, {1, 0}}},
  };
  LevelEvent e;
  e.casts = {{0, 0, -1}};
  e.conditions = {{{1, 0, -1, 20}, {11}}, // a hint for 20 ticks
                  {{2, 0, -1, 10}, {CAMERA_POST, -1, 0, 0, 0}}, // a look ahead
                  {{3, 0, -1, 0}, {6}},                         // a shake
                  {{4, 0, 0, 0}, {CAMERA_POST, 0, 0, 0}}};      // a burst ahead
  e.actions = {{{7, 0, -1, 0}, {}}};
  // The rockfall: a warning and a shake, a moment's wait, then the level fails.
  LevelEvent rockfall;
  rockfall.casts = {{0, 0, -1}};
  rockfall.conditions = {{{1, 0, -1, 30}, {249}}, // "THE ROCKS FALL!"
                         {{3, 0, -1, 0}, {10}},   // a shake
                         {{7, 0, 0, 10}, {}}};    // a wait after the warning
  rockfall.actions = {{{16, 0, -1, 0}, {}}};
  m.events = {e, rockfall};
  source.route = {{CHECKPOINT_ZONE, RouteAction::Walk},
                  {KEY_ZONE, RouteAction::Walk},
                  {KEY_ZONE, RouteAction::Prompt},
                  {CRATE, RouteAction::Lift},
                  {SOLDIER, RouteAction::Fire},
                  {STONE, RouteAction::Walk},  // round the end zone's right
                  {GUNNER, RouteAction::Fire},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = {platform(900, 1200, 300, 200, 40), boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
