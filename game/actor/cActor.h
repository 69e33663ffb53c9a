// cActor (class 128): every entity of the world, from scenery to the player.
//
// One record for all of them: the number in m_type selects the set-up in init, the behaviour the
// actor pass runs, the painter and the snapshot contents; nothing is virtual beyond Object's slots.
// Positions, sizes and speeds are 24.8 fixed point (256 = one unit) unless a field says otherwise.
// The eleven reference fields are registered with the collector by initFields; every other field
// is a plain value. An actor belongs to the collector and lives while a list, a static or another
// actor's reference field holds it.
//
// Box slots: an actor keeps its solid box in one slot of the 800 (m_boxSlot, -1 none). A slot is written
// and released only by the actor that owns it, so a slot handed on to another actor is never changed by
// its previous owner; each allocation gives the slot a fresh box.
#pragma once

#include "game/world/IDefines.h"
#include "game/world/check/ActorTypes.h"
#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class javax_microedition_lcdui_Graphics;

// Bits of cActor::m_flags. Bits not named here belong to the actor scripts and the behaviours that
// set and read them.
struct ActorFlags {
  enum : int32_t {
    FLIP_X = 0x1,
    FLIP_Y = 0x2,
    ROTATE = 0x4,
    MIRRORED = 0x10,
    TARGETABLE = 0x20,
    THRESHOLD_SCRIPT = 0x80,
    HEALTH_DRAIN = 0x100,
    UNHURT = 0x200,
    ENEMY = 0x4000,
    PROBE_BLOCKED = 0x20000,
    PROBE_BOX_32 = 0x40000,
    PROBE_BOX_64 = 0x80000,
    SLOW = 0x400000,
    HURT_BY_KIND_13_ONLY = 0x800000,
    CARRIES_BONUS = 0x1000000,
    IN_BEAM = 0x2000000,
    LINKED = 0x4000000,
    OWNS_CHILDREN = 0x8000000,
    BLOCK_OPTION = 0x10000000,
    OPTION_2000 = 0x20000000,
    OPTION_4000 = 0x40000000,
  };
};

// Bits of a level object's flags (cActor_objectFlags), copied into cActor::m_objectFlags.
struct ObjectFlags {
  enum : int32_t {
    INACTIVE = 0x1,  // the actor starts inactive (scenery never does)
    MIRRORED = 0x2,
    OCCUPIED = 0x4,
    OPTION_8 = 0x8,
    OPTION_16 = 0x10,
    OPTION_32 = 0x20,
    OPTION_64 = 0x40,
    PROBE_SCRIPT = 0x80,  // the object's script byte is read by the collision probe
    NO_SLOT_OR_BONUS = 0x200,  // blocks: no box slot; enemies: carries a bonus
    CHILD = 0x400,  // built by its parent's constructor, not by the level loader
    OPTION_800 = 0x800,
    OPTION_2000 = 0x2000,
    OPTION_4000 = 0x4000,
  };
};

// Bits of a box slot's flag word (cActor_slotFlags).
struct BoxSlotFlags {
  enum : int32_t {
    DISABLED = 0x1,  // a collected item, a sprung trap: every probe skips it
    LEDGE = 0x2,
    LEDGE_OPEN_BEHIND = 0x8,
    PUSHABLE = 0x200,
    FREE = 0x400,  // skipped by everything
    CLIMB = 0x800,
    ARMED = 0x1000,
    TRAP = 0x2000,
    HAZARD_A = 0x4000,
    HAZARD_B = 0x8000,
  };
};

// Bits of a level box's flag word (the cActor_objectFlags of a kind-5 level object). The probes test
// 16, 2, 0x80 and 0x100 in that order and the first present decides; a box with none of them is a wall.
struct LevelBoxFlags {
  enum : int32_t {
    INACTIVE = 0x1,  // every probe ignores it
    ZONE = 0x2,  // outlines a hiding zone; does not block
    MARK_8 = 0x8,  // copied into the probe result
    TARGET_SPOT = 0x10,  // hands the prober a target object; does not block
    SLIDE_32 = 0x20,  // copied; a blocked player slides to its side
    SLIDE_64 = 0x40,  // copied; the other side, and the side a blocked enemy steps to
    SCRIPT_SPOT = 0x80,  // hands the prober a target object and its script; does not block
    STEP = 0x100,  // blocks only a point below the box's z
  };
};

// Bits of cActor_probeResult. The player's probes own the contact bits and clear them at their start;
// the status bits (airborne, falling, dying, scripted jump) belong to the player's states and the level
// script, and the probes leave them alone.
struct ProbeResult {
  enum : int32_t {
    BLOCKED = 0x1,
    ZONE = 0x2,  // inside a hiding zone, or in the strip in front of a ledge slot
    CLIMB = 0x4,  // in the strip in front of a climb slot
    MARK_8 = 0x8,
    TARGET_SPOT = 0x10,
    SLIDE_32 = 0x20,  // a blocked player slides toward the camera
    SLIDE_64 = 0x40,  // a blocked player slides to the left
    SCREEN_EDGE = 0x80,  // set back at the screen edge (camera mode 2)
    SCREEN_EDGE_CLEARED = 0x80 | 0x100 | 0x200,  // 0x100 and 0x200 are only ever cleared
    SCRIPT_SPOT = 0x800,
    AIRBORNE = 0x1000,
    FALLING = 0x4000,
    HAZARD_A = 0x10000,
    HAZARD_B = 0x20000,
    FLAGGED_OBJECT = 0x80000,  // the trap or hazard belongs to a level object with flag 4
    DYING = 0x400000,
    BEHIND_LEDGE = 0x1000000,
    SCRIPTED_JUMP = 0x4000000,  // the main form's probe then ignores the level boxes
    PUSHING = 0x8000000,
    // What each probe clears at its start.
    MAIN_FORM_BITS = 0x10B087F,
    FLIGHT_FORM_BITS = 0x3087F,
  };
};

