/*
 * Answers the volume calls from two places: a null device reads or writes one process-wide word
 * here, and any other device goes to platform::audio::detail, whose false result becomes
 * MMSYSERR_INVALHANDLE.
 */
#include "platform/WaveVolume.h"

#include <atomic>

namespace platform::audio::detail {
bool setHandleVolume(HWAVEOUT device, DWORD volume);
bool handleVolume(HWAVEOUT device, DWORD* volume);
}  // namespace platform::audio::detail

namespace {

// Relaxed access is enough: the word stands alone, and no other data is published through it.
std::atomic<DWORD> g_masterVolume{0xFFFFFFFFu};

}  // namespace

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  if (device) return platform::audio::detail::handleVolume(device, volume) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
  *volume = g_masterVolume.load(std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (device) return platform::audio::detail::setHandleVolume(device, volume) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
  g_masterVolume.store(volume, std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

namespace platform {

DWORD masterVolume() { return g_masterVolume.load(std::memory_order_relaxed); }

}  // namespace platform
