// Record stores: the files on disk byte for byte, opening stores laid down by datakit, ids, reads,
// names, and the mends (failed writes raise, unreadable indexes and records are errors, ranges are
// checked before any I/O).
#include "tests/classlib/support/RecordStoreTestSupport.h"

#include "classlib/util/java_util_Vector.h"

#include <climits>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace rmstest;

namespace {

// Store operations of the byte-exact cases: "+bytes" adds a record, "null" adds one with null data,
// "-n" deletes id n, "=n:bytes" replaces record n, "close" closes the store.
struct IndexCase {
  const char* title;
  std::vector<std::string> ops;
  std::vector<int32_t> addedIds;
  std::string indexHex;
  std::map<int, std::string> recordFiles;  // id -> content; ids not named must have no file
};

const IndexCase INDEX_CASES[] = {
    {"two adds", {"+ab", "+cd"}, {1, 2}, "00000002" "00000002" "00000001" "00000002", {{1, "ab"}, {2, "cd"}}},
    {"delete then add",
     {"+ab", "+cd", "-1", "+ef"},
     {1, 2, 3},
     "00000003" "00000002" "00000002" "00000003",
     {{1, ""}, {2, "cd"}, {3, "ef"}}},
    {"delete of an absent id", {"+ab", "-99"}, {1}, "00000001" "00000001" "00000001", {{1, "ab"}}},
    {"delete of every record", {"+ab", "+cd", "-2", "-1"}, {1, 2}, "00000002" "00000000", {{1, ""}, {2, ""}}},
    {"replace", {"+ab", "+cd", "=1:xyz"}, {1, 2}, "00000002" "00000002" "00000001" "00000002",
     {{1, "xyz"}, {2, "cd"}}},
    {"empty and null records", {"+", "null"}, {1, 2}, "00000002" "00000002" "00000001" "00000002", {{1, ""}, {2, ""}}},
    {"close of a new store", {"close"}, {}, "00000000" "00000000", {}},
};

}  // namespace

TEST_F(RecordStoreTest, IndexAndRecordFilesAreByteExact) {
  int n = 0;
  for (const IndexCase& c : INDEX_CASES) {
    SCOPED_TRACE(c.title);
    std::string name = "case" + std::to_string(n++);
    Store* store = open(std::u16string(name.begin(), name.end()), true);
    ASSERT_NE(store, nullptr);
    std::vector<int32_t> added;
    for (const std::string& op : c.ops) {
      if (op == "close") {
        store->closeRecordStore();
      } else if (op == "null") {
        added.push_back(store->addRecord(nullptr, 0, 5));
      } else if (op[0] == '+') {
        added.push_back(store->addRecord(bytesOf(op.substr(1)), 0, static_cast<int32_t>(op.size() - 1)));
      } else if (op[0] == '-') {
        store->deleteRecord(std::stoi(op.substr(1)));
      } else {
        size_t colon = op.find(':');
        std::string data = op.substr(colon + 1);
        store->setRecord(std::stoi(op.substr(1, colon - 1)), bytesOf(data), 0, static_cast<int32_t>(data.size()));
      }
      ASSERT_EQ(takePending().classId, -1) << op;
    }
    EXPECT_EQ(added, c.addedIds);
    EXPECT_EQ(hexOf(readHostFile(indexFile(name))), c.indexHex);
    std::map<int, std::string> files;
    for (const auto& entry : fs::directory_iterator(install())) {
      std::string file = entry.path().filename().string();
      std::string prefix = "rms_" + name + ".dat_";
      if (file.rfind(prefix, 0) == 0) files[std::stoi(file.substr(prefix.size()))] = readHostFile(entry.path());
    }
    EXPECT_EQ(files, c.recordFiles);
  }
  // Nothing but indexes and records is left behind: no temporary file survives a write.
  for (const auto& entry : fs::directory_iterator(install())) {
    EXPECT_EQ(entry.path().extension(), ".dat") << entry.path();
  }
}

