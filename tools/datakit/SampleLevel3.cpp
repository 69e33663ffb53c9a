#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The deep caves, played in the alternate mode: a lift pad by the start
// throws the player high up and drops it onto the floor section ahead;
// then it walks into the screen past part models (one walking its nodes, one
// cycling its part lists, one with a near and a far part list), a structure
// that sinks once a script kills it, and a parked vehicle whose distance watch
// runs a script; a heavy enemy, a large walker and an artillery piece shelling
// its own posts keep to the far corners. The opening script calls a set-up
// script (switches, the heavy enemy's health script, a blast, the player's
// speed and flag). A zone with a height band sets the checkpoint, steps the
// player on and begins an event that walks it further and takes a crate away;
// a zone beyond throws it in an arc jump; a pad just past its landing begins
// an event that throws the player up and drops it into the key zone, which
// answers fire; two gunners stand in its way, by the jump and by the end
// zone; the end zone, 1600 units ahead, also begins a closing event that
// completes the level.

namespace {

using namespace samplelevel;

// The script opcode that throws the player up and drops it over an object.
constexpr int32_t OP_WAIT_AT = 70;

// Level 3 owns sets 6 and 7.
constexpr int32_t PLATFORM_SET = 6, BOX_SET = 7;

// Level objects named before they are added (a link to a later object).
constexpr int32_t MODEL_FAR = 9, HEAVY_FAR = 17, WALKER_FAR = 20,
                  KEY_SIGN = 33;

// Scripts, named by the zones before they are added.
enum : int32_t {
  START_SCRIPT,
  EVENT_SCRIPT,
  END_SCRIPT,
  WATCH_SCRIPT,
  SET_UP_SCRIPT,
  HALF_HEALTH_SCRIPT,
  JUMP_SCRIPT,
  KEY_SCRIPT,
  LIFT_SCRIPT,
  THROW_SCRIPT,
};

// A node a type-10 model walks: it waits `wait` ticks there, then moves on
// at `speed` units a frame.
LevelObjectSpec modelNode(int32_t x, int32_t y, int32_t link) {
  return {6, NO_SCRIPT, -1, x, y, 0, 0, 0, 0, {20, 4}, {link}};
}

LevelObjectSpec shaped(int32_t kind, int32_t x, int32_t y,
                       std::vector<int32_t> params,
                       std::vector<int32_t> links = {}) {
  return {kind, NO_SCRIPT,         BOX_SET,         x, y, 0, 0, 0,
          0,    std::move(params), std::move(links)};
}

} // namespace

