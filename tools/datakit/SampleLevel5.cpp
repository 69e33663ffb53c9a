#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The last level of the story, on foot: two bosses stand deep in the field, each on its own floor,
// away from the road the player walks to the right: the large enemy far to the left behind the start,
// the two-part enemy ahead. A minion hovers off the road and a part broken off the large enemy lies
// ahead. On the way: the checkpoint, a spot where a press of fire shakes the view, a cut-scene at
// the second arena (the player is walked on, the part moved and taken away, a zone armed that then
// shows a page), and the end zone. The end is reached with both bosses alive. Whole units: x across,
// y depth, z height.

namespace {

using namespace samplelevel;

// Level object indices the scripts, the event and the route name; each object is added at its name.
enum : int32_t {
  LARGE_ENEMY = 10,
  MINION_SPAWNER = 12,
  PART_SPAWNER = 13,
  PRESS_INDICATOR = 14,
  CHECKPOINT_SPOT = 15,
  WALK_SPOT = 16,
  PART_SPOT = 17,
  START_ZONE = 18,
  CHECKPOINT_ZONE = 19,
  PRESS_ZONE = 20,
  CLEAR_ZONE = 21,
  ARENA_ZONE = 22,
  BOSS_GONE_ZONE = 23,
  END_ZONE = 24,
};

// Scripts.
enum : int32_t {
  END_SCRIPT,
  START_SCRIPT,
  CHECKPOINT_SCRIPT,
  PRESS_SCRIPT,
  ARENA_SCRIPT,
  PAGE_SCRIPT,
  SHAKE_SCRIPT,
  BOSS_GONE_SCRIPT,
  BLAST_SCRIPT
};

enum : int32_t { ARENA_EVENT };

// Where the first arena's back and the second arena's gate stand; their sets are laid out in level
// coordinates below and drawn around these.
constexpr int32_t BACK_X = -1500, BACK_Y = 1550, GATE_X = 1200, GATE_Y = 1550;

// Level 5 owns sets 10 and 11.
std::vector<GeometrySet> sets() {
  // Set 10, the first arena's back: a wall behind the large enemy's floor, a ramp rising 80 units
  // beside it to a ledge, and the ramp's side, a face of constant x whose three heights differ, listed
  // as slanted walls are: the first two corners the texture's top edge, the third below the second.
  GeometrySet back;
  back.colours = geometryColours();
  back.records = records({
      wall(-1750, -1250, 1500, 0, 150),
      ramp(-1250, -1150, 1300, 1450, 0, 80),
      flatFloor(-1250, -1150, 1450, 1500, 80),
      {GeometryRecord::triangle(1, 0, {-1150, 1300, 0, -1150, 1450, 80, -1150, 1400, 40})},
  });
  // Set 11, the second arena's gate: two posts and a board across them.
  GeometrySet gate;
  gate.colours = geometryColours();
  gate.records = records({
      wall(880, 900, 1500, 0, 180),
      wall(1500, 1520, 1500, 0, 180),
      {GeometryRecord::rectangle(0, {sharedImage(0), 880, 1499, 250, 1520, 180})},
  });
  return {aroundOwner(back, BACK_X, BACK_Y), aroundOwner(gate, GATE_X, GATE_Y)};
}

} // namespace

