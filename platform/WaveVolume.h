// The master volume behind waveOutGetVolume / waveOutSetVolume.
//
// Guarantees:
// - The volume word holds the left channel in its low and the right channel in its high 16 bits,
//   0 silent, 0xFFFF loudest; it starts at 0xFFFFFFFF and is kept exactly as set.
// - The null device handle (device 0) means the master volume; an open wave output handle
//   (WaveOut.h) means that handle's own volume; any other handle is refused with
//   MMSYSERR_INVALHANDLE.
// - Both calls are safe from any thread.
#pragma once
#include "platform/Win32Types.h"

typedef struct HWAVEOUT__* HWAVEOUT;
typedef UINT MMRESULT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

namespace platform {

// The master volume word, for the mixer.
DWORD masterVolume();

}  // namespace platform
