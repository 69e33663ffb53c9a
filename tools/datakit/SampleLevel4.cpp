#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The flying level: the player starts on foot and a timer zone at once turns it into the side-flying
// form, which drifts across the level to the right. Beyond its line two holders stand deeper in the
// field: a walking one carrying two riders (one on it, one following it) along three nodes to an
// exit, and a standing one with a rider. On the way: the checkpoint, a short cut-scene once the
// player leaves the start, a page when it passes the middle, a glide of the camera to the standing
// holder. The flight ends in a zone that sets the player down on foot at a landing spot, where it
// shoots down a gunner ahead; walking on, it passes a zone that hands the standing rider a script of
// its own: the rider stops firing, waits out an animation, blows up the billboard, opens the end zone
// (switched off until then) and goes up in a blast itself. Four walls (level boxes) keep the player on
// the ground, whose far edge ends the world drawn (a player past it sees only sky), and the zones met
// on foot reach across the whole field between them, so that a player who held a key on the way still
// finds the end. Whole units: x across, y depth, z height.

namespace {

using namespace samplelevel;

// Level object indices the scripts, the event and the route name; each object is added at its name.
enum : int32_t {
  BILLBOARD = 8,
  RIDER_ON = 9,
  RIDER_FOLLOWING = 10,
  STANDING_RIDER = 11,
  HALT_NODE = 13,
  WALK_NODE = 14,
  EXIT_NODE = 15,
  STANDING_HOLDER = 16,
  CHECKPOINT_SPOT = 17,
  START_ZONE = 18,
  CHECKPOINT_ZONE = 19,
  LEAVE_ZONE = 20,
  FLIER_ZONE = 22,
  LAND_ZONE = 23,
  LANDING_SPOT = 24,
  RIDER_ZONE = 25,
  END_ZONE = 26,
  GUNNER = 31,
};

// Scripts; the last is the standing rider's own.
enum : int32_t {
  END_SCRIPT,
  START_SCRIPT,
  CHECKPOINT_SCRIPT,
  EVENT_SCRIPT,
  PAGE_SCRIPT,
  LAND_SCRIPT,
  RIDER_ZONE_SCRIPT,
  RIDER_SCRIPT,
};

enum : int32_t { CUT_SCENE };

// Level-script opcodes only this level uses: an actor script handed to the actors of an object, the
// player set down in form 20 at an object.
constexpr int32_t OP_START_ACTOR_SCRIPT = 3, OP_FORM_RESET_AT = 62;
// Instructions of actor scripts (their own set): a blast at the actor, the actor removed, and an
// animation shown while the script waits.
constexpr int32_t ACT_BLAST_HERE = 20, ACT_REMOVE = 5, ACT_WAIT_ANIMATION = 34;

// Level-object flags of holders' riders and walks.
constexpr int32_t RIDES = 128, FOLLOWS = 8, HALTS = 32, EXIT = 64;

// The field the player may walk: inside the ground's width (x -1200..3600), from 300 units before its near
// edge (depth 0; the ground ahead still shows) to 500 short of its far edge (depth 2000), so that the
// ground still fills the lower screen at the far side.
constexpr int32_t FIELD_LEFT = -1000, FIELD_RIGHT = 3400, FIELD_NEAR = -300, FIELD_FAR = 1500;
constexpr int32_t FIELD_Y = (FIELD_NEAR + FIELD_FAR) / 2, FIELD_HALF_DEPTH = (FIELD_FAR - FIELD_NEAR) / 2;
constexpr int32_t WALL_HALF = 40;
// The zones met on foot stand on the walked line (y 100), which the route walks along, and reach the
// field's near and far sides.
constexpr int32_t WALK_Y = 100, ZONE_HALF_DEPTH = FIELD_FAR - WALK_Y;

// Where the rock and the billboard stand; their sets are laid out in level coordinates below and drawn
// around these.
constexpr int32_t ROCK_X = 900, ROCK_Y = 1100, BOARD_X = 1800, BOARD_Y = 1300;

// Level 4 owns sets 8 and 9.
std::vector<GeometrySet> sets() {
  // Set 8, a rock at (900, 1100): a ramp rising 60 units over 100 of depth, a floor on its top, a
  // face of constant x whose three heights differ (listed as slanted walls are: the first two corners
  // the texture's top edge, the third below the second), and a billboard behind.
  GeometrySet rock;
  rock.colours = geometryColours();
  rock.records = records({
      ramp(850, 950, 1050, 1150, 0, 60),
      flatFloor(850, 950, 1150, 1250, 60),
      {GeometryRecord::triangle(1, 0, {950, 1050, 0, 950, 1250, 60, 950, 1150, 30}),
       GeometryRecord::rectangle(0, {sharedImage(1), 850, 1260, 140, 950, 60})},
  });
  // Set 9, a billboard on a post at (1800, 1300): the post's front wall quad and the board.
  GeometrySet board;
  board.colours = geometryColours();
  board.records = records({
      wall(1790, 1810, 1300, 0, 120),
      {GeometryRecord::rectangle(0, {sharedImage(0), 1700, 1299, 200, 1900, 120})},
  });
  return {aroundOwner(rock, ROCK_X, ROCK_Y), aroundOwner(board, BOARD_X, BOARD_Y)};
}

} // namespace

