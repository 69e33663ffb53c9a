// Our inputs (command-line arguments, the sample texts) are UTF-8; the formats hold UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace datakit {

// Strict decoding: overlong forms, encoded surrogates, values above U+10FFFF and cut sequences throw
// DataError naming the byte offset, so a bad input never turns into a silently different text.
std::u16string utf16FromUtf8(std::string_view text);

}  // namespace datakit
