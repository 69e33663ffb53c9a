// cActor: linked segment clusters. The root and its segments run the graph of linked level objects
// and leave at an exit node. Each actor keeps the count of members its parent still has: a destroyed
// segment lowers its parent's count and waits as a broken piece until that count has fallen below one,
// so every waiting piece of a parent blows up on the same frame. The root is never hurt.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t EXIT_NODE = 0x40;
constexpr int32_t LINK_DIRECTIONS = 2;

constexpr int32_t WHOLE = 0;
constexpr int32_t RUNNING = 1;
constexpr int32_t BROKEN = 2;
constexpr int32_t ROOT = 3;
constexpr int32_t EXPLODING = 9;
constexpr int32_t GONE = 10;

constexpr int32_t WHOLE_ANIMATION = 0;
constexpr int32_t EXPLODING_ANIMATION = 1;
constexpr int32_t ROOT_ANIMATION = 3;

// The break-up's blast and effect stand one unit nearer than the piece and 58 units above it.
constexpr int32_t BLAST_RAISE_Y = 256;
constexpr int32_t BLAST_RAISE_Z = 14848;
constexpr int32_t BLAST_SIZE = 320;
constexpr int32_t BLAST_ANIMATION = 6;
constexpr int32_t EFFECT_SPRITE = 4;
constexpr int32_t EFFECT_ANIMATION = 2;
constexpr int32_t PICKUPS = 3;

void leaveWorld(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
  self->m_timer = 1;
  cGame::removeActor(self);
  self->m_state = GONE;
}

// A destroyed piece counts itself off its parent once and keeps the count it left.
void countDestroyed(cActor* self) {
  if (self->m_state == BROKEN || self->m_state == EXPLODING || self->m_health > 0) return;
  if (cActor* parent = self->m_parent) {
    parent->m_maxHealth -= 1;
    self->m_maxHealth = parent->m_maxHealth;
  }
  self->setAnimation(WHOLE_ANIMATION);
  self->m_state = BROKEN;
}

// A broken piece goes when its parent's count has run out; one without a parent has no count to run
// out and waits for good.
void breakUpWhenCountedOut(cActor* self) {
  cActor* parent = self->m_parent;
  if (!parent || parent->m_maxHealth >= 1) return;
  const int32_t x = self->m_x, y = self->m_y - BLAST_RAISE_Y, z = self->m_z + BLAST_RAISE_Z;
  cActor::spawnBlast(x, y, z, BLAST_SIZE, BLAST_ANIMATION, true);
  cActor::spawnEffect(x, y, z, BLAST_SIZE, EFFECT_SPRITE, EFFECT_ANIMATION);
  self->setAnimation(EXPLODING_ANIMATION);
  self->m_state = EXPLODING;
}

void stepState(cActor* self) {
  switch (self->m_state) {
    case WHOLE:
      self->setAnimation(WHOLE_ANIMATION);
      self->m_state = RUNNING;
      break;
    case BROKEN: breakUpWhenCountedOut(self); break;
    case ROOT:
      // The root's look is fixed; its frames run on.
      self->m_animation = ROOT_ANIMATION;
      self->m_flags |= ActorFlags::UNHURT;
      break;
    case EXPLODING:
      if (!self->isAnimationFinished()) break;
      cActor::dropPickups(self->m_x, self->m_y, self->m_z, PICKUPS);
      leaveWorld(self);
      break;
    default: break;
  }
}

}  // namespace

void cActor::walkLinksType128() {
  cActor* self = this;
  // A scripted speed ramp: one step each frame for as many frames as the script gave.
  if (self->m_stepCount > 0) {
    self->m_speed += self->m_step;
    self->m_stepCount -= 1;
  }
  const int32_t t = self->m_targetObject;
  // A target outside the level is none: nothing to arrive at and nothing to walk toward (its distance
  // would be measured from the origin).
  if (!hasLevelObject(t)) return;
  if (self->distanceToLevelObject(t) < self->m_speed && t != self->m_currentObject &&
      (S().cActor_objectFlags->data()[t] & EXIT_NODE)) {
    leaveWorld(self);
    // Gone from the world, it walks no further: a step onto the exit node would hold that node for
    // good, and the pieces behind could not leave by it.
    return;
  }
  self->followLevelObjectLinks(self->m_speed, LINK_DIRECTIONS);
}

void cActor::updateType128() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->holdForScript()) {
    self->computeFrameRect();
    return;
  }
  self->walkLinksType128();
  // Gone at an exit, it is done: a broken piece would otherwise be counted off its parent a second
  // time, and blow up outside the world.
  if (self->m_state == GONE) return;
  countDestroyed(self);
  stepState(self);
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
}
