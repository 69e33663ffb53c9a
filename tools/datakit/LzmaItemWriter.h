// LZMA items: the 13-byte LZMA-Alone header (properties byte lc + 9 lp + 45 pb, dictionary size, the
// unpacked size as u64) written here, the body by liblzma's raw LZMA1 encoder, with or without the
// end marker.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit {

struct LzmaOptions {
  int lc = 3, lp = 0, pb = 2;
  uint32_t dictionarySize = 1u << 16;
  bool endMarker = false;
  uint32_t preset = 6;
};

// Throws DataError when liblzma refuses the options or the data.
std::vector<uint8_t> lzmaItem(const std::vector<uint8_t>& data, const LzmaOptions& options = {});

}  // namespace datakit
