// The data archive "data.bar": an index at byte 0 (signed 16-bit entry count, then per entry its name
// in the writeUTF form, a signed 32-bit absolute offset and a signed 32-bit size), then the entries'
// bytes. The writer lays the entries right after the index in the order they were added; names are
// stored as given (the lookup drops a leading '/' from the name it is asked for and ignores case, so
// "/constants.bin" finds the entry "constants.bin"). Names may repeat: the lookup takes the first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datakit {

class ArchiveWriter {
 public:
  static constexpr size_t MAX_ENTRIES = 32767;  // the count is a signed 16-bit number

  // Throws DataError for a name longer than 65535 bytes or an entry beyond MAX_ENTRIES.
  void add(std::u16string_view name, std::vector<uint8_t> data);
  size_t entryCount() const { return m_entries.size(); }
  // The whole archive file. Throws DataError when an offset or size would not fit in 31 bits.
  std::vector<uint8_t> bytes() const;

 private:
  struct Entry {
    std::vector<uint8_t> name;  // the writeUTF form, length included
    std::vector<uint8_t> data;
  };
  std::vector<Entry> m_entries;
};

}  // namespace datakit