TEST_F(RecordStoreTest, FilesMatchWhatTheFixtureWriterWrites) {
  datakit::RecordStoreWriter writer;
  Store* store = open(u"Mine", true);
  for (std::string_view data : {"first", "", "third record"}) {
    writer.addRecord(vec(data));
    store->addRecord(bytesOf(data), 0, static_cast<int32_t>(data.size()));
  }
  ASSERT_EQ(takePending().classId, -1);
  writeStore(writer, u"Theirs");
  EXPECT_EQ(readHostFile(indexFile("mine")), readHostFile(indexFile("theirs")));
  for (int id = 1; id <= 3; ++id) {
    EXPECT_EQ(readHostFile(recordFile("mine", id)), readHostFile(recordFile("theirs", id)));
  }
}

TEST_F(RecordStoreTest, OpensAStoreLaidDownByTheFixtureWriter) {
  datakit::RecordStoreWriter writer;
  writer.addRecord(vec("settings"));
  writer.addRecord(vec(""));
  writer.addRecord(vec("progress!"));
  writer.setLastId(7);
  writeStore(writer, u"Game");

  Store* store = open(u"Game", false);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(store->getName()->toStdUtf8(), "\\Program Files\\Corvanet\\Skarnfell\\rms_Game.dat");
  EXPECT_EQ(store->getNumRecords(), 3);
  EXPECT_EQ(store->getNextRecordID(), 8);
  EXPECT_EQ(store->getVersion(), 1);
  EXPECT_EQ(textOf(store->getRecord(1)), "settings");
  EXPECT_EQ(textOf(store->getRecord(2)), "");  // an empty array, not null
  EXPECT_EQ(store->getRecordSize(3), 9);
  EXPECT_EQ(store->getSize(), 17);
  EXPECT_EQ(store->addRecord(bytesOf("x"), 0, 1), 8);
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordStoreTest, LastIdIsNeverBelowAnIdOfTheIndex) {
  // lastId 1 while the index lists 4: a damaged or foreign index must not make id 4 come round again.
  writeHostFile(indexFile("old"), std::string("\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0\4", 16));
  writeHostFile(recordFile("old", 4), "keep me");
  Store* store = open(u"Old", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getNextRecordID(), 5);
  EXPECT_EQ(store->addRecord(bytesOf("new"), 0, 3), 5);
  EXPECT_EQ(textOf(store->getRecord(4)), "keep me");
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordStoreTest, AnIndexThatCannotBeReadWholeIsAnErrorAndStaysAsItWas) {
  struct Bad {
    const char* title;
    std::string bytes;
  };
  const Bad cases[] = {
      {"one byte", std::string("\0", 1)},
      {"seven bytes", std::string("\0\0\0\1\0\0\0", 7)},
      {"one id of two", std::string("\0\0\0\2\0\0\0\2\0\0\0\1", 12)},
      {"half an id", std::string("\0\0\0\1\0\0\0\1\0\0", 10)},
      {"negative count", std::string("\0\0\0\1\xff\xff\xff\xff", 8)},
      {"count beyond the file", std::string("\0\0\0\1\x7f\xff\xff\xff\0\0\0\1", 12)},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.title);
    writeHostFile(indexFile("save"), c.bytes);
    for (bool create : {false, true}) {
      EXPECT_EQ(open(u"Save", create), nullptr);
      Raised r = takePending();
      EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreException);
      EXPECT_EQ(r.message, "\\Program Files\\Corvanet\\Skarnfell\\rms_Save.dat");
    }
    EXPECT_EQ(readHostFile(indexFile("save")), c.bytes);
  }
  // An index that is there but is no file (here a folder) is not a missing one either.
  fs::remove(indexFile("save"));
  fs::create_directory(indexFile("save"));
  EXPECT_EQ(open(u"Save", true), nullptr);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_TRUE(fs::is_directory(indexFile("save")));
}

