// cActor: the gun emplacements (types 116 and 117). Both wait, raise the gun as soon as anything is
// sensed, fire on the first tick of frame 1 of the fire animation, cool down and fire again while a
// target actor is in reach. Destroyed, they explode and stay in the level as a wreck whose box slot
// keeps its last extent. Type 116 fires a pair of guided shells from its two barrels; type 117 turns
// ahead, right or left toward its target and fires a fan of three shots.
//
// m_timer is the idle countdown, and in the cool-down counts up from below 0.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace {

GameStatics& S() { return gameStatics(); }

enum EmplacementState : int32_t { IDLE = 0, RAISE = 1, FIRE = 2, WRECK = 3, COOL_DOWN = 4 };
// The way a type 117 faces; its rest animation is the direction, its fire animation 3 further on.
enum Direction : int32_t { AHEAD = 0, RIGHT = 1, LEFT = 2 };

constexpr int32_t TURN_DISTANCE = 51200;  // 200 units
constexpr int32_t TWIN_REST_ANIMATION = 6;
constexpr int32_t TWIN_FIRE_ANIMATION = 8;
constexpr int32_t TURNING_FIRE_ANIMATIONS = 3;
constexpr int32_t WRECK_ANIMATION = 9;
constexpr int32_t TWIN_COOL_DOWN = 50;
constexpr int32_t TURNING_COOL_DOWN = 40;
constexpr int32_t WRECK_TIMER = 45;
constexpr int32_t ZERO_WRECK_TIMER = 0x2000;
constexpr int32_t PICKUPS = 2;

constexpr int32_t DEATH_RAISE_Y = 256;
constexpr int32_t DEATH_RAISE_Z = 14336;  // 56 units

constexpr int32_t AIM_SPREAD = 2560;
constexpr int32_t AIM_RAISE_Y = 256;
constexpr int32_t SHOT_ARG = 256;
constexpr int32_t MUZZLE_HEIGHT = 20480;  // 80 units
constexpr int32_t TWIN_SHOT_KIND = 9;
constexpr int32_t TWIN_SHOT_DAMAGE = 250;
constexpr int32_t BARREL_OFFSET = 11520;  // 45 units to either side
constexpr int32_t FAN_SHOT_KIND = 17;
constexpr int32_t FAN_SHOT_DAMAGE = 50;
constexpr int32_t FAN_SHOTS = 3;
// Shot i of the fan leaves the muzzle i steps on, by direction.
constexpr int32_t FAN_STEPS[3][3] = {{0, -10240, 0}, {5120, 0, -5120}, {-5120, 0, -5120}};

// The frame rectangle reaches this many pixels higher than the frame.
constexpr int32_t RECT_RAISE = 40;
// The box slot: y up to 20 units further, z from 10 units down to 96 up.
constexpr int32_t SLOT_Y = 5120;
constexpr int32_t SLOT_Z_LOW = 2560;
constexpr int32_t SLOT_Z_HIGH = 24576;

// Right or left when the target actor stands more than 200 units to that side, else (and without a
// target actor) ahead.
int32_t directionOf(cActor* self) {
  cActor* target = self->m_target;
  if (!target) return AHEAD;
  const int64_t dx = static_cast<int64_t>(target->m_x) - self->m_x;
  if (dx > TURN_DISTANCE) return RIGHT;
  if (dx < -TURN_DISTANCE) return LEFT;
  return AHEAD;
}

// The wreck: pickups and its animation (its setter makes the slot a ledge).
void becomeWreck(cActor* self) {
  cActor::dropPickups(self->m_x, self->m_y, self->m_z, PICKUPS);
  self->setAnimation(WRECK_ANIMATION);
  self->m_timer = (self->m_flags & ZERO_WRECK_TIMER) ? 0 : WRECK_TIMER;
}

// Both setters: the state's animation (rest or fire) and timer, then the state.
void enterState(cActor* self, int32_t state, int32_t restAnimation, int32_t fireAnimation, int32_t coolDown) {
  switch (state) {
    case IDLE:
      self->setAnimation(restAnimation);
      self->m_timer = cGame::drawRandom(10, 20);
      break;
    case RAISE: self->setAnimation(restAnimation); break;
    case FIRE:
      self->setAnimation(fireAnimation);
      self->m_timer = 0;
      break;
    case WRECK: becomeWreck(self); break;
    case COOL_DOWN:
      self->setAnimation(restAnimation);
      self->m_timer = -coolDown;
      break;
    default: break;
  }
  self->m_state = state;
}

void setState(cActor* self, bool turning, int32_t state) {
  if (turning)
    self->setStateType117(state);
  else
    self->setStateType116(state);
}

