// SoundPlayerDummy (header class id 0): the silent player for unknown types, unrecognised data and
// empty streams. It walks the states as asked without checking their order and plays nothing.
#pragma once

#include "classlib/media/javax_microedition_media_Controllable.h"
#include "classlib/media/javax_microedition_media_Player.h"
#include "classlib/media/javax_microedition_media_control_RateControl.h"
#include "classlib/media/javax_microedition_media_control_TempoControl.h"
#include "classlib/media/javax_microedition_media_control_VolumeControl.h"
#include "runtime/Object.h"

#include <cstdint>

// One object stands for the player and its three controls, so a caller asking for volume, rate or
// tempo gets something it can call. The state word is the only thing that changes; setters drop
// their argument.
class SoundPlayerDummy : public Object,
                         public javax_microedition_media_Player,
                         public javax_microedition_media_Controllable,
                         public javax_microedition_media_control_VolumeControl,
                         public javax_microedition_media_control_TempoControl,
                         public javax_microedition_media_control_RateControl {
 public:
  int32_t state = 0;

  void* getInterface(int classId) override;

  Object* getControl(String* name) override;
  ObjectArray* getControls() override;
  // The transitions assign the state outright: start on a new player goes straight to STARTED, and
  // realize after close leaves CLOSED again.
  void realize() override { state = REALIZED; }
  void prefetch() override { state = PREFETCHED; }
  // No sound runs out here, so STARTED lasts until another call replaces it.
  void start() override { state = STARTED; }
  void stop() override { state = PREFETCHED; }
  void deallocate() override { state = REALIZED; }
  void close() override { state = CLOSED; }
  // -1 is the media API's value for an unknown time, given for position and duration alike.
  int64_t setMediaTime(int64_t) override { return -1; }
  int64_t getMediaTime() override { return -1; }
  int32_t getState() override { return state; }
  int64_t getDuration() override { return -1; }
  String* getContentType() override;
  void setLoopCount(int32_t) override {}

  // -1 lies outside the levels 0..100, so it cannot be taken for a real volume.
  int32_t getLevel() override { return -1; }
  bool isMuted() override { return false; }
  int32_t setLevel(int32_t) override { return 0; }
  void setMute(bool) override {}

  // Minimum, maximum and current rate are all 0, which leaves no range to choose from.
  int32_t getMinRate() override { return 0; }
  int32_t getMaxRate() override { return 0; }
  int32_t getRate() override { return 0; }
  int32_t setRate(int32_t) override { return 0; }
  int32_t setTempo(int32_t) override { return -1; }
  int32_t getTempo() override { return -1; }

  static SoundPlayerDummy* create();
};
