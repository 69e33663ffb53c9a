// cActor: the actor's own animation (sprite, animation, frame, frame time), stepped once per frame
// by its behaviour; the sprite only supplies frame counts and durations.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SPRITE_TRANSFORM = ActorFlags::FLIP_X | ActorFlags::FLIP_Y | ActorFlags::ROTATE;

// The id is checked against the table here, so callers need only test the result. An id of -1
// gives null too, and an empty table entry comes back as null.
ASprite* spriteIn(ObjectArray* sprites, int32_t id) {
  if (!sprites || id < 0 || id >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[id]);
}

}  // namespace

// Naming the animation already playing leaves its frame and time running, so repeating the call
// does not restart it.
void cActor::setAnimation(int32_t animation) {
  if (m_animation == animation) return;
  m_animation = static_cast<int16_t>(animation);
  m_frame = 0;
  m_frameTime = 0;
}

void cActor::updateAnimation() { updateAnimationIn(S().cActor_sprites); }

void cActor::updateSharedAnimation() { updateAnimationIn(S().cGame_sharedSprites); }

void cActor::updateAnimationIn(ObjectArray* sprites) {
  // A negative frame time marks a still picture, which computeFrameRect reads as a module or a
  // frame; counting it up to 0 would turn it into a playing animation.
  if (m_spriteId == -1 || m_frameTime < 0) return;
  ASprite* sprite = spriteIn(sprites, m_spriteId);
  if (!sprite) return;
  const int32_t duration = sprite->getAnimFrameTime(m_animation, m_frame);
  // A duration of 0 holds the current frame.
  if (duration == 0) return;
  ++m_frameTime;
  // With a duration of 3 the time goes 1, 2, and the third step resets it to 0 on the next frame.
  if (duration > m_frameTime) return;
  m_frameTime = 0;
  ++m_frame;
  if (m_frame >= sprite->getAnimLength(m_animation)) m_frame = 0;
}

bool cActor::isAnimationFinished() { return isAnimationFinishedIn(S().cActor_sprites); }

bool cActor::isSharedAnimationFinished() { return isAnimationFinishedIn(S().cGame_sharedSprites); }

bool cActor::isAnimationFinishedIn(ObjectArray* sprites) {
  ASprite* sprite = m_spriteId == -1 ? nullptr : spriteIn(sprites, m_spriteId);
  if (!sprite) return true;
  // An animation the sprite's tables do not have has nothing left to show.
  if (m_animation < 0 || m_animation >= sprite->getAnimCount()) return true;
  const int32_t length = sprite->getAnimLength(m_animation);
  if (length < 1) return true;
  if (m_frame != length - 1) return false;
  const int32_t duration = sprite->getAnimFrameTime(m_animation, m_frame);
  // updateAnimationIn wraps as soon as the time reaches the duration, so the end must be caught
  // one tick earlier: at 2 for a duration of 3. One more step starts the loop again.
  return duration == 0 || m_frameTime >= duration - 1;
}

bool cActor::updateEffect() {
  cActor* self = this;
  if (cActor* target = self->m_target) {
    self->m_x = target->m_x;
    self->m_y = target->m_y;
    self->m_z = target->m_z;
  }
  self->updateAnimation();
  --self->m_effectTime;
  // Both conditions must hold in the same step. An effect time of 0 is already -1 here, yet the
  // effect still plays to the last tick of its loop.
  if (!self->isAnimationFinished() || self->m_effectTime >= 0) return false;
  // An effect with a target is not removed here; its end is reported through the result alone.
  if (!self->m_target) cGame::removeSecondaryActor(self);
  return true;
}

IntArray* cActor::computeFrameRect() {
  cActor* self = this;
  ASprite* sprite = spriteIn(S().cActor_sprites, self->m_spriteId);
  // The rectangle is made once and refilled, so the array returned by an earlier call changes with
  // the next one.
  if (!self->m_localRect) {
    IntArray* rect = newArray<IntArray>(4);
    self->m_localRect = rect;
  }
  if (!sprite) return self->m_localRect;
  const int32_t transform = self->m_flags & SPRITE_TRANSFORM;
  if (self->m_frameTime >= 0)
    sprite->getAnimFrameRect(self->m_localRect, self->m_animation, self->m_frame, 0, 0, transform);
  else if (self->m_animation >= 0)
    sprite->getModuleRect(self->m_localRect, self->m_animation, 0, 0, transform);
  else if (self->m_frame >= 0)
    sprite->getFrameRect(self->m_localRect, self->m_frame, 0, 0, transform);
  return self->m_localRect;
}

void cActor::updateOneShot() {
  updateAnimation();
  if (isAnimationFinished()) cGame::removeSecondaryActor(this);
}