TEST_F(RecordStoreTest, MissingStoreAndTheCreatedFlagStore) {
  EXPECT_EQ(open(u"Flag", false), nullptr);
  Raised r = takePending();
  EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreNotFoundException);
  EXPECT_EQ(r.message, "\\Program Files\\Corvanet\\Skarnfell\\rms_Flag.dat");
  // Creating writes nothing until the store is closed (or a record is added).
  Store* store = open(u"Flag", true);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(fs::exists(indexFile("flag")));
  store->closeRecordStore();
  EXPECT_EQ(hexOf(readHostFile(indexFile("flag"))), "0000000000000000");
  EXPECT_NE(open(u"Flag", false), nullptr);
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordStoreTest, DeletedStoreOpensAgainEmptyAndStartsAtOne) {
  Store* store = open(u"Gone", true);
  store->addRecord(bytesOf("one"), 0, 3);
  store->addRecord(bytesOf("two"), 0, 3);
  Store::deleteRecordStore(str(u"Gone"));
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(readHostFile(indexFile("gone")), "");
  EXPECT_EQ(readHostFile(recordFile("gone", 1)), "");
  EXPECT_EQ(readHostFile(recordFile("gone", 2)), "");
  Store* again = open(u"Gone", false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getNumRecords(), 0);
  EXPECT_EQ(again->getNextRecordID(), 1);

  Store::deleteRecordStore(str(u"Never"));
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreNotFoundException);
}

TEST_F(RecordStoreTest, IdsNotInTheStore) {
  Store* store = open(u"Ids", true);
  store->addRecord(bytesOf("a"), 0, 1);
  ByteArray* buffer = ByteArray::create(4);
  auto raisesInvalid = [&](const char* what) {
    Raised r = takePending();
    EXPECT_EQ(r.classId, ID_javax_microedition_rms_InvalidRecordIDException) << what;
    EXPECT_EQ(r.message, "7") << what;
  };
  EXPECT_EQ(store->getRecord(7), nullptr);
  raisesInvalid("getRecord");
  EXPECT_EQ(store->getRecord(7, buffer, 0), 0);
  raisesInvalid("getRecord into a buffer");
  EXPECT_EQ(store->getRecordSize(7), 0);
  raisesInvalid("getRecordSize");
  store->setRecord(7, bytesOf("b"), 0, 1);
  raisesInvalid("setRecord");
  EXPECT_FALSE(fs::exists(recordFile("ids", 7)));
  store->deleteRecord(99);
  EXPECT_EQ(takePending().classId, -1);
  EXPECT_EQ(store->getNumRecords(), 1);
}

TEST_F(RecordStoreTest, ReadingIntoTheCallersBuffer) {
  Store* store = open(u"Buf", true);
  store->addRecord(bytesOf("--hello--"), 2, 5);
  ByteArray* buffer = bytesOf("........");
  EXPECT_EQ(store->getRecord(1, buffer, 3), 5);
  EXPECT_EQ(textOf(buffer), "...hello");
  // A record that does not fit from offset, and offsets outside the buffer, change nothing.
  for (int32_t offset : {4, 9, -1}) {
    EXPECT_EQ(store->getRecord(1, buffer, offset), 0);
    EXPECT_EQ(takePending().classId, ID_java_lang_ArrayIndexOutOfBoundsException) << offset;
  }
  EXPECT_EQ(textOf(buffer), "...hello");
  EXPECT_EQ(store->getRecord(1, nullptr, 0), 0);
  EXPECT_EQ(takePending().classId, ID_java_lang_NullPointerException);
}

TEST_F(RecordStoreTest, WriteRangesOutsideTheDataChangeNothing) {
  Store* store = open(u"Range", true);
  store->addRecord(bytesOf("keep"), 0, 4);
  ByteArray* data = bytesOf("abcd");
  const int32_t ranges[][2] = {{-1, 2}, {0, 5}, {3, 2}, {5, 0}, {1, -1}, {INT32_MAX, 2}, {2, INT32_MAX}};
  for (const auto& range : ranges) {
    EXPECT_EQ(store->addRecord(data, range[0], range[1]), 0);
    EXPECT_EQ(takePending().classId, ID_java_lang_ArrayIndexOutOfBoundsException) << range[0] << "," << range[1];
    store->setRecord(1, data, range[0], range[1]);
    EXPECT_EQ(takePending().classId, ID_java_lang_ArrayIndexOutOfBoundsException) << range[0] << "," << range[1];
  }
  EXPECT_EQ(store->getNextRecordID(), 2);
  EXPECT_EQ(textOf(store->getRecord(1)), "keep");
  EXPECT_FALSE(fs::exists(recordFile("range", 2)));
}

