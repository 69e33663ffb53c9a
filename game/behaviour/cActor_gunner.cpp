// cActor: the walking gunner (type 105). It walks the graph of linked level objects and fires one heavy
// shot at a time, on the move or after stopping, at the player or at the target post linked to its
// node. A shot at anything but the flying player can be sent back: it records the gunner as the
// shooter (cActor_holder) and the shot's damage (cActor_holdValue) for the player's counter-move.
//
// m_timer is the shot countdown (negative while counting up to the next shot) and, once dying, the
// frames left before the gunner leaves (none with a death timer of 0: that wreck stays).
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

enum GunnerState : int32_t { STAND = 0, WALK = 1, STOP_TO_SHOOT = 2, SHOOT = 3, LOWER_GUN = 4, DYING = 5, COOL_DOWN = 6 };

constexpr int32_t MUZZLE_HEIGHT = 29696;  // 116 units
constexpr int32_t AIM_SPREAD = 2560;
constexpr int32_t AIM_RAISE_Y = 256;
constexpr int32_t SHOT_DAMAGE = 250;
constexpr int32_t SHOT_ARG = 256;
constexpr int32_t FLYING_SHOT_KIND = 9;
constexpr int32_t RETURNABLE_SHOT_KIND = 15;
constexpr int32_t CYCLE = 80;
// A walking gunner whose shot countdown has run this far past 0 starts a new random wait.
constexpr int32_t LATE_SHOT = 8;
constexpr int32_t ZERO_DEATH_TIMER = 0x2000;
constexpr int32_t DEATH_TIMER = 15;
constexpr int32_t DEATH_RAISE_Z = 14336;  // 56 units
constexpr int32_t PICKUPS = 3;
// The box slot: y + 40 units, z from 10 units down to 96 up.
constexpr int32_t SLOT_Y = 10240;
constexpr int32_t SLOT_Z_LOW = 2560;
constexpr int32_t SLOT_Z_HIGH = 24576;

// The first tick of frame 1 of the current animation.
bool isShotTick(cActor* self) { return self->m_frame == 1 && self->m_frameTime == 0; }

void restartAnimation(cActor* self, int32_t animation) {
  self->m_animation = static_cast<int16_t>(animation);
  self->m_frame = 0;
  self->m_frameTime = 0;
}

void fireShot(cActor* self) {
  GameStatics& s = S();
  cActor* target = self->m_target;
  int32_t tx, ty, tz;
  if (target) {
    tx = target->m_x + target->getCentreOffsetX() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
    ty = target->m_y + AIM_RAISE_Y;
    tz = target->m_z + target->getCentreHeight() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  } else {
    // Fired only with aim: without a target actor, the post is a level object.
    const int32_t post = self->m_aimState;
    tx = IntArray::get(s.cActor_objectX, post) + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
    ty = IntArray::get(s.cActor_objectY, post);
    tz = IntArray::get(s.cActor_objectZ, post) + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  }
  const int32_t damage = s.cActor_enemyDamageScale * SHOT_DAMAGE >> 8;
  const bool atFlyingPlayer = target && target->m_type == ActorType::PLAYER_FLIGHT;
  cActor::spawnProjectile(self->m_x, self->m_y, self->m_z + MUZZLE_HEIGHT, tx, ty, tz, target,
                          atFlyingPlayer ? FLYING_SHOT_KIND : RETURNABLE_SHOT_KIND, damage, SHOT_ARG, atFlyingPlayer);
  if (atFlyingPlayer) return;
  GameStatics& t = S();
  t.cActor_holder = self;
  t.cActor_holdValue = damage;
}

void startDeath(cActor* self) {
  const int32_t x = self->m_x, y = self->m_y + AIM_RAISE_Y, z = self->m_z + DEATH_RAISE_Z;
  cActor::spawnExplosion(x, y, z, 320, 5, true, 0, 0, 0);
  cActor::spawnEffect(x, y, z, 320, 4, 2);
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
  self->m_timer = (self->m_flags & ZERO_DEATH_TIMER) ? 0 : DEATH_TIMER;
  self->setAnimation(6);
  self->m_state = DYING;
}

