/*
 * Opens file connections through the connector and compares their answers with what lies on the
 * scratch device's disk. Calls go through the FileConnection interface, while the stored path,
 * directory and name are read from the implementation object behind it. The tests go from names
 * that map to a device path, through names that are refused, to the operations that have no effect
 * and the state after close.
 */
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "classlib/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "tests/host/support/ConnectionTestSupport.h"

#include <filesystem>

namespace {

using namespace conntest;

using FileConnection = javax_microedition_io_file_FileConnection;
namespace fs = std::filesystem;

class FileConnectionTest : public ConnectionTest {
 protected:
  // The connector hands back the object itself, and the interface is a separate part of it that
  // has to be asked for. The cast for impl holds only for names that start with "file", since
  // other names give other classes. When nothing opens, the test fails here, the result is null
  // and impl is left as it was.
  static FileConnection* open(std::u16string_view url, javax_microedition_io_file_FileConnectionImpl** impl = nullptr) {
    Object* c = javax_microedition_io_Connector::open(str(url), javax_microedition_io_Connector::READ, false);
    EXPECT_NE(c, nullptr);
    if (!c) return nullptr;
    if (impl) *impl = static_cast<javax_microedition_io_file_FileConnectionImpl*>(c);
    return part<FileConnection>(c, ID_javax_microedition_io_file_FileConnection);
  }
  // The folder as it lies on disk, where names are in lower case: the URL's "Save" is found as
  // "save".
  fs::path install() const { return m_device.root() / "program files" / "corvanet" / "skarnfell"; }
};

TEST_F(FileConnectionTest, FileUrlsMapIntoTheInstallFolder) {
  javax_microedition_io_file_FileConnectionImpl* impl = nullptr;
  FileConnection* file = open(u"file:///Save/game.dat", &impl);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(impl->m_classId, ID_javax_microedition_io_file_FileConnectionImpl);
  EXPECT_EQ(impl->path->toUtf16(), u"\\Program Files\\Corvanet\\Skarnfell\\Save\\game.dat");
  EXPECT_EQ(impl->directory->toUtf16(), u"\\Program Files\\Corvanet\\Skarnfell\\Save");
  EXPECT_EQ(impl->name->toUtf16(), u"");
  EXPECT_EQ(impl->mode, 1);
  EXPECT_TRUE(fs::is_directory(install() / "save"));  // made by open
  EXPECT_FALSE(file->exists());
  EXPECT_EQ(file->fileSize(), -1);
  file->create();
  EXPECT_TRUE(file->exists());
  EXPECT_EQ(file->fileSize(), 0);
  // Written under "save" while the connection was opened with "Save": both reach the same file,
  // and the size is read anew at each call.
  m_device.write(u"\\Program Files\\Corvanet\\Skarnfell\\save\\game.dat", devicetest::bytes("12345"));
  EXPECT_EQ(file->fileSize(), 5);
  file->create();  // empties it
  EXPECT_EQ(file->fileSize(), 0);

  // With a slash at the end the whole path is a folder, so open makes "b" as well as "a".
  file = open(u"file:///a/b/", &impl);
  EXPECT_TRUE(fs::is_directory(install() / "a" / "b"));
  EXPECT_EQ(impl->path->toUtf16(), u"\\Program Files\\Corvanet\\Skarnfell\\a\\b\\");
  // The folder is there, as just checked, but exists() does not count a folder as a file.
  EXPECT_FALSE(file->exists());
  // Open has already made the folder, so it is removed to show that mkdir() makes it too.
  fs::remove(install() / "a" / "b");
  file->mkdir();
  EXPECT_TRUE(fs::is_directory(install() / "a" / "b"));
  file->mkdir();  // again, harmlessly
  EXPECT_EQ(takePending(), -1);
}

TEST_F(FileConnectionTest, NamesTheDeviceRefusesActAsMissingFiles) {
  const std::u16string cases[] = {
      u"file://localhost/x",        // not "file:///": kept as it stands, not a device path
      u"file:///../../escape.dat",  // would leave the root
      u"file:///ok/\u0100.dat",     // cannot be narrowed
      u"file:///bad\u0001/x.dat",   // a control character
      u"fileish",
  };
  for (const std::u16string& url : cases) {
    javax_microedition_io_file_FileConnectionImpl* impl = nullptr;
    FileConnection* file = open(url, &impl);
    // A refused name still gives a connection. Its calls do nothing, report a missing file and
    // raise no exception, so a caller sees the refusal only in the answers.
    ASSERT_NE(file, nullptr);
    file->create();
    file->mkdir();
    EXPECT_FALSE(file->exists());
    EXPECT_EQ(file->fileSize(), -1);
    EXPECT_EQ(takePending(), -1);
  }
  EXPECT_FALSE(fs::exists(m_device.scratch() / "escape.dat"));
  EXPECT_FALSE(fs::exists(m_device.root() / "escape.dat"));
  EXPECT_FALSE(fs::exists(install() / "bad\x01"));
  javax_microedition_io_file_FileConnectionImpl* impl = nullptr;
  // No device path comes out of this name, so no parent folder is derived from it either.
  open(u"file://localhost/x", &impl);
  EXPECT_EQ(impl->path->toUtf16(), u"file://localhost/x");
  EXPECT_EQ(impl->directory, nullptr);
}

TEST_F(FileConnectionTest, OnlyTheFewOperationsWorkAndCloseDropsThePath) {
  m_device.write(u"\\Program Files\\Corvanet\\Skarnfell\\f.txt", devicetest::bytes("abc"));
  javax_microedition_io_file_FileConnectionImpl* impl = nullptr;
  FileConnection* file = open(u"file:///f.txt", &impl);
  ASSERT_NE(file, nullptr);
  // The Connection and FileConnection parts lie at different addresses in the same object, so a
  // pointer to one must not be reinterpreted as the other.
  EXPECT_EQ(impl->getInterface(ID_javax_microedition_io_Connection),
            static_cast<javax_microedition_io_Connection*>(static_cast<FileConnectionConnectionPart*>(impl)));
  EXPECT_NE(impl->getInterface(ID_javax_microedition_io_Connection), static_cast<void*>(file));
  for (int id : {ID_javax_microedition_io_InputConnection, ID_javax_microedition_io_OutputConnection,
                 ID_javax_microedition_io_StreamConnection})
    EXPECT_EQ(impl->getInterface(id), nullptr) << id;
  EXPECT_EQ(file->fileSize(), 3);
  // Streams have ended at once; the data stream over one reports its end.
  EXPECT_EQ(file->openInputStream()->read(), -1);
  java_io_DataInputStream* data = file->openDataInputStream();
  data->readInt();
  EXPECT_EQ(takePending(), ID_java_io_EOFException);
  EXPECT_EQ(file->openOutputStream(0), nullptr);
  // These answers do not follow the file's state: the connection is open and the file holds 3
  // bytes.
  EXPECT_FALSE(file->isOpen());
  EXPECT_FALSE(file->canRead());
  EXPECT_FALSE(file->isDirectory());
  EXPECT_EQ(file->totalSize(), 0);
  EXPECT_EQ(file->lastModified(), 0);
  EXPECT_EQ(file->setFileConnection(str(u"g")), 0);
  EXPECT_EQ(file->getName(), nullptr);
  Object* listing = file->list();
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->m_classId, ID_Object);
  // Neither call touches the disk: the file is still found under its old name afterwards.
  file->delete_();
  file->rename(str(u"g.txt"));
  EXPECT_TRUE(file->exists());

  impl->setName(str(u"named"));
  EXPECT_EQ(impl->name->toUtf16(), u"named");
  part<javax_microedition_io_Connection>(impl, ID_javax_microedition_io_Connection)->close();
  EXPECT_EQ(impl->path, nullptr);
  EXPECT_EQ(impl->name, nullptr);
  // The file is still on disk. The answer is false because close() dropped the path, which leaves
  // the connection acting like one with a refused name.
  EXPECT_FALSE(file->exists());
  EXPECT_EQ(file->fileSize(), -1);
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
