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

// Level objects named before they are added (a link to a later object).
constexpr int32_t NODE_B = 10, KEY_SIGN = 32;

// Scripts, named by the zones before they are added.
enum : int32_t {
  START_SCRIPT,
  CHECKPOINT_SCRIPT,
  LEAVE_SCRIPT,
  EMPTY_SCRIPT,
  END_SCRIPT,
  KEY_SCRIPT,
  PIT_SCRIPT,
  ROCKFALL_SCRIPT,
};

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
                              {-700, 1400}}});
  m.add(shapedProp(BOX_SET, 1200, 700)); // a crate from the box set
  m.add(block(BOX_SET, -300, 900, 16,
              {60, 256, 18, 0, BOX_SET, 0, -1, 0})); // the cover block
  // The soldiers' walk.
  const int32_t nodeA = m.add(node(-800, 1200, {NODE_B}));
  m.add(NODE_B, node(-800, 2200, {nodeA}));
  const int32_t soldier = m.add(actor(106, -800, 1200, 0, {NODE_B}));
  m.add(actor(107, -900, 1300, LURKING, {NODE_B}));
  m.add(actor(110, -700, 2000, 0, {nodeA}));
  m.add(actor(122, -500, 2400, LURKING));
  m.add(actor(123, 600, 2500));
  m.add(actor(125, 800, 1500, LURKING));
  const int32_t gunner = m.add(actor(126, 900, 1900));
  m.add(actor(129, -900, 2300));
  m.add(actor(124, 400, 2200, LURKING)); // the ambusher
  // The liftables; one lies on the road, to be lifted.
  m.add(actor(152, 400, 700));
  const int32_t stone = m.add(actor(153, 600, 1100));
  const int32_t crate = m.add(actor(154, 0, 1350));
  m.add(actor(155, 700, 1600));
  m.add(actor(160, -450, 600));
  const int32_t startZone = m.add(timer(START_SCRIPT, 5)); // opening
  const int32_t checkpointZone = m.add(zone(
      ZONE_ENTER, CHECKPOINT_SCRIPT, 0, 800, 300, 120)); // wakes the key zone
  const int32_t leaveZone = m.add(zone(ZONE_OUTSIDE, LEAVE_SCRIPT, 0, 100, 250,
                                       250)); // the start left behind
  const int32_t emptyZone = m.add(zone(ZONE_CLEARED, EMPTY_SCRIPT, -1500, 3600,
                                       100, 100)); // nobody there
  const int32_t endZone =
      m.add(zone(ZONE_ENTER, END_SCRIPT, 0, 1700, 400, 150)); // the end
  const int32_t cameraPost = m.add(node(0, 1300)); // where the camera looks
  const int32_t keyZone =
      m.add(zone(ZONE_KEY_INSIDE | INACTIVE, KEY_SCRIPT, 0, 1150, 200, 100,
                 {0, 0, 0}, {KEY_SIGN})); // press fire here
  m.add(KEY_SIGN, item(0, 1150, INACTIVE));
  const int32_t goalPost = m.add(node(0, 1250)); // before the crate
  const int32_t pitZone =
      m.add(zone(ZONE_ENTER, PIT_SCRIPT, 1000, 300, 100, 100));
  const int32_t rockfallZone =
      m.add(zone(ZONE_ENTER, ROCKFALL_SCRIPT, -1000, 300, 100, 100));
  m.add(prop(0x03, 1000, 300, 100, 100));  // the pit's mouth
  m.add(prop(0x03, -1000, 300, 100, 100)); // the rockfall's ground
  LevelEvent e;
  e.casts = {{0, 0, -1}};
  e.conditions = {step(STEP_MESSAGE, 20, {11}), // a hint for 20 ticks
                  step(STEP_CAMERA, 10, {cameraPost, -1, 0, 0, 0}), // a look ahead
                  step(STEP_SHAKE, 0, {6}),                          // a shake
                  step(STEP_EXPLOSION, 0, {cameraPost, 0, 0, 0}, 0)}; // a burst ahead
  e.actions = {step(STEP_WAIT, 0)};
  const int32_t shortEvent = m.addEvent(e);
  // The rockfall: a warning and a shake, a moment's wait, then the level fails.
  LevelEvent rockfall;
  rockfall.casts = {{0, 0, -1}};
  rockfall.conditions = {step(STEP_MESSAGE, 30, {249}), // "THE ROCKS FALL!"
                         step(STEP_SHAKE, 0, {10}),     // a shake
                         step(STEP_WAIT, 10, {}, 0)};   // a wait after the warning
  rockfall.actions = {step(STEP_FAILED, 0)};
  const int32_t rockfallEvent = m.addEvent(rockfall);
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.addScript(START_SCRIPT, {{OP_DISABLE, {startZone}},
                             {OP_MESSAGE, {100, 60}}, // the level's name
                             {OP_CAMERA_PRESET, {1}}, // the far camera
                             {OP_SOUND, {3, 0, 1}},   // a sound on channel 1
                             {OP_PAGE, {15, 0, 0}}}); // a page
  m.addScript(CHECKPOINT_SCRIPT,
              {{OP_DISABLE, {checkpointZone}},
               {OP_CHECKPOINT, {1, checkpointZone}}, // checkpoint 1 here
               {OP_ENABLE, {keyZone}}});             // the key zone beyond it wakes
  m.addScript(LEAVE_SCRIPT,
              {{OP_DISABLE, {leaveZone}},
               {OP_CAMERA_PRESET, {0}},                       // the near camera again
               {OP_CAMERA_TO, {cameraPost, 10, 10, 0, 0, 0}}, // a glance ahead
               {OP_EVENT, {shortEvent, 1}}});                 // the short event
  m.addScript(EMPTY_SCRIPT, {{OP_DISABLE, {emptyZone}},
                             {OP_HEAL, {10}},
                             {OP_SCRIPT_TIME, {30, 5}}});
  m.addScript(END_SCRIPT, {{OP_DISABLE, {endZone}}, {OP_COMPLETE, {}}});
  m.addScript(KEY_SCRIPT, {{OP_DISABLE, {keyZone}},
                           {OP_FLASH, {}},            // key pressed: a flash,
                           {OP_WEAPON, {0, 0}},       // the first weapon,
                           {OP_SHAKE, {8}},           // a shake
                           {OP_WALK_TO, {goalPost}}}); // and a walk up to the crate beyond
  m.addScript(PIT_SCRIPT, {{OP_DISABLE, {pitZone}}, {OP_FAILED, {}}}); // fallen in
  m.addScript(ROCKFALL_SCRIPT,
              {{OP_DISABLE, {rockfallZone}}, {OP_EVENT, {rockfallEvent, 0}}});
  source.route = {{checkpointZone, RouteAction::Walk},
                  {keyZone, RouteAction::Walk},
                  {keyZone, RouteAction::Prompt},
                  {crate, RouteAction::Lift},
                  {soldier, RouteAction::Fire},
                  {stone, RouteAction::Walk}, // round the end zone's right
                  {gunner, RouteAction::Fire},
                  {endZone, RouteAction::Walk}};
  source.sets = {platform(900, 1200, 300, 200, 40), boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
