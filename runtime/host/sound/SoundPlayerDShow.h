// SoundPlayerDShow (header class id 101): MIDI and AMR sound through a media graph over a temporary
// file "\temp\sound<n>.<ext>", n counting every DirectShow player made (never counted down).
//
// Guarantees:
// - Looping runs on a thread of the player that waits for EC_COMPLETE and rewinds. Its block (with
//   the thread's id cell) is native and owned by the player: the id is set before the thread runs
//   and cleared by the thread when it ends. stop and close end the thread by cancelling its wait and
//   joining it (in a safe region), never by killing it. The thread never touches the runtime.
// - A failed event wait is retried every 20 ms, at most 50 times in a row; every event taken is
//   freed.
// - Volume levels 0..100 map to the graph's -10000..0 hundredths of a decibel
//   (2000 x log10(level / 100), 0 silent) and back.
// - close is harmless on a closed player; it frees the two file names but keeps the content type, which
//   the destructor (closing first) frees.
#pragma once

#include "classlib/media/javax_microedition_media_Player.h"
#include "classlib/media/javax_microedition_media_control_VolumeControl.h"
#include "platform/MediaGraph.h"
#include "platform/Threads.h"
#include "runtime/Object.h"

#include <atomic>
#include <cstdint>

class SoundPlayerDShow : public Object,
                         public javax_microedition_media_Player,
                         public javax_microedition_media_control_VolumeControl {
 public:
  static constexpr int32_t PAUSED = 500;
  static constexpr int32_t STOPPED = 600;
  static constexpr int32_t LOOP_FOREVER = 100000;

  // What the looping thread works with; made by setLoopCount, freed by the player once the thread
  // was joined.
  struct LoopBlock {
    std::atomic<DWORD> threadId{0};
    std::atomic<bool> ending{false};
    IMediaEvent* mediaEvent = nullptr;
    IMediaControl* mediaControl = nullptr;
    IMediaSeeking* mediaSeeking = nullptr;
    std::atomic<int32_t> plays{0};
  };

  char* tempFileName = nullptr;
  char16_t* tempFileNameWide = nullptr;
  int32_t state = 0;
  int32_t level = 0;
  char* contentType = nullptr;
  const char* extension = nullptr;
  IGraphBuilder* graphBuilder = nullptr;
  IMediaControl* mediaControl = nullptr;
  IMediaEvent* mediaEvent = nullptr;
  IMediaSeeking* mediaSeeking = nullptr;
  IBasicAudio* basicAudio = nullptr;
  LoopBlock* loop = nullptr;
  HANDLE loopThread = nullptr;
  uint8_t comInitialised = 0;

  ~SoundPlayerDShow() override;
  void* getInterface(int classId) override;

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

  int32_t getLevel() override;
  bool isMuted() override;
  int32_t setLevel(int32_t newLevel) override;
  void setMute(bool mute) override;

  // The constructor: numbers the player, writes the bytes to its temporary file.
  void init(const int8_t* bytes, int32_t length, const char* type);
  static SoundPlayerDShow* create(const int8_t* bytes, int32_t length, const char* type);
  // Builds the graph for the file; 0 (with its text) at the first step that fails.
  int32_t buildGraph();

  // The file extension of a content type: the subtype (after the first '/') without case.
  static const char* extensionOf(const char* contentType);
  // DirectShow players made so far.
  static int32_t madeCount();
  // Level 0..100 to the graph's volume and back.
  static LONG levelToVolume(int32_t level);
  static int32_t volumeToLevel(LONG volume);

  static DWORD eventThread(LPVOID block);

 private:
  void endLoopThread();
  void closeGraph();
};
