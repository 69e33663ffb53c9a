/*
 * Plays a sound through a DirectShow filter graph that reads a temporary file. init writes the
 * bytes to that file and buildGraph then renders it; after that the player methods drive the
 * graph's interfaces, guarded by the player's state. Looping runs on a separate thread that waits
 * for the end of the stream, rewinds and runs the graph again. close ends that thread, releases
 * the graph, leaves COM and removes the file, in that order, and a closed player can't be brought
 * back.
 */
#include "runtime/host/sound/SoundPlayerDShow.h"

#include "platform/DeviceFiles.h"
#include "runtime/DebugLog.h"
#include "runtime/String.h"
#include "runtime/host/sound/SoundHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Numbers the temporary files; atomic, so players made on different threads get different names.
std::atomic<int32_t> g_madeCount{0};

// Together with the pause below, the loop thread puts up with about one second (50 x 20 ms) of
// failures in a row before it gives up.
constexpr int GET_EVENT_RETRIES = 50;
constexpr DWORD GET_EVENT_RETRY_MS = 20;

void say(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

char* copyText(const char* text) { return text ? strdup(text) : nullptr; }

}  // namespace

// Looks up the part after the slash without regard to case: "audio/midi" gives "mid". An unknown
// or null type gives the text "NULL", not a null pointer, so a file name can still be formed. The
// results are literals and must not be freed.
const char* SoundPlayerDShow::extensionOf(const char* type) {
  static const struct {
    const char* subtype;
    const char* extension;
  } TABLE[] = {{"x-wav", "wav"}, {"midi", "mid"}, {"amr", "amr"}, {"mpeg", "mp3"}, {"aac", "aac"}};
  if (!type) return "NULL";
  const char* slash = std::strchr(type, '/');
  const char* subtype = slash ? slash + 1 : type;
  for (const auto& entry : TABLE) {
    if (strcasecmp(subtype, entry.subtype) == 0) return entry.extension;
  }
  return "NULL";
}

int32_t SoundPlayerDShow::madeCount() { return g_madeCount.load(); }

// Turns a level of 0..100 into DirectShow's hundredths of a decibel, where 0 is full volume and
// -10000 silence. Level 50 gives 2000 * log10(0.5), about -602, and level 1 gives -4000. Level 0
// is answered first because its logarithm is not finite.
LONG SoundPlayerDShow::levelToVolume(int32_t level) {
  if (level <= 0) return -10000;
  if (level >= 100) return 0;
  return std::max<LONG>(-10000, static_cast<LONG>(std::lround(2000.0 * std::log10(level / 100.0))));
}

// The inverse of levelToVolume: -602 comes back as 50. Very quiet volumes round to 0 before the
// floor is reached; -5000 gives about 0.3.
int32_t SoundPlayerDShow::volumeToLevel(LONG volume) {
  if (volume <= -10000) return 0;
  if (volume >= 0) return 100;
  return static_cast<int32_t>(std::lround(100.0 * std::pow(10.0, volume / 2000.0)));
}

SoundPlayerDShow* SoundPlayerDShow::create(const int8_t* bytes, int32_t length, const char* type) {
  SoundPlayerDShow* player = newDefault<SoundPlayerDShow>(ID_javax_microedition_media_Player);
  if (player) player->init(bytes, length, type);
  return player;
}

void SoundPlayerDShow::init(const int8_t* bytes, int32_t length, const char* type) {
  state = UNREALIZED;
  // The graph starts at its loudest.
  level = 100;
  // The number taken here is used for the name rather than a second read of the counter, which
  // another thread may have raised by then. The first MIDI player writes \temp\sound1.mid.
  int32_t number = ++g_madeCount;
  contentType = copyText(type);
  extension = extensionOf(type);
  char name[64];
  std::snprintf(name, sizeof name, "\\temp\\sound%d.%s", number, extension);
  tempFileName = copyText(name);
  size_t length16 = std::strlen(name);
  // RenderFile takes a UTF-16 name. calloc's zeroes supply the terminator, and widening byte by
  // byte is enough because the name is plain ASCII.
  tempFileNameWide = static_cast<char16_t*>(std::calloc(length16 + 1, sizeof(char16_t)));
  if (tempFileNameWide) {
    for (size_t i = 0; i < length16; ++i) tempFileNameWide[i] = static_cast<unsigned char>(name[i]);
  }
  FILE* out = platform::deviceFopen(name, "wb");
  if (out) {
    if (length > 0) std::fwrite(bytes, 1, static_cast<size_t>(length), out);
    std::fclose(out);
  }
}

