// The data archive: index, lookup, the resource stream, and the resource opener's ".bar" rule.
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "runtime/Class.h"
#include "runtime/StaticClass.h"
#include "runtime/host/files/FileNatives.h"
#include "tests/host/support/DeviceTestSupport.h"

#include <initializer_list>
#include <sys/stat.h>
#include <utility>

using namespace devicetest;
using ResourceInputStream = javax_microedition_io_ResourceInputStream;

namespace {

std::vector<uint8_t> archiveOf(std::initializer_list<std::pair<std::u16string, std::string>> entries) {
  datakit::ArchiveWriter writer;
  for (const auto& [name, content] : entries) writer.add(name, bytes(content));
  return writer.bytes();
}

void putInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (24 - 8 * i));
}

class ResourceTest : public DeviceTest {
 protected:
  // The index is read once per run; a test that changes the archive starts a new "run" of the index.
  static void forgetIndex() {
    StaticClass* s = g_GetStaticClass();
    s->javax_microedition_io_ResourceInputStream_archiveFile = nullptr;
    s->javax_microedition_io_ResourceInputStream_entryNames = nullptr;
    s->javax_microedition_io_ResourceInputStream_entryOffsets = nullptr;
    s->javax_microedition_io_ResourceInputStream_entrySizes = nullptr;
  }
  static ResourceInputStream* open(std::u16string_view name) { return ResourceInputStream::open(str(name)); }
  // The whole content, or "<null>" when the resource does not open.
  static std::string contentOf(java_io_InputStream* in) {
    if (!in) return "<null>";
    std::string content = bytesOf(java_io_InputStream_readFully(in));
    in->close();
    return content;
  }
};

TEST_F(ResourceTest, Lookup) {
  m_device.writeArchive(archiveOf({{u"constants.bin", "C"},
                                   {u"app.jad", "J"},
                                   {u"Data", "first"},
                                   {u"DATA", "second"},
                                   {u"/slash", "S"},
                                   {u"empty", ""},
                                   {u"\u00C4rger", "latin"}}));
  const struct {
    std::u16string_view name;
    const char* content;
  } cases[] = {
      {u"/constants.bin", "C"}, {u"constants.bin", "C"}, {u"CONSTANTS.BIN", "C"},
      {u"app", "<null>"},       {u"app.jad", "J"},       {u"app.jadx", "<null>"},
      {u"data", "first"},       {u"DATA", "first"},      {u"//slash", "S"},
      {u"/slash", "<null>"},    {u"", "<null>"},         {u"/", "<null>"},
      {u"empty", ""},           {u"\u00E4RGER", "latin"}, {u"missing", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(contentOf(open(c.name)), c.content);
  }
  EXPECT_EQ(takePending(), -1);
}

// The index as the archive's first bytes hold it: a fault keeps the entries read before it, and the
// faulty one and those after it match nothing. Entries: first (offset 48), second, third.
TEST_F(ResourceTest, IndexFaults) {
  const std::vector<uint8_t> good = archiveOf({{u"first", "1111"}, {u"second", "2222"}, {u"third", "3333"}});
  ASSERT_EQ(good.size(), 48u + 12u);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
  auto patched = [&](size_t at, std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> b = good;
    for (uint8_t v : values) b[at++] = v;
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> archive;
    const char* opens;  // per entry: its first byte when it reads whole, 'o' when it opens, '-' when not
  } cases[] = {
      {"whole", good, "123"},
      {"cut in the second name", cut(21), "o--"},
      {"cut in the second size", cut(31), "o--"},
      {"cut in the count", cut(1), "---"},
      {"empty file", {}, "---"},
      {"count 0", patched(0, {0, 0}), "---"},
      {"negative count", patched(0, {0xFF, 0xFF}), "---"},
      {"malformed second name", patched(19, {0xFF}), "1--"},
      {"count beyond the entries", patched(0, {0x7F, 0xFF}), "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forgetIndex();
    m_device.writeArchive(c.archive);
    std::string seen;
    for (std::u16string_view name : {u"first", u"second", u"third"}) {
      ResourceInputStream* in = open(name);
      std::string content = in ? contentOf(in) : "";
      seen += !in ? '-' : content.size() == 4 ? content[0] : 'o';
    }
    EXPECT_EQ(seen, c.opens);
    EXPECT_EQ(takePending(), -1);
  }
}

TEST_F(ResourceTest, MissingArchiveStaysMissingForTheRun) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(open(u"constants.bin"), nullptr);
  // The user learns where the data was looked for and how it is made.
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find((m_device.root() / "program files/corvanet/skarnfell/data.bar").string()), std::string::npos)
      << message;
  EXPECT_NE(message.find("SKARNFELL_ROOT"), std::string::npos) << message;
  m_device.writeArchive(archiveOf({{u"constants.bin", "C"}}));
  EXPECT_EQ(open(u"constants.bin"), nullptr);
  forgetIndex();
  EXPECT_EQ(contentOf(open(u"constants.bin")), "C");
}

// A FIFO in the archive's place is no archive: start-up goes on instead of waiting for a writer.
TEST_F(ResourceTest, FifoInTheArchivesPlaceIsRefused) {
  std::filesystem::path archive = m_device.root() / "program files/corvanet/skarnfell/data.bar";
  std::filesystem::create_directories(archive.parent_path());
  ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
  EXPECT_EQ(open(u"constants.bin"), nullptr);
  EXPECT_EQ(Class::getResourceAsStream(str(ARCHIVE_PATH)), nullptr);
  EXPECT_EQ(takePending(), -1);
}

