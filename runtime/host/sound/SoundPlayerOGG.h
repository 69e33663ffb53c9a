// SoundPlayerOGG (header class id 101): an Ogg Vorbis stream decoded whole to 16-bit PCM at realize,
// then played as SoundPlayerWAVE plays. The decoder reads from a temporary file "\temp\sound<n>.ogg",
// n being the number of Ogg players that exist and are not closed (the live counter).
//
// Guarantees:
// - The live counter is atomic (a forgotten player's close runs in the sweep, on whichever thread
//   collects) and each player counts down once, at its first close.
// - A file whose decoding could not start is left on disk (its name dropped); a decoded one is deleted
//   at close. The PCM stops before it would pass the int32 range.
#pragma once

#include "runtime/host/sound/SoundPlayerWAVE.h"

#include <tremor/ivorbisfile.h>

#include <atomic>

class SoundPlayerOGG : public SoundPlayerWAVE {
 public:
  vorbis_info streamInfo{};
  OggVorbis_File decoder{};
  uint8_t decoderOpen = 0;
  char* tempFileName = nullptr;

  ~SoundPlayerOGG() override;

  // In readHeader's slot: writes the data to the temporary file and opens the decoder on it.
  int32_t readHeader(uint8_t* buffer) override;
  int32_t parseHeader() override;
  int32_t readSoundFilePcmData(uint8_t** data) override;
  void close() override;

  int32_t openDecoder();

  void init(const int8_t* bytes, int32_t length);
  static SoundPlayerOGG* create(const int8_t* bytes, int32_t length);

  // Ogg players that exist and are not closed.
  static int32_t liveCount();

 private:
  void closeDecoder();
  void dropTempFileName();
};
