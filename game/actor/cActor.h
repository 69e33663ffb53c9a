// cActor (class 128): every entity of the world. Empty until the actor core lands.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;

class cActor : public Object {
 public:
  // ---- checkpoint snapshot (game/actor/cActor_snapshot.cpp) ----
  // The fields the snapshot driver reads; the rest of the record comes with the actor core.
  int32_t m_type = 0;
  int32_t m_state = 0;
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

  void initFields();
  void init();
  static void staticInit();
};
