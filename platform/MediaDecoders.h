// Decoders behind the media graph: whole files of bytes in memory to 16-bit (or 8-bit) PCM.
//
// Guarantees:
// - Each decoder reads only the bytes it is given and checks the structure it walks before a library
//   sees the data; bad or cut data gives a shorter result or false, never a crash or a hang.
// - The PCM is capped at MAX_DECODED_BYTES (the rest is dropped, logged) and is whole frames.
// - The kind is told by the first bytes: "RIFF" WAVE (chunks walked), "MThd" MIDI (FluidSynth with
//   the system's GM sound font, rendered on sample timing at 44100 Hz stereo), "#!AMR\n" AMR
//   narrow-band (8000 Hz mono, 160 samples a frame), "OggS" Ogg Vorbis.
#pragma once
#include "platform/WaveOut.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::media {

constexpr size_t MAX_DECODED_BYTES = 64u << 20;

enum class MediaKind { Unknown, Wave, Midi, Amr, Ogg };

struct Decoded {
  WAVEFORMATEX format{};
  std::vector<uint8_t> pcm;
};

MediaKind sniff(const uint8_t* data, size_t size);

bool decodeWave(const uint8_t* data, size_t size, Decoded* out);
bool decodeMidi(const uint8_t* data, size_t size, Decoded* out);
bool decodeAmr(const uint8_t* data, size_t size, Decoded* out);
bool decodeOgg(const uint8_t* data, size_t size, Decoded* out);
// By the sniffed kind; false for an unknown kind.
bool decode(const uint8_t* data, size_t size, Decoded* out);

// The MIDI sound font in use (empty when none is installed).
std::string soundFontPath();

}  // namespace platform::media
