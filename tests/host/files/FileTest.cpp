// The File class and its natives, the file streams, the install folder and the Connector entry points.
#include "classlib/io/java_io_InputStream.h"
#include "classlib/io/java_io_OutputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/host/files/FileInputStreamNative.h"
#include "runtime/host/files/FileNatives.h"
#include "runtime/host/files/FileOutputStreamNative.h"
#include "tests/host/support/DeviceTestSupport.h"

#include <cstdio>

using namespace devicetest;
using File = javax_microedition_io_File;

namespace {

class FileTest : public DeviceTest {
 protected:
  // A read stream on a device file holding content.
  java_io_InputStream* streamOver(std::string_view content) {
    m_device.write(u"\\in.dat", bytes(content));
    java_io_InputStream* in = file(u"\\in.dat")->openInputStream();
    EXPECT_NE(in, nullptr);
    return in;
  }
};

TEST_F(FileTest, InstallFolderAndArchivePath) {
  EXPECT_EQ(File::getProgramFilesFolder()->toUtf16(), u"\\Program Files");
  EXPECT_EQ(File::getInstallFolder()->toUtf16(), u"\\Program Files\\Corvanet\\Skarnfell");
  EXPECT_EQ(javax_microedition_io_ResourceInputStream::getArchivePath()->toUtf16(),
            u"\\Program Files\\Corvanet\\Skarnfell\\data.bar");
}

TEST_F(FileTest, ConstructorLowerCasesThePath) {
  EXPECT_EQ(file(u"\\Install\\DATA.BAR")->path->toUtf16(), u"\\install\\data.bar");
  EXPECT_EQ(file(u"\\\u00C4RGER")->path->toUtf16(), u"\\\u00E4rger");
  File* f = newDefault<File>(ID_javax_microedition_io_File);
  f->init(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

// Every native refuses a path that would leave the device root or that narrowing to bytes would
// change: U+015C narrows to "\" and U+012E to ".", so both could build a path other than the one given.
TEST_F(FileTest, PathConfinement) {
  std::filesystem::create_directories(m_device.root() / "a");
  { std::ofstream(m_device.scratch() / "secret") << "outside"; }
  m_device.write(u"\\a\\b", bytes("inside"));
  const std::u16string nul = std::u16string(u"\\a") + u'\0' + u"b";
  const std::u16string cases[] = {
      u"\\..\\secret",           // leaves the root
      u"\\a\\..\\..\\secret",    // leaves the root through a folder
      u"\\a\u015Cb",             // would narrow to \a\b
      u"\\\u012E\u012E\\secret",  // would narrow to \..\secret
      u"\\a\\b\u0100",           // would narrow to "\a\b" followed by a NUL
      nul,                       // NUL inside the path
      u"a\\b",                   // not absolute
  };
  for (const std::u16string& path : cases) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    File* f = file(path);
    EXPECT_FALSE(f->exists());
    EXPECT_EQ(f->length(), 0);
    EXPECT_EQ(f->openInputStream(), nullptr);
    EXPECT_EQ(f->readAll(), nullptr);
    EXPECT_EQ(f->openOutputStream(), nullptr);
    EXPECT_FALSE(f->create());
    EXPECT_EQ(takePending(), -1);
  }
  EXPECT_EQ(ScratchDevice::read(m_device.scratch() / "secret"), "outside");
  EXPECT_EQ(m_device.readDevice(u"\\a\\b"), "inside");
  // The narrowing itself: Latin-1 stays, anything above is refused.
  std::string narrow;
  EXPECT_TRUE(file(u"\\\u00E4.bin")->narrowPath(&narrow));
  EXPECT_EQ(narrow, "\\\xE4.bin");
  EXPECT_FALSE(file(u"\\a\u015Cb")->narrowPath(&narrow));
}

TEST_F(FileTest, ExistsLengthCreateAndOutputEmptyTheFile) {
  m_device.write(u"\\data\\x.bin", bytes("0123456789"));
  File* existing = file(u"\\DATA\\X.BIN");
  EXPECT_TRUE(existing->exists());
  EXPECT_EQ(existing->length(), 10);
  EXPECT_EQ(bytesOf(existing->readAll()), "0123456789");

  File* missing = file(u"\\data\\none.bin");
  EXPECT_FALSE(missing->exists());
  EXPECT_EQ(missing->length(), 0);
  EXPECT_EQ(missing->readAll(), nullptr);
  // A folder is not a file.
  EXPECT_FALSE(file(u"\\data")->exists());
  EXPECT_EQ(file(u"\\data")->openInputStream(), nullptr);

  EXPECT_TRUE(existing->create());
  EXPECT_EQ(m_device.readDevice(u"\\data\\x.bin"), "");
  EXPECT_TRUE(missing->create());
  EXPECT_TRUE(missing->exists());
  // No folder is made for a file.
  EXPECT_FALSE(file(u"\\nofolder\\x.bin")->create());

  m_device.write(u"\\data\\y.bin", bytes("old content"));
  java_io_OutputStream* out = file(u"\\data\\y.bin")->openOutputStream();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->m_classId, ID_java_io_OutputStream);
  EXPECT_EQ(m_device.readDevice(u"\\data\\y.bin"), "");
  out->write(0x141);  // the low byte
  ByteArray* b = ByteArray::create(5);
  std::memcpy(b->data(), "vwxyz", 5);
  out->writeRange(b, 1, 3);
  out->writeArray(b);
  out->writeRange(b, 0, 0);
  out->flush();
  out->close();
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(m_device.readDevice(u"\\data\\y.bin"), "Awxyvwxyz");
}

TEST_F(FileTest, ListIsEmptyAndSpaceUnlimited) {
  m_device.write(u"\\Program Files\\Corvanet\\Skarnfell\\rms_a.db", bytes("x"));
  java_util_Vector* v = File::list();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->size(), 0);
  EXPECT_EQ(File::availableSize(), 2147483647);
  ObjectArray* names = File::listMatching(File::getInstallFolder(), str(u"rms_"), str(u".db"));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->m_length, 0);
}