class cActor : public Object, public IDefines {
 public:
  // ---- the record, in declaration order ----
  int32_t m_flags = 0;  // ActorFlags
  int16_t m_spriteId = 0;  // into cActor_sprites; -1 none
  int16_t m_animation = 0;
  int16_t m_frame = 0;
  int16_t m_frameTime = 0;  // ticks on the frame; negative holds the animation
  int16_t m_savedSpriteId = 0;
  int16_t m_savedAnimation = 0;  // saved by the actor script; type 13 returns to it
  int16_t m_savedFrame = 0;
  int16_t m_savedFrameTime = 0;
  int8_t m_palette = 0;
  IntArray* m_localRect = nullptr;  // {minX, -maxZ, maxX, -minZ} of the shape
  IntArray* m_box = nullptr;  // world box {x1, y1, z1, x2, y2, z2}
  int32_t m_shape = 0;  // shape of the level object; -1 none
  int32_t m_type = 0;  // ActorType
  int32_t m_route = 0;  // type 108: direction code 200..203; others: the object's script number
  int8_t m_moving = 0;  // type 8: being pushed
  // Position: x across the screen, y depth into it, z height.
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_z = 0;
  // Random offset from the level object's position, and the width of its range.
  int32_t m_jitterX = 0;
  int32_t m_jitterY = 0;
  int32_t m_jitterZ = 0;
  int32_t m_jitterWidth = 0;
  int32_t m_vx = 0;
  int32_t m_vy = 0;
  int32_t m_vz = 0;
  int32_t m_speed = 0;
  int32_t m_step = 0;
  int32_t m_stepCount = 0;
  // Previous position or destination; items: m_prevZ -2560000 = none.
  int32_t m_prevX = 0;
  int32_t m_prevY = 0;
  int32_t m_prevZ = 0;
  int32_t m_targetX = 0;
  int32_t m_targetY = 0;
  int32_t m_targetZ = 0;
  int32_t m_startX = 0;
  int32_t m_startY = 0;
  int32_t m_startZ = 0;
  int32_t m_aimX = 0;
  int32_t m_aimY = 0;
  int32_t m_aimZ = 0;
  int32_t m_halfWidth = 0;
  int32_t m_halfDepth = 0;
  // Projection of the last paint: screen position, depth in whole units, scale (256 = 1.0).
  int32_t m_screenX = 0;
  int32_t m_screenY = 0;
  int32_t m_depth = 0;
  int32_t m_scale = 0;
  int32_t m_sizeFactor = 0;  // 256 = 1.0
  int32_t m_objectFlags = 0;  // ObjectFlags of the level object at construction
  ShortArray* m_params = nullptr;
  ShortArray* m_links = nullptr;  // level-object indices
  int8_t m_active = 0;  // takes part in the actor pass
  int8_t m_visible = 0;  // drawn in the last painted frame
  int32_t m_state = 0;
  int32_t m_subMode = 0;  // -1 none
  int32_t m_arrivalScript = 0;  // types 8, 12: script run when destroyed; the player: its level box's
  int32_t m_facing = 0;
  int32_t m_side = 0;  // -1, 0 or 1
  int32_t m_boxSlot = 0;  // -1 none
  int32_t m_senseRange = 0;
  int32_t m_timer = 0;
  int32_t m_timer2 = 0;
  int32_t m_counter = 0;  // the hit flash counts down from 20 in it
  // Level objects: built from, standing at, heading for, belonging to (-1 none).
  int32_t m_levelIndex = 0;
  int32_t m_currentObject = 0;
  int32_t m_targetObject = 0;
  int32_t m_carrierObject = 0;
  cActor* m_parent = nullptr;
  cActor* m_target = nullptr;  // target or anchor
  int32_t m_aimState = 0;  // -1 none
  int32_t m_health = 0;  // timed actors: frames of life left
  int32_t m_maxHealth = 0;
  int8_t m_struck = 0;
  cActor* m_effect = nullptr;  // the attached spark
  ObjectArray* m_points = nullptr;  // types 67..69
  int32_t m_pointMode = 0;
  int32_t m_colour = 0;  // 0xRRGGBB
  int32_t m_boxX2 = 0;
  int32_t m_boxX1 = 0;
  cActor* m_support = nullptr;  // what the actor stands on
  int32_t m_groundZ = 0;  // -2560000 none
  int32_t m_projectileKind = 0;
  int32_t m_damage = 0;
  int32_t m_projectileArg = 0;
  int8_t m_projectileFlag = 0;
  int32_t m_effectTime = 0;
  // Set by the actor script: [0] health threshold, [1] its script, [2..4] the drain, [5] a value.
  ShortArray* m_damageTable = nullptr;
  int32_t m_script = 0;  // running actor script; -1 none
  int32_t m_scriptPos = 0;
  int8_t m_scriptWait = 0;
  int32_t m_savedTargetObject = 0;
  int32_t m_attackDelay = 0;
  int32_t m_arriveTick = 0;
  int32_t m_hoverTick = 0;
  int32_t m_arriveLength = 0;
  int32_t m_hoverLength = 0;
  int32_t m_summonSlot = 0;  // -1 none
  int32_t m_idleDelay = 0;
  int32_t m_homeY = 0;
  int32_t m_columnCycle = 0;
  cActor* m_part = nullptr;
  int32_t m_grabCount = 0;
  int32_t m_pauseDelay = 0;
  int32_t m_auxCounter = 0;

  void* getInterface(int classId) override;

