// Wave output: the waveOut calls over one software mixer and one sink.
//
// Guarantees:
// - One device (id 0). A handle plays the buffers written to it in order; a buffer flagged
//   WHDR_BEGINLOOP | WHDR_ENDLOOP plays dwLoops times (0 and 1 play it once). A finished buffer gets
//   WHDR_DONE and one WOM_DONE callback. Only WOM_DONE is ever delivered.
// - Callbacks run on one dispatcher thread that holds no mixer lock, in the order buffers finished.
//   A waveOut call made inside a callback never waits for the dispatcher.
// - waveOutReset marks every queued buffer done and returns only after their WOM_DONE callbacks ran
//   (except when called from a callback). After waveOutClose returns, no callback for that handle
//   runs or is still running; closing a handle with buffers still queued fails with
//   WAVERR_STILLPLAYING, as does unpreparing a queued buffer.
// - Each handle's sound is scaled by its own volume word and by the master volume (WaveVolume.h);
//   the low word sets both channels (the device has no separate right channel volume). The playback
//   rate (16.16, above 0 and at most 8.0) resamples linearly.
// - The sink pulls mixed 44100 Hz stereo 16-bit frames. SKARNFELL_AUDIO=sdl|null|wav:<file> picks
//   it; without it, SDL audio when the sdl backend is open at the first waveOutOpen, else the null
//   sink (logged when SDL audio fails). Sinks follow the real clock, except while the headless
//   virtual clock is in use: then they play silence and the mixer moves only as far as a test
//   advances that clock (platform::headless::advanceClock), then waits for the callbacks of what
//   finished. What the virtual clock mixes is recorded.
#pragma once
#include "platform/WaveVolume.h"
#include "platform/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr WORD WAVE_FORMAT_PCM = 1;

constexpr DWORD CALLBACK_NULL = 0x00000000u;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000u;
constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001u;

constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

constexpr DWORD WHDR_DONE = 0x00000001u;
constexpr DWORD WHDR_PREPARED = 0x00000002u;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004u;
constexpr DWORD WHDR_ENDLOOP = 0x00000008u;
constexpr DWORD WHDR_INQUEUE = 0x00000010u;

constexpr DWORD WAVECAPS_PITCH = 0x0001u;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002u;
constexpr DWORD WAVECAPS_VOLUME = 0x0004u;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008u;

constexpr UINT TIME_MS = 0x0001u;
constexpr UINT TIME_SAMPLES = 0x0002u;
constexpr UINT TIME_BYTES = 0x0004u;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

typedef uintptr_t DWORD_PTR;

struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};

struct WAVEOUTCAPSW {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  WCHAR szPname[32];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;
};

struct MMTIME {
  UINT wType;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
  } u;
};

typedef void (*WAVEOUTPROC)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT_PTR deviceId, WAVEOUTCAPSW* caps, UINT size);
// callback is a WAVEOUTPROC with CALLBACK_FUNCTION, else ignored. PCM only: 8 or 16 bits, 1 or 2
// channels, 1 to 192000 Hz, nBlockAlign = channels x bits / 8, else WAVERR_BADFORMAT.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT size);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
MMRESULT waveOutReset(HWAVEOUT device);
// Frames played since the open or the last reset, in the asked unit (TIME_MS, TIME_SAMPLES,
// TIME_BYTES); any other unit answers TIME_BYTES.
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, UINT size);
MMRESULT waveOutGetPlaybackRate(HWAVEOUT device, DWORD* rate);
MMRESULT waveOutSetPlaybackRate(HWAVEOUT device, DWORD rate);

namespace platform::audio {

constexpr int MIX_RATE = 44100;
constexpr int MIX_CHANNELS = 2;

enum class SinkKind { None, Sdl, Null, WavFile };
// The sink in use (None before the first waveOutOpen).
SinkKind sinkKind();
// For the log, in words: the sink in use, or before the first waveOutOpen the one it will open.
std::string sinkDescription();

// Mixes `frames` output frames into out (interleaved stereo), advancing every playing handle. The sinks
// call it; tests may too.
void mix(int16_t* out, int frames);

// --- what the virtual clock's mixing records for tests ---
// Mixed output kept since the last clearRecord (stereo frames, at most a minute).
std::vector<int16_t> recordedOutput();
// Source frames each handle has played since it opened (0 for an unknown handle; kept after close).
uint64_t framesPlayed(HWAVEOUT device);
struct DoneRecord {
  HWAVEOUT device;
  WAVEHDR* header;
  uint64_t outputFrame;  // output frames mixed since the process started when the buffer finished
};
// Output frames mixed since the process started.
uint64_t outputFrames();
std::vector<DoneRecord> doneRecord();
void clearRecord();
// Mixes the virtual clock's advance (called by headless::advanceClock), then waits for the callbacks.
void virtualClockAdvanced(uint64_t milliseconds);
// Waits until every finished buffer's callback has run (not from a callback).
void drainCallbacks();

}  // namespace platform::audio
