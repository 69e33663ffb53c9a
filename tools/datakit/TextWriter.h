// The game's text data: the string table (a count byte, then per string a length byte and its bytes)
// and the text package (N as u32, the end offset of each text as u32 counted from the first text
// byte, then the text bytes; little-endian). An empty string is an empty text. Texts are written as
// the bytes given (UTF-8 in the sample data); the package goes into a pack item, plain or LZMA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// Throws DataError for more than 255 strings or a string longer than 255 bytes.
std::vector<uint8_t> writeStringTable(const std::vector<std::string>& strings);

std::vector<uint8_t> writeTextPackage(const std::vector<std::string>& texts);

}  // namespace datakit
