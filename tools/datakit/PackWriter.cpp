/*
 * Collects pack items and lays them out as part files in memory. The add methods only store a
 * description of each item; itemBytes turns one into its stored bytes, compressing where asked,
 * when parts comes to it. parts cuts the list at the starts set beforehand and builds each file
 * from an offset table and its items, so bad types and bad starts throw there and not while items
 * are added.
 */
#include "tools/datakit/PackWriter.h"

#include "tools/datakit/DataError.h"

namespace datakit {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void PackWriter::addPlain(uint8_t type, std::vector<uint8_t> data) {
  PackItemSpec item;
  item.type = type;
  item.data = std::move(data);
  add(std::move(item));
}

void PackWriter::addCompressed(uint8_t type, std::vector<uint8_t> data, LzmaOptions options) {
  PackItemSpec item;
  item.type = type;
  item.data = std::move(data);
  item.compressed = true;
  item.lzma = options;
  add(std::move(item));
}

void PackWriter::addEmpty() {
  PackItemSpec item;
  item.empty = true;
  add(std::move(item));
}

std::vector<uint8_t> PackWriter::itemBytes(size_t index) const {
  const PackItemSpec& item = m_items.at(index);
  if (item.empty) return {};
  // useRaw alone decides, so an empty rawItem gives no bytes, and the type checks below do not
  // apply.
  if (item.useRaw) return item.rawItem;
  if (item.type > 127) throw DataError("pack: content type above 127");
  std::vector<uint8_t> out;
  if (item.compressed) {
    out.push_back(static_cast<uint8_t>(item.type + 127));
    std::vector<uint8_t> body = lzmaItem(item.data, item.lzma);
    out.insert(out.end(), body.begin(), body.end());
  } else {
    // Type 127 can only be stored compressed, as 254; a plain 127 would read as compressed type 0.
    if (item.type >= 127) throw DataError("pack: a plain item's content type must be below 127");
    out.push_back(item.type);
    out.insert(out.end(), item.data.begin(), item.data.end());
  }
  return out;
}

std::vector<std::vector<uint8_t>> PackWriter::parts() const {
  const size_t total = m_items.size();
  if (total > 32767) throw DataError("pack: more than 32767 items");
  std::vector<size_t> firsts = {0};
  for (int s : m_partStarts) {
    // Starts must rise strictly from above 0; a start equal to total is allowed and gives a last
    // part with no items.
    if (s <= static_cast<int>(firsts.back()) || static_cast<size_t>(s) > total) throw DataError("pack: bad part start");
    firsts.push_back(static_cast<size_t>(s));
  }
  std::vector<std::vector<uint8_t>> files;
  for (size_t p = 0; p < firsts.size(); ++p) {
    const size_t from = firsts[p], to = p + 1 < firsts.size() ? firsts[p + 1] : total;
    std::vector<uint8_t> out;
    if (p == 0) {
      put16(out, static_cast<uint32_t>(total));
      put16(out, static_cast<uint32_t>(firsts.size()));
      for (size_t f : firsts) put16(out, static_cast<uint32_t>(f));
    }
    const size_t table = out.size();
    // The table is reserved first, so out.size() is already the offset of the next item. With 3
    // items and a start at 2, part 0 has an 8-byte header and a 12-byte table, and its first item
    // lies at 20.
    out.resize(table + 4 * (to - from + 1));
    for (size_t i = from; i < to; ++i) {
      put32(out, table + 4 * (i - from), static_cast<uint32_t>(out.size()));
      std::vector<uint8_t> bytes = itemBytes(i);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The extra offset marks where the last item ends.
    put32(out, table + 4 * (to - from), static_cast<uint32_t>(out.size()));
    files.push_back(std::move(out));
  }
  return files;
}

std::u16string PackWriter::partName(const std::u16string& name, int part, const std::u16string& separator) {
  if (part <= 0) return name;
  std::u16string out = name + separator;
  for (char c : std::to_string(part)) out += static_cast<char16_t>(c);
  return out;
}

}  // namespace datakit
