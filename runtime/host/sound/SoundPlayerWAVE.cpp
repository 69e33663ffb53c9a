/*
 * Plays PCM from a RIFF WAVE image on the wave output and keeps the player's state. init copies
 * the bytes, realize turns them into a format, a buffer and an open device, prefetch prepares the
 * buffer and start writes it; when it has played out, a callback on another thread puts the player
 * back to PREFETCHED. If a derived class has set stream, the same operations drive that instead of
 * the buffer. closeWave undoes all of it, in an order that stops the device before memory is
 * freed.
 */
#include "runtime/host/sound/SoundPlayerWAVE.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/String.h"
#include "runtime/host/sound/SoundHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Rates are in thousandths of a percent, so 100000 is normal speed and the limits are half and
// double.
constexpr int32_t MIN_RATE = 50000;
constexpr int32_t MAX_RATE = 200000;

// The top byte is widened to unsigned first, since a byte of 0x80 or more shifted by 24 would not
// fit an int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A 16.16 playback rate as thousandths of a percent, clamped to 0.5..2.0.
int32_t rateToMilliPercent(DWORD rate) {
  // For example 0x18000 / 65536 is 1.5, which gives 150000.
  double x = std::clamp(rate / 65536.0, 0.5, 2.0);
  return static_cast<int32_t>(std::lround(x * 100000.0));
}

void throwIllegalState() { g_Throw(ID_java_lang_IllegalStateException); }

// Ends what plays on the device; a stream's halt also keeps it from writing more.
void resetOutput(HWAVEOUT device, platform::media::PcmStream* stream) {
  // A reset hands queued buffers back as done, so the end callback may run while this waits.
  soundhost::blocking([device, stream] {
    if (stream) {
      stream->halt();
    } else {
      waveOutReset(device);
    }
  });
}

}  // namespace

SoundPlayerWAVE* SoundPlayerWAVE::create(const int8_t* bytes, int32_t length) {
  SoundPlayerWAVE* player = newDefault<SoundPlayerWAVE>(ID_javax_microedition_media_Player);
  if (player) player->init(bytes, length);
  return player;
}

void SoundPlayerWAVE::init(const int8_t* bytes, int32_t length) {
  // A negative length counts as no data. If the allocation below fails, fileLength keeps its
  // value, so later steps must test fileData and not the length.
  fileLength = length > 0 ? length : 0;
  fileData = nullptr;
  if (fileLength > 0) {
    fileData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(fileLength)));
    if (fileData) {
      std::memcpy(fileData, bytes, static_cast<size_t>(fileLength));
    } else {
      g_DebugLog("SoundPlayerWAVE(): failed to allocate memory for %d bytes\n", length);
    }
  }
  state.store(UNREALIZED);
  level = 100;
  loopCount = 0;
}

// Names closeWave rather than the virtual close, because any derived part is already gone at this
// point.
SoundPlayerWAVE::~SoundPlayerWAVE() { closeWave(); }

void* SoundPlayerWAVE::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_media_Controllable:
      return static_cast<javax_microedition_media_Controllable*>(this);
    case ID_javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(this);
    case ID_javax_microedition_media_control_RateControl:
      return static_cast<javax_microedition_media_control_RateControl*>(this);
    case ID_javax_microedition_media_control_TempoControl:
      return static_cast<javax_microedition_media_control_TempoControl*>(this);
    case ID_javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

int32_t SoundPlayerWAVE::readHeader(uint8_t* buffer) {
  if (!fileData) return 0;
  std::memcpy(buffer, fileData, static_cast<size_t>(std::min(fileLength, HEADER_SIZE)));
  return 1;
}

