// The application descriptor "app.jad": one "key: value" line per property, ended by a line feed,
// one byte per character (the reader turns each byte into one character). The reader splits a line at
// its first ':' and trims characters up to U+0020 from both ends of key and value, so the writer
// refuses what would not read back as given: a key holding ':', a line feed or carriage return in
// either, characters above U+00FF, characters up to U+0020 at either end, an empty key. A key given
// twice is written twice; the reader keeps the later value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace datakit {

class JadWriter {
 public:
  // Throws DataError for a property the descriptor cannot carry.
  void add(std::u16string_view key, std::u16string_view value);
  std::vector<uint8_t> bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace datakit
