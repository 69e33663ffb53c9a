// The natives of javax_microedition_io_file_FileConnectionImpl: mapping a "file" name into the install
// folder and the few file operations the connection offers.
#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "runtime/host/files/FileNatives.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr std::u16string_view FILE_URL_PREFIX = u"file:///";
// Index of the third '/' of "file:///": the path inside the install folder starts there.
constexpr size_t FILE_URL_PATH_START = FILE_URL_PREFIX.size() - 1;

// Only the separators change: "/a/b" becomes "\a\b". The leading one stays, so the result can be
// appended directly to the install folder.
std::u16string devicePathOf(std::u16string_view urlPart) {
  std::u16string out(urlPart);
  std::replace(out.begin(), out.end(), u'/', u'\\');
  return out;
}

// The disk work runs in a safe region, and the lambda uses only the native string, no collected
// object.
void makeFolders(const std::string& folder) {
  ApplicationImpl::instance()->safeRegion([&] { platform::deviceMakeFolders(folder); });
}

// An input stream that has ended: read() answers -1 at once.
java_io_ByteArrayInputStream* endedStream() {
  auto* stream = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!stream) return nullptr;
  // No array is handed over, so the fields of the base class and of the stream itself are set up
  // here, the base first.
  stream->java_io_InputStream::initFields();
  stream->initFields();
  return stream;
}

}  // namespace

// Each character up to 0xFF becomes one byte of the same value. A null text, or one with a
// character above that, answers false and leaves out untouched. The file operations below rely on
// the null case: with no path or directory set they stop here.
bool javax_microedition_io_file_FileConnectionImpl::narrow(String* text, std::string* out) {
  if (!text) return false;
  const std::u16string wide = text->toUtf16();
  if (std::any_of(wide.begin(), wide.end(), [](char16_t c) { return c > 0xFF; })) return false;
  out->assign(wide.begin(), wide.end());
  return true;
}

// The two interfaces are different bases of the object, so the pointers answered may differ from
// each other and from this. The result is a void*, and the caller must use it only as the
// interface it asked for. The Connection base is reached by way of FileConnectionConnectionPart.
void* javax_microedition_io_file_FileConnectionImpl::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_io_file_FileConnection:
      return static_cast<javax_microedition_io_file_FileConnection*>(this);
    case ID_javax_microedition_io_Connection:
      return static_cast<javax_microedition_io_Connection*>(static_cast<FileConnectionConnectionPart*>(this));
    default:
      return nullptr;
  }
}

javax_microedition_io_file_FileConnectionImpl* javax_microedition_io_file_FileConnectionImpl::create(String* url,
                                                                                                       int32_t mode,
                                                                                                       bool timeouts) {
  auto* connection =
      newDefault<javax_microedition_io_file_FileConnectionImpl>(ID_javax_microedition_io_file_FileConnectionImpl);
  if (!connection) return nullptr;
  // Registered here: the Strings open stores must stay alive.
  connection->initFields();
  connection->open(url, mode, timeouts);
  // An exception left pending by open() makes the whole creation answer null, so no half-opened
  // connection is handed out.
  if (Application::checkPending(0)) return nullptr;
  return connection;
}

void javax_microedition_io_file_FileConnectionImpl::open(String* url, int32_t openMode, bool openTimeouts) {
  CallTraceGuard trace("javax_microedition_io_file_FileConnectionImpl::open");
  javax_microedition_io_file_FileConnectionImpl* self = this;
  self->mode = openMode;
  self->timeouts = openTimeouts ? 1 : 0;
  self->name = String::fromUtf16(u"");
  if (!url) return;
  const std::u16string text = url->toUtf16();
  // The comparison is case-sensitive. A name without the prefix is kept as the path unchanged,
  // with no install folder put in front, no directory set and no folder made.
  if (text.compare(0, FILE_URL_PREFIX.size(), FILE_URL_PREFIX) != 0) {
    self->path = url;
    return;
  }
  String* installFolder = javax_microedition_io_File::getInstallFolder();
  const std::u16string install = installFolder ? installFolder->toUtf16() : std::u16string();
  for (size_t slash = text.find(u'/', FILE_URL_PATH_START + 1); slash != std::u16string::npos;
       slash = text.find(u'/', slash + 1)) {
    String* folder = String::fromUtf16(install + devicePathOf(std::u16string_view(text).substr(
                                                      FILE_URL_PATH_START, slash - FILE_URL_PATH_START)));
    if (!folder) return;
    // Stored before the narrowing, so directory names the folder even when its characters do not
    // fit in 8 bits and nothing is made on disk.
    self->directory = folder;
    std::string narrowFolder;
    if (narrow(folder, &narrowFolder)) makeFolders(narrowFolder);
  }
  self->path = String::fromUtf16(install + devicePathOf(std::u16string_view(text).substr(FILE_URL_PATH_START)));
}