  // Every field zero, then the reference fields registered with the collector.
  void initFields();
  // Construction for a type, tied to level object levelIndex (-1 none); jitterWidth in whole units.
  // The caller lists the actor; holders list the children they build (game/actor/cActor_construction.cpp).
  void init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth);
  static void staticInit();
  // The two-part boss's grid of 5 x 3 cells from the player's depth to its own, over the floor under
  // it. It needs the player: the constructor runs it when there is one (a checkpoint restore builds
  // the boss before the snapshot's player), else the boss's first update does, while the grid has no
  // cell (width or depth 0). Without a floor the grid has width 0.
  void setUpPartGrid();

  // ---- extents, distances and projection (game/actor/cActor_geometry.cpp) ----
  // m_box and m_localRect from the shape's faces and billboards (a billboard counts 30 units deep),
  // mirrored with ObjectFlags 2; nothing without a shape. A shape without either gives a box of no
  // size at the actor's position.
  void computeBounds();
  // sqrt of the summed squares (each >> 8) times 16: at most 1048560.
  static int32_t vectorLength(int32_t dx, int32_t dy, int32_t dz);
  int32_t distanceTo(cActor* other);
  // Screen point, depth and scale of the actor; true when it lies from 1 unit to the actor view distance
  // ahead of the camera. Rejected: m_depth holds the raw depth, the screen point is written (when the
  // depth is not 0) and the scale stays.
  bool project();
  // The same from 50 units to maxDepth (whole units); rejected, only m_depth is written (raw).
  bool projectWithin(int32_t maxDepth);

  // ---- distances and sensing (game/actor/cActor_sensing.cpp) ----
  // All through vectorLength: 24.8 results of at most 1048560. A missing actor or level object counts
  // as the origin.
  int32_t distanceToOffset(cActor* other, int32_t dx, int32_t dy, int32_t dz);
  int32_t distanceToPoint(int32_t x, int32_t y, int32_t z);
  // From the actor's anchor (position less its jitter offset) to the level object.
  int32_t distanceToLevelObject(int32_t levelIndex);
  static int32_t levelObjectDistance(int32_t a, int32_t b);
  // ((dx * dx) >> 8) + ((dy * dy) >> 8) in 64 bits, clamped to the int range: no height, no root.
  int32_t distanceSquaredXY(cActor* other);
  // Within 50 units of the player (false without one).
  bool isNearPlayer();
  // False exactly when the player in its main form hides in a zone, outside its three exposed
  // animations.
  static bool isPlayerVisible();
  // The first link of the current object to an active level object of kind 6; -1 none.
  int32_t findLinkOfKind6();
  // An enemy's sensing step: m_target, the aim point and m_aimState (returned).
  int32_t acquireTarget();

  // ---- ground and support (game/actor/cActor_ground.cpp) ----
  static constexpr int32_t NO_GROUND = -2560000;
  // The height of a ground object's top at (x, y), or NO_GROUND: a platform (type 10) one raw unit above
  // its live slot box over the footprint of m_box; a ramp (type 0 with a shape) rising from z1 at y1 to
  // z2 at y2 whatever x (a ramp of no depth answers z2); a strip (type 0 without a shape) over its
  // widening, shifting, rising span (a strip of no depth is no ground). Anything else, or no object:
  // NO_GROUND.
  static int32_t surfaceHeightAt(cActor* o, int32_t x, int32_t y);
  // The highest ground object under the actor whose top is at most stepHeight - 4 units above its feet
  // (both vertical speeds counted), searched within 2000 units nearer in the draw list; m_support
  // becomes it (null none). Its height, or NO_GROUND.
  int32_t findGroundBelow(int32_t stepHeight);
  // The same, and when that finds nothing, the ground objects farther ahead than its window too: a
  // long strip can reach back under the actor from beyond it. For a fall that must end on the ground.
  int32_t findGroundBelowReaching(int32_t stepHeight);
  // The same for a bare point (accepting tops up to z + step); records nothing.
  static int32_t highestGroundAt(int32_t x, int32_t y, int32_t z, int32_t step);
  // The player in form 24: takes the road strip ahead as its support when it has passed its own, and
  // holds m_x 100 units inside the strip's edges while it moves toward them.
  void keepWithinSupport(cActor* limitActor);
  // No object, or scenery.
  static bool isGroundObject(cActor* o);
  // Visible, moving ahead at 20 units or more, less than 50 units above other and over its footprint.
  bool isAboveObject(cActor* other);

  // ---- state predicates and small routines (game/actor/cActor_predicates.cpp) ----
  bool isState83();
  bool isState82();
  // The player's finishing moves.
  bool isState88To91();
  bool isStateTwo();
  bool isState1Or3();
  // None of the states the type-106 family must not leave for its hit state.
  bool isInterruptibleState();
  // Ramming one of these costs the flying player less health.
  bool isType106Family();
  // The player's special attack runs, in whichever form it is.
  bool isSpecialAttackState();
  // Scenery with level-object flag 0x40 on a level whose table entry is 8 (false while the table is
  // missing).
  static bool isLevelGatedObject(cActor* object);
  // The player's charge counter as a share of the full charge for its charge upgrade, in steps: 10
  // below 30 %, 25 below 60 %, 50 below 95 %, else 80 (cActor_gaugeLevel).
  void updateGaugeLevel();
  // Sorts entries lo..hi of both arrays together, ascending by key (equal keys in either order).
  static void sortIndexesByKey(ShortArray* indexes, IntArray* keys, int32_t lo, int32_t hi);
  // One step of about 20 pixels of the screen point toward (x, y) by the coarse distance; false, with
  // nothing moved, once the distance reads 0 (both differences 15 pixels or less).
  bool stepScreenPositionTowards(int32_t x, int32_t y);
  // Four lines from near the actor's screen point to above the player's: the large enemy's tethers.
  void paintTetherLines(javax_microedition_lcdui_Graphics* g);

  // ---- navigation over linked level objects (game/actor/cActor_navigation.cpp) ----
  // The current node has a link the walk may take next: active, not a child, of kind 4 or 10, and free
  // unless the walker's jitter lets walkers share nodes.
  bool hasFreeNeighbourNode();
  // One step of a graph walk at speed, facing one of directionCount directions: on reaching the target
  // node the walker occupies it, starts its script and picks a random eligible link with a new jitter
  // offset. 1 while walking, 0 without a target or a way on (the arrival then repeats each call).
  int32_t followLevelObjectLinks(int32_t speed, int32_t directionCount);
  // One step toward the point plus the jitter offset, probing the enemy boxes when collide is set (a
  // blocked step slides a quarter of the speed in depth or across); 1 while more than a step remains.
  // The step is taken in 64 bits.
  int32_t moveToPoint(int32_t x, int32_t y, int32_t z, int32_t speed, int32_t directionCount, bool collide);
  // The same without the jitter offset; a blocked enemy nearer the camera than the player passes when
  // the step brings it nearer the player, else it only sinks toward a lower target.
  int32_t moveToPointSliding(int32_t x, int32_t y, int32_t z, int32_t speed, int32_t directionCount, bool collide);
  // New roaming offsets around the player (m_prevX across, -450..450 units; m_prevY ahead, 250..1000
  // units; m_prevZ 0), widened in the direction whose first 20-unit step is free; shifted for the
  // player's flying forms.
  void pickRoamTarget();
  // The type-13 walker's frame: its speed ramp, leaving at an exit node, and the walk.
  void stepWalkerLink();
  // The type-102 walker's frame: the walk, leaving the world at an exit node, its walk animation.
  void updateLinkWalker();
  // Junction roads of the type-108 walker: its links whose first parameter is the kind, nearest the
  // player / nearest node `from` (ties keep the first); -1 none.
  int32_t nearestJunctionToPlayer(int32_t kind);
  int32_t nearestJunctionFrom(int32_t from, int32_t kind);
  // The exit to take at a junction node when travelling `travel` (200..203); the node itself when there
  // is no rule or no such link.
  int32_t chooseJunctionExit(int32_t node, int32_t travel);
  // Arrival at the target junction on walker event 2, 5 or 11: the road's end or the next exit.
  void arriveAtJunction(int32_t event);

  // ---- checkpoint snapshot (game/actor/cActor_snapshot.cpp) ----
  // Record (little-endian): type, level index, then the body that loadState reads.
  static constexpr int32_t SNAPSHOT_RECORD_MIN = 55;
  // Header, body, the target object's flags, a damage table and the player's values.
  static constexpr int32_t SNAPSHOT_RECORD_MAX = 55 + 2 + 12 + 12;
  // The types a checkpoint snapshot stores (the player is stored first, whatever its form).
  static bool isSavedType(int32_t type);
  static bool isPlayerType(int32_t type);
  // Writes this actor's record at offset (the buffer must hold SNAPSHOT_RECORD_MAX bytes from there);
  // its length, or 0 when it does not fit.
  int32_t saveState(ByteArray* buffer, int32_t offset);
  // Reads the record body after type and level index into the actor; the bytes read, or -1 (logged,
  // nothing applied) when the body does not fit in data or its damage-table byte is bad. A
  // player-type record makes the actor the player.
  static int32_t loadState(cActor* actor, ByteArray* data, int32_t offset);
  // After a record is read: the shape's box moved by the restored offset from the built position
  // (types 8, 12, 104), a minion's reach as spawnMinion gives it.
  void placeRestoredParts(int32_t dx, int32_t dy, int32_t dz);

  // Parameter i of the actor's level object; 0 past the parameters or without any.
  int32_t paramAt(int32_t i);
  // The value of upgrade row `row` at the player's level of it (cActor.cpp).
  static int32_t upgradeValue(int32_t row);

  // ---- the player's collision probes and movement (game/actor/cActor_probes.cpp, cActor_movement.cpp) ----
  // Each probe answers what (x, y, z) touches in cActor_probeResult (returned), leaving m_boxSlot at the
  // last slot recorded (-1 none), and carries out the reactions of contact: items are collected, traps
  // spring, the switch starts, blocks are pushed. It does so for trial positions as well.
  // The main form: level boxes by their flags, then every slot of an active owner.
  int32_t probeLevelCollision(int32_t x, int32_t y, int32_t z);
  // The flying form: level boxes against the actor's outline where it stands, slots 55 units up.
  int32_t probeCollisionsForm24(int32_t x, int32_t y, int32_t z);
  // The side-flying form: the same boxes; slots only block.
  int32_t probeBoxesSimple(int32_t x, int32_t y, int32_t z);
  // Clears the screen-edge bits; in camera mode 2 sets SCREEN_EDGE when screenX is at the left edge
  // moving left or at the right one moving right. Returns the word.
  static int32_t checkScreenEdge(int32_t screenX, int32_t dx);
  // The main form's move from (m_prevX, m_prevY) to its position: undoes the blocked axis, slides 15
  // units along a wall while a direction is held, rides the slot owner it stands in and keeps to the
  // screen in camera mode 2. Height is the ground code's.
  void moveWithCollision();

  // ---- the main form's frame (game/behaviour/cActor_playerUpdate.cpp) ----
  // Input, then the state machine or a scripted sub-mode (11 glide, 12 rise, 13 jump to m_targetObject,
  // which suspend input and collision until they arrive), then the move and hazard contact. The debug
  // camera stops it; the debug freeze leaves only the keys' free movement.
  static void updatePlayer(cActor* player);

  // The main form's state setter (game/behaviour/cActor_playerStates.cpp): the weapon row dropped, the
  // state's entry effects and animation, the state stored last.
  static void setPlayerState(cActor* player, int32_t state);

  // ---- the flying forms (game/behaviour/cActor_playerForm24.cpp, cActor_playerForm25.cpp) ----
  static void updatePlayerForm24(cActor* player);
  static void setStatePlayerForm24(cActor* player, int32_t state);
  static void updatePlayerForm25(cActor* player);
  static void setStatePlayerForm25(cActor* player, int32_t state);
  // What both flying forms do first in a frame: the shot request dropped, the animation and its effect
  // advanced, the position kept as the previous one; and last: the previous position again and the
  // frame rectangle.
  void beginFlyingFrame();
  void endFlyingFrame();
  // The beam of both flying forms: the charge's and the release's entry effects, and a frame of the
  // charge (true when the charge has run its time and the beam is to be released).
  void startBeamCharge();
  void releaseBeamCharge();
  bool stepBeamCharge();

  // ---- the main form's input (game/behaviour/cActor_playerInput.cpp) ----
  // Once per frame before the player's states: the keys as speeds, attacks, grabs, the charge and the
  // special attack; the player kept on the ground or sent to death; cActor_inputMask rebuilt last.
  void handlePlayerInput();
  // Moves by the speeds along cActor_inputMask and faces that way; in side view a single side key
  // first only turns the player.
  void applyPlayerMoveInput();
  // m_vy up by 3 units, capped at cGame_form24AltSpeedCap.
  void accelerateForward();

  // ---- the player's cover (game/behaviour/cActor_playerCover.cpp) ----
  // The main-form player stands in a hiding zone, outside its three exposed animations: cover takes
  // the hits meant for it.
  static bool isPlayerInMarkedZone();
  // The owner of the box slot the main-form player hides at (the cover object); null when it does not
  // hide or the slot has no owner.
  static cActor* getPlayerZoneActor();

  // ---- the per-type behaviours the actor pass runs (game/behaviour/, one file per family) ----
  // Items (cActor_items.cpp).
  void updateItem();
  // Pushable blocks and collapsing structures (cActor_blocks.cpp).
  void updateCarrier();
  void updateType12();
  // Liftable objects (cActor_liftables.cpp).
  // Lying (the lift candidate when just ahead of the player), thrown, landed, sliding, bursting, gone.
  void updateLiftable();
  // 1 landed: slides on at four fifths of the player's speed; 2 impact: a blast, and 300 to its target
  // and to every targetable actor within 250 units. Other states are only stored.
  void setStateLiftable(int32_t state);
  // One frame's hit on every targetable actor within 250 units on the ground: 300 for the foot enemies,
  // 30 for the rest, 900 on type 116 from a type-160 object.
  void damageAround();
  // Hazards, moving platforms and scripted extras (cActor_hazards.cpp).
  void updateType9();
  void updateType10();
  void updateType13();
  // A first-kind hazard (its construction, the level script's re-arm) unarmed again: it arms after p1
  // frames when p2 and p3 are set, when the script says so when only p2 is, else at once through
  // `armNowState` (3 arms on its next frame, 5 at once).
  void startHazardArming(int32_t armNowState);
  // Armed: a beam grows back to its full reach, then each solid block or platform in its way cuts it
  // short (the last one found wins). Nothing without a slot of its own.
  void reachToObstacle();
  // The common enemies (cActor_commonEnemies.cpp).
  // Their frame: the walk step, sensing, the state's step, then the damped push, the box slot, a destroy
  // request and the two grab statics.
  void updateType106Group();
  // Enters a state (0..29; others as the default row) with its animation, timer and entry effects.
  void setStateType106Group(int32_t state);
  // The walk over the linked level objects, run first in every frame: riding the carrier, and on
  // reaching the target node the state its flags call for, then a link step.
  void walkLinksType106Group();
  // The walking fire (every 8th tick of the timer), the aimed fire and the fire from cover (the first
  // tick of the last frame of the fire animation); each only with a target.
  void fireType106GroupA();
  void fireType106GroupB();
  void fireType106GroupC();
  // What the player can seize, for an enemy at distance d from the player (INT_MAX when not measured this
  // frame). The grab candidate (cActor_grabCandidate) is the nearest enemy deeper than the player and
  // less than 30 units away; an enemy that no longer qualifies gives the place up.
  void updateGrabCandidate(int32_t d);
  // The line-up: an enemy 30 to 200 units deeper than the player and within 15 units of it across and
  // in height counts m_grabCount up and holds cActor_grabbedEnemy, unless another enemy nearer the
  // player holds it; during a finishing move (states 25..28) it holds it with the count at 0. Any
  // other case resets the count and gives the place up.
  void updateLineUp(int32_t d);
  // Clears cActor_grabCandidate and cActor_grabbedEnemy where they hold this enemy.
  void giveUpGrabStatics();
  // The states the player's grab leads to, alike for every seizable enemy, each left through the type's
  // state setter `enter`: 8 (thrown: flies off from frame 9 on, then vanishes with a blast), 13
  // (vanishing: leaves the world when its timer runs down), 25..28 (finishing moves: the damage at the
  // end of 25, 26 and 28, then standing). False, with nothing done, in any other state.
  bool stepSeizedEnemy(void (cActor::*enter)(int32_t));
  // The large enemy, its minions and its thrown part (cActor_largeEnemy.cpp).
  void updateType118();
  // The boss's state setter: a new animation starts at its first frame; states above 29 are only stored.
  static void setStateType118(cActor* actor, int32_t state);
  // Its two decisions, each entering the state it picks: after a side step or a dodge / after a recovery.
  void chooseAttackType118();
  void choosePhaseType118();
  // A child of `type` at the point in state 0, this actor its m_target and it this actor's m_part (null
  // when none could be made), listed.
  void spawnPart(int32_t x, int32_t y, int32_t z, int32_t type);
  // The player damaged by this actor, then put in `playerState` by the main form's setter unless in it.
  void hitPlayer(int32_t amount, int32_t playerState);
  void updateMinion();
  // A minion's two attacks: the strike that knocks the player back (its summon slot stays taken), and
  // the catch of an airborne player (the slot is freed).
  void minionStrikePlayer();
  void minionCatchAirbornePlayer();
  void updateType161();
  // The two-part enemy (cActor_twoPartEnemy.cpp).
  void updateType119();
  // The next attack by the player's column of the grid: a limb's slam (its pool refilled) or an area
  // attack (its strike count reset).
  void updatePartPools();
  // The cell (row * 5 + column) of the boss's grid holding the point / the player; -1 outside the grid,
  // without a player, and while the grid has no size.
  static int32_t getAreaCell(int32_t x, int32_t y);
  static int32_t getPlayerAreaCell();
  // The walking gunner (cActor_gunner.cpp).
  void updateType105();
  // The junction walker (cActor_junctionWalker.cpp).
  void updateType108();
  // One step at speed toward the target junction plus the jitter offset: 1 when it moved; 0 without a
  // target, within a step of it, at a speed below 1, or when the step met a block (crushed instead).
  int32_t stepTowardTargetObject(int32_t speed);
  // Crushes the first block whose box slot holds the point (slots of other actors only, owners of type
  // 8): it explodes and leaves the world, and the walker has one block fewer to crush. 1 when one was.
  int32_t explodeBoxesAt(int32_t x, int32_t y, int32_t z);
  // The fast vehicle (cActor_fastVehicle.cpp). The state setter gives a state its animation and entry
  // effects; the sub-mode setter stores the mode, and mode 10 starts the vehicle racing.
  void updateType112();
  void setStateType112(int32_t state);
  void setSubModeType112(int32_t mode);
  // Link walkers, artillery and the driving vehicle (cActor_linkWalkers.cpp).
  void updateType102();
  void updateType104();
  void updateType109();
  void updateType151();
  // Holders and riders (cActor_holders.cpp).
  // The walking holder's frame: sensing, its death's blast, the walk and the attack cycle, its box slot.
  void updateType127();
  // A rider's frame: sensing, its death, the fire cycle its holder's state calls for, riding the holder.
  void updateType111();
  // Enters a state with its animation and the orders to the riders; entering 8 (destroyed) or 9 (left
  // the level) destroys the riders first and stores the state last.
  void setStateType127(int32_t state);
  // The holder's walk step: at an exit node it leaves the world, at a flag-32 node a walking holder halts
  // or lets its riders fire on the move (and steps twice in that frame); then a link step.
  void walkLinksType127();
  // A rider's state with the animation and timer its holder's state gives it; state 3 drops its pickups,
  // turns a walking holder to its attack cycle and takes the rider out of the world. A standing holder's
  // rider keeps its state (but for state 3).
  void setStateType111(int32_t state);
  // The holder's order to each rider built from a linked child object (0 idle, 1 fire, 2 destroyed,
  // 3 walking; other orders do nothing). The second serves the standing holder's re-arm.
  void setRiderStates(int32_t order);
  void setRiderStatesAlt(int32_t order);
  // The same order to this rider alone.
  void setRiderOrder(int32_t order);
  // The hit-and-run enemy (cActor_hitAndRun.cpp).
  // Its frame: the arrival step, sensing and the ground, the state's step, then the damped push, the
  // box slot and the two grab statics.
  void updateType124();
  // Enters a state with its animation (a new one restarts, the same one runs on), timer and entry
  // effects: 10 dies, 12 and 13 give up the grab statics, 14 starts a chase and marks the nodes.
  void setStateType124(int32_t state);
  // Run first in every frame: flag 0x200 while the target node is protected; on reaching the target
  // node the state its flags call for, then a link step.
  void walkLinksType124();
  // Gun emplacements (cActor_emplacements.cpp). The setters give states 0..4 their animation and timer
  // (3: the wreck, with its pickups and ledge slot) and store any state.
  void updateType116();
  void updateType117();
  void setStateType116(int32_t state);
  void setStateType117(int32_t state);
  // Linked segment clusters (cActor_segments.cpp).
  void updateType128();
  // The cluster's walk, first in its frame: the scripted speed ramp's step, removal at an exit node,
  // then a step along the links.
  void walkLinksType128();

  // ---- the common step and the actor scripts (game/behaviour/cActor_common.cpp) ----
  // After the type's behaviour, every frame an actor of the main list acts: the health drain a level
  // script started, then the actor's script up to its first wait or its end.
  void updateCommon();
  // The wait of actor-script instructions 11 and 34, at the head of a behaviour's frame: in the timed
  // animation wait (sub-mode 10) each run of the animation counts the timer down and the last lets the
  // script go on; any sub-mode ends with the script. True while a sub-mode holds the actor, which is
  // then all its behaviour does this frame.
  bool holdForScript();
  // A script runs at most this many instructions in one common step (a script that restarts itself
  // through a level script would run for ever); the rest waits for the next frame.
  static constexpr int32_t SCRIPT_STEP_LIMIT = 1024;
  // The tail of the walking enemies' frame: m_vx and m_vy each lose a quarter ((v * 64) >> 8); m_vx
  // below 4 (every negative value included) becomes 0, and m_vy too when `floorBoth`; then the actor
  // moves by them.
  void applyDampedPush(bool floorBoth);
  // Steps the effect attached to the actor (a hit spark) and lets it go once it has finished.
  void updateAttachedEffect();


  // ---- box slots, level lists and lookups (game/actor/cActor_slots.cpp) ----
  static constexpr int32_t BOX_SLOTS = 800;
  // The lowest free slot below the count, else the slot at the count (which then grows), given a
  // fresh zeroed box and this actor as its owner; -1 (logged) when every slot is taken. The caller
  // stores it in m_boxSlot.
  int32_t allocBoxSlot();
  // Frees the slot (nothing for a negative one) and trims free slots off the top of the count.
  static void releaseBoxSlot(int32_t slot);
  // Frees m_boxSlot when this actor owns it; a slot handed on to another actor stays theirs.
  void releaseOwnBoxSlot();
  // The slot's box becomes the array itself (the box then follows m_box) / its six values. Nothing
  // without a slot of this actor's own.
  void setBoxSlotBox(IntArray* box);
  void setBoxSlotExtents(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
  // Appends a level object to the trigger-zone list / the active level boxes: the position in it,
  // or -1 when the list is full or missing.
  static int32_t addTriggerZone(int32_t levelIndex);
  static int32_t addActiveLevelBox(int32_t levelIndex);
  // After a level reset: each block learns which of its linked child blocks were built; a block with
  // children takes their number (those that can be hit) as its health unless it can be hit itself.
  static void linkCarrierChildren();
  // The draw-list position (the list ascends in m_y) where depth y lies; never past the last entry.
  static int32_t findDrawListIndexByDepth(int32_t y);
  // The walking enemies' probes of a point: m_flags with PROBE_BLOCKED (and the level box's
  // PROBE_BOX_32 / PROBE_BOX_64) set when a level box or another actor's slot holds it. The second
  // lets blocks and beam hazards through and marks IN_BEAM instead; slots are taken in index order, so
  // a later block clears what an earlier slot set.
  int32_t probeActorBoxes(int32_t x, int32_t y, int32_t z);
  int32_t probeActorRect(int32_t x, int32_t y, int32_t z);
  // Inside the box {x1, y1, z1, x2, y2, z2}, bounds included; a flat box (z1 == z2) holds every height.
  static bool pointInBox(int32_t x, int32_t y, int32_t z, IntArray* box);

  // ---- box tests (game/actor/cActor_collision.cpp) ----
  // Every bound is inclusive; rectangles are {x1, y1, x2, y2}, boxes {x1, y1, z1, x2, y2, z2}, and a
  // flat box (z1 == z2) has no height limit. A missing or short array holds nothing. None allocates.
  static bool rectsOverlap(IntArray* a, IntArray* b);
  static bool pointInRect(int32_t x, int32_t y, IntArray* r);
  static bool pointInBoxXY(int32_t x, int32_t y, IntArray* b);
  static bool pointInBoxCoords(int32_t x, int32_t y, int32_t z, int32_t x1, int32_t y1, int32_t z1, int32_t x2,
                               int32_t y2, int32_t z2);
  // Only the array box's flatness counts: the six values always have a height.
  static bool boxesOverlap(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, IntArray* b);
  // The segment sampled at steps of the box's depth over the segment's depth travel (512/256 of it
  // without depth travel, so only the start), after a bounding-box test.
  static bool segmentHitsBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, IntArray* b);
  // |v|, wrapping for the lowest value as int arithmetic does.
  static int32_t abs(int32_t v);
  static IntArray* emptyRect();
  // Screen rectangles in pixels around the actor (a new array each): its outline widened by
  // margin * 10 / 7 units on each side and 2 pixels; a square of halfSize units around its screen point.
  IntArray* screenRect(int32_t margin);
  IntArray* screenSquare(int32_t halfSize);

  // ---- animation (game/actor/cActor_animation.cpp) ----
  // A different animation starts at its first frame; the same one goes on.
  void setAnimation(int32_t animation);
  // One tick of the animation over cActor_sprites / the shared sprites; a negative frame time holds it,
  // a frame of duration 0 stays, the last frame wraps to the first.
  void updateAnimation();
  void updateSharedAnimation();
  // On the last frame with its last tick (or a frame of duration 0) due; also without a sprite, and for
  // an animation the sprite does not have.
  bool isAnimationFinished();
  bool isSharedAnimationFinished();
  // An effect's step: it follows m_target, animates and counts m_effectTime down; true once both have
  // run out (an effect without a target then leaves the secondary list).
  bool updateEffect();
  // m_localRect = the rectangle of what the actor shows at (0, 0): the animation frame, or while held
  // the module m_animation, else the frame m_frame. Unchanged without a sprite.
  IntArray* computeFrameRect();
  // A one-shot effect: animates, and leaves the secondary list when its animation ends.
  void updateOneShot();

  // ---- painters (game/actor/cActor_paint*.cpp; the strip in game/world/cGame_strips.cpp) ----
  // The world painter picks one by actor type; each paints the actor when it is in view, drawing through
  // ActorDraw, and tells the test seam it was called.
  using Graphics = javax_microedition_lcdui_Graphics;
  static void paintItem(cActor* a, Graphics* g);
  static void paintType8(cActor* a, Graphics* g);
  static void paintType9(cActor* a, Graphics* g);
  static void paintType11(cActor* a, Graphics* g);
  static void paintType12(cActor* a, Graphics* g);
  static void paintType13(cActor* a, Graphics* g);
  static void paintType14(cActor* a, Graphics* g);
  static void paintPlayerScaled(cActor* a, Graphics* g);
  static void paintPlayerForm24(cActor* a, Graphics* g);
  static void paintProjectile(cActor* a, Graphics* g);
  static void paintEffect(cActor* a, Graphics* g);
  // The actor's animation frame at its projected place and scale (sprite 2 at double scale); m_visible
  // is the projection's answer. Draws on the frame's Graphics.
  static void paintFrame(cActor* a, Graphics* g);
  static void paintProjectedQuads(cActor* a, Graphics* g);
  static void paintProjectedLines(cActor* a, Graphics* g);
  static void paintPolyline(cActor* a, Graphics* g);
  static void paintStreaks(cActor* a, Graphics* g);
  static void paintType102(cActor* a, Graphics* g);
  static void paintType105(cActor* a, Graphics* g);
  static void paintType106Group(cActor* a, Graphics* g);
  static void paintType108(cActor* a, Graphics* g);
  static void paintType109(cActor* a, Graphics* g);
  static void paintType111(cActor* a, Graphics* g);
  static void paintType112(cActor* a, Graphics* g);
  static void paintType113(cActor* a, Graphics* g);
  static void paintType116(cActor* a, Graphics* g);
  static void paintType117(cActor* a, Graphics* g);
  static void paintType118(cActor* a, Graphics* g);
  static void paintType119(cActor* a, Graphics* g);
  static void paintType124(cActor* a, Graphics* g);
  static void paintType127(cActor* a, Graphics* g);
  static void paintType128(cActor* a, Graphics* g);
  static void paintType151(cActor* a, Graphics* g);
  static void paintLiftable(cActor* a, Graphics* g);
  static void paintType161(cActor* a, Graphics* g);
  // Shape `shape` (a geometry set of the level) at the actor's position, its textures in `palette`;
  // nothing for a negative shape.
  static void paintProjectedModel(cActor* a, Graphics* g, int32_t shape, int32_t palette);
  // The type-119 enemy's two area attacks at the strike point: the beam fans with the impact frame, and
  // the sweep (idle then active animation).
  void paintStrikeBeams(Graphics* g);
  void paintStrikeBlast(Graphics* g);
  // The state effects of the minions and the large enemy: a minion's arrival and hover overlays (sprite
  // 47), the large enemy's columns of effect frames (states 7 and 15) and its afterimage trail.
  void paintMinionArrival();
  void paintMinionHover();
  void paintBossColumns();
  void paintBossTrail();
  // Debug overlay (cGame_debugCollisionMode 1): a green cross at the screen point and the wireframe of
  // box slot `slot` in `colour`.
  void paintDebugCollision(Graphics* g, int32_t slot, int32_t colour);
  // Debug outlines of a shape record (mode 2) labelled by its index: a flat triangle, blinking in two
  // sets, and a wall with its corners named.
  static void paintDebugTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                 int32_t index);
  static void paintDebugQuad(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                             int32_t x4, int32_t y4, int32_t index);
  // The aiming cursor and the lock-on markers.
  static void paintTargetCursor(cActor* a, Graphics* g);
  // The player's overlay pieces: for each module of its frame that has a replacement, the replacement
  // frame of sprite 7 (or 70) in the module's place; scale 256 paints unscaled on the frame Graphics.
  void paintFrameWithOverlayModules(int32_t scale, bool alternate);
  // The player's shield over its body (shield counter 1..3), or the next frame of a forming shield.
  void paintPlayerEffectOverlay();
  // The replacement frame of a module of the player's sprite, -1 none: the normal pass (sprite 7) and
  // the alternate pass (frames 0..2 from sprite 70).
  static int32_t mapOverlayModule(int32_t module);
  static int32_t mapOverlayModuleAlt(int32_t module);
  // A prop's tiled ground strip; only mode 1 draws. Paints on the frame Graphics.
  void paintProjectedStrip(int32_t mode);
  // True when the actor stands on nothing, or on an object whose level-object flags lack 0x80.
  bool hasOpenSupport();
  static constexpr int32_t SUPPORT_COVERED = 0x80;
  // Test seam: every painter call, in order, with the part list and flag of a model (else 0, 0).
  static inline void (*s_testPainterRecorder)(const char* painter, cActor* a, int32_t partList,
                                              int32_t flag) = nullptr;

  // ---- what the level script, the events and the trigger zones use (game/world/cGame_actorCalls.cpp,
  //      cGame_events.cpp) ----
  static constexpr int32_t MAX_TRIGGER_ZONES = 300;
  static constexpr int32_t FOUND_ACTORS = 20;
  // The last actor of the main list made from the level object (a type-127 actor in animation 21 is
  // passed over); null when none.
  static cActor* findActorByLevelIndex(int32_t levelIndex);
  // The same over the draw list, which also holds the props.
  static cActor* findDrawnActorByLevelIndex(int32_t levelIndex);
  // A new Object[20]: up to 20 actors of the main list made from the level object, taken from its end.
  static ObjectArray* findActorsByLevelIndex(int32_t levelIndex);
  // The player states in which it is off the ground.
  static bool isOffGroundState(cActor* actor);
  // Ends the running event: camera back to the player, cast and step flags cleared, no event.
  static void endScriptedEvent();
  // Starts event e (replacing a running one); see cGame_events.cpp.
  static void beginScriptedEvent(int32_t eventId, bool skippable);
  // The damage table, made (and kept reachable) on first use; null when it cannot be made.
  static ShortArray* damageTableOf(cActor* actor);

  // Level-script opcode 7: modes 0-2, 7, 8 give state 0 and modes 3-6 state 1; in state 0 the actor
  // stands 100 units above the level object, in state 1 the value is stored (cActor_placementValue).
  static void applyScriptPlacement(cActor* actor, int32_t levelObject, int32_t value, int32_t mode);

  // The play mode the script or an event sets (game/behaviour/cActor_playModes.cpp).
  static void setPlayMode(cActor* player, int32_t mode);

  // ---- spawners and item states (game/actor/cActor_spawners.cpp) ----
  // Positions 24.8; sizes and scales 256 = 1.0. A new actor that a full list refuses is dropped.
  // This effect actor shows the sprite's animation: without a parent at (x, y, z) in the secondary
  // list, else at the parent's place as its m_effect, stepped and painted by the parent.
  void attachTo(cActor* parent, int32_t spriteId, int32_t animation, int32_t x, int32_t y, int32_t z);
  // A one-shot effect (type 61) in the secondary list.
  static void spawnEffect(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t spriteId, int32_t animation);
  // Explosion sound and effect; with damage and radius, hurts the actors the mask selects (1: those
  // with TARGETABLE, 2: the player) that stand less than radius away in x and y; shakes the camera
  // when asked and the point is in view.
  static void spawnExplosion(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake,
                             int32_t damage, int32_t radius, int32_t mask);
  // An item of sprite 29 on the ground under the point (its height kept over no ground): only when
  // this actor carries a bonus / always, its box standing on the ground.
  void spawnBonusItem(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation);
  void spawnBonusItemOnGround(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation);
  // A dying enemy's pickups: count of them flying out evenly, or one that waits; on a scored level a
  // point of the level's score instead.
  static void dropPickups(int32_t x, int32_t y, int32_t z, int32_t count);
  // The large enemy's minion for summon slot `slot`, flying to the target; spawnMinions fills every
  // free slot.
  void spawnMinion(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ, int32_t slot);
  void spawnMinions();
  // A minion's sense range (100 units) and its size, sprite 47's first frame scaled to that range
  // (1:1 without the frame).
  void setMinionReach();
  // The item's state setter: enters state `kind` with its effect on the player, the gauge, the
  // counters or the item's animation; kind 27 takes the item out of the world.
  void collectItem(int32_t kind);

  // ---- projectiles (game/behaviour/cActor_projectiles.cpp) ----
  // Every shot is a type-60 actor of the secondary list; its kind (m_projectileKind) decides speed, look,
  // flight and arrival. Positions 24.8. A new projectile that a full list refuses is returned all the
  // same, never flown nor drawn.
  static cActor* spawnProjectile(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ,
                                 cActor* target, int32_t kind, int32_t damage, int32_t arg, bool flag);
  // The new projectile's course: kind set-up, the advance of the straight shots, flight frames (at least
  // 1), the lead on a flying player and the start velocity. arg is the hit chance out of 256.
  void setupProjectile(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ,
                       cActor* target, int32_t kind, int32_t damage, int32_t arg, bool flag);
  // One frame of flight; on arrival the kind's hit, blast or spark, and the projectile leaves the list.
  void updateProjectile();
  // An explosion's sound, effect and (with shake) view shake that hurts nothing.
  static void spawnBlast(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake);

  // ---- the player's weapons (game/behaviour/cActor_weapons.cpp) ----
  // Called on the player. Shots take the kind of the weapon entry in use (cGame_weaponIndex) and the hit
  // chance (64 - charge) * 4, aim at the locked target or else the target cursor, and mark
  // cActor_weaponFired; the regular shots leave from a muzzle on the player's current frame.
  // One frame of regular fire of the main form, the flying form and the side-flying form: the charge
  // steps, the firing animation is chosen and a shot leaves when the cadence allows.
  void fireWeaponForm20();
  void fireWeaponForm24();
  void fireWeaponForm25();
  // One frame of the aimed shot (the alternate player: one projectile of its volley); true when over.
  bool fireWeaponAimed();
  // The special volley: a projectile per locked target while the gauge lasts, else one at the cursor.
  void fireWeaponSimple();
  // Where a shot at `target` goes (24.8): the target cursor's screen point taken back into the world
  // at its depth (the camera's x and z without a focal length), an actor's visual centre.
  static void getAimPoint(cActor* target, int32_t& x, int32_t& y, int32_t& z);

  // ---- damage (game/actor/cActor_damage.cpp) ----
  // The one road of every hit: the type's guards, sound and spark, the bosses' phases, the player's
  // shield, scaling and reactions, the threshold script and the aimed shot's blast, then the health
  // (not below 0). A null source passes every test on the source.
  static void takeDamage(cActor* actor, int32_t amount, cActor* source);

  // ---- small queries and routines (game/actor/cActor_queries.cpp) ----
  // By type: the player and type 112 through their own setters, the types that keep a sub-mode store
  // it, the others ignore it.
  static void setSubMode(cActor* actor, int32_t mode);
  // The player's sub-mode setter (game/behaviour/cActor_playerStates.cpp): modes 1, 12 and 13 start
  // their scripted moves, the others are only stored.
  void setPlayerSubMode(int32_t mode);
  // From the position to the visual centre (24.8): across, and up.
  int32_t getCentreOffsetX();
  int32_t getCentreHeight();
  // m_facing = the nearest of `directions` equal sectors to (dx, dy), sector 0 centred on angle 0.
  void setFacingToward(int32_t dx, int32_t dy, int32_t directions);
  // The two-part enemy may be locked on and hurt: by its state and the player's cell of its grid.
  bool isLockOnCandidate();
  // The HUD lights the action button: a liftable object just ahead of the player, or an enemy to grab.
  static bool canPlayerAct(cActor* player);
  // Life timers of the short-lived secondary actors (types 67, 68, 69).
  void decrementLifeAndExpire();
  void followPlayerForLife();
  void decrementTimerAndExpire();
  // Past the running actor script's current instruction; true when none runs or it has ended.
  bool stepScript();
  // The main-list actor of entry n of the lock-on list; null outside the list or for an emptied slot.
  static cActor* getLockOnTarget(int32_t n);

  // ---- lock-on list and target cursor (game/behaviour/cActor_lockOn.cpp) ----
  // Rebuilds the lock-on list from the candidates, nearest first, moving the choice after its actor;
  // true when the choice was lost (or the rebuild forced). Called on the cursor.
  bool refreshTargetList(bool rebuild, bool keepForward);
  // The cursor's frame: idle ahead of the player, sliding onto the choice, or locked on it.
  static void updateTargetCursor(cActor* cursor);

  // ---- state setters (game/actor/cActor_states.cpp) ----
  // Each stores the state after its entry actions.
  void setObjectState(int32_t state);
  void setNodeState(int32_t state);
  void setWalkerState(int32_t state);
  void setTargetCursorState(int32_t state);
  // The player's side view (level script): its side and the camera's offset; nothing when unchanged.
  static void setPlayerViewMode(bool on);
  // The two-part enemy's part pools back to full.
  static void resetPartCounters();

  // ---- the main form's states (game/behaviour/cActor_playerStates.cpp; setPlayerState above) ----
  // The main form's walking and airborne animation by facing; in depth moves (state 1) facing the
  // viewer turns it back (state 41). A frame past the chosen animation's end starts it again.
  void choosePlayerMoveAnimation();

 private:
  // ---- construction (game/actor/cActor_construction.cpp) ----
  void initFromLevelObject(int32_t levelIndex);
  void initType();
  void takeSlot();
  void takeSlotSharingBox();
  // A slot whose box spans the given whole units around the position.
  void takeSlotAround(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
  static cActor* newBonusItem(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation, bool onGround);
  // A spark at the hit (damage): a new one for blocks, else only while the actor has none.
  void makeSpark(cActor* source, bool always);
  void initSceneryBox();
  void initPlayer();
  void initPlayerHealth();
  void initItem();
  void initBlock();
  void initHazard();
  void initBeamHazard();
  void initSinkingStructure();
  void initModelVehicle();
  void startEnemy(int32_t animation, bool lurks);
  void initAmbusher();
  void initMinion();
  void initLargeEnemy();
  void measureLargeEnemy();
  // The nearest scenery actor at or beyond the actor's depth, less than 1000 units across: its floor.
  cActor* findFloor();
  void buildChildren(int32_t sprite, int32_t health);
  void initCluster();
  void attachClusterLinks(int32_t object);
  // Row i of every level-object table exists.
  static bool hasLevelObject(int32_t i);
  // m_boxSlot when it is a slot of the table that this actor owns, else -1.
  int32_t ownBoxSlot();
  void changeSlotFlags(int32_t set, int32_t clear);
  int32_t probeSlots(int32_t x, int32_t y, int32_t z, bool letThrough);
  void faceTargetObject(int32_t directions);
  void updateAnimationIn(ObjectArray* sprites);
  bool isAnimationFinishedIn(ObjectArray* sprites);
};
