/*
 * Builds the constants file from texts and reads the line-based source they can come from. Each
 * added text is encoded at once and appended to one buffer, so bytes() only has to put the count
 * in front. parseTexts() is independent of any writer: it splits and unescapes, and the caller
 * adds the results in order.
 */
#include "tools/datakit/ConstantsWriter.h"

#include "tools/datakit/BigEndian.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/ModifiedUtf8.h"
#include "tools/datakit/Utf8.h"

#include <limits>

namespace datakit {

namespace {

std::u16string unescapeLine(std::string_view line, size_t lineNumber) {
  std::string where = "line " + std::to_string(lineNumber) + ": ";
  std::u16string raw;
  try {
    raw = utf16FromUtf8(line);
  } catch (const DataError& e) {
    throw DataError(where + e.what());
  }
  std::u16string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    char16_t c = raw[i];
    if (c == u'\r') throw DataError(where + "carriage return (lines end in a line feed alone)");
    if (c != u'\\') {
      text += c;
      continue;
    }
    // Steps onto the character after the backslash, so it is used up with the escape. In a\\n the
    // second backslash completes the first escape and the n stays a plain letter.
    if (++i == raw.size()) throw DataError(where + "backslash at the end of the line");
    switch (raw[i]) {
      case u'\\': text += u'\\'; break;
      case u'n': text += u'\n'; break;
      case u's': text += u' '; break;
      default:
        throw DataError(where + "unknown escape (known: \\\\, \\n, \\s)");
    }
  }
  return text;
}

}  // namespace

void ConstantsWriter::add(std::u16string_view text) {
  // The count is written as a signed 32-bit number, which sets this limit.
  if (m_count >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw DataError("too many constants");
  ModifiedUtf8::appendWithLength(m_texts, text);
  ++m_count;
}

std::vector<uint8_t> ConstantsWriter::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(4 + m_texts.size());
  putInt32(out, static_cast<int32_t>(m_count));
  out.insert(out.end(), m_texts.begin(), m_texts.end());
  return out;
}

std::vector<std::u16string> ConstantsWriter::parseTexts(std::string_view utf8) {
  std::vector<std::u16string> texts;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    texts.push_back(unescapeLine(utf8.substr(pos, end - pos), texts.size() + 1));
    // Skips the line feed. "a\nb\n" and "a\nb" both give two texts, while "a\n\n" gives "a" and an
    // empty one.
    pos = end + 1;
  }
  return texts;
}

}  // namespace datakit
