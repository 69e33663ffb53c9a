#include "platform/WaveVolume.h"

#include <atomic>

namespace {

std::atomic<DWORD> g_masterVolume{0xFFFFFFFFu};

}  // namespace

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
  if (device) return MMSYSERR_INVALHANDLE;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = g_masterVolume.load(std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (device) return MMSYSERR_INVALHANDLE;
  g_masterVolume.store(volume, std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

namespace platform {

DWORD masterVolume() { return g_masterVolume.load(std::memory_order_relaxed); }

}  // namespace platform