// Stops at the first failure with 0 and leaves what it has obtained in the fields; close releases
// those parts later, so no step here undoes an earlier one.
int32_t SoundPlayerDShow::buildGraph() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    say("ERROR - Could not initialize COM library.\n");
    return 0;
  }
  // Set only after a successful CoInitializeEx, so close calls CoUninitialize exactly when there
  // is a call to balance.
  comInitialised = 1;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graphBuilder)))) {
    say("ERROR - Could not create the Filter Graph Manager.\n");
    return 0;
  }
  if (FAILED(graphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&mediaControl)))) {
    say("ERROR - Could not retrieve pointer to IMediaControl interface.\n");
    return 0;
  }
  if (FAILED(graphBuilder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&mediaEvent)))) {
    say("ERROR - Could not retrieve pointer to IMediaEvent interface.\n");
    return 0;
  }
  if (FAILED(graphBuilder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&mediaSeeking)))) {
    say("ERROR - Could not retrieve pointer to IMediaSeeking interface.\n");
    return 0;
  }
  if (FAILED(graphBuilder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&basicAudio)))) {
    g_DebugLog("ERROR - Could not retrieve pointer to IBasicAudio interface.\n");
    return 0;
  }
  HRESULT rendered = E_FAIL;
  // The work below uses these locals and not the player's fields, because the player is a
  // collected object and a collection may run during the safe region.
  IGraphBuilder* builder = graphBuilder;
  const char16_t* file = tempFileNameWide;
  // Decoding the whole file may take a while.
  soundhost::blocking([&] { rendered = file ? builder->RenderFile(file, nullptr) : E_POINTER; });
  if (FAILED(rendered)) {
    g_DebugLog("ERROR - Could not construct a filter graph that will play the specified file.\n");
    return 0;
  }
  return 1;
}

SoundPlayerDShow::~SoundPlayerDShow() {
  close();
  std::free(contentType);
  contentType = nullptr;
}

void* SoundPlayerDShow::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_media_Controllable:
    case ID_javax_microedition_media_Player:
      // The cast picks the base subobject for the asked interface; with several bases the two
      // addresses can differ, so a plain this would not do.
      return static_cast<javax_microedition_media_Player*>(this);
    case ID_javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

Object* SoundPlayerDShow::getControl(String* name) {
  return soundhost::controlNameIs(name, "VolumeControl") ? this : nullptr;
}

ObjectArray* SoundPlayerDShow::getControls() { return nullptr; }

void SoundPlayerDShow::realize() {
  // A closed player stays closed.
  if (state != CLOSED) state = REALIZED;
}

// Each stage pulls in the one before it, so start on a new player passes through realize and
// prefetch. A closed player falls through unchanged, and start checks for that afterwards.
void SoundPlayerDShow::prefetch() {
  if (state != REALIZED) realize();
  if (state != CLOSED) state = PREFETCHED;
}

void SoundPlayerDShow::start() {
  if (state != PREFETCHED) prefetch();
  if (state == CLOSED) return;
  // A sound that has played to its end starts again from the beginning. setMediaTime leaves the
  // graph paused, and Run below sets it going.
  if (getMediaTime() >= getDuration()) setMediaTime(0);
  if (!mediaControl || FAILED(mediaControl->Run())) {
    say("ERROR - Could not switch filter graph to running state.\n");
    return;
  }
  state = STARTED;
}

void SoundPlayerDShow::stop() {
  if (state != PREFETCHED && state != STARTED) return;
  if (!mediaControl || FAILED(mediaControl->Stop())) {
    say("ERROR - Could not switch filter graph to stopped state.\n");
    return;
  }
  endLoopThread();
  state = STOPPED;
}

void SoundPlayerDShow::deallocate() {}

// The order matters: the loop thread borrows the graph's interfaces, so it is joined before they
// are released; the interfaces must be gone before CoUninitialize; and the file is removed once
// the graph no longer reads it. A second call returns at once, so the destructor may follow an
// explicit close.
void SoundPlayerDShow::close() {
  if (state == CLOSED) return;
  endLoopThread();
  closeGraph();
  if (comInitialised) {
    CoUninitialize();
    comInitialised = 0;
  }
  if (tempFileName) platform::deviceRemove(tempFileName);
  std::free(tempFileName);
  tempFileName = nullptr;
  std::free(tempFileNameWide);
  tempFileNameWide = nullptr;
  // The content type stays: getContentType answers it after close as well.
  state = CLOSED;
}

