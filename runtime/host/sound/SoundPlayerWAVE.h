// SoundPlayerWAVE (header class id 101): plays the PCM of a RIFF WAVE file held in memory as one
// buffer that the wave output loops itself. SoundPlayerOGG derives from it and replaces the three
// steps that turn the data into a format record and PCM: it hands its decoder to a stream
// (platform/PcmStream.h) instead, which the same operations then drive.
//
// Guarantees:
// - The header is read at fixed offsets (the canonical 44 bytes); the PCM length never exceeds the
//   bytes that follow the header.
// - The state word is atomic: the wave output's callback (another thread, which never touches the
//   runtime) turns only 400 into 300, so a stop or close that came first is never undone.
// - close is harmless on a closed player; the destructor (run by the sweep) closes, and close resets
//   and closes the device (waiting out any running callback) before the buffer is freed, so no
//   callback ever sees a freed player or buffer.
// - Waits on the device from a runtime thread run in a safe region.
// - A stream is native and owns its device: its end callback, like the wave output's, writes only the
//   state word; close deletes it (waiting out its callbacks) before anything else of the player goes.
#pragma once

#include "classlib/media/javax_microedition_media_Controllable.h"
#include "classlib/media/javax_microedition_media_Player.h"
#include "classlib/media/javax_microedition_media_control_RateControl.h"
#include "classlib/media/javax_microedition_media_control_TempoControl.h"
#include "classlib/media/javax_microedition_media_control_VolumeControl.h"
#include "platform/PcmStream.h"
#include "platform/WaveOut.h"
#include "runtime/Object.h"

#include <atomic>
#include <cstdint>

class SoundPlayerWAVE : public Object,
                        public javax_microedition_media_Player,
                        public javax_microedition_media_Controllable,
                        public javax_microedition_media_control_VolumeControl,
                        public javax_microedition_media_control_TempoControl,
                        public javax_microedition_media_control_RateControl {
 public:
  static constexpr int32_t HEADER_SIZE = 44;

  uint8_t* fileData = nullptr;
  WAVEFORMATEX format{};
  HWAVEOUT device = nullptr;
  WAVEHDR header{};
  int32_t fileLength = 0;
  int32_t pcmLength = 0;
  std::atomic<int32_t> state{0};
  int32_t loopCount = 0;
  int32_t level = 0;
  uint32_t savedDeviceVolume = 0;
  uint8_t volumeSupported = 0;
  uint8_t muted = 0;
  int64_t duration = 0;
  // The Ogg player's decoded-as-it-plays output (null for WAVE): it owns the device then.
  platform::media::PcmStream* stream = nullptr;

  ~SoundPlayerWAVE() override;
  void* getInterface(int classId) override;

  // Own virtuals, in slot order.
  virtual int32_t readHeader(uint8_t* buffer);
  virtual int32_t parseHeader();
  virtual int32_t readSoundFilePcmData(uint8_t** data);

  // Player (and Controllable: getControl, getControls).
  Object* getControl(String* name) override;
  ObjectArray* getControls() override;
  void realize() override;
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override;
  void close() override;
  int64_t setMediaTime(int64_t now) override;
  int64_t getMediaTime() override;
  int32_t getState() override;
  int64_t getDuration() override;
  String* getContentType() override;
  void setLoopCount(int32_t count) override;

  // VolumeControl
  int32_t getLevel() override;
  bool isMuted() override;
  int32_t setLevel(int32_t newLevel) override;
  void setMute(bool mute) override;

  // RateControl and TempoControl
  int32_t getMinRate() override;
  int32_t getMaxRate() override;
  int32_t getRate() override;
  int32_t setRate(int32_t rate) override;
  int32_t setTempo(int32_t tempo) override;
  int32_t getTempo() override;

  // The constructor: copies length bytes (logged, no data when that fails); state 100, level 100.
  void init(const int8_t* bytes, int32_t length);
  static SoundPlayerWAVE* create(const int8_t* bytes, int32_t length);

  // On the wave output's dispatcher: WOM_DONE turns a started player (400) into a prefetched one.
  static void waveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
  // The same for the end of a stream's play.
  static void streamEnded(DWORD_PTR instance);

 protected:
  // The WAVE close: everything released, state 0 (nothing in state 0).
  void closeWave();

 private:
  // The device for the format: the stream's when there is one.
  bool openOutput();
};