TEST_F(RecordStoreTest, MissingAndUnreadableRecordFiles) {
  Store* store = open(u"Files", true);
  store->addRecord(bytesOf("one"), 0, 3);
  store->addRecord(bytesOf("two"), 0, 3);
  store->addRecord(bytesOf("three"), 0, 5);
  // A listed record whose file is gone reads as absent and adds nothing to the size.
  fs::remove(recordFile("files", 1));
  EXPECT_EQ(textOf(store->getRecord(1)), "<null>");
  EXPECT_EQ(store->getRecord(1, ByteArray::create(8), 0), 0);
  EXPECT_EQ(store->getRecordSize(1), 0);
  EXPECT_EQ(takePending().classId, -1);
  // One that is there but cannot be read is an error, never an empty or zeroed record.
  fs::remove(recordFile("files", 2));
  fs::create_directory(recordFile("files", 2));
  EXPECT_EQ(store->getRecord(2), nullptr);
  Raised r = takePending();
  EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(r.message, "\\program files\\corvanet\\skarnfell\\rms_files.dat_2.dat");
  EXPECT_EQ(store->getRecord(2, ByteArray::create(8), 0), 0);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(store->getRecordSize(2), 0);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  // The size leaves out what it cannot measure.
  EXPECT_EQ(store->getSize(), 5);
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordStoreTest, FailedWritesRaiseAndNeverReuseAnId) {
  // No install folder: the store opens as new, but nothing can be saved.
  fs::remove_all(install());
  Store* store = open(u"Save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->addRecord(bytesOf("lost"), 0, 4), 0);
  Raised r = takePending();
  EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(r.message, "Record store not written");
  EXPECT_EQ(store->getNumRecords(), 0);
  EXPECT_EQ(store->getNextRecordID(), 2);
  store->closeRecordStore();
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);

  fs::create_directories(install());
  EXPECT_EQ(store->addRecord(bytesOf("kept"), 0, 4), 2);
  ASSERT_EQ(takePending().classId, -1);

  // The index cannot be replaced (a folder took its place): the record file is in place and the
  // record stays in memory, so the next index written lists it.
  fs::remove(indexFile("save"));
  fs::create_directory(indexFile("save"));
  store->addRecord(bytesOf("third"), 0, 5);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(store->getNextRecordID(), 4);
  EXPECT_EQ(readHostFile(recordFile("save", 3)), "third");
  store->setRecord(2, bytesOf("KEPT"), 0, 4);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  store->deleteRecord(2);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  // The index on disk could not let go of record 2, so its bytes stay.
  EXPECT_EQ(readHostFile(recordFile("save", 2)), "KEPT");
  fs::remove(indexFile("save"));
  store->closeRecordStore();
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(hexOf(readHostFile(indexFile("save"))), "00000003" "00000001" "00000003");
}

TEST_F(RecordStoreTest, IdsRunOutInsteadOfWrappingRound) {
  writeHostFile(indexFile("full"), std::string("\x7f\xff\xff\xff\0\0\0\1\0\0\0\1", 12));
  writeHostFile(recordFile("full", 1), "first");
  Store* store = open(u"Full", false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->addRecord(bytesOf("x"), 0, 1), 0);
  Raised r = takePending();
  EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreFullException);
  EXPECT_EQ(r.message, "Record store full");
  EXPECT_EQ(textOf(store->getRecord(1)), "first");
}

