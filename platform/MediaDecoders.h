// Decoders behind the media graph and the Ogg player: WAVE loaded whole; MIDI, AMR and Ogg Vorbis as
// sources that decode as they are read.
//
// Guarantees:
// - Each decoder reads only the bytes it is given and checks the structure it walks before a library
//   sees the data; bad or cut data gives a shorter sound or no source, never a crash or a hang.
// - A source knows its length in frames before it plays (Ogg: the stream's last granule position;
//   AMR: its frame headers; MIDI: its events and a pass over its end that keeps nothing, see
//   MidiSource.cpp). read never goes past that length, and a source never plays more than
//   MAX_SOURCE_FRAMES.
// - A source holds its input and its decoder's state, never the decoded sound: what it holds does
//   not grow with the sound's length.
// - The kind is told by the first bytes: "RIFF" WAVE (chunks walked, capped at MAX_DECODED_BYTES),
//   "MThd" MIDI (FluidSynth with the system's GM sound font, 44100 Hz stereo), "#!AMR\n" AMR
//   narrow-band (8000 Hz mono, 160 samples a frame), "OggS" Ogg Vorbis.
// - A source is used by one thread at a time; sources of their own may run on any threads at once.
#pragma once
#include "platform/WaveOut.h"

#include <tremor/ivorbiscodec.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

constexpr size_t MAX_DECODED_BYTES = 64u << 20;
// 13.5 hours at 44100 Hz: positions in frames, samples and 100 ns units stay far inside their types.
constexpr uint64_t MAX_SOURCE_FRAMES = uint64_t{1} << 31;

enum class MediaKind { Unknown, Wave, Midi, Amr, Ogg };

// 16-bit PCM of one or two channels, decoded as it is read.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  PcmSource(const PcmSource&) = delete;
  PcmSource& operator=(const PcmSource&) = delete;

  const WAVEFORMATEX& format() const { return m_format; }
  // Frames of the whole sound.
  uint64_t frames() const { return m_frames; }
  // The frame the next read starts at.
  uint64_t position() const { return m_position; }
  // Decodes up to `count` frames into out; fewer only at the end of the sound (0 there), or where the
  // data turns bad.
  size_t read(uint8_t* out, size_t count);
  // Goes on from `frame` (0: the start); false when the decoder cannot, and the source is then at its end.
  bool seek(uint64_t frame);
  // Lets go of what is needed only while the sound plays (the MIDI synthesizer); read and seek take it
  // back.
  virtual void rest() {}

 protected:
  PcmSource() = default;
  virtual size_t decode(uint8_t* out, size_t count) = 0;
  virtual bool seekTo(uint64_t frame) = 0;

  WAVEFORMATEX m_format{};
  uint64_t m_frames = 0;
  uint64_t m_position = 0;
};

MediaKind sniff(const uint8_t* data, size_t size);

// The format record of interleaved 16-bit PCM.
WAVEFORMATEX pcm16(WORD channels, DWORD rate);

// A WAVE file, loaded whole.
struct Decoded {
  WAVEFORMATEX format{};
  std::vector<uint8_t> pcm;
};
bool decodeWave(const uint8_t* data, size_t size, Decoded* out);

// A source over a copy of the bytes, by their sniffed kind: MIDI, AMR or Ogg Vorbis of one or two
// channels. Null for anything else or data that does not open.
std::unique_ptr<PcmSource> openSource(const uint8_t* data, size_t size);
std::unique_ptr<PcmSource> openMidi(const uint8_t* data, size_t size);
std::unique_ptr<PcmSource> openAmr(const uint8_t* data, size_t size);
std::unique_ptr<PcmSource> openOgg(const uint8_t* data, size_t size);

// The Ogg Vorbis stream of an open file, which the source then owns (null, the file closed, when it
// does not open). Any channel count is accepted: the caller checks. `info`, when given, receives a copy
// of the stream's information record (its codec setup pointer cleared).
std::unique_ptr<PcmSource> openOggFile(FILE* file, vorbis_info* info);

// The MIDI sound font in use (empty when none is installed).
std::string soundFontPath();

}  // namespace platform::media