SampleLevelSource sampleLevel5() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {10, 11};
  m.add(playerStart(20, 0, 100));  // on foot
  m.add(prop(0, 300, 1000, 2400, 1000));  // the ground, x -2100..2700
  // The arenas' floors, the flat floors nearest to each boss.
  m.add(prop(0x08, -1500, 1300, 250, 100));  // the large enemy's: three summon slots
  m.add(prop(0x08, 1200, 1300, 300, 100));  // the two-part enemy's
  m.add(prop(0x10, -300, 700, 60, 60, 40));  // a box 40 units high
  m.add(prop(0x20, 300, 1700, 1500, 20, 30));  // a strip across the far ground
  m.add(prop(0x03, 600, 500, 100, 100));  // a textured floor
  m.add(prop(0x01, 1600, 900, 200, 10));  // a near strip
  m.add(shapedProp(10, BACK_X, BACK_Y));  // the first arena's back (set 10)
  m.add({1, NO_SCRIPT, 11, GATE_X, GATE_Y, 0, 0, 0, 0, {}, {}});  // the second arena's gate (set 11)
  m.add(LARGE_ENEMY, actor(118, -1500, 1300));  // the large enemy
  m.add(actor(119, 1200, 1300));  // the two-part enemy
  m.add(MINION_SPAWNER, spawned(0, -300, 600, {113}));  // where the start script puts a minion
  m.add(PART_SPAWNER, spawned(0, 700, 800, {161}));  // where it lays the broken part
  m.add(PRESS_INDICATOR, item(500, 300, INACTIVE));  // the press zone's sign
  m.add(CHECKPOINT_SPOT, node(300, 100));  // where the checkpoint puts the player
  m.add(WALK_SPOT, node(1000, 100));  // where the cut-scene walks the player
  m.add(PART_SPOT, node(800, 900));  // where it moves the part
  m.add(START_ZONE, zone(ZONE_TIMER, START_SCRIPT, 0, 0, 10, 10, {1, 0}));  // at once
  m.add(CHECKPOINT_ZONE, zone(ZONE_ENTER, CHECKPOINT_SCRIPT, 300, 100, 40, 400, {0, 0, 0}));
  m.add(PRESS_ZONE, zone(ZONE_KEY_INSIDE, PRESS_SCRIPT, 500, 100, 60, 400, {0, 0, 0}, {PRESS_INDICATOR}));
  m.add(CLEAR_ZONE, zone(ZONE_CLEARED | INACTIVE, PAGE_SCRIPT, 1600, 400, 100, 100, {}));  // armed later
  m.add(ARENA_ZONE, zone(ZONE_ENTER, ARENA_SCRIPT, 900, 100, 40, 400, {0, 0, 0}));
  m.add(BOSS_GONE_ZONE, zone(ZONE_TYPE_CLEARED, BOSS_GONE_SCRIPT, 1200, 1300, 400, 200, {0, 119}));
  m.add(END_ZONE, zone(ZONE_ENTER, END_SCRIPT, 1800, 100, 40, 400, {0, 0, 0}));
  // A fired zone runs its script on every tick until it is disabled: each script disables its zone
  // first.
  m.addScript(END_SCRIPT, {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}});  // level complete
  // The level's name; a minion placed 100 units wide, the part laid down; the camera glides to
  // the large enemy and back.
  m.addScript(START_SCRIPT, {{OP_DISABLE, {START_ZONE}},
                             {OP_MESSAGE, {61, 40}},
                             {OP_SPAWN, {113, MINION_SPAWNER, 0, 1, 100}},
                             {OP_SPAWN, {161, PART_SPAWNER, 0, 1, 0}},
                             {OP_CAMERA_TO, {LARGE_ENEMY, 15, 15, 0, 0, 0}}});
  // The checkpoint, and a quarter of the health back.
  m.addScript(CHECKPOINT_SCRIPT,
              {{OP_DISABLE, {CHECKPOINT_ZONE}}, {OP_CHECKPOINT, {1, CHECKPOINT_SPOT}}, {OP_HEAL, {25}}});
  // A shake, the camera drawn back.
  m.addScript(PRESS_SCRIPT, {{OP_DISABLE, {PRESS_ZONE}}, {OP_CALL, {0, 0, SHAKE_SCRIPT}}, {OP_CAMERA_PRESET, {1}}});
  m.addScript(ARENA_SCRIPT, {{OP_DISABLE, {ARENA_ZONE}}, {OP_EVENT, {ARENA_EVENT, 1}}});  // the cut-scene, skippable
  m.addScript(PAGE_SCRIPT, {{OP_DISABLE, {CLEAR_ZONE}}, {OP_PAGE, {15, 0, 6}}});  // the bosses' page
  m.addScript(SHAKE_SCRIPT, {{OP_SHAKE, {12}}});  // a shake
  m.addScript(BOSS_GONE_SCRIPT, {{OP_DISABLE, {BOSS_GONE_ZONE}}, {OP_MESSAGE, {172, 40}}});
  // A blast where the part now lies, a shake.
  m.addScript(BLAST_SCRIPT, {{OP_BLAST, {PART_SPOT, 256}}, {OP_SHAKE, {12}}});
  // The cut-scene at the second arena: its name, the player walked on, the part moved and a blast
  // where it lies, the press zone shut and then the clear zone armed; closing, the part taken away.
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, PART_SPAWNER}};
  e.conditions = {
      step(STEP_MESSAGE, 30, {172}),            // 0: text 172 for 30 ticks
      step(STEP_WALK, 40, {WALK_SPOT, -1}),     // 1: the player walks to the spot in 40 ticks
      step(STEP_PLACE, 0, {1, PART_SPOT}),      // 2: the part onto its new spot
      step(STEP_DISABLE, 0, {PRESS_ZONE}),      // 3: the press zone off
      step(STEP_ENABLE, 0, {CLEAR_ZONE}, 3),    // 4: then the clear zone on
      step(STEP_SCRIPT, 0, {BLAST_SCRIPT}, 2),  // 5: a blast there, once the part is moved
  };
  e.actions = {step(STEP_REMOVE, 0, {1})};  // the part leaves the world
  m.addEvent(ARENA_EVENT, e);
  source.route = {{CHECKPOINT_ZONE, RouteAction::Walk},
                  {PRESS_ZONE, RouteAction::Prompt},
                  {ARENA_ZONE, RouteAction::Walk},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = sets();
  return source;
}

}  // namespace datakit
