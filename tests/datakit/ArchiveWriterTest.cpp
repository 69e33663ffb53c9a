/*
 * Checks the archive bytes that ArchiveWriter builds from added entries, comparing them with
 * literals worked out by hand. An archive is a two-byte count, an index of names, offsets and
 * sizes, then the entry data in the order added. Offsets count from the start of the archive, so
 * each one depends on the length of the whole index. The later tests push the entry count and the
 * name length to their limits and check that a refused entry leaves the writer as it was.
 */
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/DataError.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::ArchiveWriter;
using datakit::DataError;

namespace {

struct Entry {
  std::u16string name;
  std::vector<uint8_t> data;
};

}  // namespace

TEST(ArchiveWriterTest, IndexThenEntriesInOrder) {
  std::vector<uint8_t> big(300, 0x5A);
  // Index of 26 bytes: 2 for the count, 13 for "big" (2 + 3 + 4 + 4) and 11 for "t" (2 + 1 + 4 +
  // 4). The data of "big" therefore starts at 0x1A.
  std::vector<uint8_t> bigThenTail = bytesOf({0x00, 0x02, 0x00, 0x03, 'b', 'i', 'g', 0x00, 0x00, 0x00, 0x1A,
                                              0x00, 0x00, 0x01, 0x2C, 0x00, 0x01, 't', 0x00, 0x00, 0x01, 0x46,
                                              0x00, 0x00, 0x00, 0x01});
  bigThenTail.insert(bigThenTail.end(), big.begin(), big.end());
  bigThenTail.push_back(0x7E);

  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"empty archive", {}, bytesOf({0x00, 0x00})},
      {"several entries, one empty, a non-ASCII name",
       {{u"ab", bytesOf({1, 2, 3})}, {u"e", {}}, {u"\u00E9", bytesOf({0xFF})}},
       // index: count, then name, offset, size per entry; 37 bytes in all, so data starts at 0x25.
       bytesOf({0x00, 0x03,                                                  // count 3
                0x00, 0x02, 'a', 'b', 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x03,  // "ab" at 37, 3 bytes
                0x00, 0x01, 'e', 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x00,       // "e" at 40, empty
                0x00, 0x02, 0xC3, 0xA9, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x01,  // "é" at 40, 1 byte
                1, 2, 3, 0xFF})},
      // Multi-byte offsets and sizes: a 26-byte index, 300 = 0x12C, 26 + 300 = 326 = 0x146.
      {"big-endian offsets and sizes", {{u"big", big}, {u"t", bytesOf({0x7E})}}, bigThenTail},
      {"names are kept as given, repeats included",
       {{u"/A", bytesOf({1})}, {u"/A", bytesOf({2})}},
       bytesOf({0x00, 0x02, 0x00, 0x02, '/', 'A', 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x01,
                0x00, 0x02, '/', 'A', 0x00, 0x00, 0x00, 0x1B, 0x00, 0x00, 0x00, 0x01, 1, 2})},
  };
  for (const Case& c : cases) {
    // A new writer for each row, since entries accumulate and would shift the next row's offsets.
    ArchiveWriter writer;
    for (const Entry& entry : c.entries) writer.add(entry.name, entry.data);
    EXPECT_EQ(writer.bytes(), c.expected) << c.what;
  }
}

TEST(ArchiveWriterTest, CountIsASigned16BitNumber) {
  ArchiveWriter writer;
  // Fills the writer to exactly its limit, so the next add is the first one refused.
  for (size_t i = 0; i < ArchiveWriter::MAX_ENTRIES; ++i) writer.add(u"", {});
  EXPECT_THROW(writer.add(u"", {}), DataError);
  std::vector<uint8_t> bytes = writer.bytes();
  // An empty-named entry takes 10 index bytes: 2 for the name length, 4 for the offset, 4 for the
  // size. The total also shows that the refused add left nothing behind.
  ASSERT_EQ(bytes.size(), 2u + 32767u * 10u);
  // 0x7FFF is 32767, the largest positive signed 16-bit value.
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[1], 0xFF);
  // The last entry: empty name, offset = end of the index (327672 = 0x0004FFF8), size 0.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 10, bytes.end()),
            bytesOf({0x00, 0x00, 0x00, 0x04, 0xFF, 0xF8, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ArchiveWriterTest, NameLongerThan65535BytesIsRefused) {
  ArchiveWriter writer;
  // The name's length field has two bytes, so 65535 is the most it can state; 'n' encodes to one
  // byte, which makes characters and bytes equal here.
  EXPECT_THROW(writer.add(std::u16string(65536, u'n'), {}), DataError);
  EXPECT_EQ(writer.entryCount(), 0u);
  writer.add(std::u16string(65535, u'n'), {});
  // Count, name length, name, then 8 bytes of offset and size; the entry has no data.
  EXPECT_EQ(writer.bytes().size(), 2u + 2u + 65535u + 8u);
}
