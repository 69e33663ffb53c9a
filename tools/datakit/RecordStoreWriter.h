// Record stores as the record-store class keeps them: an index file (signed 32-bit lastId, signed
// 32-bit record count, then each id as a signed 32-bit number, big-endian) and one file per record
// holding exactly its bytes. Tests use it to lay down stores before the runtime opens them.
//
// File paths come from string constants: 117 the path separator, 118 and 119 the name prefix and
// suffix, 121 the separator before a record's id.
//   index:  install folder + C117 + C118 + name + C119
//           (with vendor and suite: Program Files + C117 + vendor + C117 + suite + C117 + C118 + name + C119)
//           then each of / : * ? < > | replaced by '_'
//   record: index path + C121 + id in decimal + C119
#pragma once

#include "tools/datakit/DeviceFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datakit {

struct RecordStoreNames {
  std::u16string separator;        // C117
  std::u16string prefix;           // C118
  std::u16string suffix;           // C119
  std::u16string recordSeparator;  // C121

  // Throws DataError when there are too few constants.
  static RecordStoreNames fromConstants(const std::vector<std::u16string>& constants);
};

class RecordStoreWriter {
 public:
  // Appends a record with the next id (lastId + 1), as addRecord does; returns the id.
  int32_t addRecord(std::vector<uint8_t> data);
  // A store whose later records were deleted keeps a lastId above its ids. Throws DataError when
  // lastId is below an id of the store.
  void setLastId(int32_t lastId);
  int32_t lastId() const { return m_lastId; }

  std::vector<uint8_t> indexBytes() const;

  static std::u16string indexPath(const RecordStoreNames& names, std::u16string_view store,
                                  std::u16string_view vendor = {}, std::u16string_view suite = {});
  static std::u16string recordPath(const RecordStoreNames& names, std::u16string_view indexPath, int32_t id);

  // Writes the index file and every record file under device, creating missing folders.
  void write(const DeviceFolder& device, const RecordStoreNames& names, std::u16string_view store,
             std::u16string_view vendor = {}, std::u16string_view suite = {}) const;

 private:
  struct Record {
    int32_t id;
    std::vector<uint8_t> data;
  };
  std::vector<Record> m_records;
  int32_t m_lastId = 0;
};

}  // namespace datakit
