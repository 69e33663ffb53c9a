/*
 * Converts text between UTF-8 and UTF-16, one code point at a time and without shared state.
 * Decoding throws at the first malformed sequence, while encoding accepts all input.
 */
#include "tools/datakit/Utf8.h"

#include "tools/datakit/DataError.h"

#include <cstdint>

namespace datakit {

std::u16string utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    size_t extra;
    uint32_t code;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07, smallest = 0x10000;
    } else {
      throw DataError("invalid UTF-8 at byte " + std::to_string(i));
    }
    // Must precede the loop, which reads the following bytes unchecked. E2 82 at the end leaves 2
    // bytes where the lead needs 2 more after itself, so it throws.
    if (text.size() - i <= extra) throw DataError("invalid UTF-8 at byte " + std::to_string(i) + ": sequence cut short");
    for (size_t k = 1; k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) throw DataError("invalid UTF-8 at byte " + std::to_string(i + k));
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest value for the length exposes overlong forms: C0 80 decodes to 0, below 0x80.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      throw DataError("invalid UTF-8 at byte " + std::to_string(i));
    }
    if (code >= 0x10000) {
      // The remaining 20 bits split into two tens: U+1F600 leaves 0xF600, giving D83D and DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += extra + 1;
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // The length test comes before the look at the next unit, so a high surrogate at the end falls
    // through to the three-byte branch.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate, which would otherwise be encoded again on the
      // next pass.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace datakit
