// The resource opener and the archive path.
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "runtime/host/files/FileInputStreamNative.h"
#include "runtime/host/files/FileNatives.h"

namespace {

constexpr char16_t ARCHIVE_NAME[] = u"\\data.bar";
constexpr char16_t PLAIN_FILE_SUFFIX[] = u".bar";

bool endsWithPlainFileSuffix(String* name) {
  std::u16string text = name->toUtf16();
  std::u16string_view suffix(PLAIN_FILE_SUFFIX);
  return text.size() >= suffix.size() && std::u16string_view(text).substr(text.size() - suffix.size()) == suffix;
}

// A ".bar" name as a plain file. found is false when the file cannot be opened; when it can, the
// result is its stream (null when the second open fails).
java_io_InputStream* openPlainFile(String* name, bool* found) {
  *found = false;
  javax_microedition_io_File* file = newDefault<javax_microedition_io_File>(ID_javax_microedition_io_File);
  if (!file) return nullptr;
  file->init(name);
  if (Application::getPendingException()) return nullptr;
  std::string path;
  if (!file->narrowPath(&path)) return nullptr;
  FILE* probe = filenatives::openFile(path, "rb");
  if (!probe) return nullptr;
  filenatives::closeFile(probe);
  *found = true;
  // A second handle for the stream, as the device's opener does.
  FILE* handle = filenatives::openFile(path, "rb");
  return handle ? FileInputStreamNative::create(handle) : nullptr;
}

}  // namespace

String* javax_microedition_io_ResourceInputStream::getArchivePath() {
  String* folder = javax_microedition_io_File::getInstallFolder();
  if (!folder) return nullptr;
  return String::fromUtf16(folder->toUtf16() + ARCHIVE_NAME);
}

java_io_InputStream* Class::getResourceAsStream(String* name) {
  CallTraceGuard trace("Class::getResourceAsStream");
  if (!Application::nullCheck(name)) {
    g_Throw(ID_java_lang_NullPointerException);
    return nullptr;
  }
  if (endsWithPlainFileSuffix(name)) {
    bool found = false;
    java_io_InputStream* stream = openPlainFile(name, &found);
    if (Application::checkPending(0)) return nullptr;
    if (found) return stream;
    // A ".bar" file that is not there is looked up in the archive.
  }
  java_io_InputStream* entry = javax_microedition_io_ResourceInputStream::open(name);
  if (Application::checkPending(1)) return nullptr;
  return entry;
}
