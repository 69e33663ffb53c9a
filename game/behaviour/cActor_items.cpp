// cActor: items. An item lies in wait, is drawn to the player once it comes near, plays its collected
// animation, flies across the screen to its place on the heads-up display and there applies its effect
// (collectItem enters each state with its effect). Dropped pickups drift out first and fly to the
// counter. Items may ride on a parent actor and run actor scripts.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/ScriptSupport.h"
#include "runtime/JavaArray.h"

#include <climits>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t NEAR = 102400;          // 400 units
constexpr int32_t LOW_ITEM_NEAR = 38400;  // 150 units
constexpr int32_t TAKE_NEAR = 25600;      // 100 units: a flying player takes the item at once
constexpr int32_t IN_FRONT = 23040;       // where a taken item is put, 90 units ahead of the player
constexpr int32_t SLOW_PULL = 7680;       // 30 units a frame
constexpr int32_t PULL = 15360;
constexpr int32_t FAST_PULL = 23040;
constexpr int32_t SLOT_HALF_XY = 10240;
constexpr int32_t SLOT_HALF_Z = 23040;
constexpr int32_t DRIFT_FRAMES = 8;
constexpr int32_t EFFECT_POINT_X = 200, EFFECT_POINT_Y = 10;
constexpr int32_t HEALTH_POINT_X = 60, HEALTH_POINT_Y = 10;
constexpr int32_t COUNTER_POINT_X = 20, COUNTER_POINT_Y = 25;

bool isFlying(cActor* p) { return p && p->m_type == ActorType::PLAYER_FLIGHT; }

// The item moves `speed` straight at the player this frame (nothing once on it) and no longer rides.
void pullTowards(cActor* self, cActor* p, int32_t d, int32_t speed) {
  const int64_t frames = (int64_t{d} << 8) / speed;
  if (frames > 0 && p) {
    self->m_x += static_cast<int32_t>((int64_t{p->m_x - self->m_x} << 8) / frames);
    self->m_y += static_cast<int32_t>((int64_t{p->m_y - self->m_y} << 8) / frames);
    self->m_z += static_cast<int32_t>((int64_t{p->m_z - self->m_z} << 8) / frames);
  }
  self->m_carrierObject = -1;
}

void putInFrontOf(cActor* self, cActor* p) {
  self->m_x = p->m_x;
  self->m_y = p->m_y + IN_FRONT;
  self->m_z = p->m_z;
}

void disableSlot(cActor* self) { scriptsupport::setSlotFlag(self->m_boxSlot, BoxSlotFlags::DISABLED, 0); }

// A low item is drawn only while it lies deeper than the player's front (a quarter of the bottom of
// the player's frame rectangle past its y).
bool liesBeyondPlayer(cActor* self, cActor* p) {
  IntArray* r = p->m_localRect;
  const int32_t bottom = r && r->m_length > 3 ? r->data()[3] : 0;
  return self->m_y > p->m_y + bottom / 4;
}

// States 1, 3, 5, 7, 9. False when the flying player has taken the item, which ends its frame.
bool lie(cActor* self, cActor* p, int32_t d) {
  switch (self->m_state) {
    case 1: case 3:
      if (d < NEAR) self->collectItem(11);
      break;
    case 5:
      if (d < LOW_ITEM_NEAR && liesBeyondPlayer(self, p)) pullTowards(self, p, d, PULL);
      break;
    case 7:
      if (d >= NEAR) break;
      if (isFlying(p) && d < TAKE_NEAR) {
        putInFrontOf(self, p);
        self->collectItem(8);
        return false;
      }
      pullTowards(self, p, d, isFlying(p) ? FAST_PULL : PULL);
      break;
    default:
      if (d < NEAR) self->collectItem(15);
      break;
  }
  self->setBoxSlotExtents(self->m_x - SLOT_HALF_XY, self->m_y - SLOT_HALF_XY, self->m_z - SLOT_HALF_Z,
                          self->m_x + SLOT_HALF_XY, self->m_y + SLOT_HALF_XY, self->m_z + SLOT_HALF_Z);
  return true;
}

// State 15: the health item, taken at once by a flying player on the move.
void pullHealth(cActor* self, cActor* p, int32_t d) {
  if (d < NEAR) {
    bool taken = false;
    int32_t speed = PULL;
    if (isFlying(p) && p->m_vy != 0) {
      speed = FAST_PULL;
      if (d < TAKE_NEAR) {
        putInFrontOf(self, p);
        self->collectItem(25);
        taken = true;
      }
    }
    if (!taken) pullTowards(self, p, d, speed);
  }
  disableSlot(self);
  if (self->m_state == 15 && self->isAnimationFinished()) self->collectItem(25);
}

void flyToScreenPoint(cActor* self, int32_t x, int32_t y, int32_t arrived) {
  if (!self->stepScreenPositionTowards(x, y)) self->collectItem(arrived);
}

}  // namespace

void cActor::updateItem() {
  cActor* self = this;
  self->updateAnimation();
  if (self->holdForScript()) return;
  if (self->m_carrierObject >= 0) {
    cActor* parent = self->m_parent;
    if (!parent) {
      cGame::removeActor(self);
      return;
    }
    self->m_x = parent->m_x;
    self->m_y = parent->m_y - 256;
  }
  cActor* p = S().cActor_player;
  // Without a player nothing is near.
  const int32_t d = p ? self->distanceTo(p) : INT32_MAX;
  switch (self->m_state) {
    case 1: case 3: case 5: case 7: case 9:
      if (lie(self, p, d)) self->computeFrameRect();
      return;
    case 2: case 4: case 6: case 8: case 10:
      cGame::removeActor(self);
      self->computeFrameRect();
      return;
    case 11:
      if (d < NEAR) pullTowards(self, p, d, SLOW_PULL);
      disableSlot(self);
      if (self->isAnimationFinished()) self->collectItem(21);
      break;
    case 12:
      if (self->isAnimationFinished()) self->collectItem(22);
      break;
    case 13:
      if (self->isAnimationFinished()) self->collectItem(6);
      break;
    case 14:
      if (self->isAnimationFinished()) self->collectItem(8);
      break;
    case 15: pullHealth(self, p, d); break;
    case 21: case 22: case 23: case 24:
      // 21..24 apply 2, 4, 6, 8 once on the display.
      flyToScreenPoint(self, EFFECT_POINT_X, EFFECT_POINT_Y, (self->m_state - 20) * 2);
      break;
    case 25: flyToScreenPoint(self, HEALTH_POINT_X, HEALTH_POINT_Y, 10); break;
    case 26:
      self->m_x += self->m_vx;
      self->m_y += self->m_vy;
      self->m_timer += 1;
      if (self->m_timer > DRIFT_FRAMES) {
        disableSlot(self);
        self->collectItem(29);
      }
      self->m_carrierObject = -1;
      self->computeFrameRect();
      return;
    case 28:
      if (self->isAnimationFinished()) self->collectItem(29);
      break;
    case 29: flyToScreenPoint(self, COUNTER_POINT_X, COUNTER_POINT_Y, 27); break;
    default: break;
  }
  self->computeFrameRect();
}
