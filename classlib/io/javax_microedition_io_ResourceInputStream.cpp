#include "classlib/io/javax_microedition_io_ResourceInputStream.h"

#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>
#include <string>

namespace {

using ResourceInputStream = javax_microedition_io_ResourceInputStream;

bool pending() { return Application::getPendingException() != nullptr; }

// The index loader's handler: an Exception (or subclass) is dropped and the index keeps what it has;
// anything else stays pending. True when the exception was dropped.
bool dropException() {
  Object* e = Application::getPendingException();
  if (!e || !Object::isInstanceOf(e, ID_java_lang_Exception)) return false;
  Application::clearPendingException();
  return true;
}

// Reads the entry records into the index arrays. Stops at the first record that cannot be read whole;
// a record is stored only once all three of its fields were read. Answers the number stored.
int32_t readEntries(java_io_DataInputStream* data, int32_t count) {
  StaticClass* statics = g_GetStaticClass();
  for (int32_t i = 0; i < count; ++i) {
    String* name = data->readUTF();
    if (pending()) return i;
    int32_t offset = data->readInt();
    if (pending()) return i;
    int32_t size = data->readInt();
    if (pending()) return i;
    ObjectArray::set(statics->javax_microedition_io_ResourceInputStream_entryNames, i, name);
    IntArray::set(statics->javax_microedition_io_ResourceInputStream_entryOffsets, i, offset);
    IntArray::set(statics->javax_microedition_io_ResourceInputStream_entrySizes, i, size);
  }
  return count;
}

// What is wrong with the archive goes to standard error as well as the log: the game's start-up
// refusal that follows would otherwise not say why.
void reportArchive(javax_microedition_io_File* archive, const std::string& text) {
  g_DebugLog("ResourceInputStream: %s", text.c_str());
  std::string path;
  if (archive->narrowPath(&path)) platform::reportDeviceFile(path, text);
}

// A fault of the archive as a whole (it cannot be opened, or its index is damaged) is reported and
// remembered: a lookup that fails on it then is not taken for a missing entry.
void reportArchiveFault(javax_microedition_io_File* archive, const std::string& text) {
  g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFault = 1;
  reportArchive(archive, text);
}

// An archive that cannot be opened: missing, something else in its place, or unreadable (a fault of
// the archive as a whole).
void reportUnopened(javax_microedition_io_File* archive) {
  std::string path;
  if (!archive->narrowPath(&path)) return;
  g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFault = 1;
  platform::DeviceFileTrouble trouble = platform::DeviceFileTrouble::Unreadable;
  std::string problem;
  ApplicationImpl::instance()->safeRegion([&] { problem = platform::deviceFileProblem(path, &trouble); });
  if (trouble == platform::DeviceFileTrouble::Missing) {
    platform::reportMissingDeviceFile(path);
  } else if (trouble == platform::DeviceFileTrouble::NotAFile) {
    reportArchive(archive, "the data archive is refused: " + problem + ", and only a plain file is read");
  } else {
    reportArchive(archive, "the data archive cannot be read (" + (problem.empty() ? "it cannot be opened" : problem) + ")");
  }
}

// Entries whose bytes do not lie inside the archive: a file cut short (or a damaged index). Their
// streams end early; the start-up data among them then fails to load.
void reportEntriesOutside(javax_microedition_io_File* archive, int32_t stored) {
  StaticClass* statics = g_GetStaticClass();
  int64_t length = archive->length();
  int32_t outside = 0;
  for (int32_t i = 0; i < stored; ++i) {
    int64_t offset = IntArray::get(statics->javax_microedition_io_ResourceInputStream_entryOffsets, i);
    int64_t size = IntArray::get(statics->javax_microedition_io_ResourceInputStream_entrySizes, i);
    if (offset < 0 || size < 0 || offset + size > length) ++outside;
  }
  if (outside > 0) {
    reportArchive(archive, "the data archive is cut short or damaged: " + std::to_string(outside) + " of its " +
                               std::to_string(stored) + " entries end past its " + std::to_string(length) + " bytes");
  }
}

// The first entry whose name is the wanted one (compared from start on, ignoring case), or -1.
int32_t findEntry(String* name, int32_t start) {
  StaticClass* statics = g_GetStaticClass();
  ObjectArray* names = statics->javax_microedition_io_ResourceInputStream_entryNames;
  if (!names) return -1;
  int32_t wanted = name->length() - start;
  for (int32_t i = 0; i < names->m_length; ++i) {
    String* entry = static_cast<String*>(names->data()[i]);
    // Entries past a fault in the index have no name and match nothing.
    if (!entry || entry->length() != wanted) continue;
    if (name->regionMatches(true, start, entry, 0, wanted)) return i;
  }
  return -1;
}

}  // namespace

