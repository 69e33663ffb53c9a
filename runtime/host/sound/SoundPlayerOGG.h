// SoundPlayerOGG (header class id 101): an Ogg Vorbis stream decoded to 16-bit PCM as it plays, then
// played as SoundPlayerWAVE plays. The decoder reads from a temporary file "\temp\sound<n>.ogg", n
// being the number of Ogg players that exist and are not closed (the live counter).
//
// Guarantees:
// - The live counter is atomic (a forgotten player's close runs in the sweep, on whichever thread
//   collects) and each player counts down once, at its first close.
// - A file whose decoding could not start is left on disk (its name dropped); an opened one is deleted
//   at close, after the decoder reading it has gone.
// - Realize hands the decoder to a stream (platform/PcmStream.h): a sound of up to two seconds is
//   decoded there whole, a longer one a little ahead of the mixer while it plays, its loops rewinding
//   the decoder. The PCM held never grows with the sound's length. The duration comes from the stream's
//   header, pcmLength from it too (from the decoding for a short sound), cut to whole frames within the
//   int32 range.
#pragma once

#include "platform/MediaDecoders.h"
#include "runtime/host/sound/SoundPlayerWAVE.h"

#include <atomic>

class SoundPlayerOGG : public SoundPlayerWAVE {
 public:
  vorbis_info streamInfo{};
  // Native, from openDecoder until realize hands it to the stream.
  platform::media::PcmSource* decoder = nullptr;
  char* tempFileName = nullptr;

  ~SoundPlayerOGG() override;

  // In readHeader's slot: writes the data to the temporary file and opens the decoder on it.
  int32_t readHeader(uint8_t* buffer) override;
  int32_t parseHeader() override;
  // Hands the decoder to the stream: no PCM comes back (null), the PCM length does.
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
