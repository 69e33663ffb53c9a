// Resource packs, written from the format. Part 0 starts with the item count T and part count P (u16
// each), then each part's first item number (u16); every part then has its offset table of (items of
// the part + 1) u32 offsets, counted from the start of that part file, and the items. An item is its
// type byte and data; a compressed item has type + 127 and an LZMA item as data; a size-0 item has no
// bytes at all. Part p >= 1 is named the pack name, the separator (string constant 171) and p.
#pragma once

#include "tools/datakit/LzmaItemWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct PackItemSpec {
  uint8_t type = 0;               // content type, 0..126 plain; compressed items store type + 127
  std::vector<uint8_t> data;
  bool compressed = false;
  bool empty = false;             // a size-0 item: no type byte, no data
  LzmaOptions lzma;
  std::vector<uint8_t> rawItem;   // written as the whole item when not empty (tests of bad items)
  bool useRaw = false;
};

class PackWriter {
 public:
  void add(PackItemSpec item) { m_items.push_back(std::move(item)); }
  void addPlain(uint8_t type, std::vector<uint8_t> data);
  void addCompressed(uint8_t type, std::vector<uint8_t> data, LzmaOptions options = {});
  void addEmpty();
  size_t itemCount() const { return m_items.size(); }
  // First item of each part after part 0 (rising); none: one part.
  void setPartStarts(std::vector<int> starts) { m_partStarts = std::move(starts); }
  // The part files, part 0 first. Throws DataError for more than 32767 items or bad part starts.
  std::vector<std::vector<uint8_t>> parts() const;
  // The stored bytes of one item (type byte and data).
  std::vector<uint8_t> itemBytes(size_t index) const;
  static std::u16string partName(const std::u16string& name, int part, const std::u16string& separator = u".");

 private:
  std::vector<PackItemSpec> m_items;
  std::vector<int> m_partStarts;
};

}  // namespace datakit