void SoundPlayerDShow::closeGraph() {
  // Releasing the last part stops the graph and closes its device, which waits for the dispatcher.
  IUnknown* parts[] = {basicAudio, mediaSeeking, mediaEvent, mediaControl, graphBuilder};
  // The fields are cleared before the safe region is entered, so nobody finds an interface there
  // that is being released. The local array keeps the pointers for the release, with the graph
  // builder last.
  basicAudio = nullptr;
  mediaSeeking = nullptr;
  mediaEvent = nullptr;
  mediaControl = nullptr;
  graphBuilder = nullptr;
  soundhost::blocking([&parts] {
    for (IUnknown* part : parts) {
      if (part) part->Release();
    }
  });
}

// Moves only the current position: the stop position is read and passed back unchanged. The graph
// is paused first and stays paused, so a caller that wants sound must run it again. Returns now,
// or -1 when nothing could be set.
int64_t SoundPlayerDShow::setMediaTime(int64_t now) {
  if (state < REALIZED) return -1;
  LONGLONG stopAt = 0;
  LONGLONG at = now;
  if (!mediaControl || !mediaSeeking || FAILED(mediaControl->Pause()) || FAILED(mediaSeeking->GetStopPosition(&stopAt)) ||
      FAILED(mediaSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, &stopAt,
                                        AM_SEEKING_AbsolutePositioning))) {
    say("ERROR - Could not set needed position of the media stream.\n");
    return -1;
  }
  return now;
}

int64_t SoundPlayerDShow::getMediaTime() {
  if (state < REALIZED) return 0;
  LONGLONG current = 0;
  if (!mediaSeeking || FAILED(mediaSeeking->GetCurrentPosition(&current))) {
    say("ERROR - Could not return current position of the media stream.\n");
    return 0;
  }
  return current;
}

// Answers the stored state only while the graph is really running and short of its end, and 0
// otherwise. The end of playback thus shows here although nothing has changed the state field.
// GetState waits up to 100 ms for a state change still under way.
int32_t SoundPlayerDShow::getState() {
  if (state < REALIZED) return 0;
  OAFilterState graphState = State_Stopped;
  if (!mediaControl || FAILED(mediaControl->GetState(100, &graphState))) return 0;
  if (graphState == State_Running && getMediaTime() < getDuration()) return state;
  return 0;
}

int64_t SoundPlayerDShow::getDuration() {
  if (state < REALIZED) return 0;
  LONGLONG length = 0;
  if (!mediaSeeking || FAILED(mediaSeeking->GetDuration(&length))) {
    say("ERROR - Could not return stream duration.\n");
    return 0;
  }
  return length;
}

String* SoundPlayerDShow::getContentType() { return String::fromCString(contentType ? contentType : ""); }

// The count is the total number of plays, the first one included: 0 and 1 return early, and a
// negative count becomes LOOP_FOREVER.
void SoundPlayerDShow::setLoopCount(int32_t count) {
  int32_t plays;
  if (count < 0) {
    plays = LOOP_FOREVER;
  } else if (count <= 1) {
    return;  // a single play needs no thread
  } else {
    plays = count;
  }
  realize();
  if (state != REALIZED) prefetch();
  // A nonzero thread id means the loop thread is still at work; it keeps the count it was started
  // with.
  if (loop && loop->threadId.load() != 0) return;
  // A thread that ended by itself is joined before the next one starts.
  endLoopThread();
  if (!mediaEvent || !mediaControl || !mediaSeeking) return;
  // The thread works on this plain block because it must not touch the collected player. The
  // interface pointers are borrowed without a reference of their own, so the thread has to be
  // joined before closeGraph.
  auto* block = new LoopBlock();
  block->mediaEvent = mediaEvent;
  block->mediaControl = mediaControl;
  block->mediaSeeking = mediaSeeking;
  block->plays.store(plays);
  platform::media::setEventWaitCancelled(mediaEvent, false);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &SoundPlayerDShow::eventThread, block, CREATE_SUSPENDED, &id);
  if (!thread) {
    delete block;
    return;
  }
  // Known before the thread runs, so the thread's own clearing always comes after it.
  block->threadId.store(id);
  loop = block;
  loopThread = thread;
  ResumeThread(thread);
}