int32_t SoundPlayerWAVE::parseHeader() {
  uint8_t buffer[HEADER_SIZE] = {};
  // Refusing files under 44 bytes also keeps fileLength - HEADER_SIZE from going negative further
  // down.
  if (!readHeader(buffer) || fileLength < HEADER_SIZE || std::memcmp(buffer, "RIFF", 4) != 0) return 0;
  format.wFormatTag = le16(buffer + 20);
  format.nChannels = le16(buffer + 22);
  format.nSamplesPerSec = le32(buffer + 24);
  format.nAvgBytesPerSec = le32(buffer + 28);
  format.nBlockAlign = le16(buffer + 32);
  format.wBitsPerSample = le16(buffer + 34);
  format.cbSize = 0;
  // Never more than the bytes that follow the header.
  uint32_t declared = le32(buffer + 40);
  // A 1044-byte file that declares 5000 data bytes gets 1000. The comparison is unsigned, so a
  // declared size beyond the int32 range is cut as well.
  pcmLength = static_cast<int32_t>(std::min<uint32_t>(declared, static_cast<uint32_t>(fileLength - HEADER_SIZE)));
  int64_t bytesPerMs = static_cast<int64_t>(format.nSamplesPerSec / 1000) * format.wBitsPerSample / 8;
  duration = bytesPerMs == 0 ? 0 : (fileLength / bytesPerMs) * 1000;
  return 1;
}

int32_t SoundPlayerWAVE::readSoundFilePcmData(uint8_t** data) {
  if (!fileData) {
    g_DebugLog("SoundPlayerWAVE::readSoundFilePcmData(): m_pSoundFileData == NULL\n");
    return -1;
  }
  if (pcmLength <= 0) {
    g_DebugLog("SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
    return -1;
  }
  *data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pcmLength), 1));
  if (!*data) {
    g_DebugLog("SoundPlayerWAVE::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes", pcmLength);
    return -1;
  }
  // The device reads this buffer while it plays, so it needs its own copy; realize frees the file
  // bytes. On success the caller owns the buffer.
  std::memcpy(*data, fileData + HEADER_SIZE, static_cast<size_t>(pcmLength));
  return pcmLength;
}

Object* SoundPlayerWAVE::getControl(String* name) {
  for (const char* control : {"VolumeControl", "RateControl", "TempoControl"}) {
    if (soundhost::controlNameIs(name, control)) return this;
  }
  return nullptr;
}

ObjectArray* SoundPlayerWAVE::getControls() { return nullptr; }

// Failure is reported through the state alone: an early return leaves UNREALIZED, which prefetch
// and start check afterwards.
void SoundPlayerWAVE::realize() {
  if (state.load() != UNREALIZED) return;
  if (!parseHeader()) return;
  std::free(header.lpData);
  header = WAVEHDR{};
  // Both flags on one buffer make it the whole loop, which the device repeats dwLoops times.
  header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  // The count is copied into the header only here, so setLoopCount has to come before realize to
  // affect the play.
  header.dwLoops = static_cast<DWORD>(loopCount);
  loopCount = 1;
  uint8_t* pcm = nullptr;
  if (readSoundFilePcmData(&pcm) == -1) {
    g_DebugLog("SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");
    return;
  }
  header.lpData = reinterpret_cast<char*>(pcm);
  header.dwBufferLength = pcm ? static_cast<DWORD>(pcmLength) : 0;
  // The PCM is now in its own buffer or comes from the stream, so the file bytes are no longer
  // needed.
  std::free(fileData);
  fileData = nullptr;
  // The player stays UNREALIZED, but the buffer or stream already made is kept until closeWave
  // frees it.
  if (waveOutGetNumDevs() == 0) return;
  if (!openOutput()) {
    device = nullptr;
    return;
  }
  state.store(REALIZED);
  WAVEOUTCAPSW caps{};
  // Asks about device 0, the one openOutput opens for a plain buffer.
  if (waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR && (caps.dwSupport & WAVECAPS_VOLUME)) {
    volumeSupported = 1;
  }
}

bool SoundPlayerWAVE::openOutput() {
  if (stream) {
    if (!stream->openDevice(&SoundPlayerWAVE::streamEnded, reinterpret_cast<DWORD_PTR>(this))) return false;
    // The handle is borrowed from the stream, which closes it; closeWave therefore only clears the
    // field after deleting the stream.
    device = stream->device();
    return true;
  }
  return waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&SoundPlayerWAVE::waveOutCallback),
                     reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) == MMSYSERR_NOERROR;
}

