#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The first bonus level, on foot (form 20), scored: a spawner sends enemies of type 106 in a budget of
// three, halved in health and fire by SCALE_ENEMIES; a zone half-way clears the spawner's yard with
// KILL_IN_AREA (each enemy that dies there scores one), gives the spawner two more and sets the
// checkpoint; scripted extras (type 13) are spawned and counted by a counting zone. A page and a
// button prompt wait on the way; the end zone at the far side completes the level. Standing too long
// ends it with the score shown (the timer zone's LEVEL_FAILED). Traps of five variants, blocks (to
// shoot, to push, without a slot), an item, a marker, a walker between two nodes, an object with a
// speed and the props of every painter flag stand off the walking line.

namespace {

using namespace samplelevel;

enum Object : int32_t {
  START, GROUND, FLAT_FLOOR, BOX, STRIP, TEXTURED, NEAR_STRIP, YARD, POST,
  SPAWNER, EXTRAS, ITEM, TRAP_LEFT, TRAP_RIGHT, FLAME, PILLAR, TRAP,
  CRATE, PUSHABLE, FIXED, MARKER, STRIDER, NODE_A, NODE_B, SPEEDSTER, WALK_SPOT,
  BEGIN_ZONE, SPAWN_ZONE, COUNT_ZONE, PAGE_ZONE, CLEAR_ZONE, CLEARED_ZONE, PROMPT_ZONE, END_ZONE, TIME_ZONE,
};

enum Script : int32_t { END, BEGIN, SPAWN, PAGE, CLEAR, CLEARED, PROMPT, PROMPT_DONE, EXTRAS_5, TIME_UP };

enum Event : int32_t { YARD_EVENT };

}  // namespace