// Stops and joins the loop thread, if there is one, and frees its block. It also serves a thread
// that has ended by itself, whose handle and block remain until this call.
void SoundPlayerDShow::endLoopThread() {
  if (!loop) return;
  LoopBlock* block = loop;
  HANDLE thread = loopThread;
  // Set before the wait is cancelled, so the woken thread sees it and leaves instead of taking the
  // failed GetEvent as an error to retry.
  block->ending.store(true);
  platform::media::setEventWaitCancelled(block->mediaEvent, true);
  soundhost::blocking([thread] { WaitForSingleObject(thread, INFINITE); });
  CloseHandle(thread);
  // The cancellation is lifted only after the join; earlier, the thread could go back into an
  // endless wait. The block too is free to go only now.
  platform::media::setEventWaitCancelled(block->mediaEvent, false);
  delete block;
  loop = nullptr;
  loopThread = nullptr;
}

// The loop thread: at each end of the stream it rewinds, runs the graph and takes one from the
// count. With 3 plays it rewinds twice (3 to 2, 2 to 1) and ends while the third play goes on.
// LOOP_FOREVER is counted down like any other number.
DWORD SoundPlayerDShow::eventThread(LPVOID argument) {
  auto* block = static_cast<LoopBlock*>(argument);
  // Every way out of the loop is a break or its condition, so RestoreDefaultHandling below always
  // undoes this.
  block->mediaEvent->CancelDefaultHandling(EC_COMPLETE);
  int failures = 0;
  while (block->plays.load() > 1 && !block->ending.load()) {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    if (FAILED(block->mediaEvent->GetEvent(&code, &param1, &param2, static_cast<LONG>(INFINITE)))) {
      // Only failures in a row count: a successful GetEvent sets the number back to 0.
      if (block->ending.load() || ++failures > GET_EVENT_RETRIES) break;
      Sleep(GET_EVENT_RETRY_MS);
      say("ERROR - Could not get event.\n");
      continue;
    }
    failures = 0;
    bool rewound = true;
    if (code == EC_COMPLETE) {
      LONGLONG zero = 0;
      LONGLONG stopAt = 0;
      block->mediaControl->Pause();
      block->mediaSeeking->GetStopPosition(&stopAt);
      if (FAILED(block->mediaSeeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, &stopAt,
                                                   AM_SEEKING_AbsolutePositioning))) {
        say("ERROR - Could not rewind the stream.\n");
        rewound = false;
      } else {
        block->mediaControl->Run();
        --block->plays;
      }
    }
    // Each event received must have its parameters freed, whatever its code. A failed rewind is
    // therefore only noted above, and the loop is left after this call.
    block->mediaEvent->FreeEventParams(code, param1, param2);
    if (!rewound) break;
  }
  block->mediaEvent->RestoreDefaultHandling(EC_COMPLETE);
  // The last use of the block by this thread. It tells setLoopCount that a new loop may start; the
  // block itself stays until endLoopThread.
  block->threadId.store(0);
  return 0;
}

// Reads the volume from the graph and not from the level field, so a muted player reports 0.
int32_t SoundPlayerDShow::getLevel() {
  if (state < REALIZED) return 0;
  LONG volume = 0;
  if (!basicAudio || FAILED(basicAudio->get_Volume(&volume))) {
    say("ERROR - Could not retrieve volume level.\n");
    return 0;
  }
  return volumeToLevel(volume);
}

// There is no mute flag: muted means the graph's volume is at its floor, which is also the case at
// level 0.
bool SoundPlayerDShow::isMuted() {
  if (state < REALIZED) return false;
  LONG volume = 0;
  if (!basicAudio || FAILED(basicAudio->get_Volume(&volume))) {
    say("ERROR - Could not retrieve volume level.\n");
    return false;
  }
  return volume <= -10000;
}

int32_t SoundPlayerDShow::setLevel(int32_t newLevel) {
  if (state < REALIZED) return -1;
  int32_t previous = level;
  // The level is clamped (150 becomes 100) and kept even when the graph refuses it; the previous
  // level is returned only on success.
  level = std::clamp(newLevel, 0, 100);
  if (!basicAudio || FAILED(basicAudio->put_Volume(levelToVolume(level)))) {
    say("ERROR - Could not set volume level.\n");
    return -1;
  }
  return previous;
}

// Leaves the level field alone, so unmuting can restore it: at level 50 the volume goes to -10000
// and back to -602.
void SoundPlayerDShow::setMute(bool mute) {
  if (state < REALIZED) return;
  if (!basicAudio || FAILED(basicAudio->put_Volume(mute ? -10000 : levelToVolume(level)))) {
    say("ERROR - Could not set volume level.\n");
  }
}
