#include "runtime/host/files/FileOutputStreamNative.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/files/FileNatives.h"

#include <cstring>
#include <vector>

namespace {

void writeFailed(const char* what) {
  g_DebugLog("FileOutputStreamNative: %s failed", what);
  g_Throw(ID_java_io_IOException);
}

}  // namespace

FileOutputStreamNative::~FileOutputStreamNative() {
  // Run by the sweep: no safe region, no other object, nobody left to tell. A thread stopped for good
  // inside a call on the file (shutdown) keeps it: it is left to the end of the process.
  if (file && inUse == 0) std::fclose(file);
  file = nullptr;
}

void FileOutputStreamNative::close() {
  FILE* f = file;
  if (!f) return;
  file = nullptr;
  // The buffered bytes reach the file here: a failed close is a lost write.
  if (!filenatives::closeFile(f)) writeFailed("close");
}

void FileOutputStreamNative::flush() {
  FILE* f = file;
  if (!f) return;
  int result = 0;
  filenatives::ioInSafeRegion(this, [&] { result = std::fflush(f); });
  if (result != 0) writeFailed("flush");
}

void FileOutputStreamNative::write(int32_t b) {
  FILE* f = file;
  if (!f) {
    writeFailed("write after close");
    return;
  }
  int result = 0;
  filenatives::ioInSafeRegion(this, [&] { result = std::fputc(b & 0xFF, f); });
  if (result == EOF) writeFailed("write");
}

void FileOutputStreamNative::writeRange(ByteArray* b, int32_t off, int32_t len) {
  FileOutputStreamNative* self = this;
  if (len == 0) return;
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  if (!b->holdsRange(off, len)) {
    g_Throw(ID_java_lang_IndexOutOfBoundsException);
    return;
  }
  FILE* f = self->file;
  if (!f) {
    writeFailed("write after close");
    return;
  }
  // A native copy: the array's elements may move while the thread waits on the disk.
  std::vector<int8_t> buffer(b->data() + off, b->data() + off + len);
  size_t written = 0;
  filenatives::ioInSafeRegion(self, [&] { written = std::fwrite(buffer.data(), 1, buffer.size(), f); });
  if (written != buffer.size()) writeFailed("write");
}

FileOutputStreamNative* FileOutputStreamNative::create(FILE* file) {
  FileOutputStreamNative* stream = newDefault<FileOutputStreamNative>(ID_java_io_OutputStream);
  if (!stream) {
    filenatives::closeFile(file);
    return nullptr;
  }
  stream->java_io_OutputStream::initFields();
  stream->file = file;
  return stream;
}
