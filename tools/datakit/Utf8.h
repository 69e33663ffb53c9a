// Our inputs (command-line arguments, the sample texts) are UTF-8; the formats hold UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace datakit {

// Strict decoding: overlong forms, encoded surrogates, values above U+10FFFF and cut sequences throw
// DataError naming the byte offset, so a bad input never turns into a silently different text.
std::u16string utf16FromUtf8(std::string_view text);
// Standard UTF-8 of UTF-16 text (the format's text packages and promotion texts); a surrogate pair
// becomes one four-byte sequence, a lone surrogate its three-byte form.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace datakit