TEST_F(FileTest, InputStreamEdgeCases) {
  java_io_InputStream* in = streamOver("0123456789");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->m_classId, ID_java_io_InputStream);
  EXPECT_TRUE(in->markSupported());
  EXPECT_EQ(in->available(), 10);
  EXPECT_EQ(in->read(), '0');
  in->setMark(0);  // the limit has no effect
  ByteArray* b = ByteArray::create(10);
  EXPECT_EQ(in->readRange(b, 2, 5), 5);
  EXPECT_EQ(bytesOf(b).substr(2, 5), "12345");
  in->reset();
  EXPECT_EQ(in->read(), '1');
  EXPECT_EQ(in->readArray(b), 8);
  EXPECT_EQ(bytesOf(b, 8), "23456789");
  // At the end.
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readRange(b, 0, 10), -1);
  EXPECT_EQ(in->readRange(b, 0, 0), 0);
  EXPECT_EQ(in->available(), 0);
  // Ranges outside the array are refused before anything is read.
  in->reset();
  EXPECT_EQ(in->readRange(b, 5, 6), 0);
  EXPECT_EQ(takePending(), ID_java_lang_IndexOutOfBoundsException);
  EXPECT_EQ(in->readRange(nullptr, 0, 1), 0);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  EXPECT_EQ(in->read(), '1');
  in->close();
  in->close();  // closes once
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(takePending(), -1);
}

TEST_F(FileTest, SkipGoesPastTheEnd) {
  java_io_InputStream* in = streamOver("0123456789");
  EXPECT_EQ(in->skip(0), 0);
  EXPECT_EQ(in->skip(-3), -3);
  EXPECT_EQ(in->available(), 10);
  EXPECT_EQ(in->skip(100), 100);
  EXPECT_EQ(in->available(), -90);
  EXPECT_EQ(in->read(), -1);
}

TEST_F(FileTest, ReadFully) {
  EXPECT_EQ(java_io_InputStream_readFully(nullptr), nullptr);
  std::string content;
  for (int i = 0; i < 1300; ++i) content += static_cast<char>('a' + i % 26);
  java_io_InputStream* in = streamOver(content);
  EXPECT_EQ(in->read(), 'a');
  EXPECT_EQ(bytesOf(java_io_InputStream_readFully(in)), content.substr(1));
  // The stream stays open.
  in->reset();
  EXPECT_EQ(in->read(), 'a');
}

// A file that is shorter than when its stream was made: available() overstates what is left, and the
// read that finds the end stops readFully.
TEST_F(FileTest, ReadFullyStopsAtTheEndOfAShrunkFile) {
  // Larger than the C runtime's buffer, so the cut is seen by the reads.
  const std::string content(20000, 'x');
  java_io_InputStream* in = streamOver(content);
  std::filesystem::resize_file(m_device.root() / "in.dat", 5000);
  EXPECT_EQ(in->available(), 20000);
  EXPECT_EQ(bytesOf(java_io_InputStream_readFully(in)), content.substr(0, 5000));
}

// Saved data must not vanish silently: a write that does not reach the disk is an IOException.
TEST_F(FileTest, OutputFailuresAreReported) {
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  FileOutputStreamNative* out = FileOutputStreamNative::create(full);
  out->write('x');  // buffered
  EXPECT_EQ(takePending(), -1);
  out->flush();
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  out->write('y');
  out->close();
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  out->close();  // closed once
  EXPECT_EQ(takePending(), -1);
  out->write('z');
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  ByteArray* b = ByteArray::create(2);
  out->writeArray(b);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  out->writeRange(b, 1, 2);
  EXPECT_EQ(takePending(), ID_java_lang_IndexOutOfBoundsException);
  out->writeRange(nullptr, 0, 1);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(FileTest, ConnectorKnowsNoConnectionKindYet) {
  EXPECT_EQ(javax_microedition_io_Connector::openReadWrite(str(u"nosuchscheme://x")), nullptr);
  EXPECT_EQ(javax_microedition_io_Connector::openWithMode(str(u"nosuchscheme://x"), 1), nullptr);
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
