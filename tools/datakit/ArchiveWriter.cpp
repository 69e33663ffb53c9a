/*
 * Collects named entries in memory and turns them into one archive image on request. Adding an
 * entry only encodes its name and keeps its data; offsets are worked out in bytes(), because they
 * depend on the size of the complete index.
 */
#include "tools/datakit/ArchiveWriter.h"

#include "tools/datakit/BigEndian.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/ModifiedUtf8.h"

#include <limits>

namespace datakit {

void ArchiveWriter::add(std::u16string_view name, std::vector<uint8_t> data) {
  if (m_entries.size() >= MAX_ENTRIES) {
    throw DataError("an archive holds at most " + std::to_string(MAX_ENTRIES) + " entries");
  }
  // The name is encoded before the entry joins the list, so a name that is refused leaves the
  // archive as it was.
  Entry entry;
  ModifiedUtf8::appendWithLength(entry.name, name);
  entry.data = std::move(data);
  m_entries.push_back(std::move(entry));
}

std::vector<uint8_t> ArchiveWriter::bytes() const {
  constexpr uint64_t LIMIT = std::numeric_limits<int32_t>::max();
  // Two bytes of count, then per entry its encoded name and 8 bytes of offset and size. A single
  // entry "a" with 5 bytes gives 2 + 3 + 8 = 13, so its data starts at offset 13 and the file has
  // 18 bytes.
  uint64_t indexSize = 2;
  uint64_t total = 0;
  for (const Entry& entry : m_entries) {
    indexSize += entry.name.size() + 8;
    total += entry.data.size();
  }
  total += indexSize;
  // Offsets and sizes are signed 32-bit: the whole file must stay addressable by them.
  if (total > LIMIT) throw DataError("an archive of " + std::to_string(total) + " bytes is too large");

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  putInt16(out, static_cast<int16_t>(m_entries.size()));
  uint64_t offset = indexSize;
  for (const Entry& entry : m_entries) {
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    putInt32(out, static_cast<int32_t>(offset));
    putInt32(out, static_cast<int32_t>(entry.data.size()));
    offset += entry.data.size();
  }
  // Must follow the same order as the index loop, which summed the sizes to get each offset.
  for (const Entry& entry : m_entries) out.insert(out.end(), entry.data.begin(), entry.data.end());
  return out;
}

}  // namespace datakit
