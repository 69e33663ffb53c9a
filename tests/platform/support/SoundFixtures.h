// Small sound files made in memory for tests: WAVE, MIDI, AMR (through opencore's encoder), the
// committed Ogg fixture, and longer Ogg streams encoded by sox and oggenc.
#pragma once

#include "tests/support/TestPaths.h"
#include <opencore-amrnb/interf_enc.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_fixtures {

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A canonical 44-byte-header WAVE file of `frames` frames of a square wave.
inline std::vector<uint8_t> wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames,
                                 int16_t amplitude = 8000) {
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  uint32_t dataBytes = frames * align;
  std::vector<uint8_t> out;
  putTag(out, "RIFF");
  putLe(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLe(out, 16, 4);
  putLe(out, 1, 2);
  putLe(out, channels, 2);
  putLe(out, rate, 4);
  putLe(out, rate * align, 4);
  putLe(out, align, 2);
  putLe(out, bits, 2);
  putTag(out, "data");
  putLe(out, dataBytes, 4);
  for (uint32_t f = 0; f < frames; ++f) {
    int16_t value = (f / 50) % 2 ? amplitude : static_cast<int16_t>(-amplitude);
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        out.push_back(static_cast<uint8_t>(128 + value / 256));
      } else {
        putLe(out, static_cast<uint16_t>(value), 2);
      }
    }
  }
  return out;
}

inline void putBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A format-0 MIDI file of one track (its events, the end of track not added) with this time division.
inline std::vector<uint8_t> midiFile(const std::vector<uint8_t>& track, uint16_t division = 480) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  out.reserve(22 + track.size());
  putBe(out, 6, 4);
  putBe(out, 0, 2);
  putBe(out, 1, 2);
  putBe(out, division, 2);
  putTag(out, "MTrk");
  putBe(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// A format-0 MIDI file: `notes` quarter notes of middle C at 120 beats a minute (0.5 s each), on the GM
// program given (0: piano).
inline std::vector<uint8_t> midi(int notes, uint8_t velocity = 100, uint8_t programNumber = 0) {
  std::vector<uint8_t> track;
  const uint8_t program[] = {0x00, 0xC0, programNumber};
  track.insert(track.end(), program, program + 3);
  for (int i = 0; i < notes; ++i) {
    const uint8_t on[] = {0x00, 0x90, 60, velocity};
    const uint8_t off[] = {0x83, 0x60, 0x80, 60, 0};  // delta 480 ticks
    track.insert(track.end(), on, on + 4);
    track.insert(track.end(), off, off + 5);
  }
  const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
  track.insert(track.end(), end, end + 4);
  return midiFile(track);
}

// An AMR narrow-band file of `frames` 20 ms frames of a 440 Hz tone (mode 12.2 kbit/s).
inline std::vector<uint8_t> amr(int frames) {
  std::vector<uint8_t> out = {'#', '!', 'A', 'M', 'R', '\n'};
  void* encoder = Encoder_Interface_init(0);
  short samples[160];
  unsigned char frame[64];
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 160; ++i) {
      samples[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265 * 440 * (f * 160 + i) / 8000.0));
    }
    int n = Encoder_Interface_Encode(encoder, MR122, samples, frame, 0);
    out.insert(out.end(), frame, frame + n);
  }
  Encoder_Interface_exit(encoder);
  return out;
}

// Ogg Vorbis made by sox and oggenc (both in the project's package list): `seconds` of a quiet 440 Hz
// tone at this rate and channel count. Empty when they are missing.
inline std::vector<uint8_t> encodedOgg(int seconds, int rate, int channels) {
  std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/skarnfell-ogg-" +
                     std::to_string(getpid()) + "-" + std::to_string(seconds) + "-" + std::to_string(rate) + ".ogg";
  std::string command = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                        " -b 16 -t wav - synth " + std::to_string(seconds) + " sine 440 vol 0.1 2>/dev/null | oggenc -Q -q 0 -o '" +
                        path + "' - 2>/dev/null";
  std::vector<uint8_t> bytes;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(path.c_str());
  return bytes;
}

// One second of a mono 44100 Hz tone (44100 samples), Ogg Vorbis (fixtures/make-fixtures.sh).
inline std::vector<uint8_t> ogg() {
  std::ifstream in(testpaths::sourceDir() + "/tests/platform/fixtures/tone1s.ogg", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace sound_fixtures