// With path and directory null, narrow() fails in the operations that use them: fileSize() then
// answers -1, exists() answers false, and create() and mkdir() do nothing.
void javax_microedition_io_file_FileConnectionImpl::close() {
  name = nullptr;
  directory = nullptr;
  path = nullptr;
  mode = 0;
  timeouts = 0;
}

java_io_InputStream* javax_microedition_io_file_FileConnectionImpl::openInputStream() { return endedStream(); }

// Wraps a stream that has already ended, so the file at path is not opened. Null when either
// object cannot be allocated.
java_io_DataInputStream* javax_microedition_io_file_FileConnectionImpl::openDataInputStream() {
  java_io_ByteArrayInputStream* in = endedStream();
  if (!in) return nullptr;
  auto* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!data) return nullptr;
  data->init(in);
  return data;
}

bool javax_microedition_io_file_FileConnectionImpl::isOpen() { return false; }
java_io_OutputStream* javax_microedition_io_file_FileConnectionImpl::openOutputStream(int64_t) { return nullptr; }
int64_t javax_microedition_io_file_FileConnectionImpl::totalSize() { return 0; }
int64_t javax_microedition_io_file_FileConnectionImpl::availableSize() { return 0; }
int64_t javax_microedition_io_file_FileConnectionImpl::usedSize() { return 0; }
int64_t javax_microedition_io_file_FileConnectionImpl::directorySize(bool) { return 0; }

// Opens the file for reading, moves to its end and takes that position as the size. The answer is
// -1 when there is no usable path, the file cannot be opened or the seek fails; an empty file
// gives 0.
int64_t javax_microedition_io_file_FileConnectionImpl::fileSize() {
  std::string narrowPath;
  if (!narrow(path, &narrowPath)) return -1;
  FILE* file = filenatives::openFile(narrowPath, "rb");
  if (!file) return -1;
  long long size = -1;
  // Only the native handle and a local are used inside the region. The handle is closed after it
  // on success and failure alike.
  ApplicationImpl::instance()->safeRegion([&] {
    if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
  });
  filenatives::closeFile(file);
  return size;
}

bool javax_microedition_io_file_FileConnectionImpl::canRead() { return false; }
bool javax_microedition_io_file_FileConnectionImpl::canWrite() { return false; }
bool javax_microedition_io_file_FileConnectionImpl::isHidden() { return false; }
void javax_microedition_io_file_FileConnectionImpl::setReadable(bool) {}
void javax_microedition_io_file_FileConnectionImpl::setWritable(bool) {}
void javax_microedition_io_file_FileConnectionImpl::setHidden(bool) {}
Object* javax_microedition_io_file_FileConnectionImpl::list() { return newDefault<Object>(ID_Object); }
Object* javax_microedition_io_file_FileConnectionImpl::listFiltered(String*, bool) { return newDefault<Object>(ID_Object); }

// Mode "w" makes the file when it is missing and cuts an existing one to zero length. It is closed
// at once, since nothing is written here. The folders above it were already made by open().
void javax_microedition_io_file_FileConnectionImpl::create() {
  std::string narrowPath;
  if (!narrow(path, &narrowPath)) return;
  if (FILE* file = filenatives::openFile(narrowPath, "w")) filenatives::closeFile(file);
}

void javax_microedition_io_file_FileConnectionImpl::mkdir() {
  std::string narrowFolder;
  if (narrow(directory, &narrowFolder)) makeFolders(narrowFolder);
}

// Tests by opening for reading, so a file that is there but cannot be opened counts as missing.
bool javax_microedition_io_file_FileConnectionImpl::exists() {
  std::string narrowPath;
  if (!narrow(path, &narrowPath)) return false;
  FILE* file = filenatives::openFile(narrowPath, "rb");
  if (!file) return false;
  filenatives::closeFile(file);
  return true;
}

bool javax_microedition_io_file_FileConnectionImpl::isDirectory() { return false; }
void javax_microedition_io_file_FileConnectionImpl::delete_() {}
void javax_microedition_io_file_FileConnectionImpl::rename(String*) {}
void javax_microedition_io_file_FileConnectionImpl::truncate(int64_t) {}
int32_t javax_microedition_io_file_FileConnectionImpl::setFileConnection(String*) { return 0; }
String* javax_microedition_io_file_FileConnectionImpl::getName() { return nullptr; }
String* javax_microedition_io_file_FileConnectionImpl::getPath() { return nullptr; }
int64_t javax_microedition_io_file_FileConnectionImpl::lastModified() { return 0; }
java_io_OutputStream* javax_microedition_io_file_FileConnectionImpl::openOutputStream() { return nullptr; }

java_io_DataOutputStream* javax_microedition_io_file_FileConnectionImpl::openDataOutputStream() {
  auto* data = newDefault<java_io_DataOutputStream>(ID_java_io_DataOutputStream);
  if (data) data->init(nullptr);
  return data;
}
