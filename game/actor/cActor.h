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

  // ---- fields the level-sprite marking reads (stand-ins until the actor record) ----
  // The second sprite id (-1 none), the shape's geometry set (-1 none) and the level object's
  // parameters.
  int16_t m_savedSpriteId = 0;
  int32_t m_shape = 0;
  ShortArray* m_params = nullptr;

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
};
