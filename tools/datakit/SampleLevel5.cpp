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

// Level object indices the scripts, the event and the route name.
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
  m.objects = {
      playerStart(20, 0, 100),         // 0: on foot
      prop(0, 300, 1000, 2400, 1000),  // 1: the ground, x -2100..2700
      // The arenas' floors, the flat floors nearest to each boss.
      prop(0x08, -1500, 1300, 250, 100),  // 2: the large enemy's: three summon slots
      prop(0x08, 1200, 1300, 300, 100),  // 3: the two-part enemy's
      prop(0x10, -300, 700, 60, 60, 40),  // 4: a box 40 units high
      prop(0x20, 300, 1700, 1500, 20, 30),  // 5: a strip across the far ground
      prop(0x03, 600, 500, 100, 100),  // 6: a textured floor
      prop(0x01, 1600, 900, 200, 10),  // 7: a near strip
      shapedProp(10, BACK_X, BACK_Y),  // 8: the first arena's back (set 10)
      {1, NO_SCRIPT, 11, GATE_X, GATE_Y, 0, 0, 0, 0, {}, {}},  // 9: the second arena's gate (set 11)
      actor(118, -1500, 1300),  // 10: the large enemy
      actor(119, 1200, 1300),  // 11: the two-part enemy
      spawned(0, -300, 600, {113}),  // 12: where the start script puts a minion
      spawned(0, 700, 800, {161}),  // 13: where it lays the broken part
      item(500, 300, INACTIVE),  // 14: the press zone's sign
      node(300, 100),  // 15: where the checkpoint puts the player
      node(1000, 100),  // 16: where the cut-scene walks the player
      node(800, 900),  // 17: where it moves the part
      zone(ZONE_TIMER, START_SCRIPT, 0, 0, 10, 10, {1, 0}),  // 18: at once
      zone(ZONE_ENTER, CHECKPOINT_SCRIPT, 300, 100, 40, 400, {0, 0, 0}),  // 19
      zone(ZONE_KEY_INSIDE, PRESS_SCRIPT, 500, 100, 60, 400, {0, 0, 0}, {PRESS_INDICATOR}),  // 20
      zone(ZONE_CLEARED | INACTIVE, PAGE_SCRIPT, 1600, 400, 100, 100, {}),  // 21: armed later
      zone(ZONE_ENTER, ARENA_SCRIPT, 900, 100, 40, 400, {0, 0, 0}),  // 22
      zone(ZONE_TYPE_CLEARED, BOSS_GONE_SCRIPT, 1200, 1300, 400, 200, {0, 119}),  // 23
      zone(ZONE_ENTER, END_SCRIPT, 1800, 100, 40, 400, {0, 0, 0}),  // 24
  };
  // A fired zone runs its script on every tick until it is disabled: each script disables its zone
  // first.
  m.scripts = {
      {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}},  // level complete
      // The level's name; a minion placed 100 units wide, the part laid down; the camera glides to
      // the large enemy and back.
      {{OP_DISABLE, {START_ZONE}},
       {OP_MESSAGE, {61, 40}},
       {OP_SPAWN, {113, MINION_SPAWNER, 0, 1, 100}},
       {OP_SPAWN, {161, PART_SPAWNER, 0, 1, 0}},
       {OP_CAMERA_TO, {LARGE_ENEMY, 15, 15, 0, 0, 0}}},
      // The checkpoint, and a quarter of the health back.
      {{OP_DISABLE, {CHECKPOINT_ZONE}}, {OP_CHECKPOINT, {1, CHECKPOINT_SPOT}}, {OP_HEAL, {25}}},
      // A shake, the camera drawn back.
      {{OP_DISABLE, {PRESS_ZONE}}, {OP_CALL, {0, 0, SHAKE_SCRIPT}}, {OP_CAMERA_PRESET, {1}}},
      {{OP_DISABLE, {ARENA_ZONE}}, {OP_EVENT, {0, 1}}},  // the cut-scene, skippable
      {{OP_DISABLE, {CLEAR_ZONE}}, {OP_PAGE, {15, 0, 6}}},  // the bosses' page
      {{OP_SHAKE, {12}}},  // a shake
      {{OP_DISABLE, {BOSS_GONE_ZONE}}, {OP_MESSAGE, {172, 40}}},
      {{OP_BLAST, {PART_SPOT, 256}}, {OP_SHAKE, {12}}},  // a blast where the part now lies, a shake
  };
  // The cut-scene at the second arena: its name, the player walked on, the part moved and a blast
  // where it lies, the press zone shut and then the clear zone armed; closing, the part taken away.
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, PART_SPAWNER}};
  e.conditions = {
      {{1, 0, -1, 30}, {172}},               // 0: text 172 for 30 ticks
      {{11, 0, -1, 40}, {WALK_SPOT, -1}},    // 1: the player walks to the spot in 40 ticks
      {{5, 0, -1, 0}, {1, PART_SPOT}},       // 2: the part onto its new spot
      {{8, 0, -1, 0}, {PRESS_ZONE}},         // 3: the press zone off
      {{9, 0, 3, 0}, {CLEAR_ZONE}},          // 4: then the clear zone on
      {{10, 0, 2, 0}, {BLAST_SCRIPT}},       // 5: a blast there, once the part is moved
  };
  e.actions = {{{6, 0, -1, 0}, {1}}};  // the part leaves the world
  m.events = {e};
  source.route = {{CHECKPOINT_ZONE, RouteAction::Walk},
                  {PRESS_ZONE, RouteAction::Prompt},
                  {ARENA_ZONE, RouteAction::Walk},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = sets();
  return source;
}

}  // namespace datakit
