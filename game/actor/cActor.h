// cActor (class 128): every entity of the world.
//
// Until the actor core lands this holds what the level loader and the level reset need: the fields
// construction sets from its arguments, the saved-type test of the checkpoint snapshot, and recording
// stand-ins of construction and the level lists (cGame::stubCalls() lists their calls in order).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class cActor : public Object {
 public:
  int16_t m_spriteId = 0;
  int32_t m_type = 0;
  int32_t m_state = 0;
  int32_t m_levelIndex = 0;
  int32_t m_jitterWidth = 0;
  int32_t m_sizeFactor = 0;
  int32_t m_subMode = 0;

  void initFields();
  // Construction for a type, tied to level object levelIndex (-1 none); jitterWidth in whole units.
  void init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth);
  static void staticInit();

  // Whether a checkpoint snapshot holds actors of this type (the others come back from the level).
  static bool isSavedType(int32_t type);
  // Appends a level object to the trigger-zone list / the active level boxes: the position in it,
  // or -1 when the list is full or missing.
  static int32_t addTriggerZone(int32_t levelIndex);
  static int32_t addActiveLevelBox(int32_t levelIndex);
  static void linkCarrierChildren();
};