void ResourceInputStream::loadIndex() {
  CallTraceGuard trace("javax_microedition_io_ResourceInputStream::loadIndex");
  String* path = getArchivePath();
  if (Application::checkPending(0) || !path) return;
  javax_microedition_io_File* archive = newDefault<javax_microedition_io_File>(ID_javax_microedition_io_File);
  if (!archive) return;
  archive->init(path);
  if (Application::checkPending(1)) return;
  // Set first: the index is tried once per run, also when it fails.
  g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFile = archive;
  g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFault = 0;

  java_io_InputStream* file = archive->openInputStream();
  if (!file) {
    g_DebugLog("ResourceInputStream: no archive");
    reportUnopened(archive);
    return;
  }
  java_io_DataInputStream* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!data) {
    file->close();
    return;
  }
  data->init(file);
  int32_t count = data->readShort();
  if (Application::checkPending(2)) {
    if (!dropException()) return;
    reportArchiveFault(archive, "the data archive is damaged: it ends before its index");
    count = 0;
  } else if (count < 0) {
    reportArchiveFault(archive,
                       "the data archive is damaged: its index announces " + std::to_string(count) + " entries");
  }
  if (count > 0) {
    ObjectArray* names = ObjectArray::create(ID_String, count);
    IntArray* offsets = IntArray::create(count);
    IntArray* sizes = IntArray::create(count);
    if (names && offsets && sizes && names->m_length == count && offsets->m_length == count &&
        sizes->m_length == count) {
      StaticClass* statics = g_GetStaticClass();
      statics->javax_microedition_io_ResourceInputStream_entryNames = names;
      statics->javax_microedition_io_ResourceInputStream_entryOffsets = offsets;
      statics->javax_microedition_io_ResourceInputStream_entrySizes = sizes;
      int32_t stored = readEntries(data, count);
      if (Application::checkPending(3)) {
        g_DebugLog("ResourceInputStream: archive index cut short");
        bool endOfFile = Object::isInstanceOf(Application::getPendingException(), ID_java_io_EOFException);
        if (!dropException()) return;
        reportArchiveFault(archive, "the data archive is damaged: its index " +
                                        std::string(endOfFile ? "ends inside" : "cannot be read at") + " entry " +
                                        std::to_string(stored + 1) + " of " + std::to_string(count));
      }
      reportEntriesOutside(archive, stored);
    }
  }
  // Closed also after a fault: the handle is not left to the collector.
  data->close();
  if (Application::checkPending(4)) dropException();
}

bool ResourceInputStream::archiveFault() {
  return g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFault != 0;
}

