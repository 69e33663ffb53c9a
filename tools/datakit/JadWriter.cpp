/*
 * Collects properties as lines of bytes. Key and value are both checked before the first byte is
 * appended, so a refused property leaves the buffer as it was.
 */
#include "tools/datakit/JadWriter.h"

#include "tools/datakit/DataError.h"

namespace datakit {

namespace {

void check(std::u16string_view text, const char* what) {
  for (char16_t c : text) {
    if (c == u'\n' || c == u'\r') throw DataError(std::string("a property ") + what + " cannot hold a line break");
    if (c > 0xFF) throw DataError(std::string("a property ") + what + " holds a character above U+00FF");
  }
  // An empty text passes, since front() and back() need a character. An empty value is therefore
  // allowed, while add() refuses an empty key itself.
  if (!text.empty() && (text.front() <= 0x20 || text.back() <= 0x20)) {
    throw DataError(std::string("a property ") + what + " cannot start or end with a space or control character");
  }
}

void append(std::vector<uint8_t>& out, std::u16string_view text) {
  // The cast loses nothing, because check() has refused characters above 0xFF.
  for (char16_t c : text) out.push_back(static_cast<uint8_t>(c));
}

}  // namespace

void JadWriter::add(std::u16string_view key, std::u16string_view value) {
  if (key.empty()) throw DataError("a property key cannot be empty");
  if (key.find(u':') != std::u16string_view::npos) throw DataError("a property key cannot hold ':'");
  check(key, "key");
  check(value, "value");
  append(m_bytes, key);
  append(m_bytes, u": ");
  append(m_bytes, value);
  m_bytes.push_back('\n');
}

}  // namespace datakit