TEST_F(ResourceTest, EntryEnds) {
  m_device.writeArchive(archiveOf({{u"empty", ""}, {u"ten", "0123456789"}}));
  ResourceInputStream* empty = open(u"empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->m_classId, ID_javax_microedition_io_ResourceInputStream);
  EXPECT_EQ(empty->read(), -1);
  EXPECT_EQ(empty->available(), 0);
  ByteArray* buffer = ByteArray::create(512);
  empty->readRange(buffer, 0, 512);
  EXPECT_EQ(takePending(), ID_java_io_EOFException);

  ResourceInputStream* ten = open(u"ten");
  EXPECT_EQ(ten->readArray(buffer), 10);
  EXPECT_EQ(bytesOf(buffer, 10), "0123456789");
  ten->readArray(buffer);
  EXPECT_EQ(takePending(), ID_java_io_EOFException);
  EXPECT_EQ(ten->read(), -1);
}

TEST_F(ResourceTest, SkipStaysInsideTheEntry) {
  m_device.writeArchive(archiveOf({{u"ten", "0123456789"}, {u"next", "abc"}}));
  ResourceInputStream* in = open(u"ten");
  EXPECT_EQ(in->skip(-5), 0);  // never backwards
  EXPECT_EQ(in->skip(0), 0);
  EXPECT_EQ(in->read(), '0');
  EXPECT_EQ(in->skip(2), 2);
  EXPECT_EQ(in->read(), '3');
  EXPECT_EQ(in->skip(1000), 6);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->skip(1000), 0);
}

TEST_F(ResourceTest, MarkAndResetKeepTheEntryPosition) {
  m_device.writeArchive(archiveOf({{u"skip", "xxxx"}, {u"ten", "0123456789"}}));
  ResourceInputStream* in = open(u"ten");
  EXPECT_TRUE(in->markSupported());
  // Without a mark, reset returns to the entry's first byte.
  in->skip(4);
  in->reset();
  EXPECT_EQ(in->available(), 10);
  EXPECT_EQ(in->read(), '0');
  in->skip(2);
  in->setMark(1);
  EXPECT_EQ(in->read(), '3');
  EXPECT_EQ(in->read(), '4');
  in->reset();
  EXPECT_EQ(in->available(), 7);
  EXPECT_EQ(contentOf(in), "3456789");
}

// An entry whose declared size runs past the end of the archive ends where the file does: every way
// of reading it terminates.
TEST_F(ResourceTest, EntryRunningPastTheFileEnds) {
  std::vector<uint8_t> archive = archiveOf({{u"e", "0123456789"}});
  putInt(archive, 9, 110);  // the size field of the only entry
  m_device.writeArchive(archive);

  EXPECT_EQ(contentOf(open(u"e")), "0123456789");

  ResourceInputStream* bytewise = open(u"e");
  int count = 0;
  while (bytewise->read() >= 0 && count < 1000) ++count;
  EXPECT_EQ(count, 10);
  EXPECT_EQ(bytewise->available(), 0);

  ResourceInputStream* ranged = open(u"e");
  ByteArray* b = ByteArray::create(64);
  EXPECT_EQ(ranged->readArray(b), 10);
  EXPECT_EQ(ranged->readArray(b), -1);
  EXPECT_EQ(ranged->available(), 0);

  java_io_DataInputStream* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  data->init(open(u"e"));
  data->readFully(ByteArray::create(110));
  EXPECT_EQ(takePending(), ID_java_io_EOFException);

  // An entry that starts past the end is empty in the same way.
  putInt(archive, 5, 5000);
  m_device.writeArchive(archive);
  forgetIndex();
  EXPECT_EQ(contentOf(open(u"e")), "");
}

// ".bar" names (case-sensitive suffix) are plain files when they exist; everything else, and a ".bar"
// file that is not there, is an archive entry.
TEST_F(ResourceTest, BarRule) {
  std::vector<uint8_t> archive = archiveOf({{u"constants.bin", "C"},
                                            {u"\\data.bar", "archived bar"},
                                            {u"\\missing.bar", "archived missing"}});
  m_device.writeArchive(archive);
  m_device.write(u"\\data.bar", bytes("plain"));
  const struct {
    std::u16string_view name;
    std::string content;
    int classId;
  } cases[] = {
      {u"/constants.bin", "C", ID_javax_microedition_io_ResourceInputStream},
      {u"\\Data.bar", "plain", ID_java_io_InputStream},
      {u"\\DATA.BAR", "archived bar", ID_javax_microedition_io_ResourceInputStream},
      {u"\\missing.bar", "archived missing", ID_javax_microedition_io_ResourceInputStream},
      {u"\\gone.bar", "<null>", -1},
      {ARCHIVE_PATH, std::string(archive.begin(), archive.end()), ID_java_io_InputStream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    java_io_InputStream* in = Class::getResourceAsStream(str(c.name));
    EXPECT_EQ(in ? in->m_classId : -1, c.classId);
    EXPECT_EQ(contentOf(in), c.content);
  }
  EXPECT_EQ(Class::getResourceAsStream(nullptr), nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

}  // namespace
