// The string constants file "/constants.bin": a signed 32-bit count, then each text in the writeUTF
// form (16-bit byte length, modified UTF-8); constant 0 comes first.
//
// Texts files (tools/datakit/sample/constants.txt) give the texts one per line, in UTF-8 with line
// feeds: the first line is constant 0, line n + 1 is constant n. An empty line is the empty text; the
// line feed after the last line is optional. A backslash starts an escape:
//   \\  a backslash
//   \n  a line feed (a text of several lines)
//   \s  a space (for a text that ends in one: editors drop trailing spaces)
// Any other escape, a backslash at the end of a line and a carriage return are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datakit {

class ConstantsWriter {
 public:
  // Throws DataError for a text longer than 65535 bytes in modified UTF-8.
  void add(std::u16string_view text);
  size_t count() const { return m_count; }
  std::vector<uint8_t> bytes() const;

  // The texts of a texts file; throws DataError naming the line of a fault.
  static std::vector<std::u16string> parseTexts(std::string_view utf8);

 private:
  std::vector<uint8_t> m_texts;  // every text in the writeUTF form, back to back
  size_t m_count = 0;
};

}  // namespace datakit
