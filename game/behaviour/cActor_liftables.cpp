// cActor: the liftable objects (types 152, 154 and 160). One lies in the level until the player walks up
// to it (state 5), raises it (6) and throws it (7); it lands and slides on (1), slows down (4), bursts
// (2) and is gone (3). In flight and while sliding it hurts every targetable actor near it, each frame.
// The player's states set 5 and 6 and the animations of those two themselves.
//
// m_vy is the forward speed, m_step its loss per frame while sliding, m_timer the frames of the impact.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstdlib>

namespace {

GameStatics& S() { return gameStatics(); }

enum LiftableState : int32_t {
  LYING = 0,
  LANDED = 1,
  IMPACT = 2,
  FINISHED = 3,
  SLOWING = 4,
  CARRIED = 6,
  THROWN = 7,
};

// A candidate lies deeper than the player by less than 200 units and less than 110 units to either side.
constexpr int32_t LIFT_REACH_AHEAD = 51200;
constexpr int32_t LIFT_REACH_ACROSS = 28160;
constexpr int32_t LANDING_SPEED_PERCENT = 80;
constexpr int32_t IMPACT_FRAMES = 8;
constexpr int32_t IMPACT_DAMAGE = 300;
constexpr int32_t BLAST_RAISE = 1536;
constexpr int32_t BLAST_SIZE = 512;
constexpr int32_t BLAST_ANIMATION = 4;
// 250 units on the ground, squared as distanceSquaredXY measures.
constexpr int32_t REACH_SQUARED = 16000000;
constexpr int32_t THROW_RISE = 3840;       // 15 units a frame upward
constexpr int32_t THROW_SPEED = 15360;     // 60 units a frame without a target
constexpr int32_t THROW_SPEED_DIVISOR = 16;
constexpr int32_t GRAVITY = 1280;
constexpr int32_t GROUND_STEP = 5120;
constexpr int32_t SLIDE_ANIMATION = 3;
constexpr int32_t HEAVY_HIT = 300;
constexpr int32_t LIGHT_HIT = 30;
constexpr int32_t LARGE_ON_GUN_HIT = 900;

bool hasOwnAnimations(int32_t type) { return type == ActorType::LIFTABLE_152 || type == ActorType::LIFTABLE_154; }

// The animation a type-152 or type-154 object plays in these states.
int32_t animationFor(int32_t type, int32_t state) {
  const bool large = type == ActorType::LIFTABLE_152;
  switch (state) {
    case LANDED: return 2;
    case IMPACT: return large ? 8 : 5;
    case SLOWING: return SLIDE_ANIMATION;
    case THROWN: return large ? 7 : 6;
    default: return -1;
  }
}

void enterAnimation(cActor* self, int32_t state) {
  if (hasOwnAnimations(self->m_type)) self->setAnimation(animationFor(self->m_type, state));
}

// Frames of an animation of the object's sprite; 0 without the sprite or the animation.
int32_t frameCount(cActor* self, int32_t animation) {
  ObjectArray* sprites = S().cActor_sprites;
  const int32_t id = self->m_spriteId;
  ASprite* sprite = sprites && id >= 0 && id < sprites->m_length ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
  return sprite && animation < sprite->getAnimCount() ? sprite->getAnimLength(animation) : 0;
}

// The main-list actor at i, re-read on every call: a hit may allocate or change the list.
cActor* mainListActor(int32_t i) {
  GameStatics& s = S();
  ObjectArray* list = s.cGame_actorList;
  if (!list || i >= s.cGame_actorCount || i >= list->m_length) return nullptr;
  Object* o = list->data()[i];
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

bool withinReach(cActor* self, cActor* other) {
  return (other->m_flags & ActorFlags::TARGETABLE) && other->m_health >= 1 &&
         self->distanceSquaredXY(other) < REACH_SQUARED;
}

// What one frame of contact costs an actor of this type.
int32_t hitFor(int32_t objectType, int32_t type) {
  switch (type) {
    case ActorType::ENEMY_106: case ActorType::ENEMY_107: case ActorType::ENEMY_122: case ActorType::ENEMY_123:
    case ActorType::AMBUSHER: case ActorType::ENEMY_125: case ActorType::ENEMY_126: case ActorType::ENEMY_129:
      return HEAVY_HIT;
    case ActorType::TWIN_GUN: return objectType == ActorType::LIFTABLE_160 ? LARGE_ON_GUN_HIT : LIGHT_HIT;
    default: return LIGHT_HIT;
  }
}

void offerToPlayer(cActor* self) {
  cActor* player = S().cActor_player;
  if (!player) return;
  const int64_t ahead = int64_t{self->m_y} - player->m_y;
  const int64_t across = std::llabs(int64_t{self->m_x} - player->m_x);
  if (ahead > 0 && ahead < LIFT_REACH_AHEAD && across < LIFT_REACH_ACROSS) S().cActor_liftCandidate = self;
}

void startThrow(cActor* self) {
  self->m_vz = THROW_RISE;
  cActor* player = S().cActor_player;
  cActor* target = player ? player->m_target : nullptr;
  if (target) {
    self->m_target = target;
    self->m_vy = self->distanceTo(target) / THROW_SPEED_DIVISOR;
  } else {
    self->m_vy = THROW_SPEED;
  }
  enterAnimation(self, THROWN);
  self->m_state = THROWN;
}

// One frame of the object's own state; false when the frame ends there, before the hit on what is near.
bool stepState(cActor* self) {
  switch (self->m_state) {
    case LYING:
      offerToPlayer(self);
      return false;
    case LANDED:
      self->m_y += self->m_vy;
      if (!self->isAnimationFinished()) return true;
      // An object without the slide animation loses its whole speed in one frame.
      self->m_step = java::idiv(self->m_vy, std::max(1, frameCount(self, SLIDE_ANIMATION)));
      enterAnimation(self, SLOWING);
      self->m_state = SLOWING;
      return false;
    case IMPACT:
      self->m_timer += 1;
      if (self->m_timer >= IMPACT_FRAMES) self->m_state = FINISHED;
      return false;
    case FINISHED:
      if (S().cActor_liftCandidate == self) S().cActor_liftCandidate = nullptr;
      cGame::removeActor(self);
      return false;
    case SLOWING: {
      self->m_vy -= self->m_step;
      self->m_y += self->m_vy;
      cActor* target = self->m_target;
      if (self->isAnimationFinished() || (target && target->m_y < self->m_y)) {
        self->setStateLiftable(IMPACT);
        return false;
      }
      return true;
    }
    case CARRIED:
      if (self->isAnimationFinished()) startThrow(self);
      return false;
    case THROWN: {
      self->m_y += self->m_vy;
      self->m_z += self->m_vz;
      self->m_vz -= GRAVITY;
      const int32_t ground = self->findGroundBelow(GROUND_STEP);
      if (self->m_z < ground) {
        self->m_z = ground;
        self->setStateLiftable(LANDED);
        return false;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

void cActor::updateLiftable() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->holdForScript()) {
    self->computeFrameRect();
    return;
  }
  if (stepState(self)) self->damageAround();
}

void cActor::setStateLiftable(int32_t state) {
  cActor* self = this;
  if (state == LANDED) {
    cActor* player = S().cActor_player;
    self->m_vy = player ? player->m_vy * LANDING_SPEED_PERCENT / 100 : 0;
    enterAnimation(self, state);
  } else if (state == IMPACT) {
    self->m_vy = 0;
    self->m_timer = 0;
    spawnBlast(self->m_x, self->m_y - 1, self->m_z + BLAST_RAISE, BLAST_SIZE, BLAST_ANIMATION, true);
    cActor* target = self->m_target;
    if (target && (target->m_flags & ActorFlags::TARGETABLE)) takeDamage(target, IMPACT_DAMAGE, self);
    for (int32_t i = 0; i < S().cGame_actorCount; ++i) {
      cActor* a = mainListActor(i);
      if (a && withinReach(self, a)) takeDamage(a, IMPACT_DAMAGE, self);
    }
    enterAnimation(self, state);
  }
  self->m_state = state;
}

void cActor::damageAround() {
  cActor* self = this;
  for (int32_t i = 0; i < S().cGame_actorCount; ++i) {
    cActor* a = mainListActor(i);
    if (a && withinReach(self, a)) takeDamage(a, hitFor(self->m_type, a->m_type), self);
  }
}
