#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The third bonus level, in side flight (form 25), scored: the opening script switches the player to
// the side flight and sets the speed it drifts to the right at. Turning guns (type 117) come from a spawner with a budget of three,
// weaker in health and fire (SCALE_ENEMIES 80 %, 50 %); a zone within a height band clears the
// guns' area (KILL_IN_AREA scores each) and sets the checkpoint, and once no gun is left there an
// event places a marker item and the camera follows it. The end zone completes the level; the
// timer zone ends an idle run with the score shown.

namespace {

using namespace samplelevel;

constexpr int32_t Y = 400;  // the depth the player drifts along

enum Object : int32_t {
  START, GROUND, FLAT_FLOOR, BOX, STRIP, TEXTURED, NEAR_STRIP, YARD, POST,
  SPAWNER, MARKER_ITEM, MARKER_SPOT, SPARKS, BEAM,
  BEGIN_ZONE, SPAWN_ZONE, BAND_ZONE, GONE_ZONE, END_ZONE, TIME_ZONE,
};

enum Script : int32_t { END, BEGIN, SPAWN, BAND, GONE, TIME_UP };

enum Event : int32_t { MARKER_EVENT };

}  // namespace

SampleLevelSource sampleLevel8() {
  SampleLevelSource source;
  LevelModel& m = source.model;
  m.sets = {16, 17};
  // START in form 20 (switched to 25 at once), GROUND 0..2000 deep, and a prop of each painter flag.
  StartAndProps layout;
  layout.start = {-1000, Y};
  layout.props = {{{-500, 700}, {300, 900}, {0, 1800, 1200}, {800, 800}, {-200, 1200, 300}}};
  m.objects = startAndProps(layout);
  m.add(YARD, shapedProp(16, 600, 1400));  // the yard model (set 16) placed here
  m.add(POST, shapedProp(17, -700, 1000));  // the post model (set 17) placed here
  m.add(SPAWNER, enemySpawner(0, 900, 300, 200, 3));
  m.add(MARKER_ITEM, item(-600, 1500, 0, 3));  // of animation 3
  m.add(MARKER_SPOT, node(200, 1500));  // where the event places the marker item
  m.add(SPARKS, hazard(1000, 150, {2, 20, 1, 0}, 0x02, 40, 40));  // a mirrored flame, no slot
  m.add(BEAM, hazard(-1300, 1700, {9, 0, 0, 0}));
  m.add(BEGIN_ZONE, timer(BEGIN, 1));
  m.add(SPAWN_ZONE, timer(SPAWN, 1));
  // BAND_ZONE: the player inside, between 10 units below the ground and 590 above.
  m.add(BAND_ZONE, {2, BAND, -1, -200, Y, -10, ZONE_ENTER, 100, 150, {0, 0, 600}, {}});
  m.add(GONE_ZONE, zone(ZONE_TYPE_CLEARED | INACTIVE, GONE, 0, 900, 300, 200, {0, 117, 0}));
  m.add(END_ZONE, zone(ZONE_ENTER, END, 900, Y, 100, 300));
  m.add(TIME_ZONE, timer(TIME_UP, 3000));
  // END: disable the zone, level complete.
  m.addScript(END, {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}});
  // BEGIN: the side flight and its drift, weaker guns, the clock, the opening message. (The
  // player starts in form 20: the constructor gives a player built as form 25 no health.)
  m.addScript(BEGIN, {{OP_DISABLE, {BEGIN_ZONE}},
                      {OP_PLAY_MODE, {25}},
                      {OP_FORM_SPEED, {16}},
                      {OP_SCALE_ENEMIES, {80, 50}},
                      {OP_SCRIPT_TIME, {45, 0}},
                      {OP_MESSAGE, {14, 40}}});
  // SPAWN: runs every tick once its timer fired; the budget and the gap pace the guns.
  m.addScript(SPAWN, {{OP_SPAWN, {117, SPAWNER, 10, 0, 200}}});
  // BAND: the guns' area cleared (scores), the checkpoint, a blast and a shake.
  m.addScript(BAND, {{OP_DISABLE, {BAND_ZONE}},
                     {OP_KILL_IN_AREA, {SPAWNER}},
                     {OP_ENABLE, {GONE_ZONE}},
                     {OP_CHECKPOINT, {1, BAND_ZONE}},
                     {OP_BLAST, {SPAWNER, 256}},
                     {OP_SHAKE, {6}}});
  // GONE: no gun left in the area: the event.
  m.addScript(GONE, {{OP_DISABLE, {GONE_ZONE}}, {OP_EVENT, {MARKER_EVENT, 1}}});
  // TIME_UP: the run is over; the failed prompt shows the score.
  m.addScript(TIME_UP, {{OP_DISABLE, {TIME_ZONE}}, {OP_FAILED, {}}});
  LevelEvent e;
  e.casts = {{0, 0, MARKER_ITEM}};
  e.conditions = {
      step(STEP_PLACE, 0, {0, MARKER_SPOT}),  // 0: the marker item placed on its spot
      // 1: then the camera follows it (at once: following an actor, the camera takes no approach
      // steps, so a step with steps to go would never end)
      step(STEP_CAMERA, 0, {0, 0, 0, 0, 0}, 0),
      step(STEP_MESSAGE, 15, {13}),           // 2: show text 13 for 15 ticks
  };
  e.actions = {step(STEP_CAMERA, 0, {0, -1, 0, 0, 0})};  // closing: the camera stops following anything
  m.addEvent(MARKER_EVENT, e);
  source.route = {{BAND_ZONE, RouteAction::Walk}, {END_ZONE, RouteAction::Walk}};
  source.sets = {yard(), post(140)};
  return source;
}

}  // namespace datakit