SampleLevelSource sampleLevel6() {
  SampleLevelSource source;
  LevelModel& m = source.model;
  m.sets = {12, 13};
  // START in form 20, GROUND 0..2000 deep, and a prop of each painter flag.
  m.objects = startAndProps(20, 2000, {{{0, 500}, {-450, 900}, {0, 1900}, {450, 400}, {-500, 1300}}});
  m.add(YARD, shapedProp(12, 700, 1100));  // the yard model (set 12) placed here
  m.add(POST, shapedProp(13, -700, 600));  // the post model (set 13) placed here
  m.add(SPAWNER, enemySpawner(350, 1000, 250, 200, 3));
  m.add(EXTRAS, extraSpawner(-350, 1100, 35, 0));
  m.add(ITEM, item(-150, 300, 0, 2));                               // of animation 2
  m.add(TRAP_LEFT, hazard(-900, 700, {3, 80, 1, 20}));              // reaches 80 units left
  m.add(TRAP_RIGHT, hazard(900, 700, {4, 80, 1, 20}));              // reaches 80 units right
  m.add(FLAME, hazard(-900, 1300, {2, 30, 1, 0}, 0, 40, 40));       // burns 30 ticks at a time
  m.add(PILLAR, hazard(900, 1300, {5, 0, 1, 20}));
  m.add(TRAP, hazard(900, 300, {0}));                               // sprung by stepping on it
  // Blocks of the post's shape (set 13): one to shoot (its wreck the same shape), one to push, one
  // without a slot of its own.
  m.add(CRATE, block(13, 450, 650, 0x40, {20, 256, 0, 0, 13, 0, -1, 0}));
  m.add(PUSHABLE, block(13, -450, 1500, 0x800, {20, 256, 0, 0, -1, 0, -1, 0}));
  m.add(FIXED, block(13, 450, 1500, 0x200, {-1, 256, 0, 0, -1, 0, -1, 0}));
  // Spawned actors present from the start: a marker, a walker between two nodes, and an object
  // that has only its speed.
  m.add(MARKER, actor(4, -900, 300));
  m.add(STRIDER, actor(151, -900, 1000, 0, {NODE_A, NODE_B}));
  m.add(NODE_A, node(-900, 900, {NODE_B}));
  m.add(NODE_B, node(-900, 1200, {NODE_A}));
  m.add(SPEEDSTER, actor(150, 900, 1000));
  m.add(WALK_SPOT, node(0, 1000));  // of the event
  m.add(BEGIN_ZONE, timer(BEGIN, 1));
  m.add(SPAWN_ZONE, timer(SPAWN, 20));
  m.add(COUNT_ZONE, zone(ZONE_COUNTS, NO_SCRIPT, -350, 1100, 200, 200, {0, 13, 0}));
  m.add(PAGE_ZONE, zone(ZONE_ENTER, PAGE, 0, 450, 400, 80));
  m.add(CLEAR_ZONE, zone(ZONE_ENTER, CLEAR, 0, 850, 400, 80));
  m.add(CLEARED_ZONE, zone(ZONE_TYPE_CLEARED | INACTIVE, CLEARED, 350, 1000, 250, 200, {0, 106, 0}));
  m.add(PROMPT_ZONE, zone(ZONE_ENTER, PROMPT, 0, 1250, 400, 80));
  m.add(END_ZONE, zone(ZONE_ENTER, END, 0, 1650, 400, 80));
  m.add(TIME_ZONE, timer(TIME_UP, 3000));
  // END: disable the zone, level complete.
  m.addScript(END, {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}});
  // BEGIN: enemies at half health and half fire, the clock and the counters of the run, the
  // camera raised, ten extras, and the opening message.
  m.addScript(BEGIN, {{OP_DISABLE, {BEGIN_ZONE}},
                      {OP_SCALE_ENEMIES, {50, 50}},
                      {OP_SCRIPT_TIME, {90, 0}},
                      {OP_STORE_A, {1}},
                      {OP_STORE_B, {0}},
                      {OP_COUNTDOWN, {3000, TIME_UP}},
                      {OP_CAMERA_PRESET, {1}},
                      {OP_WEAPON, {0, 0}},
                      {OP_VIEW_MODE, {0}},
                      {OP_WATCH_ON, {PROMPT_DONE}},  // no vehicle here to watch: switched off again at once
                      {OP_WATCH_OFF, {}},
                      {OP_CALL, {0, 0, EXTRAS_5}},
                      {OP_CALL, {0, 0, EXTRAS_5}},
                      {OP_MESSAGE, {8, 40}}});
  // SPAWN: runs every tick once its timer fired; the budget and the gap pace the enemies.
  m.addScript(SPAWN, {{OP_SPAWN, {106, SPAWNER, 40, 0, 80}}});
  // PAGE: a page over the frozen level.
  m.addScript(PAGE, {{OP_DISABLE, {PAGE_ZONE}}, {OP_PAGE, {200, 0, 0}}});
  // CLEAR: the yard cleared (scores), two more enemies, the checkpoint, the camera shown the yard
  // and the event.
  m.addScript(CLEAR, {{OP_DISABLE, {CLEAR_ZONE}},
                      {OP_KILL_IN_AREA, {SPAWNER}},
                      {OP_SPAWN_BUDGET, {SPAWNER, 2}},
                      {OP_ENABLE, {CLEARED_ZONE}},
                      {OP_CHECKPOINT, {1, CLEAR_ZONE}},
                      {OP_CAMERA_TO, {SPAWNER, 10, 10, 0, 0, 0}},
                      {OP_EVENT, {YARD_EVENT, 1}}});
  // CLEARED: no enemy of type 106 left in the yard: the crate goes too, the marker is switched on
  // (it already is) while the spawner is, and the yard costs the player a little health.
  m.addScript(CLEARED, {{OP_DISABLE, {CLEARED_ZONE}},
                        {OP_SHAKE, {8}},
                        {OP_MESSAGE, {15, 30}},
                        {OP_KILL_ACTOR, {CRATE}},
                        {OP_ENABLE_IF_BOTH, {SPAWNER, EXTRAS, MARKER}},
                        {OP_ENABLE_IF_EITHER, {CLEARED_ZONE, SPAWNER, MARKER}},
                        {OP_DAMAGE, {0, 5, 0}},
                        {OP_STOP_SOUND, {2}}});
  // PROMPT: the prompt sequence; its gauge fills only as far as the counted extras allow (all ten
  // let it fill). Won or lost, the walk goes on.
  m.addScript(PROMPT, {{OP_DISABLE, {PROMPT_ZONE}}, {OP_PROMPT_SEQUENCE, {PROMPT_DONE, PROMPT_DONE}}});
  // PROMPT_DONE: a little health back.
  m.addScript(PROMPT_DONE, {{OP_HEAL, {10}}});
  // EXTRAS_5: five scripted extras in the counting zone.
  m.addScript(EXTRAS_5, {{OP_SPAWN, {13, EXTRAS, 0, 0, 200}},
                         {OP_SPAWN, {13, EXTRAS, 0, 0, 200}},
                         {OP_SPAWN, {13, EXTRAS, 0, 0, 200}},
                         {OP_SPAWN, {13, EXTRAS, 0, 0, 200}},
                         {OP_SPAWN, {13, EXTRAS, 0, 0, 200}}});
  // TIME_UP: the run is over; the failed prompt shows the score.
  m.addScript(TIME_UP, {{OP_DISABLE, {TIME_ZONE}}, {OP_FAILED, {}}});
  LevelEvent e;
  e.casts = {{0, 0, -1}};  // the player
  e.conditions = {
      step(STEP_MESSAGE, 20, {9}),                        // 0: show text 9 for 20 ticks
      step(STEP_CAMERA, 10, {SPAWNER, -1, 0, 0, 0}),      // 1: the camera glides to the yard
      step(STEP_EXPLOSION, 0, {SPAWNER, 0, 0, 0}, 1),     // 2: then an explosion there
      step(STEP_SHAKE, 0, {10}, 2),                       // 3: and a shake
      step(STEP_WAIT, 10, {}, 3),                         // 4: a wait
      step(STEP_WALK, 15, {WALK_SPOT, -1}, 4),            // 5: then the player walks on for 15 ticks
  };
  e.actions = {step(STEP_CAMERA, 0, {0, 0, 0, 0, 0})};  // closing: the camera back on the player
  m.addEvent(YARD_EVENT, e);
  source.route = {{PAGE_ZONE, RouteAction::Walk},
                  {CLEAR_ZONE, RouteAction::Walk},
                  {PROMPT_ZONE, RouteAction::Prompt},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = {yard(), post(120)};
  return source;
}

}  // namespace datakit
