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
// answers fire; the end zone, 1600 units ahead, also begins a closing event
// that completes the level.

namespace {

using namespace samplelevel;

// The script opcode that throws the player up and drops it over an object.
constexpr int32_t OP_WAIT_AT = 70;

// Level 3 owns sets 6 and 7.
constexpr int32_t PLATFORM_SET = 6, BOX_SET = 7;

// Level object indices the scripts, the event and the route name.
constexpr int32_t MODEL_NEAR = 8, MODEL_FAR = 9, STRUCTURE = 12, CRATE = 14,
                  HEAVY_NEAR = 16, HEAVY_FAR = 17, WALKER_NEAR = 19,
                  WALKER_FAR = 20, GUN_POST = 22, GUN_NODE = 23,
                  START_ZONE = 25, EVENT_ZONE = 26, END_ZONE = 27,
                  WALK_POST = 28, WAIT_POST = 29, JUMP_ZONE = 30,
                  JUMP_POST = 31, KEY_ZONE = 32, KEY_SIGN = 33, HEAVY = 18,
                  LIFT_PAD = 34, LIFT_TOP = 36, THROW_PAD = 38,
                  THROW_TOP = 40;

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
  LevelObjectSpec eventZone = zone(ZONE_ENTER, 1, 0, 500, 300, 120, {0, 0, 50});
  eventZone.z = -10; // the band reaches from just below the ground
  m.objects = startAndProps(
      20, 4000,
      {{{-700, 600}, {-900, 1900}, {0, 3000}, {700, 300}, {900, 1900}}}); // 0-6
  const std::vector<LevelObjectSpec> rest = {
      shapedProp(BOX_SET, 1200, 700),    // 7: a crate from the box set
      modelNode(-600, 800, MODEL_FAR),   // 8: the walking model's nodes
      modelNode(-600, 1300, MODEL_NEAR), // 9
      shaped(10, -600, 800, {20, 4}, {MODEL_FAR}), // 10: the walking model
      shaped(11, 600, 900, {BOX_SET, BOX_SET}),    // 11: cycles part lists
      shaped(12, -700, 1600,
             {40, 12, 0, 2, 30, BOX_SET}),       // 12: sinks when killed
      shaped(14, 700, 1400, {BOX_SET, BOX_SET}), // 13: near and far parts
      actor(153, 300, 300),                      // 14: the crate taken away
      shaped(104, 1500, 2500, {}),               // 15: the parked vehicle
      node(-2800, 3600, {HEAVY_FAR}),            // 16: the heavy enemy's walk
      node(-2800, 3900, {HEAVY_NEAR}),           // 17
      actor(105, -2800, 3600, 0, {HEAVY_FAR}),   // 18
      node(2800, 3600, {WALKER_FAR}),            // 19: the large walker's
      node(2800, 3900, {WALKER_NEAR}),           // 20  junctions
      actor(108, 2800, 3600, 0, {WALKER_FAR}),   // 21
      node(-2600, 3000),                         // 22: the artillery's post
      node(-2200, 2800, {GUN_POST}),             // 23: the node it shells from
      actor(109, -2200, 2500, 0, {GUN_NODE}),    // 24: the artillery piece
      timer(0, 5), // 25: opening
      eventZone,                                    // 26: checkpoint and event
      zone(ZONE_ENTER, 2, 0, 1700, 400, 150),       // 27: the end
      node(0, 800),                                 // 28: where the event walks
      node(0, 900),                                 // 29  the player
      zone(ZONE_ENTER, 6, 0, 1150, 300, 80),        // 30: a jump
      node(0, 1350),                                // 31: where it lands
      zone(ZONE_KEY_INSIDE, 7, 0, 1500, 200, 80, {0, 0, 0},
           {KEY_SIGN}),        // 32: press fire here
      item(0, 1500, INACTIVE), // 33: the key zone's sign
      zone(ZONE_ENTER, 8, 0, 250, 80, 50), // 34: the lift pad
      prop(0x08, 0, 250, 80, 50),          // 35: what shows it
      node(0, 350), // 36: where it drops the player, on the floor section
      prop(0x08, 0, 360, 100, 30),          // 37  laid there
      zone(ZONE_ENTER, 9, 0, 1410, 80, 50), // 38: the pad of the event
      prop(0x08, 0, 1410, 80, 50),          // 39  that throws the player
      node(0, 1480), // 40: where that one drops it, in the key zone
  };
  m.objects.insert(m.objects.end(), rest.begin(), rest.end());
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.scripts = {
      {{OP_DISABLE, {START_ZONE}},
       {OP_MESSAGE, {102, 60}},  // the level's name
       {OP_WATCH_ON, {3}},       // the vehicle's distance watch
       {OP_SCREEN_LOCK, {0, 0}}, // the camera follows again
       {OP_CALL, {0, 0, 4}},     // the set-up
       {OP_PAGE, {12, 0, 0}}},   // a page
      {{OP_DISABLE, {EVENT_ZONE}},
       {OP_CHECKPOINT, {1, EVENT_ZONE}},          // checkpoint 1 here
       {OP_SHIFT_PLAYER, {WALK_POST, WAIT_POST}}, // a step on, the view along
       {OP_EVENT, {0, 1}}},                       // the event, skippable
      {{OP_DISABLE, {END_ZONE}},
       {OP_EVENT, {1, 0}}, // the closing event completes the level too
       {OP_COMPLETE, {}}},
      {{OP_WATCH_OFF, {}},          // watched once: the watch off,
       {OP_KILL_ACTOR, {STRUCTURE}}, // the structure sinks
       {OP_STOP_SOUND, {1}}},        // and channel 1 falls silent
      // Switches on posts already on.
      {{OP_ENABLE_IF_BOTH, {MODEL_NEAR, MODEL_FAR, WALK_POST}},
       {OP_ENABLE_IF_EITHER, {MODEL_NEAR, MODEL_FAR, WAIT_POST}},
       // The heavy enemy's half-health script.
       {OP_HEALTH_SCRIPT, {HEAVY, 5, 50}},
       {OP_DAMAGE, {HEAVY, 10, 0}},      // and a tenth of its health taken
       {OP_BOX_SLOT_BIT, {HEAVY, 9, 0}}, // a box slot bit cleared
       {OP_BLAST, {HEAVY_FAR, 256}},     // a blast by its walk
       {OP_STORE_A, {1}},
       {OP_STORE_B, {1}},
       {OP_COUNTDOWN, {0, -1}},
       {OP_PLACE, {0, 0, 0}}, // no placement actor: nothing
       {OP_PLACED_GONE, {}},
       {OP_SPEED_RAMP, {4, 0}}, // the player's speed
       {OP_VIEW_MODE, {1}},     // the side view, on
       {OP_VIEW_MODE, {0}},     // and off again
       {OP_FLAG_PLAYER, {0}}},  // the player flagged
      {{OP_MESSAGE, {102, 30}}}, // the heavy enemy at half health
      // An arc jump.
      {{OP_DISABLE, {JUMP_ZONE}}, {OP_JUMP_TO, {JUMP_POST, 15, 40}}},
      // Key pressed: a shake and the far camera.
      {{OP_DISABLE, {KEY_ZONE}}, {OP_SHAKE, {6}}, {OP_CAMERA_PRESET, {1}}},
      // The lift pad: up, over the floor section ahead, and down.
      {{OP_DISABLE, {LIFT_PAD}}, {OP_WAIT_AT, {LIFT_TOP}}},
      // The other pad: an event throws the player up the same way.
      {{OP_DISABLE, {THROW_PAD}}, {OP_EVENT, {2, 0}}},
  };
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, CRATE}};
  e.conditions = {
      {{12, 0, -1, 0}, {WALK_POST, 8, -1}}, // walk on at 8 units a frame
      {{6, 0, -1, 0}, {1}},                 // the crate taken away
      {{13, 0, -1, 0}, {1, 1, 10, 60}},     // a flight prompt: none on foot
  };
  e.actions = {{{11, 0, -1, 10}, {WAIT_POST, -1}}}; // closing: a short walk
  LevelEvent closing;
  closing.conditions = {{{15, 0, -1, 0}, {}}};
  LevelEvent thrown;
  thrown.conditions = {{{14, 0, -1, 0}, {THROW_TOP}}};
  m.events = {e, closing, thrown};
  source.route = {
      {LIFT_PAD, RouteAction::Walk},   {LIFT_TOP, RouteAction::Wait},
      {EVENT_ZONE, RouteAction::Walk}, {JUMP_ZONE, RouteAction::Walk},
      {JUMP_POST, RouteAction::Jump},  {THROW_PAD, RouteAction::Walk},
      {THROW_TOP, RouteAction::Wait},  {KEY_ZONE, RouteAction::Walk},
      {KEY_ZONE, RouteAction::Prompt}, {END_ZONE, RouteAction::Walk}};
  source.sets = {platform(-1300, 2200, 300, 200, 40),
                 boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
