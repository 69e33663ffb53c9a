/*
 * Encodes UTF-16 units one at a time into one, two or three bytes, and can put the byte count in
 * front.
 */
#include "tools/datakit/ModifiedUtf8.h"

#include "tools/datakit/BigEndian.h"
#include "tools/datakit/DataError.h"

#include <string>

namespace datakit {

std::vector<uint8_t> ModifiedUtf8::encode(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Zero is kept out of this branch so that it takes the two-byte form below.
    if (c != 0 && c < 0x80) {
      out.push_back(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9.
      out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
      out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
      out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void ModifiedUtf8::appendWithLength(std::vector<uint8_t>& out, std::u16string_view text) {
  std::vector<uint8_t> bytes = encode(text);
  // The limit counts encoded bytes: 21846 three-byte characters make 65538 and are refused, before
  // anything is appended.
  if (bytes.size() > MAX_BYTES) {
    throw DataError("a text of " + std::to_string(bytes.size()) + " bytes in modified UTF-8 is longer than " +
                    std::to_string(MAX_BYTES) + " bytes");
  }
  putUint16(out, static_cast<uint16_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace datakit
