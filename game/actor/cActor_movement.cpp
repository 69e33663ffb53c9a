// cActor: the main player form's move against the level. The caller has moved the player by its
// velocity and left the position before the move in m_prevX, m_prevY; z is the ground code's.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace {

constexpr int32_t SLIDE_STEP = 15 * 256;
constexpr int32_t HELD_UP_DOWN = 1 | 2;
constexpr int32_t HELD_LEFT_RIGHT = 4 | 8;

bool blocked(cActor* a, int32_t x, int32_t y, int32_t z) {
  return a->probeLevelCollision(x, y, z) & ProbeResult::BLOCKED;
}

}  // namespace

void cActor::moveWithCollision() {
  cActor* self = this;
  const int32_t x = self->m_x, y = self->m_y, z = self->m_z;
  const int32_t px = self->m_prevX, py = self->m_prevY;
  const int32_t r = self->probeLevelCollision(x, y, z);
  if (r & ProbeResult::BLOCKED) {
    if (!blocked(self, px, y, z)) {
      self->m_x = px;
      self->m_vx = 0;
      // Pushing sideways into a wall slides along it in depth, unless a boss fight holds the depth.
      GameStatics& s = gameStatics();
      if (y == py && !(s.cActor_probeResult & ProbeResult::AIRBORNE) && (s.cActor_inputMask & HELD_LEFT_RIGHT) &&
          !s.cActor_bossActive)
        self->m_y += (r & ProbeResult::SLIDE_32) ? -SLIDE_STEP : SLIDE_STEP;
    } else if (!blocked(self, x, py, z)) {
      self->m_y = py;
      self->m_vy = 0;
      GameStatics& s = gameStatics();
      if (x == px && !(s.cActor_probeResult & ProbeResult::AIRBORNE) && (s.cActor_inputMask & HELD_UP_DOWN))
        self->m_x += (r & ProbeResult::SLIDE_64) ? -SLIDE_STEP : SLIDE_STEP;
    } else if (!blocked(self, px, py, z)) {
      self->m_x = px;
      self->m_y = py;
      self->m_vx = self->m_vy = 0;
    }
    // The slot the last probe touched carries the player (a moving platform).
    const int32_t slot = self->m_boxSlot;
    ObjectArray* owners = gameStatics().cActor_slotOwners;
    Object* o = slot >= 0 && owners && slot < owners->m_length ? owners->data()[slot] : nullptr;
    if (o && o->m_classId == ID_cActor) {
      auto* owner = static_cast<cActor*>(o);
      self->m_x += owner->m_vx;
      self->m_y += owner->m_vy;
      self->m_z += owner->m_vz;
    }
    // Neither the slide nor the ride was probed on its own: a final position that fails goes back.
    const int32_t last = self->probeLevelCollision(self->m_x, self->m_y, self->m_z);
    if (last & (ProbeResult::BLOCKED | ProbeResult::HAZARD_A | ProbeResult::HAZARD_B)) {
      self->m_x = px;
      self->m_y = py;
    }
  }
  if (gameStatics().cGame_cameraMode == cGame::CAMERA_SCROLL &&
      (checkScreenEdge(self->m_screenX, self->m_x - px) & ProbeResult::SCREEN_EDGE))
    self->m_x = px + gameStatics().cGame_cameraVelX;
}