SampleLevelSource sampleLevel3() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {PLATFORM_SET, BOX_SET};
  m.objects = startAndProps(
      20, 4000,
      {{{-700, 600}, {-900, 1900}, {0, 3000}, {700, 300}, {900, 1900}}});
  m.add(shapedProp(BOX_SET, 1200, 700)); // a crate from the box set
  // The walking model and its nodes, a model cycling part lists, a structure
  // that sinks when killed, one with near and far parts.
  const int32_t modelNear = m.add(modelNode(-600, 800, MODEL_FAR));
  m.add(MODEL_FAR, modelNode(-600, 1300, modelNear));
  m.add(shaped(10, -600, 800, {20, 4}, {MODEL_FAR}));
  m.add(shaped(11, 600, 900, {BOX_SET, BOX_SET}));
  const int32_t structure = m.add(shaped(12, -700, 1600, {40, 12, 0, 2, 30, BOX_SET}));
  m.add(shaped(14, 700, 1400, {BOX_SET, BOX_SET}));
  const int32_t crate = m.add(actor(153, 300, 300)); // taken away by the event
  m.add(shaped(104, 1500, 2500, {}));                // the parked vehicle
  // The heavy enemy and its walk.
  const int32_t heavyNear = m.add(node(-2800, 3600, {HEAVY_FAR}));
  m.add(HEAVY_FAR, node(-2800, 3900, {heavyNear}));
  const int32_t heavy = m.add(actor(105, -2800, 3600, 0, {HEAVY_FAR}));
  // The large walker and its junctions.
  const int32_t walkerNear = m.add(node(2800, 3600, {WALKER_FAR}));
  m.add(WALKER_FAR, node(2800, 3900, {walkerNear}));
  m.add(actor(108, 2800, 3600, 0, {WALKER_FAR}));
  // The artillery piece, its post and the node it shells from.
  const int32_t gunPost = m.add(node(-2600, 3000));
  const int32_t gunNode = m.add(node(-2200, 2800, {gunPost}));
  m.add(actor(109, -2200, 2500, 0, {gunNode}));
  const int32_t startZone = m.add(timer(START_SCRIPT, 5)); // opening
  // Checkpoint and event; the band reaches from just below the ground.
  LevelObjectSpec band = zone(ZONE_ENTER, EVENT_SCRIPT, 0, 500, 300, 120, {0, 0, 50});
  band.z = -10;
  const int32_t eventZone = m.add(band);
  const int32_t endZone = m.add(zone(ZONE_ENTER, END_SCRIPT, 0, 1700, 400, 150));
  // Where the event walks the player.
  const int32_t walkPost = m.add(node(0, 800));
  const int32_t waitPost = m.add(node(0, 900));
  const int32_t jumpZone = m.add(zone(ZONE_ENTER, JUMP_SCRIPT, 0, 1150, 300, 80));
  const int32_t jumpPost = m.add(node(0, 1350)); // where it lands
  const int32_t keyZone = m.add(zone(ZONE_KEY_INSIDE, KEY_SCRIPT, 0, 1500, 200,
                                     80, {0, 0, 0}, {KEY_SIGN})); // press fire here
  m.add(KEY_SIGN, item(0, 1500, INACTIVE));
  const int32_t liftPad = m.add(zone(ZONE_ENTER, LIFT_SCRIPT, 0, 250, 80, 50));
  m.add(prop(0x08, 0, 250, 80, 50)); // what shows it
  // Where it drops the player, on the floor section laid there.
  const int32_t liftTop = m.add(node(0, 350));
  m.add(prop(0x08, 0, 360, 100, 30));
  // The pad of the event that throws the player, and where that one drops
  // it, in the key zone.
  const int32_t throwPad = m.add(zone(ZONE_ENTER, THROW_SCRIPT, 0, 1410, 80, 50));
  m.add(prop(0x08, 0, 1410, 80, 50));
  const int32_t throwTop = m.add(node(0, 1480));
  // Two gunners in the player's way: one beside the jump, one beside the end
  // zone, each outside the zones the player must not enter before its time.
  const int32_t jumpGunner = m.add(actor(126, -400, 1050));
  const int32_t endGunner = m.add(actor(126, 600, 1800));
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, crate}};
  e.conditions = {
      step(STEP_WALK_AT_SPEED, 0, {walkPost, 8, -1}), // walk on at 8 units a frame
      step(STEP_REMOVE, 0, {1}),                      // the crate taken away
      step(STEP_FLIGHT_PROMPT, 0, {1, 1, 10, 60}),    // a flight prompt: none on foot
  };
  e.actions = {step(STEP_WALK, 10, {waitPost, -1})}; // closing: a short walk
  const int32_t walkEvent = m.addEvent(e);
  LevelEvent closing;
  closing.conditions = {step(STEP_COMPLETE, 0)};
  const int32_t closingEvent = m.addEvent(closing);
  LevelEvent thrown;
  thrown.conditions = {step(STEP_FLY_TO, 0, {throwTop})};
  const int32_t throwEvent = m.addEvent(thrown);
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.addScript(START_SCRIPT,
              {{OP_DISABLE, {startZone}},
               {OP_MESSAGE, {102, 60}},         // the level's name
               {OP_WATCH_ON, {WATCH_SCRIPT}},   // the vehicle's distance watch
               {OP_SCREEN_LOCK, {0, 0}},        // the camera follows again
               {OP_CALL, {0, 0, SET_UP_SCRIPT}}, // the set-up
               {OP_PAGE, {12, 0, 0}}});          // a page
  m.addScript(EVENT_SCRIPT,
              {{OP_DISABLE, {eventZone}},
               {OP_CHECKPOINT, {1, eventZone}},         // checkpoint 1 here
               {OP_SHIFT_PLAYER, {walkPost, waitPost}}, // a step on, the view along
               {OP_EVENT, {walkEvent, 1}}});            // the event, skippable
  m.addScript(END_SCRIPT,
              {{OP_DISABLE, {endZone}},
               {OP_EVENT, {closingEvent, 0}}, // the closing event completes the level too
               {OP_COMPLETE, {}}});
  m.addScript(WATCH_SCRIPT,
              {{OP_WATCH_OFF, {}},              // watched once: the watch off,
               {OP_KILL_ACTOR, {structure}},    // the structure sinks
               {OP_STOP_SOUND, {1}}});          // and channel 1 falls silent
  m.addScript(SET_UP_SCRIPT,
              {// Switches on posts already on.
               {OP_ENABLE_IF_BOTH, {modelNear, MODEL_FAR, walkPost}},
               {OP_ENABLE_IF_EITHER, {modelNear, MODEL_FAR, waitPost}},
               // The heavy enemy's half-health script.
               {OP_HEALTH_SCRIPT, {heavy, HALF_HEALTH_SCRIPT, 50}},
               {OP_DAMAGE, {heavy, 10, 0}},      // and a tenth of its health taken
               {OP_BOX_SLOT_BIT, {heavy, 9, 0}}, // a box slot bit cleared
               {OP_BLAST, {HEAVY_FAR, 256}},     // a blast by its walk
               {OP_STORE_A, {1}},
               {OP_STORE_B, {1}},
               {OP_COUNTDOWN, {0, -1}},
               {OP_PLACE, {0, 0, 0}}, // no placement actor: nothing
               {OP_PLACED_GONE, {}},
               {OP_SPEED_RAMP, {4, 0}}, // the player's speed
               {OP_VIEW_MODE, {1}},     // the side view, on
               {OP_VIEW_MODE, {0}},     // and off again
               {OP_FLAG_PLAYER, {0}}}); // the player flagged
  m.addScript(HALF_HEALTH_SCRIPT, {{OP_MESSAGE, {102, 30}}});
  // An arc jump.
  m.addScript(JUMP_SCRIPT,
              {{OP_DISABLE, {jumpZone}}, {OP_JUMP_TO, {jumpPost, 15, 40}}});
  // Key pressed: a shake and the far camera.
  m.addScript(KEY_SCRIPT, {{OP_DISABLE, {keyZone}},
                           {OP_SHAKE, {6}},
                           {OP_CAMERA_PRESET, {1}}});
  // The lift pad: up, over the floor section ahead, and down.
  m.addScript(LIFT_SCRIPT, {{OP_DISABLE, {liftPad}}, {OP_WAIT_AT, {liftTop}}});
  // The other pad: an event throws the player up the same way.
  m.addScript(THROW_SCRIPT,
              {{OP_DISABLE, {throwPad}}, {OP_EVENT, {throwEvent, 0}}});
  source.route = {
      {liftPad, RouteAction::Walk},   {liftTop, RouteAction::Wait},
      {eventZone, RouteAction::Walk}, {jumpGunner, RouteAction::Fire},
      {jumpZone, RouteAction::Walk},
      {jumpPost, RouteAction::Jump},  {throwPad, RouteAction::Walk},
      {throwTop, RouteAction::Wait},  {keyZone, RouteAction::Walk},
      {keyZone, RouteAction::Prompt}, {endGunner, RouteAction::Fire},
      {endZone, RouteAction::Walk}};
  source.sets = {platform(-1300, 2200, 300, 200, 40),
                 boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
