// cActor (class 128): every entity of the world. Empty until the actor core lands.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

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

  void initFields();
  void init();
  static void staticInit();
};
