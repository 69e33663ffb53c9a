// cActor (class 128): every entity of the world.
//
// Until the actor core lands this holds what the level loader, the level reset and the playing tick
// need: the fields construction sets from its arguments, the saved-type test and reload of the
// checkpoint snapshot, and recording stand-ins of construction, the box slots and the player's updates
// (cGame::stubCalls() lists their calls in order).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class ObjectArray;
class ShortArray;

class cActor : public Object {
 public:
  // ---- fields the camera, the depth order and the effects read (stand-ins until the actor core) ----
  int32_t m_type = 0;
  // Position (24.8): x across, y depth, z height.
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_z = 0;
  // Forward speed per tick (24.8).
  int32_t m_vy = 0;
  int32_t m_state = 0;
  int32_t m_subMode = 0;
  // What the level loader sets up (cActor::init).
  int16_t m_spriteId = 0;
  int32_t m_jitterWidth = 0;
  int32_t m_sizeFactor = 0;

  // ---- checkpoint snapshot (game/actor/cActor_snapshot.cpp) ----
  // The fields the snapshot driver reads besides type and state; the rest of the record comes with
  // the actor core.
  int32_t m_levelIndex = 0;

  static constexpr int32_t SNAPSHOT_RECORD_MIN = 55;
  // Header, body, the target object's flags, a damage table and the player's values.
  static constexpr int32_t SNAPSHOT_RECORD_MAX = 55 + 2 + 12 + 12;
  // The types a checkpoint snapshot stores (the player is stored first, whatever its form).
  static bool isSavedType(int32_t type);
  static bool isPlayerType(int32_t type);
  // Writes this actor's record at offset (the buffer must hold SNAPSHOT_RECORD_MAX bytes from there);
  // its length. Until the actor core lands only type, level index and state carry data.
  int32_t saveState(ByteArray* buffer, int32_t offset);

  // ---- what the actor lists and the playing tick use (stand-ins until the actor core) ----
  // The level object the actor stands at (-1 none), its box slot (-1 none), health, its maximum and
  // side.
  int32_t m_currentObject = 0;
  int32_t m_boxSlot = 0;
  int32_t m_health = 0;
  int32_t m_maxHealth = 0;
  int32_t m_side = 0;
  // Reads the record body after type and level index as saveState wrote it; the bytes read, or -1
  // when the body does not fit in data. A player-type record makes the actor the player.
  static int32_t loadState(cActor* actor, ByteArray* data, int32_t offset);
  static void releaseBoxSlot(int32_t slot);
  static void updatePlayer(cActor* player);
  static void updatePlayerForm24(cActor* player);
  static void updatePlayerForm25(cActor* player);
  static void updateTargetCursor(cActor* cursor);
  static void setPlayerState(cActor* player, int32_t state);

  void initFields();
  // Construction for a type, tied to level object levelIndex (-1 none); jitterWidth in whole units.
  void init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth);
  static void staticInit();

  // Appends a level object to the trigger-zone list / the active level boxes: the position in it,
  // or -1 when the list is full or missing.
  static int32_t addTriggerZone(int32_t levelIndex);
  static int32_t addActiveLevelBox(int32_t levelIndex);
  static void linkCarrierChildren();

  // ---- what the level script, the events and the trigger zones use (game/world/cGame_actorCalls.cpp,
  //      cGame_events.cpp) ----
  // Fields of the actor record these read and write (positions and speeds 24.8).
  int32_t m_flags = 0;
  int16_t m_animation = 0;
  int16_t m_frame = 0;
  int16_t m_frameTime = 0;
  int32_t m_jitterZ = 0;
  int32_t m_speed = 0;
  // A speed ramp: the step added per frame and the frames it still runs.
  int32_t m_step = 0;
  int32_t m_stepCount = 0;
  // Half size y of the level object; the scripted jump's arc height.
  int32_t m_halfDepth = 0;
  int32_t m_objectFlags = 0;
  ShortArray* m_params = nullptr;
  int8_t m_active = 0;
  int32_t m_timer = 0;
  int32_t m_timer2 = 0;
  // The hit flash countdown.
  int32_t m_counter = 0;
  int32_t m_targetObject = 0;
  // {health target, its step, drain, drain ticks, drain ticks total, value}: made on first use.
  ShortArray* m_damageTable = nullptr;
  int32_t m_script = 0;
  int32_t m_scriptPos = 0;
  int8_t m_scriptWait = 0;
  cActor* m_support = nullptr;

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

  // Recording stand-ins (cGame::stubCalls()) of the actor calls the script makes; the answers of the
  // two queries are the test seams below.
  static void spawnBlast(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake);
  static void spawnExplosion(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake,
                             int32_t damage, int32_t radius, int32_t mask);
  static void applyScriptPlacement(cActor* actor, int32_t levelObject, int32_t value, int32_t mode);
  static void setPlayMode(cActor* player, int32_t mode);
  static void setSubMode(cActor* actor, int32_t mode);
  static void setPlayerViewMode(bool on);
  static int32_t distanceToLevelObject(cActor* actor, int32_t levelIndex);
  static bool canPlayerAct(cActor* player);
  static void takeDamage(cActor* actor, int32_t amount, cActor* source);
  static inline int32_t s_testDistance = 0;
  static inline bool s_testCanAct = false;
};
