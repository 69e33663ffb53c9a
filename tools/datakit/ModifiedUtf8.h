// Modified UTF-8, the text form of DataOutputStream.writeUTF that the archive index and the constants
// file use: every UTF-16 unit is encoded on its own (a character above U+FFFF becomes two 3-byte
// surrogates), U+0000 takes two bytes (C0 80) so that no zero byte appears, and a text carries a
// 16-bit length, so it holds at most 65535 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace datakit {

class ModifiedUtf8 {
 public:
  static constexpr size_t MAX_BYTES = 65535;

  static std::vector<uint8_t> encode(std::u16string_view text);
  // The writeUTF form: unsigned 16-bit big-endian byte count, then the bytes. Throws DataError when the
  // text needs more than MAX_BYTES.
  static void appendWithLength(std::vector<uint8_t>& out, std::u16string_view text);
};

}  // namespace datakit