void stand(cActor* self, bool aim) {
  if (aim) {
    self->setAnimation(2);
    self->m_state = STOP_TO_SHOOT;
  } else if (self->m_timer < 1 && self->hasFreeNeighbourNode()) {
    self->m_timer = -CYCLE;
    self->m_state = WALK;
  }
  if (self->m_timer >= 0) --self->m_timer;
}

// On the move with aim: wait out the countdown walking, raise the gun at 0 and fire on its first frame.
void shootWhileWalking(cActor* self) {
  if (self->m_timer < 0) {
    self->setAnimation(1);
    if (++self->m_timer == 0) self->setAnimation(3);
  } else if (self->m_timer < LATE_SHOT) {
    if (!isShotTick(self)) return;
    fireShot(self);
    self->m_timer = 1 - CYCLE;
  } else {
    self->setAnimation(1);
    self->m_timer = -cGame::drawRandom(0, CYCLE);
  }
}

void walk(cActor* self, bool aim) {
  if (!self->followLevelObjectLinks(self->m_speed, 4)) {
    self->m_facing = self->m_side;
    if (aim) {
      self->setAnimation(2);
      self->m_state = STOP_TO_SHOOT;
    } else {
      self->m_timer = cGame::drawRandom(10, 20);
      self->setAnimation(0);
      self->m_state = STAND;
    }
    return;
  }
  // A speed ramp from the actor script goes on one step a frame while the gunner moves.
  if (self->m_stepCount > 0) {
    self->m_speed += self->m_step;
    --self->m_stepCount;
  }
  if (aim)
    shootWhileWalking(self);
  else
    self->setAnimation(1);
}

void shoot(cActor* self, bool aim) {
  if (!aim) {
    self->m_frame = 0;
    self->m_frameTime = 0;
    return;
  }
  if (isShotTick(self)) fireShot(self);
  if (self->isAnimationFinished()) {
    self->setAnimation(4);
    self->m_state = LOWER_GUN;
  }
}

void coolDown(cActor* self) {
  if (self->m_timer < 0) ++self->m_timer;
  if (self->m_timer < 0 || !self->m_target) return;
  self->m_timer = 0;
  restartAnimation(self, 3);
  self->m_state = SHOOT;
}

// The gunner leaves when its death timer comes down to exactly 0; one whose timer started at 0
// (flag 0x2000) counts on below it and its wreck stays where it fell.
void die(cActor* self) {
  if (--self->m_timer != 0) return;
  cActor::dropPickups(self->m_x, self->m_y, self->m_z, PICKUPS);
  cGame::removeActor(self);
  cActor::spawnBlast(self->m_x, self->m_y + AIM_RAISE_Y, self->m_z + DEATH_RAISE_Z, 256, 5, true);
}

// aim: a target actor, or the post the gunner's node links to.
void stepState(cActor* self, bool aim) {
  switch (self->m_state) {
    case STAND: stand(self, aim); break;
    case WALK: walk(self, aim); break;
    case STOP_TO_SHOOT:
      if (self->isAnimationFinished()) {
        self->m_timer = 0;
        self->setAnimation(3);
        self->m_state = SHOOT;
      }
      break;
    case SHOOT: shoot(self, aim); break;
    case LOWER_GUN:
      if (self->isAnimationFinished()) {
        self->m_timer = -CYCLE;
        restartAnimation(self, 5);
        self->m_state = COOL_DOWN;
      }
      break;
    case COOL_DOWN: coolDown(self); break;
    case DYING: die(self); break;
    default: break;
  }
}

// The solid box: twice the frame's half width (whole units) to each side.
void placeSlot(cActor* self) {
  IntArray* rect = self->computeFrameRect();
  if (self->m_state == DYING || !rect || rect->m_length < 4) return;
  const int32_t half = ((rect->data()[2] - rect->data()[0]) / 2 * 2) << 8;
  self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - SLOT_Z_LOW, self->m_x + half, self->m_y + SLOT_Y,
                          self->m_z + SLOT_Z_HIGH);
}

}  // namespace

void cActor::updateType105() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->m_subMode >= 0) return;
  if (self->m_state != DYING) {
    if (S().cGame_scriptedEventRunning)
      self->m_target = nullptr;
    else
      self->acquireTarget();
    if (self->m_health <= 0) startDeath(self);
  }
  // A post index outside the level counts as no post.
  stepState(self, self->m_target || hasLevelObject(self->m_aimState));
  self->applyDampedPush(true);
  placeSlot(self);
}
