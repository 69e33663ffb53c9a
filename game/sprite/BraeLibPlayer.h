// BraeLibPlayer (class 131), instance side: binds a sprite to a position and remembers which of its
// animations it shows, at which frame, for how long and how many more times. Nothing here advances
// the frame or the time. The class's run and its statics belong to the sound manager.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "runtime/Object.h"

#include <cstdint>

class ASpriteEx;
class ByteArray;
class IntArray;
class String;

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
  // Three channels (0 music, 1 and 2 effects by the callers' convention), each holding at most one
  // player, and per channel a ring of 7 queued commands {kind, sound, priority, volume, loop count}
  // that updateSound executes in order. Sounds are the sound pack's items; each is loaded once,
  // normally as a prepared (created, realized, prefetched) player that is reused and never closed.
  //
  // Every operation holds the sound lock (a monitor on a static object), so the window thread's
  // stopAllChannels never interleaves with the game thread's queueing or its updateSound: a pause's
  // stop is never lost and nothing starts after it. Channels outside 0..2 and sound ids outside the
  // loaded range are dropped (logged); an eighth queued record on a channel drops the oldest (logged).
  // Until initSound has run every operation does nothing or answers as for an empty channel.
  static constexpr int32_t CHANNEL_EMPTY = 0;
  static constexpr int32_t CHANNEL_STOPPED = 1;
  static constexpr int32_t CHANNEL_PLAYING = 2;
  static constexpr int32_t CHANNEL_PAUSED = 3;
  static constexpr int32_t CMD_CANCELLED = 0;
  static constexpr int32_t CMD_PREPARE = 1;
  static constexpr int32_t CMD_RELEASE = 2;
  static constexpr int32_t CMD_PLAY = 3;
  static constexpr int32_t CMD_STOP = 4;
  static constexpr int32_t CMD_PAUSE = 5;
  static constexpr int32_t CMD_RESUME = 6;
  static constexpr int32_t QUEUE_SLOTS = 7;
  static constexpr int32_t RECORD_INTS = 5;

  // How the manager reaches players: create gives a collected player object or null; every
  // operation leaves an exception pending when it fails.
  struct SoundPort {
    Object* (*create)(ByteArray* data, String* mime);
    void (*realize)(Object* player);
    void (*prefetch)(Object* player);
    void (*start)(Object* player);
    void (*stop)(Object* player);
    void (*close)(Object* player);
    void (*setMediaTime)(Object* player, int64_t time);
    void (*setLoopCount)(Object* player, int32_t count);
    int32_t (*getState)(Object* player);
  };
  // The media Manager's players (the port in use unless replaced).
  static SoundPort realSoundPort();
  // No players: the game is silent.
  static SoundPort silentSoundPort();
  static void setSoundPort(const SoundPort& port);

  // The sound-queue statics, set at the eighth step of the class start-up.
  static void staticInit();
  static void initSound(int32_t soundCount);
  // Stores the data; with prefetch also makes the prepared player (a failure reaches the caller
  // and the data stay stored).
  static void loadSound(ByteArray* data, int32_t type, int32_t sound, bool prefetch);
  static void setVolume(int32_t volume);
  static void queueSoundCommand(int32_t channel, int32_t kind, int32_t sound, int32_t priority, int32_t volume,
                                int32_t loopCount);
  // out[0..4] the oldest record, out[5] the number queued before the call (0: nothing taken).
  static void dequeueSoundCommand(int32_t channel, IntArray* out);
  // Loop count 0 plays endlessly; nothing is queued for a negative sound or volume 0.
  static void playSound(int32_t channel, int32_t sound, int32_t loopCount, int32_t volume, int32_t priority);
  static void stopSound(int32_t channel);
  // Stops every channel before it returns (window thread, on pause and hide).
  static void stopAllChannels();
  // Runs the sound queues once (game thread, at the end of every tick).
  static void updateSound();
  // Whether the channel's player says it is started (not the queue).
  static bool isChannelPlaying(int32_t channel);
  static int32_t getChannelSound(int32_t channel);
  static int32_t getPreparedPlayerState(int32_t sound);
  static bool isSoundLoaded(int32_t sound);
  // What the queue executes.
  static void prepareChannel(int32_t channel, int32_t sound, int32_t priority);
  static void startChannel(int32_t channel, int32_t sound, int32_t priority, int32_t loopCount, int32_t volume);
  static void stopChannel(int32_t channel);
  static void pauseChannel(int32_t channel);
  static void resumeChannel(int32_t channel);
  static void releaseChannel(int32_t channel);
};

// Installs the class factory entry of BraeLibPlayer (registerSpriteEngine calls it).
void registerBraeLibPlayer();