SampleLevelSource sampleLevel4() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {8, 9};
  // On foot, the ground x -1200..3600 and 2000 deep, and a prop of each painter flag.
  StartAndProps layout;
  layout.groundX = 1200;
  layout.groundHalfX = 2400;
  layout.props = {{{400, 500}, {-300, 900}, {1200, 1600, 1200}, {1600, 500}, {2200, 1200}}};
  m.objects = startAndProps(layout);
  m.add(shapedProp(8, ROCK_X, ROCK_Y));  // the rock (set 8)
  m.add(BILLBOARD, {1, NO_SCRIPT, 9, BOARD_X, BOARD_Y, 0, 0, 0, 0, {}, {}});  // the billboard (set 9)
  // The riders come before their holders: a holder builds from the rows read so far.
  m.add(RIDER_ON, spawned(CHILD | RIDES, 600, 700, {111}));  // rides on the walking holder
  m.add(RIDER_FOLLOWING, spawned(CHILD | RIDES | FOLLOWS, 600, 700, {111}));  // follows it, 1 unit nearer
  m.add(STANDING_RIDER, spawned(CHILD | RIDES, 1700, 1000, {111}));  // the standing holder's rider
  // The walking holder, on its first node, and its walk: it halts, walks on and leaves at the exit.
  m.add(actor(127, 600, 700, 0, {HALT_NODE, RIDER_ON, RIDER_FOLLOWING}));
  m.add(HALT_NODE, spawned(HALTS, 1000, 700, {4}, {WALK_NODE}));
  m.add(WALK_NODE, spawned(0, 1500, 700, {4}, {EXIT_NODE}));
  m.add(EXIT_NODE, spawned(EXIT, 2600, 700, {4}));
  m.add(STANDING_HOLDER, actor(121, 1700, 1000, 0, {STANDING_RIDER}));  // the standing holder
  m.add(CHECKPOINT_SPOT, node(800, 100));  // where the checkpoint puts the player
  m.add(START_ZONE, zone(ZONE_TIMER, START_SCRIPT, 0, 0, 10, 10, {1, 0}));  // at once
  m.add(CHECKPOINT_ZONE, zone(ZONE_ENTER, CHECKPOINT_SCRIPT, 800, 100, 40, 400, {0, 0, 0}));
  m.add(LEAVE_ZONE, zone(ZONE_OUTSIDE, EVENT_SCRIPT, 0, 100, 150, 400, {}));  // left the start
  m.add(zone(ZONE_COUNTS, NO_SCRIPT, 1400, 700, 1400, 200, {0, 111}));  // riders on the walk
  m.add(FLIER_ZONE, zone(ZONE_TYPE_INSIDE, PAGE_SCRIPT, 1300, 100, 40, 400, {0, 25, 0}));  // the flier
  m.add(LAND_ZONE, zone(ZONE_ENTER, LAND_SCRIPT, 1500, 100, 40, 400, {0, 0, 0}));  // the flight's end
  m.add(LANDING_SPOT, node(1550, 100));  // set down here
  // Before the rider, across the field.
  m.add(RIDER_ZONE, zone(ZONE_ENTER, RIDER_ZONE_SCRIPT, 1650, WALK_Y, 40, ZONE_HALF_DEPTH, {0, 0, 0}));
  // The end, everything right of x 2000, opened by the rider's script.
  m.add(END_ZONE, zone(ZONE_ENTER | INACTIVE, END_SCRIPT, (2000 + FIELD_RIGHT) / 2, WALK_Y, (FIELD_RIGHT - 2000) / 2,
                       ZONE_HALF_DEPTH, {0, 0, 0}));
  // The walls round the field, far, near, left and right.
  constexpr int32_t ACROSS = (FIELD_RIGHT - FIELD_LEFT) / 2 + 2 * WALL_HALF;
  m.add(levelWall((FIELD_LEFT + FIELD_RIGHT) / 2, FIELD_FAR + WALL_HALF, ACROSS, WALL_HALF));
  m.add(levelWall((FIELD_LEFT + FIELD_RIGHT) / 2, FIELD_NEAR - WALL_HALF, ACROSS, WALL_HALF));
  m.add(levelWall(FIELD_LEFT - WALL_HALF, FIELD_Y, WALL_HALF, FIELD_HALF_DEPTH));
  m.add(levelWall(FIELD_RIGHT + WALL_HALF, FIELD_Y, WALL_HALF, FIELD_HALF_DEPTH));
  // A gunner ahead of the landing spot, shot down before the rider's zone (whose rider drops pickups of
  // its own as it goes up).
  m.add(GUNNER, actor(126, 1575, 450));
  // A fired zone runs its script on every tick until it is disabled: each script disables its zone
  // first.
  m.addScript(END_SCRIPT, {{OP_DISABLE, {END_ZONE}}, {OP_COMPLETE, {}}});  // level complete
  // The flying form drifting 8 units a frame, the camera preset of flight, the level's name; the
  // enemies' fire at half its damage, so that the riders' guns cannot stop the flight.
  m.addScript(START_SCRIPT, {{OP_DISABLE, {START_ZONE}},
                             {OP_PLAY_MODE, {25}},
                             {OP_FORM_SPEED, {8}},
                             {OP_CAMERA_PRESET, {0}},
                             {OP_MESSAGE, {60, 40}},
                             {OP_SCALE_ENEMIES, {0, 50}}});
  // The checkpoint, and half the health back.
  m.addScript(CHECKPOINT_SCRIPT,
              {{OP_DISABLE, {CHECKPOINT_ZONE}}, {OP_CHECKPOINT, {1, CHECKPOINT_SPOT}}, {OP_HEAL, {50}}});
  m.addScript(EVENT_SCRIPT, {{OP_DISABLE, {LEAVE_ZONE}}, {OP_EVENT, {CUT_SCENE, 1}}});  // skippable
  // The form's page, a shake, and the camera's glide to the standing holder and back.
  m.addScript(PAGE_SCRIPT, {{OP_DISABLE, {FLIER_ZONE}},
                            {OP_PAGE, {14, 0, 1}},
                            {OP_SHAKE, {8}},
                            {OP_CAMERA_TO, {STANDING_HOLDER, 12, 10, 0, 0, 0}}});
  // The flight is over: on foot at the landing spot.
  m.addScript(LAND_SCRIPT, {{OP_DISABLE, {LAND_ZONE}}, {OP_FORM_RESET_AT, {LANDING_SPOT}}});
  m.addScript(RIDER_ZONE_SCRIPT,
              {{OP_DISABLE, {RIDER_ZONE}}, {OP_START_ACTOR_SCRIPT, {STANDING_RIDER, RIDER_SCRIPT}}});
  // Run by the rider: held on an animation for four counts of its ends, then a big blast at the
  // billboard with a shake, the billboard gone, the end zone on, and the rider's own end.
  m.addScript(RIDER_SCRIPT, {{ACT_WAIT_ANIMATION, {0, 4}},
                             {OP_BLAST, {BILLBOARD, 1024}},
                             {OP_SHAKE, {12}},
                             {OP_DISABLE, {BILLBOARD}},
                             {OP_ENABLE, {END_ZONE}},
                             {ACT_BLAST_HERE, {0, 0}},
                             {ACT_REMOVE, {}}});
  // The cut-scene: a message while the camera glides to the walking holder's halt node; then a shake,
  // a blast there and a wait; closing, the camera back on the player.
  LevelEvent e;
  e.casts = {{0, 0, -1}};  // the player
  e.conditions = {
      step(STEP_MESSAGE, 20, {14}),                      // 0: text 14 for 20 ticks
      step(STEP_CAMERA, 12, {HALT_NODE, -1, 0, 0, 40}),  // 1: the camera to the halt node over 12 steps
      step(STEP_SHAKE, 0, {8}, 1),                       // 2: a shake, after 1
      step(STEP_EXPLOSION, 0, {HALT_NODE, 0, 0, 0}, 1),  // 3: an explosion at the halt node, after 1
      step(STEP_WAIT, 15, {}, 1),                        // 4: a wait, after 1
  };
  e.actions = {step(STEP_CAMERA, 5, {-1, 0, 0, 0, 0})};  // the camera back to the player
  m.addEvent(CUT_SCENE, e);
  source.route = {{CHECKPOINT_ZONE, RouteAction::Walk}, {FLIER_ZONE, RouteAction::Walk},
                  {LAND_ZONE, RouteAction::Walk},       {GUNNER, RouteAction::Fire},
                  {RIDER_ZONE, RouteAction::Walk},      {END_ZONE, RouteAction::Wait},
                  {END_ZONE, RouteAction::Walk}};
  source.sets = sets();
  return source;
}

}  // namespace datakit
