/*
 * Serialises lists of byte strings into two layouts, checking each size before it is cast to its
 * narrower field. The two writers share no state, and each returns a buffer of its own, so a throw
 * leaves the caller with no partial output.
 */
#include "tools/datakit/TextWriter.h"

#include "tools/datakit/DataError.h"

namespace datakit {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> writeStringTable(const std::vector<std::string>& strings) {
  if (strings.size() > 255) throw DataError("string table: more than 255 strings");
  std::vector<uint8_t> out{static_cast<uint8_t>(strings.size())};
  for (const std::string& s : strings) {
    if (s.size() > 255) throw DataError("string table: a string longer than 255 bytes");
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

std::vector<uint8_t> writeTextPackage(const std::vector<std::string>& texts) {
  if (texts.size() > 0x3FFFFFFF) throw DataError("text package: too many texts");
  std::vector<uint8_t> out;
  putU32(out, static_cast<uint32_t>(texts.size()));
  uint64_t end = 0;
  for (const std::string& t : texts) {
    // Summed in 64 bits so the limit test sees the true total before the cast. Texts of 3, 0 and 2
    // bytes give ends 3, 3 and 5: an empty text repeats the previous end.
    end += t.size();
    if (end > 0x7FFFFFFF) throw DataError("text package: texts longer than the offsets hold");
    putU32(out, static_cast<uint32_t>(end));
  }
  for (const std::string& t : texts) out.insert(out.end(), t.begin(), t.end());
  return out;
}

}  // namespace datakit