TEST_F(RecordStoreTest, NamesThatShareFiles) {
  Store* first = open(u"Best:Score", true);
  first->addRecord(bytesOf("100"), 0, 3);
  EXPECT_EQ(first->getName()->toStdUtf8(), "\\Program Files\\Corvanet\\Skarnfell\\rms_Best_Score.dat");
  for (std::u16string_view other : {u"BEST_SCORE", u"best/score", u"Best|Score"}) {
    Store* second = open(other, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf(second->getRecord(1)), "100");
  }
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordStoreTest, NamesThatWouldLeaveTheirFolderAreRefused) {
  const std::u16string refused[] = {u"a\\b", u"..", u"a..b", u"x\x01", std::u16string(u"a\0b", 3), u"\u015Cx",
                                    u"\u012E\u012E", u"tab\t", u"del\x7f", u"nel\u0085", u"c1\u009F"};
  for (const std::u16string& name : refused) {
    EXPECT_EQ(open(name, true), nullptr);
    EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(Store::open(str(u"ok"), str(name), str(u"suite"), true), nullptr);
    EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(Store::open(str(u"ok"), str(u"vendor"), str(name), true), nullptr);
    EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(install()), {}), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "program files"), {}), 1);
}

TEST_F(RecordStoreTest, VendorAndSuiteStoresLiveUnderProgramFiles) {
  fs::create_directories(m_root / "program files" / "other vendor" / "other game");
  Store* store = Store::open(str(u"Hi"), str(u"Other Vendor"), str(u"Other Game"), true);
  ASSERT_NE(store, nullptr);
  store->addRecord(bytesOf("42"), 0, 2);
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(store->getName()->toStdUtf8(), "\\Program Files\\Other Vendor\\Other Game\\rms_Hi.dat");
  EXPECT_EQ(readHostFile(m_root / "program files" / "other vendor" / "other game" / "rms_hi.dat_1.dat"), "42");
  Store* reader = Store::openRecordStore(str(u"HI"), str(u"other vendor"), str(u"other game"));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(textOf(reader->getRecord(1)), "42");
  // An empty vendor or suite means the install folder.
  EXPECT_EQ(Store::openRecordStore(str(u"Hi"), str(u""), str(u"Other Game")), nullptr);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreNotFoundException);
}

TEST_F(RecordStoreTest, EveryOpenIsItsOwnObject) {
  Store* first = open(u"Twice", true);
  Store* second = open(u"Twice", true);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->addRecord(bytesOf("a"), 0, 1), 1);
  EXPECT_EQ(second->getNumRecords(), 0);
  EXPECT_EQ(second->getRecord(1), nullptr);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_InvalidRecordIDException);
  // The last index written decides.
  second->closeRecordStore();
  EXPECT_EQ(open(u"Twice", false)->getNumRecords(), 0);
}

TEST_F(RecordStoreTest, ListingFindsNothing) {
  open(u"Listed", true)->closeRecordStore();
  ObjectArray* names = Store::listRecordStores();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->m_length, 0);
}

TEST_F(RecordStoreTest, SurvivesCollectionsBetweenOperations) {
  // Under the stress build every allocation collects and compacts; here the store and its id list are
  // reached only through the store object while the collector runs.
  Store* store = open(u"Gc", true);
  for (int i = 0; i < 20; ++i) {
    std::string data(static_cast<size_t>(i * 7), static_cast<char>('a' + i));
    EXPECT_EQ(store->addRecord(bytesOf(data), 0, static_cast<int32_t>(data.size())), i + 1);
    collect();
  }
  store->deleteRecord(5);
  collect();
  Store* reopened = open(u"Gc", false);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->getNumRecords(), 19);
  EXPECT_EQ(textOf(reopened->getRecord(20)), std::string(133, 't'));
  EXPECT_EQ(takePending().classId, -1);
}