// The salvo of the type. Every shot flies at one aim point: the target actor's centre, else the aimed
// level object (the caller has made sure one of them exists), spread by one draw for the whole salvo.
void fireSalvo(cActor* self, bool turning) {
  GameStatics& s = S();
  cActor* target = self->m_target;
  int32_t tx, ty, tz;
  if (target) {
    tx = target->m_x + target->getCentreOffsetX() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
    ty = target->m_y + AIM_RAISE_Y;
    tz = target->m_z + target->getCentreHeight() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  } else {
    const int32_t aimed = self->m_aimState;
    tx = IntArray::get(s.cActor_objectX, aimed) + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
    ty = IntArray::get(s.cActor_objectY, aimed);
    tz = IntArray::get(s.cActor_objectZ, aimed) + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  }
  const int32_t x = self->m_x, y = self->m_y, z = self->m_z + MUZZLE_HEIGHT;
  if (!turning) {
    const int32_t damage = s.cActor_enemyDamageScale * TWIN_SHOT_DAMAGE >> 8;
    for (int32_t side : {-BARREL_OFFSET, BARREL_OFFSET})
      cActor::spawnProjectile(x + side, y, z, tx, ty, tz, target, TWIN_SHOT_KIND, damage, SHOT_ARG, true);
    return;
  }
  const int32_t damage = s.cActor_enemyDamageScale * FAN_SHOT_DAMAGE >> 8;
  const int32_t* step = FAN_STEPS[directionOf(self)];
  for (int32_t i = 0; i < FAN_SHOTS; ++i)
    cActor::spawnProjectile(x + i * step[0], y + i * step[1], z + i * step[2], tx, ty, tz, target, FAN_SHOT_KIND,
                            damage, SHOT_ARG, true);
}

// aim: a target actor, or a level object aimed at.
void stepState(cActor* self, bool turning, bool aim) {
  switch (self->m_state) {
    case IDLE:
      if (aim) setState(self, turning, RAISE);
      if (self->m_timer >= 0) --self->m_timer;
      break;
    case RAISE:
      if (self->isAnimationFinished()) setState(self, turning, FIRE);
      break;
    case FIRE:
      if (!aim) {
        // Nothing to fire at: the gun holds at the first frame.
        self->m_frame = 0;
        self->m_frameTime = 0;
        break;
      }
      if (self->m_frame == 1 && self->m_frameTime == 0) fireSalvo(self, turning);
      if (self->isAnimationFinished()) setState(self, turning, COOL_DOWN);
      break;
    case COOL_DOWN:
      // Only a target actor starts the next salvo; an aimed level object alone does not.
      if (self->m_timer < 0) {
        ++self->m_timer;
      } else if (self->m_target) {
        setState(self, turning, FIRE);
        self->m_frame = 0;
        self->m_frameTime = 0;
      }
      break;
    default: break;  // the wreck stays
  }
}

// The solid box: the frame's width (whole units) around x.
void placeSlot(cActor* self, IntArray* rect) {
  const int32_t half = ((rect->data()[2] - rect->data()[0]) << 7) & ~0xFF;
  self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - SLOT_Z_LOW, self->m_x + half, self->m_y + SLOT_Y,
                          self->m_z + SLOT_Z_HIGH);
}

// The head of the frame: animation, hit spark, sensing and death.
void senseAndSuffer(cActor* self, bool turning) {
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->m_state == WRECK) return;
  // During a scripted event nothing new is sensed; the aimed level object is kept.
  if (S().cGame_scriptedEventRunning)
    self->m_target = nullptr;
  else
    self->acquireTarget();
  if (self->m_health >= 1) return;
  const int32_t x = self->m_x, y = self->m_y + DEATH_RAISE_Y, z = self->m_z + DEATH_RAISE_Z;
  cActor::spawnExplosion(x, y, z, 320, 5, true, 0, 0, 0);
  cActor::spawnEffect(x, y, z, 320, 4, 2);
  setState(self, turning, WRECK);
}

// The rest of the frame: the state's step, the push, the rectangle and the box slot.
void act(cActor* self, bool turning, bool aim) {
  stepState(self, turning, aim);
  self->applyDampedPush(true);
  IntArray* rect = self->computeFrameRect();
  if (!rect || rect->m_length < 4) return;
  rect->data()[1] -= RECT_RAISE;
  if (self->m_state != WRECK) placeSlot(self, rect);
}

}  // namespace

// The wreck's box slot becomes a ledge; a wreck without a slot of its own has none to mark.
void cActor::setStateType116(int32_t state) {
  enterState(this, state, TWIN_REST_ANIMATION, TWIN_FIRE_ANIMATION, TWIN_COOL_DOWN);
  if (state == WRECK) changeSlotFlags(BoxSlotFlags::LEDGE, 0);
}

void cActor::setStateType117(int32_t state) {
  const int32_t direction = directionOf(this);
  enterState(this, state, direction, TURNING_FIRE_ANIMATIONS + direction, TURNING_COOL_DOWN);
  if (state == WRECK) changeSlotFlags(BoxSlotFlags::LEDGE, 0);
}

// A level object index outside the level counts as nothing aimed at.
void cActor::updateType116() {
  cActor* self = this;
  senseAndSuffer(self, false);
  act(self, false, self->m_target || hasLevelObject(self->m_aimState));
}

void cActor::updateType117() {
  cActor* self = this;
  senseAndSuffer(self, true);
  act(self, true, self->m_target || hasLevelObject(self->m_aimState));
}