void SoundPlayerWAVE::prefetch() {
  if (state.load() == UNREALIZED) realize();
  if (state.load() != REALIZED) return;
  // A stream prepares its buffers as it writes them.
  if (!stream && waveOutPrepareHeader(device, &header, sizeof header) != MMSYSERR_NOERROR) return;
  DWORD volume = 0;
  if (volumeSupported && waveOutGetVolume(device, &volume) == MMSYSERR_NOERROR) {
    savedDeviceVolume = volume;
    // The low word is the left channel: 0x8000 gives 32768 * 100 / 65535 = 50. The full word is
    // kept unchanged for closeWave to restore.
    level = static_cast<int32_t>((volume & 0xFFFF) * 100 / 65535);
  }
  state.store(PREFETCHED);
}

void SoundPlayerWAVE::start() {
  if (state.load() == UNREALIZED) realize();
  if (state.load() == REALIZED) prefetch();
  // Catches a failed step above as well as a closed player, and a second start while the sound
  // plays, which must not write the buffer again.
  if (state.load() != PREFETCHED || muted) return;
  platform::media::PcmStream* output = stream;
  // The end of an earlier play is called back first, so that it cannot end this one.
  if (output) soundhost::blocking([output] { output->settle(); });
  // Set before the write: the buffer may finish (and its callback run) before the write returns.
  state.store(STARTED);
  bool written = false;
  if (output) {
    uint32_t plays = header.dwLoops;
    // Decodes the first buffers of the stream.
    soundhost::blocking([output, plays, &written] { written = output->play(0, UINT64_MAX, plays); });
  } else {
    written = waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR;
  }
  if (!written) {
    int32_t started = STARTED;
    // Takes back only the STARTED set above. If another thread has changed the state meanwhile,
    // its value stays.
    state.compare_exchange_strong(started, PREFETCHED);
  }
}

void SoundPlayerWAVE::stop() {
  if (state.load() != STARTED) return;
  // The reset comes before the store. A callback it sets off may make the same change from STARTED
  // to PREFETCHED first, with the same result.
  resetOutput(device, stream);
  state.store(PREFETCHED);
}

void SoundPlayerWAVE::deallocate() {
  if (state.load() != PREFETCHED) return;
  // The device refuses to unprepare a buffer it still holds; the player then stays PREFETCHED.
  if (!stream && waveOutUnprepareHeader(device, &header, sizeof header) != MMSYSERR_NOERROR) return;
  state.store(REALIZED);
}

void SoundPlayerWAVE::close() { closeWave(); }

void SoundPlayerWAVE::closeWave() {
  if (state.load() == CLOSED) return;
  stop();
  if (device) {
    if (volumeSupported) waveOutSetVolume(device, savedDeviceVolume);
    // Whatever the state says, nothing may still play from the buffer once it is freed.
    resetOutput(device, stream);
  }
  deallocate();
  if (stream) {
    // Closes its device, waiting out its callbacks, and frees the decoder.
    platform::media::PcmStream* closing = stream;
    stream = nullptr;
    // The field is cleared first, and the delete runs as a blocking call because it waits for the
    // stream's callbacks.
    soundhost::blocking([closing] { delete closing; });
    device = nullptr;
  }
  // deallocate does nothing unless the player is PREFETCHED, so this covers the other states.
  // Unpreparing a header that is not prepared has no effect.
  if (device) waveOutUnprepareHeader(device, &header, sizeof header);
  if (device) {
    HWAVEOUT handle = device;
    soundhost::blocking([handle] { waveOutClose(handle); });
    device = nullptr;
  }
  std::free(header.lpData);
  // Clears the freed pointer along with the rest of the header, so nothing can free it again.
  header = WAVEHDR{};
  std::free(fileData);
  fileData = nullptr;
  pcmLength = 0;
  state.store(CLOSED);
}