// What interrupted saves leave beside a store is cleared when it opens: temporaries, a record file
// of an add that never reached the index (an id above lastId), and the bytes of a deleted record
// whose file was not yet emptied. Files the store does not own stay as they are.
TEST_F(RecordStoreTest, OpeningClearsTheLeftoversOfInterruptedSaves) {
  // lastId 3, listing id 2 only: ids 1 and 3 were deleted.
  writeHostFile(indexFile("save"), std::string("\0\0\0\3\0\0\0\1\0\0\0\2", 12));
  writeHostFile(recordFile("save", 1), "");
  writeHostFile(recordFile("save", 2), "kept");
  writeHostFile(recordFile("save", 3), "a deleted save");
  writeHostFile(recordFile("save", 4), "an add cut short");
  writeHostFile(recordFile("save", 12), "another");
  const fs::path temporaries[] = {install() / "rms_save.dat.new", install() / "rms_save.dat_2.dat.new",
                                  install() / "rms_save.dat_9.dat.new"};
  for (const fs::path& t : temporaries) writeHostFile(t, "half");
  const std::map<fs::path, std::string> untouched = {
      {install() / "rms_save.dat_04.dat", "not a name the store writes"},
      {install() / "rms_save.dat_x.dat", "nor this"},
      {install() / "rms_save2.dat_7.dat", "another store's"},
      {recordFile("other", 3), "another store's"},
      {install() / "rms_other.dat.new", "another store's"},
      {install() / "log.txt", "the log"},
  };
  for (const auto& [path, content] : untouched) writeHostFile(path, content);

  Store* store = open(u"Save", false);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(readHostFile(recordFile("save", 1)), "");
  EXPECT_EQ(readHostFile(recordFile("save", 2)), "kept");
  EXPECT_TRUE(fs::exists(recordFile("save", 3)));
  EXPECT_EQ(readHostFile(recordFile("save", 3)), "");
  EXPECT_FALSE(fs::exists(recordFile("save", 4)));
  EXPECT_FALSE(fs::exists(recordFile("save", 12)));
  for (const fs::path& t : temporaries) EXPECT_FALSE(fs::exists(t)) << t;
  for (const auto& [path, content] : untouched) EXPECT_EQ(readHostFile(path), content) << path;
  EXPECT_EQ(hexOf(readHostFile(indexFile("save"))), "00000003" "00000001" "00000002");
  EXPECT_EQ(store->addRecord(bytesOf("next"), 0, 4), 4);
  EXPECT_EQ(textOf(store->getRecord(4)), "next");

  // A deleted store: its empty record files stay, its temporaries go.
  writeHostFile(indexFile("gone"), "");
  writeHostFile(recordFile("gone", 2), "");
  writeHostFile(install() / "rms_gone.dat_2.dat.new", "half");
  Store* gone = open(u"Gone", false);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->getNumRecords(), 0);
  EXPECT_TRUE(fs::exists(recordFile("gone", 2)));
  EXPECT_FALSE(fs::exists(install() / "rms_gone.dat_2.dat.new"));

  // A new store: a record file of a first add whose index never came is not taken over.
  writeHostFile(recordFile("fresh", 1), "from an add cut short");
  Store* fresh = open(u"Fresh", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fs::exists(recordFile("fresh", 1)));
  EXPECT_EQ(takePending().classId, -1);
}

