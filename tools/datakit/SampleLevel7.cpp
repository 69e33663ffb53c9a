#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The second bonus level, in flight (form 24), scored: drones (type 102) come from a spawner with a
// budget of four, tougher but weaker in fire (SCALE_ENEMIES 150 %, 80 %). Leaving the start area
// shows the camera the spawner; a zone watching for drones greets the first; the fire key in the key
// zone clears the spawner's area (KILL_IN_AREA scores each drone), gives two more and sets the
// checkpoint; once no target is left there an event disables and enables a trap, takes the key zone's
// indicator away and runs a prompt. A button prompt waits further on; the end zone completes the
// level; the timer zone ends an idle run with the score shown.

namespace {

using namespace samplelevel;

enum Object : int32_t {
  START, GROUND, FLAT_FLOOR, BOX, STRIP, TEXTURED, NEAR_STRIP, YARD, POST,
  SPAWNER, INDICATOR, COLUMN, SPIKES,
  BEGIN_ZONE, SPAWN_ZONE, OUTSIDE_ZONE, DRONE_ZONE, KEY_ZONE, EMPTY_ZONE, PROMPT_ZONE, END_ZONE, TIME_ZONE,
};

enum Script : int32_t { END, BEGIN, SPAWN, LEFT_START, DRONE_SEEN, KEY, EMPTY, PROMPT, PROMPT_DONE, TIME_UP };

enum Event : int32_t { AREA_EVENT };

}  // namespace

SampleLevelSource sampleLevel7() {
  SampleLevelSource source;
  LevelModel& m = source.model;
  m.sets = {14, 15};
  // START in form 24, GROUND 0..3800 deep, and a prop of each painter flag. The other props stand
  // more than 1000 units to the side: the flight keeps to the nearest ground within that reach, and
  // that is to be the ground itself.
  StartAndProps layout;
  layout.playerType = 24;
  layout.depth = 3800;
  layout.props = {{{-1200, 500, 150}, {1200, 1200}, {0, 2900, 900}, {1200, 600}, {-1300, 1700}}};
  m.objects = startAndProps(layout);
  m.add(YARD, shapedProp(14, 1400, 2000));  // the yard model (set 14) placed here
  m.add(POST, shapedProp(15, -1300, 1000));  // the post model (set 15) placed here
  m.add(SPAWNER, enemySpawner(250, 1500, 300, 300, 4));
  m.add(INDICATOR, item(350, 1000));  // of the key zone
  m.add(COLUMN, hazard(-1000, 1400, {8}, 0, 40, 40));  // a tall trap
  m.add(SPIKES, hazard(1000, 1400, {1, 60, 1, 20}));
  m.add(BEGIN_ZONE, timer(BEGIN, 1));
  m.add(SPAWN_ZONE, timer(SPAWN, 1));
  m.add(OUTSIDE_ZONE, zone(ZONE_OUTSIDE, LEFT_START, 0, 250, 600, 250));
  m.add(DRONE_ZONE, zone(ZONE_TYPE_INSIDE, DRONE_SEEN, 250, 1500, 300, 300, {0, 102, 0}));
  m.add(KEY_ZONE, zone(ZONE_KEY_INSIDE, KEY, 0, 1000, 600, 250, {0, 0, 0}, {INDICATOR}));
  m.add(EMPTY_ZONE, zone(ZONE_CLEARED | INACTIVE, EMPTY, 250, 1500, 300, 300));
  m.add(PROMPT_ZONE, zone(ZONE_ENTER, PROMPT, 0, 1900, 600, 100));
  m.add(END_ZONE, zone(ZONE_ENTER, END, 0, 3500, 600, 100));
  m.add(TIME_ZONE, timer(TIME_UP, 3000));
  // END: disable the zone, level complete.
  m.addScript(END, {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}});
  // BEGIN: tougher drones that hurt less, the clock, the camera, a tone and the opening message.
  m.addScript(BEGIN, {{OP_DISABLE, {BEGIN_ZONE}},
                      {OP_SCALE_ENEMIES, {150, 80}},
                      {OP_SCRIPT_TIME, {60, 0}},
                      {OP_CAMERA_PRESET, {0}},
                      {OP_SOUND, {3, 0, 1}},
                      {OP_MESSAGE, {10, 40}}});
  // SPAWN: runs every tick once its timer fired; the budget and the gap pace the drones.
  m.addScript(SPAWN, {{OP_SPAWN, {102, SPAWNER, 20, 0, 120}}});
  // LEFT_START: the camera shows the spawner for a moment.
  m.addScript(LEFT_START, {{OP_DISABLE, {OUTSIDE_ZONE}}, {OP_CAMERA_TO, {SPAWNER, 8, 6, 0, 0, 0}}});
  // DRONE_SEEN: a drone is in the spawner's area.
  m.addScript(DRONE_SEEN, {{OP_DISABLE, {DRONE_ZONE}}, {OP_MESSAGE, {11, 20}}});
  // KEY: the fire key in the key zone clears the area (scores), two more drones, the checkpoint.
  m.addScript(KEY, {{OP_DISABLE, {KEY_ZONE}},
                    {OP_KILL_IN_AREA, {SPAWNER}},
                    {OP_SPAWN_BUDGET, {SPAWNER, 2}},
                    {OP_ENABLE, {EMPTY_ZONE}},
                    {OP_CHECKPOINT, {1, KEY_ZONE}}});
  // EMPTY: nothing left to hit in the area: the event.
  m.addScript(EMPTY, {{OP_DISABLE, {EMPTY_ZONE}}, {OP_EVENT, {AREA_EVENT, 1}}});
  // PROMPT: mash fire; the prompt gives up after 20 ticks, before the flight reaches the end zone.
  m.addScript(PROMPT, {{OP_DISABLE, {PROMPT_ZONE}}, {OP_PROMPT, {PROMPT_DONE, 1, 10, 20}}});
  // PROMPT_DONE: a little health back.
  m.addScript(PROMPT_DONE, {{OP_HEAL, {10}}});
  // TIME_UP: the run is over; the failed prompt shows the score.
  m.addScript(TIME_UP, {{OP_DISABLE, {TIME_ZONE}}, {OP_FAILED, {}}});
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, INDICATOR}};  // the player, the key zone's indicator
  e.conditions = {
      step(STEP_MESSAGE, 15, {12}),                       // 0: show text 12 for 15 ticks
      step(STEP_DISABLE, 0, {SPIKES}),                    // 1: the spikes off
      step(STEP_ENABLE, 0, {SPIKES}, 1),                  // 2: and on again
      step(STEP_REMOVE, 0, {1}),                          // 3: the indicator taken away
      step(STEP_FLIGHT_PROMPT, 0, {PROMPT_DONE, 1, 10, 20}),  // 4: a prompt the player cannot answer in the event
      step(STEP_WAIT, 10, {}, 0),                         // 5: a wait after the message
  };
  e.actions = {step(STEP_SCRIPT, 0, {PROMPT_DONE})};  // closing: some health back
  m.addEvent(AREA_EVENT, e);
  source.route = {{OUTSIDE_ZONE, RouteAction::Walk},
                  {KEY_ZONE, RouteAction::Prompt},
                  {PROMPT_ZONE, RouteAction::Prompt},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = {yard(), post(160)};
  return source;
}

}  // namespace datakit