int64_t SoundPlayerWAVE::setMediaTime(int64_t now) {
  if (now <= 0) {
    waveOutRestart(device);
  } else {
    g_DebugLog("WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
  }
  return now;
}

int64_t SoundPlayerWAVE::getMediaTime() {
  if (state.load() == CLOSED) {
    throwIllegalState();
    return 0;
  }
  MMTIME time{};
  time.wType = TIME_MS;
  // A device that cannot report milliseconds may answer in another unit and change wType, hence
  // the second check.
  if (waveOutGetPosition(device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_MS) return -1;
  // Media time is in microseconds: 1500 ms becomes 1500000.
  return static_cast<int64_t>(time.u.ms) * 1000;
}

int32_t SoundPlayerWAVE::getState() { return state.load(); }

int64_t SoundPlayerWAVE::getDuration() {
  if (state.load() == CLOSED) {
    throwIllegalState();
    return 0;
  }
  return duration;
}

String* SoundPlayerWAVE::getContentType() {
  int32_t now = state.load();
  // Stricter than getDuration, which refuses only a closed player.
  if (now == CLOSED || now == UNREALIZED) {
    throwIllegalState();
    return nullptr;
  }
  return String::fromCString("audio/x-wav");
}

void SoundPlayerWAVE::setLoopCount(int32_t count) {
  if (count < 0) {
    // The device has no endless setting, so the largest int32 stands for it: a one-second sound
    // would repeat for about 68 years.
    loopCount = 2147483647;
  } else if (count == 0) {
    loopCount = 1;
  } else {
    loopCount = count;
  }
}

int32_t SoundPlayerWAVE::getLevel() { return level; }

bool SoundPlayerWAVE::isMuted() { return muted != 0; }

int32_t SoundPlayerWAVE::setLevel(int32_t newLevel) {
  int32_t previous = level;
  // Clamping keeps the scaled value within 16 bits: level 50 becomes 50 * 65535 / 100 = 32767, and
  // 100 becomes 65535.
  level = std::clamp(newLevel, 0, 100);
  // The left channel's word only; the device has one volume for both.
  if (volumeSupported) waveOutSetVolume(device, static_cast<DWORD>(level * 65535 / 100));
  return previous;
}

// Only the flag changes, not the device; start reads it and does not play while it is set.
void SoundPlayerWAVE::setMute(bool mute) { muted = mute ? 1 : 0; }

int32_t SoundPlayerWAVE::getMinRate() { return MIN_RATE; }

int32_t SoundPlayerWAVE::getMaxRate() { return MAX_RATE; }

int32_t SoundPlayerWAVE::getRate() {
  if (!device) return -1;
  DWORD rate = 0;
  if (waveOutGetPlaybackRate(device, &rate) != MMSYSERR_NOERROR) return -1;
  return rateToMilliPercent(rate);
}

int32_t SoundPlayerWAVE::setRate(int32_t rate) {
  if (!device || rate < 0) return -1;
  DWORD before = 0;
  if (waveOutGetPlaybackRate(device, &before) != MMSYSERR_NOERROR) return -1;
  // The reverse of rateToMilliPercent: 150000 becomes 1.5 and then 98304 in 16.16 form, while
  // 10000 is raised to 0.5 and becomes 32768.
  double x = std::clamp(rate / 100000.0, 0.5, 2.0);
  if (waveOutSetPlaybackRate(device, static_cast<DWORD>(std::lround(x * 65536.0))) != MMSYSERR_NOERROR) return -1;
  return rateToMilliPercent(before);
}

// Tempo and rate are one device setting here, so changing either changes both.
int32_t SoundPlayerWAVE::setTempo(int32_t tempo) { return setRate(tempo); }

int32_t SoundPlayerWAVE::getTempo() { return getRate(); }

void SoundPlayerWAVE::waveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  // Opening and closing the device also send messages here; only a finished buffer ends the play.
  if (message != WOM_DONE) return;
  streamEnded(instance);
}

void SoundPlayerWAVE::streamEnded(DWORD_PTR instance) {
  // The instance is the SoundPlayerWAVE pointer given in openOutput. It must be cast back to that
  // same type, because the other bases lie at different offsets.
  if (instance == 0) return;
  // Only the state word: this thread never touches anything else of the runtime.
  int32_t started = STARTED;
  reinterpret_cast<SoundPlayerWAVE*>(instance)->state.compare_exchange_strong(started, PREFETCHED);
}