// A zero-byte index beside record files that hold bytes was damaged, not deleted (deleteRecordStore
// empties the records first): the bytes are moved aside under names of their own, never emptied and
// never written over; when they cannot be moved, the store does not open.
TEST_F(RecordStoreTest, RecordsThatHoldBytesBesideAnEmptiedIndexAreKeptAside) {
  writeHostFile(indexFile("scores"), "");
  writeHostFile(recordFile("scores", 1), "the best scores");
  writeHostFile(recordFile("scores", 2), "");
  writeHostFile(recordFile("scores", 3), "more");
  const fs::path kept1 = install() / "rms_scores.dat_1.dat.kept";
  const fs::path kept3 = install() / "rms_scores.dat_3.dat.kept";
  const fs::path kept3b = install() / "rms_scores.dat_3.dat.kept2";
  writeHostFile(kept3, "kept at an earlier start");

  Store* store = open(u"Scores", true);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(takePending().classId, -1);
  EXPECT_EQ(store->getNumRecords(), 0);
  EXPECT_EQ(readHostFile(kept1), "the best scores");
  EXPECT_EQ(readHostFile(kept3), "kept at an earlier start");
  EXPECT_EQ(readHostFile(kept3b), "more");
  EXPECT_FALSE(fs::exists(recordFile("scores", 1)));
  EXPECT_FALSE(fs::exists(recordFile("scores", 3)));
  EXPECT_EQ(readHostFile(recordFile("scores", 2)), "");
  // The store goes on as a deleted one; what was kept stays as it is, and is no store of its own.
  EXPECT_EQ(store->addRecord(bytesOf("new"), 0, 3), 1);
  EXPECT_EQ(takePending().classId, -1);
  EXPECT_EQ(readHostFile(kept1), "the best scores");
  ASSERT_NE(open(u"Scores", false), nullptr);
  EXPECT_EQ(readHostFile(kept1), "the best scores");
  ObjectArray* names = Store::listRecordStores();
  for (int32_t i = 0; i < names->m_length; ++i) {
    std::string name = static_cast<String*>(ObjectArray::get(names, i))->toStdUtf8();
    EXPECT_EQ(name.find("kept"), std::string::npos) << name;
  }

  // Every name for the bytes taken: the store stays shut, the bytes and the index as they were, and
  // standard error says so once.
  writeHostFile(indexFile("progress"), "");
  writeHostFile(recordFile("progress", 1), "level 7");
  writeHostFile(install() / "rms_progress.dat_1.dat.kept", "");
  for (int n = 2; n <= 100; ++n) writeHostFile(install() / ("rms_progress.dat_1.dat.kept" + std::to_string(n)), "");
  testing::internal::CaptureStderr();
  for (bool create : {true, false, true}) {
    EXPECT_EQ(open(u"Progress", create), nullptr);
    Raised r = takePending();
    EXPECT_EQ(r.classId, ID_javax_microedition_rms_RecordStoreException);
    EXPECT_EQ(r.message, "\\Program Files\\Corvanet\\Skarnfell\\rms_Progress.dat");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(readHostFile(recordFile("progress", 1)), "level 7");
  EXPECT_EQ(readHostFile(indexFile("progress")), "");
  const std::string line = "skarnfell: " + indexFile("progress").string() + ": saved data that cannot be read (";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "named once: " << err;
  EXPECT_NE(err.find("kept aside"), std::string::npos) << err;
}

// Saved data that is there but cannot be read is named on standard error once, with the file and the
// reason.
TEST_F(RecordStoreTest, UnreadableSavedDataIsNamedOnceWithItsReason) {
  Store* store = open(u"Files", true);
  store->addRecord(bytesOf("one"), 0, 3);
  fs::remove(recordFile("files", 1));
  fs::create_directory(recordFile("files", 1));
  writeHostFile(indexFile("short"), std::string("\0\0\0\2\0\0\0\2\0\0\0\1", 12));
  fs::create_directory(indexFile("folder"));
  ASSERT_EQ(mkfifo(indexFile("fifo").c_str(), 0600), 0);
  const struct {
    std::function<void()> read;
    fs::path file;
    std::string reason;
  } cases[] = {
      {[&] { store->getRecord(1); }, recordFile("files", 1), "it is a folder"},
      {[&] { open(u"Short", false); }, indexFile("short"), "its index lists fewer ids than it announces"},
      {[&] { open(u"Folder", true); }, indexFile("folder"), "it is a folder"},
      {[&] { open(u"Fifo", true); }, indexFile("fifo"), "it is a FIFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
      c.read();
      EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skarnfell: " + c.file.string() + ": saved data that cannot be read (" + c.reason +
                  "); it is kept as it is\n");
  }
}

// A FIFO where the store puts its temporary file: the write fails at once and says so, the index stays
// as it was, and the next open clears the FIFO away.
TEST_F(RecordStoreTest, FifoAtTheTemporaryFileDoesNotHoldTheStore) {
  Store* store = open(u"Save", true);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->addRecord(bytesOf("one"), 0, 3), 1);
  ASSERT_EQ(mkfifo((install() / "rms_save.dat.new").c_str(), 0600), 0);
  store->closeRecordStore();
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(hexOf(readHostFile(indexFile("save"))), "00000001" "00000001" "00000001");

  Store* again = open(u"Save", false);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(fs::exists(install() / "rms_save.dat.new"));
  again->closeRecordStore();
  EXPECT_EQ(takePending().classId, -1);
  EXPECT_EQ(textOf(again->getRecord(1)), "one");
}
