/*
 * Checks how a record store becomes files: an index with big-endian numbers, and one file per
 * record holding its bare bytes. Ids come from a running last id, paths from a set of name
 * constants plus store, vendor and suite. The first tests work in memory; the fixture tests write
 * to a temporary folder and read the files back.
 */
#include "tools/datakit/DataError.h"
#include "tools/datakit/RecordStoreWriter.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::DataError;
using datakit::DeviceFolder;
using datakit::RecordStoreNames;
using datakit::RecordStoreWriter;

namespace {

// In order: the folder separator, the prefix and suffix of file names, and the mark between index
// name and record id.
const RecordStoreNames NAMES = {u"\\", u"rs-", u".db", u"#"};

}  // namespace

TEST(RecordStoreWriterTest, IndexHoldsLastIdCountAndIds) {
  RecordStoreWriter store;
  EXPECT_EQ(store.indexBytes(), bytesOf({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(store.addRecord(bytesOf({9})), 1);
  EXPECT_EQ(store.addRecord({}), 2);
  EXPECT_EQ(store.indexBytes(), bytesOf({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
  // Records deleted after id 2 leave lastId above the ids; the next record continues from it.
  store.setLastId(0x01020304);
  EXPECT_EQ(store.addRecord({}), 0x01020305);
  EXPECT_EQ(store.indexBytes(), bytesOf({1, 2, 3, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 1, 2, 3, 5}));
  // Id 0x01020305 is in use, so a last id of 2 would hand out taken ids again. The refusal leaves
  // the old value in place.
  EXPECT_THROW(store.setLastId(2), DataError);
  EXPECT_EQ(store.lastId(), 0x01020305);
}

TEST(RecordStoreWriterTest, PathsFollowTheNameConstants) {
  // Vendor and suite count only together: "Maker" without a suite still gives the default folder.
  // Characters not allowed in file names become "_", in the suite as well as the store name.
  struct Case {
    std::u16string store, vendor, suite;
    std::u16string index;
  } cases[] = {
      {u"Save", u"", u"", u"\\Program Files\\Corvanet\\Skarnfell\\rs-Save.db"},
      {u"a/b:c*d?e<f>g|h", u"", u"", u"\\Program Files\\Corvanet\\Skarnfell\\rs-a_b_c_d_e_f_g_h.db"},
      {u"Save", u"Maker", u"", u"\\Program Files\\Corvanet\\Skarnfell\\rs-Save.db"},
      {u"Save", u"Maker", u"Game:2", u"\\Program Files\\Maker\\Game_2\\rs-Save.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordStoreWriter::indexPath(NAMES, c.store, c.vendor, c.suite), c.index);
  }
  EXPECT_EQ(RecordStoreWriter::recordPath(NAMES, u"\\x\\rs-Save.db", 12), u"\\x\\rs-Save.db#12.db");
}

TEST(RecordStoreWriterTest, NamesComeFromConstants117To121) {
  // 122 entries make 121 the last index, so removing one below takes away a needed constant.
  std::vector<std::u16string> constants(122);
  constants[117] = u"/";
  constants[118] = u"p";
  constants[119] = u"s";
  constants[120] = u"not a name";
  // Index 120 lies within the range but is skipped; the record separator comes from 121.
  constants[121] = u"r";
  RecordStoreNames names = RecordStoreNames::fromConstants(constants);
  EXPECT_EQ(names.separator, u"/");
  EXPECT_EQ(names.prefix, u"p");
  EXPECT_EQ(names.suffix, u"s");
  EXPECT_EQ(names.recordSeparator, u"r");
  constants.pop_back();
  EXPECT_THROW(RecordStoreNames::fromConstants(constants), DataError);
}

class RecordStoreFilesTest : public TempFolderTest {};

TEST_F(RecordStoreFilesTest, WritesIndexAndRecordFilesLowerCased) {
  RecordStoreWriter store;
  store.addRecord(bytesOf({0xCA, 0xFE}));
  store.addRecord({});
  store.write(DeviceFolder(m_folder), NAMES, u"Save");
  std::filesystem::path folder = m_folder / "program files/corvanet/skarnfell";
  EXPECT_EQ(readBytes(folder / "rs-save.db"), store.indexBytes());
  EXPECT_EQ(readBytes(folder / "rs-save.db#1.db"), bytesOf({0xCA, 0xFE}));
  // Checked apart from the content, so that a missing file is not mistaken for an empty record.
  EXPECT_TRUE(std::filesystem::exists(folder / "rs-save.db#2.db"));
  EXPECT_TRUE(readBytes(folder / "rs-save.db#2.db").empty());
  // The index and two records, and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);

  RecordStoreWriter other;
  other.addRecord(bytesOf({1}));
  other.write(DeviceFolder(m_folder), NAMES, u"Flag", u"Maker", u"Game");
  EXPECT_EQ(readBytes(m_folder / "program files/maker/game/rs-flag.db"), other.indexBytes());
}

TEST_F(RecordStoreFilesTest, StoreNamesTheDeviceRefusesWriteNothing) {
  RecordStoreWriter store;
  store.addRecord(bytesOf({1}));
  // With no prefix or suffix the store name is the whole file name, so ".." reaches the device's
  // name check unchanged.
  const RecordStoreNames bare = {u"\\", u"", u"", u"\\"};
  for (std::u16string name : {u"..", u"x\u0100", u"a\nb"}) {
    EXPECT_THROW(store.write(DeviceFolder(m_folder), bare, name), DataError);
  }
  // Even the folders must not be created before the name is refused.
  EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}
