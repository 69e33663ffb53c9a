// Natives of javax_microedition_io_File, the install folder, and reading a whole stream.
#include "runtime/host/files/FileNatives.h"

#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/util/java_util_Vector.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/files/FileInputStreamNative.h"
#include "runtime/host/files/FileOutputStreamNative.h"

#include <climits>
#include <sys/stat.h>

namespace filenatives {

// Opens first and examines the open handle afterwards, so the file that was tested is the one the
// caller gets. With a "w" mode the file has therefore been created or emptied by the time of the
// check.
FILE* openFile(std::string_view narrowPath, const char* mode) {
  FILE* file = nullptr;
  ApplicationImpl::instance()->safeRegion([&] {
    file = platform::deviceFopen(narrowPath, mode);
    struct stat info;
    if (file && (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))) {
      std::fclose(file);
      file = nullptr;
    }
  });
  return file;
}

// The FILE is gone after this call even when the answer is false, so a caller must drop its
// pointer and not close again.
bool closeFile(FILE* file) {
  int result = 0;
  ApplicationImpl::instance()->safeRegion([&] { result = std::fclose(file); });
  return result == 0;
}

}  // namespace filenatives

namespace {

// Starts with its own separator, because it is appended directly to the folder the shell reports.
constexpr char16_t INSTALL_SUBFOLDER[] = u"\\Corvanet\\Skarnfell";

bool pending() { return Application::getPendingException() != nullptr; }

// The file's path as the natives open it, or null (logged) when it cannot name a device file.
FILE* openPath(const javax_microedition_io_File* file, const char* mode) {
  std::string narrow;
  if (!file->narrowPath(&narrow)) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("javax_microedition_io_File: path refused");
    return nullptr;
  }
  return filenatives::openFile(narrow, mode);
}

// The Program Files folder as the shell reports it (the folder is not created).
bool programFilesFolder(std::u16string* out) {
  WCHAR folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE)) {
    g_DebugLog("javax_microedition_io_File: no Program Files folder");
    return false;
  }
  // The assignment below copies up to the first zero, so the last element is forced to zero to
  // keep that scan inside the array.
  folder[MAX_PATH - 1] = 0;
  *out = folder;
  return true;
}

}  // namespace

// The content of out counts only when the answer is true: a null path leaves it untouched, and a
// refused character leaves the part before it.
bool javax_microedition_io_File::narrowPath(std::string* out) const {
  if (!path) return false;
  std::u16string text = path->toUtf16();
  out->clear();
  out->reserve(text.size());
  for (char16_t c : text) {
    // Narrowing would keep only the low byte: U+015C would become "\", U+012E ".".
    if (c > 0xFF) return false;
    out->push_back(static_cast<char>(c));
  }
  return true;
}

// Tests by opening for reading, so a folder or a file that cannot be opened answers false too.
bool javax_microedition_io_File::exists() {
  FILE* file = openPath(this, "rb");
  if (!file) return false;
  filenatives::closeFile(file);
  return true;
}

java_io_InputStream* javax_microedition_io_File::openInputStream() {
  FILE* file = openPath(this, "rb");
  // create() takes over the FILE and closes it itself when it fails, so nothing is closed here.
  return file ? FileInputStreamNative::create(file) : nullptr;
}

java_io_OutputStream* javax_microedition_io_File::openOutputStream() {
  // This mode empties an existing file at once, before the first write.
  FILE* file = openPath(this, "wb+");
  return file ? FileOutputStreamNative::create(file) : nullptr;
}

int32_t javax_microedition_io_File::length() {
  FILE* file = openPath(this, "rb");
  if (!file) return 0;
  long long size = 0;
  ApplicationImpl::instance()->safeRegion([&] {
    // A failed seek leaves size at 0, and a failed ftello gives -1, which is turned into 0 below.
    if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
  });
  filenatives::closeFile(file);
  if (size < 0) return 0;
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

bool javax_microedition_io_File::create() {
  // An existing file is emptied as well, and the answer is then true.
  FILE* file = openPath(this, "w");
  return file && filenatives::closeFile(file);
}

java_util_Vector* javax_microedition_io_File::list() {
  java_util_Vector* v = newDefault<java_util_Vector>(ID_java_util_Vector);
  if (!v) return nullptr;
  v->initDefault();
  return v;
}

int32_t javax_microedition_io_File::availableSize() { return FILE_AVAILABLE_SIZE; }

ByteArray* javax_microedition_io_File::readAll() {
  java_io_InputStream* in = openInputStream();
  if (!in) return nullptr;
  ByteArray* bytes = java_io_InputStream_readFully(in);
  if (pending()) return nullptr;
  in->close();
  return bytes;
}

String* javax_microedition_io_File::getProgramFilesFolder() {
  std::u16string folder;
  return programFilesFolder(&folder) ? String::fromUtf16(folder) : nullptr;
}

String* javax_microedition_io_File::getInstallFolder() {
  std::u16string folder;
  return programFilesFolder(&folder) ? String::fromUtf16(folder + INSTALL_SUBFOLDER) : nullptr;
}

// With full reads, a 1200-byte file arrives as 512, 512 and 176 bytes; then available() is 0 and
// the loop ends.
ByteArray* java_io_InputStream_readFully(java_io_InputStream* in) {
  if (!in) return nullptr;
  java_io_ByteArrayOutputStream* out = newDefault<java_io_ByteArrayOutputStream>(ID_java_io_ByteArrayOutputStream);
  if (!out) return nullptr;
  out->init();
  if (pending()) return nullptr;
  ByteArray* work = ByteArray::create(READ_FULLY_CHUNK);
  if (!work || work->m_length != READ_FULLY_CHUNK) return nullptr;
  for (;;) {
    int32_t available = in->available();
    if (pending()) return nullptr;
    // Negative counts as the end too: a file stream skipped past its end reports less than 0.
    if (available <= 0) break;
    int32_t n = in->readArray(work);
    if (pending()) return nullptr;
    if (n <= 0) break;
    // Only n bytes are taken, since after a short read the rest of work still holds bytes of the
    // previous pass.
    out->writeRange(work, 0, n);
    if (pending()) return nullptr;
  }
  return out->toByteArray();
}
