// BraeLibPlayer: the animation player object.
#include "game/sprite/BraeLibPlayer.h"

#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Class.h"
#include "runtime/StaticClass.h"

using namespace spritedata;

// Keeps the playback state of one sprite. Setup runs from init through setSprite to setAnimation,
// which rewinds by way of setFrame, and animation lengths are read from the sprite's m_animLength.
// The object can be handed out as a Runnable, but its run does nothing.
void* BraeLibPlayer::getInterface(int classId) {
  return classId == ID_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void BraeLibPlayer::run() {}

void BraeLibPlayer::initFields() {
  m_x = m_y = 0;
  m_sprite = nullptr;
  m_frame = m_frameTime = 0;
  m_animation = s_noAnimation;
  m_loopsLeft = 1;
  m_finished = 1;
  StaticClass::registerReferenceFields(this, {&m_sprite});
}

void BraeLibPlayer::init(ASpriteEx* sprite, int32_t x, int32_t y) {
  initFields();
  m_x = x;
  m_y = y;
  setSprite(sprite);
}

void BraeLibPlayer::reset() {
  m_x = m_y = m_frame = m_frameTime = 0;
  m_sprite = nullptr;
  m_animation = s_noAnimation;
  m_loopsLeft = 1;
  m_finished = 1;
}

void BraeLibPlayer::setSprite(ASpriteEx* sprite) {
  m_sprite = sprite;
  setAnimation(s_noAnimation, -1);
}

void BraeLibPlayer::setAnimation(int32_t animation, int32_t loops) {
  if (UsageRecorder::on() && m_sprite && animation != s_noAnimation) {
    const bool present = animation >= 0 && animation < m_sprite->getAnimCount();
    m_sprite->reportUsage(UsageRequest::ANIMATION, animation, -1, present);
  }
  // Asking again for an unfinished animation changes nothing, not even the loop count; once
  // m_finished is set, the same request restarts it.
  if (!m_finished && animation == m_animation) return;
  m_animation = animation;
  // m_animation must already be set, since setFrame wraps by the new animation's length.
  setFrame(0);
  // The run now starting is already counted, so loops 3 stores 2.
  m_loopsLeft = loops - 1;
  m_finished = 0;
}

int32_t BraeLibPlayer::setFrame(int32_t frame) {
  if (m_animation == s_noAnimation) return -1;
  const int32_t n = m_sprite ? u8(m_sprite->m_animLength, m_animation) : 0;
  // The remainder is what repeated subtraction leaves, without its loop.
  if (n > 0 && frame >= n) frame %= n;
  m_frame = frame;
  m_frameTime = 0;
  return frame;
}

int32_t BraeLibPlayer::getCurrentAnimLength() {
  if (m_animation == s_noAnimation) return -1;
  return m_sprite ? u8(m_sprite->m_animLength, m_animation) : 0;
}

void registerBraeLibPlayer() {
  Class::registerFactory(ID_BraeLibPlayer, []() -> Object* { return newDefault<BraeLibPlayer>(ID_BraeLibPlayer); });
}
