// A SoundFont 2 file narrowed to some program numbers, for a synthesizer that plays one MIDI file.
//
// A synthesizer builds structures for every preset and instrument of the font it loads (about 8 MB for
// the GM font), though a tune selects a handful. The subset keeps every preset whose program number is
// in the set, in every bank and in the file's order, and the instruments they use; everything else
// (sample headers, sample data, the INFO list) stays as it is. A program change to a number in the set
// therefore finds the very preset it finds in the whole font, and so do the synthesizer's fallbacks
// when it keeps program 0 in the set (bank 0 of the number, bank 0 program 0, drum bank program 0).
//
// The subset is a virtual file: its preset data is held here, the rest is read from the font file on
// demand (sample data loads as presets are selected).
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class SoundFontSubset {
 public:
  // The subset of the font at `path`, or nothing when the file is not a SoundFont 2 file this reads.
  static std::shared_ptr<const SoundFontSubset> make(const std::string& path, const std::bitset<128>& programs);

  uint64_t size() const { return m_size; }
  // Bytes [at, at + count) of the virtual file from the font file `font` (opened on `path()`); false
  // when the range is outside it or the file cannot be read.
  bool read(std::FILE* font, uint64_t at, void* out, uint64_t count) const;
  const std::string& path() const { return m_path; }

 private:
  struct Piece {
    uint64_t at;       // in the virtual file
    uint64_t length;
    int64_t fileAt;    // in the font file, or -1: in m_memory at memoryAt
    size_t memoryAt;
  };
  std::string m_path;
  uint64_t m_size = 0;
  std::vector<Piece> m_pieces;
  std::vector<uint8_t> m_memory;
};

}  // namespace platform::media