ResourceInputStream* ResourceInputStream::open(String* name) {
  CallTraceGuard trace("javax_microedition_io_ResourceInputStream::open");
  if (!Application::nullCheck(name)) {
    g_Throw(ID_java_lang_NullPointerException);
    return nullptr;
  }
  if (!g_GetStaticClass()->javax_microedition_io_ResourceInputStream_archiveFile) {
    loadIndex();
    if (Application::checkPending(0)) return nullptr;
  }
  int32_t start = name->length() > 0 && String::charAt(name, 0) == u'/' ? 1 : 0;
  int32_t index = findEntry(name, start);
  if (index < 0) return nullptr;

  StaticClass* statics = g_GetStaticClass();
  int32_t offset = IntArray::get(statics->javax_microedition_io_ResourceInputStream_entryOffsets, index);
  int32_t size = IntArray::get(statics->javax_microedition_io_ResourceInputStream_entrySizes, index);
  java_io_InputStream* file = statics->javax_microedition_io_ResourceInputStream_archiveFile->openInputStream();
  if (!file) return nullptr;
  file->skip(offset);
  if (Application::checkPending(1)) return nullptr;
  // Without a mark of the caller's, reset comes back to the entry's first byte.
  file->setMark(0);
  if (Application::checkPending(2)) return nullptr;
  ResourceInputStream* stream = newDefault<ResourceInputStream>(ID_javax_microedition_io_ResourceInputStream);
  if (!stream) {
    file->close();
    return nullptr;
  }
  stream->init(file, size);
  return stream;
}

void ResourceInputStream::initFields() {
  in = nullptr;
  size = 0;
  position = 0;
  markPosition = 0;
  StaticClass::registerReferenceFields(this, {&in});
}

void ResourceInputStream::init(java_io_InputStream* stream, int32_t entrySize) {
  java_io_InputStream::initFields();
  initFields();
  in = stream;
  size = entrySize;
  position = 0;
}

int32_t ResourceInputStream::read() {
  ResourceInputStream* self = this;
  if (self->position >= self->size) return -1;
  if (!Application::nullCheck(self->in)) {
    g_Throw(ID_java_lang_NullPointerException);
    return -1;
  }
  ++self->position;
  int32_t c = self->in->read();
  if (pending()) return -1;
  // The archive ended inside the entry: so does the entry.
  if (c < 0) self->position = self->size;
  return c;
}

int32_t ResourceInputStream::readRange(ByteArray* b, int32_t off, int32_t len) {
  ResourceInputStream* self = this;
  if (self->position >= self->size) {
    g_Throw(ID_java_io_EOFException);
    return 0;
  }
  if (!Application::nullCheck(self->in)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  int32_t left = self->size - self->position;
  int32_t k = len > left ? left : len;
  int32_t n = self->in->readRange(b, off, k);
  if (pending()) return 0;
  if (n < 0) {
    // The archive ended inside the entry: end the entry rather than step back.
    self->position = self->size;
    return -1;
  }
  self->position += n;
  return n;
}

int64_t ResourceInputStream::skip(int64_t n) {
  ResourceInputStream* self = this;
  // A negative count would move the position back while the file stays put.
  if (n <= 0) return 0;
  int64_t left = static_cast<int64_t>(self->size) - self->position;
  if (n > left) n = left;
  if (n <= 0) return 0;
  if (!Application::nullCheck(self->in)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  int64_t count = self->in->skip(n);
  if (pending()) return 0;
  if (count < 0) count = 0;
  if (count > n) count = n;
  self->position += static_cast<int32_t>(count);
  return count;
}

int32_t ResourceInputStream::available() { return size - position; }

void ResourceInputStream::close() {
  if (Application::nullCheck(in)) in->close();
}

void ResourceInputStream::setMark(int32_t readLimit) {
  ResourceInputStream* self = this;
  if (!Application::nullCheck(self->in)) return;
  self->in->setMark(readLimit);
  if (pending()) return;
  self->markPosition = self->position;
}

void ResourceInputStream::reset() {
  ResourceInputStream* self = this;
  if (!Application::nullCheck(self->in)) return;
  self->in->reset();
  if (pending()) return;
  self->position = self->markPosition;
}

bool ResourceInputStream::markSupported() { return Application::nullCheck(in) && in->markSupported(); }
