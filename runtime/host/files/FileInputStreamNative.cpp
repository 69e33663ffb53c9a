#include "runtime/host/files/FileInputStreamNative.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/host/files/FileNatives.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

int32_t clampToInt(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

FileInputStreamNative::~FileInputStreamNative() {
  // Run by the sweep: no safe region, no other object. A thread stopped for good inside a call on
  // the file (shutdown) keeps it: it is left to the end of the process.
  if (file && inUse == 0) std::fclose(file);
  file = nullptr;
}

int32_t FileInputStreamNative::readRange(ByteArray* b, int32_t off, int32_t len) {
  FileInputStreamNative* self = this;
  if (len < 1) return 0;
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  if (!b->holdsRange(off, len)) {
    g_Throw(ID_java_lang_IndexOutOfBoundsException);
    return 0;
  }
  FILE* f = self->file;
  if (!f) return -1;
  // Read into native memory: the array's elements may move while the thread waits on the disk.
  std::vector<int8_t> buffer(static_cast<size_t>(len));
  size_t got = 0;
  filenatives::ioInSafeRegion(self, [&] { got = std::fread(buffer.data(), 1, buffer.size(), f); });
  if (got == 0) return -1;
  std::memcpy(b->data() + off, buffer.data(), got);
  return static_cast<int32_t>(got);
}

int32_t FileInputStreamNative::read() {
  FILE* f = file;
  if (!f) return -1;
  int c = EOF;
  filenatives::ioInSafeRegion(this, [&] { c = std::fgetc(f); });
  return c == EOF ? -1 : c & 0xFF;
}

int64_t FileInputStreamNative::skip(int64_t n) {
  if (n <= 0) return n;
  FILE* f = file;
  if (!f) return 0;
  // The whole count: a skip never moves backwards. Past the end is allowed, as fseek allows it.
  filenatives::ioInSafeRegion(this, [&] { fseeko(f, static_cast<off_t>(n), SEEK_CUR); });
  return n;
}

int32_t FileInputStreamNative::available() {
  if (!file) return 0;
  long long position = ftello(file);
  if (position < 0) return 0;
  return clampToInt(static_cast<long long>(size) - position);
}

void FileInputStreamNative::close() {
  FILE* f = file;
  if (!f) return;
  file = nullptr;
  filenatives::closeFile(f);
}

void FileInputStreamNative::setMark(int32_t) {
  if (!file) return;
  long long position = ftello(file);
  if (position >= 0) mark = clampToInt(position);
}

void FileInputStreamNative::reset() {
  FILE* f = file;
  if (!f) return;
  off_t target = mark;
  filenatives::ioInSafeRegion(this, [&] { fseeko(f, target, SEEK_SET); });
}

bool FileInputStreamNative::markSupported() { return true; }

FileInputStreamNative* FileInputStreamNative::create(FILE* file) {
  long long length = 0;
  ApplicationImpl::instance()->safeRegion([&] {
    if (fseeko(file, 0, SEEK_END) == 0) length = ftello(file);
    fseeko(file, 0, SEEK_SET);
  });
  FileInputStreamNative* stream = newDefault<FileInputStreamNative>(ID_java_io_InputStream);
  if (!stream) {
    filenatives::closeFile(file);
    return nullptr;
  }
  stream->java_io_InputStream::initFields();
  stream->file = file;
  stream->mark = 0;
  stream->size = length < 0 ? 0 : clampToInt(length);
  return stream;
}
