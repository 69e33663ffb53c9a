// BraeLibPlayer (class 131), instance side: binds a sprite to a position and remembers which of its
// animations it shows, at which frame, for how long and how many more times. Nothing here advances
// the frame or the time. The class's run and its statics belong to the sound manager.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "runtime/Object.h"

#include <cstdint>

class ASpriteEx;

class BraeLibPlayer : public Object, public java_lang_Runnable {
 public:
  // The animation value meaning none.
  static constexpr int32_t s_noAnimation = -1;

  int32_t m_x = 0;
  int32_t m_y = 0;
  ASpriteEx* m_sprite = nullptr;
  int32_t m_animation = 0;
  int32_t m_frame = 0;
  int32_t m_frameTime = 0;
  int32_t m_loopsLeft = 0;
  int8_t m_finished = 0;

  void* getInterface(int classId) override;
  void run() override;

  void init(ASpriteEx* sprite, int32_t x, int32_t y);
  void initFields();
  void reset();
  void setSprite(ASpriteEx* sprite);
  // Starts the animation at frame 0 unless it is the one already running.
  void setAnimation(int32_t animation, int32_t loops);
  // The frame taken modulo the animation's length; -1 and no change without an animation.
  int32_t setFrame(int32_t frame);
  int32_t getCurrentAnimLength();

  // ---- the sound manager: the class's static side (game/flow/cGame_sound.cpp) ----
  // The sound-queue statics, set at the eighth step of the class start-up.
  static void staticInit();
  // Stops every channel before it returns (window thread, on pause and hide).
  static void stopAllChannels();
  // Runs the sound queues once (game thread, at the end of every tick).
  static void updateSound();
  // Stores the master volume (0..100).
  static void setVolume(int32_t volume);
};

// Installs the class factory entry of BraeLibPlayer (registerSpriteEngine calls it).
void registerBraeLibPlayer();
