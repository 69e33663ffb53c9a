/*
 * Models one record store in memory and writes it out as an index file and a file per record.
 * addRecord and setLastId keep the rule that no record id is above lastId; write derives the paths
 * from the names and hands the files to the device folder. The same store can be written under
 * several names, since write changes nothing in it.
 */
#include "tools/datakit/RecordStoreWriter.h"

#include "tools/datakit/BigEndian.h"
#include "tools/datakit/DataError.h"

#include <limits>

namespace datakit {

RecordStoreNames RecordStoreNames::fromConstants(const std::vector<std::u16string>& constants) {
  // Index 121 is the highest one read, so at least 122 constants are needed.
  if (constants.size() <= 121) throw DataError("record-store paths need string constants 117 to 121");
  return {constants[117], constants[118], constants[119], constants[121]};
}

// The first id is 1. After setLastId(9) the next record gets 10, so ids can have gaps but never
// repeat.
int32_t RecordStoreWriter::addRecord(std::vector<uint8_t> data) {
  if (m_lastId == std::numeric_limits<int32_t>::max()) throw DataError("record ids are used up");
  ++m_lastId;
  m_records.push_back({m_lastId, std::move(data)});
  return m_lastId;
}

void RecordStoreWriter::setLastId(int32_t lastId) {
  for (const Record& record : m_records) {
    if (record.id > lastId) throw DataError("lastId " + std::to_string(lastId) + " is below record id " + std::to_string(record.id));
  }
  m_lastId = lastId;
}

// Ids follow in the order added: records 1 and 2 with lastId 5 give the numbers 5, 2, 1, 2 in 16
// bytes.
std::vector<uint8_t> RecordStoreWriter::indexBytes() const {
  std::vector<uint8_t> out;
  putInt32(out, m_lastId);
  putInt32(out, static_cast<int32_t>(m_records.size()));
  for (const Record& record : m_records) putInt32(out, record.id);
  return out;
}

std::u16string RecordStoreWriter::indexPath(const RecordStoreNames& names, std::u16string_view store,
                                            std::u16string_view vendor, std::u16string_view suite) {
  std::u16string path;
  // Both names are needed for the Program Files path; with just one of them the other is ignored.
  if (vendor.empty() || suite.empty()) {
    path.append(DeviceFolder::INSTALL_FOLDER).append(names.separator);
  } else {
    path.append(DeviceFolder::PROGRAM_FILES).append(names.separator);
    path.append(vendor).append(names.separator).append(suite).append(names.separator);
  }
  path.append(names.prefix).append(store).append(names.suffix);
  // Runs over the joined path, so folder, vendor, suite and the constants are changed too, not
  // just the store name.
  for (char16_t& c : path) {
    if (std::u16string_view(u"/:*?<>|").find(c) != std::u16string_view::npos) c = u'_';
  }
  return path;
}

// The index path is kept whole, so its suffix appears twice: index "ps.x" with separator "-" and
// suffix ".x" gives "ps.x-7.x" for id 7.
std::u16string RecordStoreWriter::recordPath(const RecordStoreNames& names, std::u16string_view indexPath,
                                             int32_t id) {
  std::string digits = std::to_string(id);
  std::u16string path(indexPath);
  path.append(names.recordSeparator);
  path.append(digits.begin(), digits.end());
  path.append(names.suffix);
  return path;
}

void RecordStoreWriter::write(const DeviceFolder& device, const RecordStoreNames& names, std::u16string_view store,
                              std::u16string_view vendor, std::u16string_view suite) const {
  std::u16string index = indexPath(names, store, vendor, suite);
  // Map every path first: a store whose paths the device refuses leaves no files behind.
  device.hostPath(index);
  for (const Record& record : m_records) device.hostPath(recordPath(names, index, record.id));
  for (const Record& record : m_records) device.write(recordPath(names, index, record.id), record.data);
  // The index goes last, so if writing a record throws, this call writes no index that names it.
  device.write(index, indexBytes());
}

}  // namespace datakit
