/*
 * Hands out bytes straight from the array it was given by moving pos towards count, where reading
 * ends. One of the init methods has to run first, because they set the array and its bounds. Reads
 * and skips test and advance pos under the monitor, so two threads cannot take the same byte.
 */
#include "classlib/io/java_io_ByteArrayInputStream.h"

#include "classlib/lang/java_lang_System.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

#include <algorithm>

int32_t java_io_ByteArrayInputStream::readRange(ByteArray* b, int32_t off, int32_t len) {
  SynchronizedGuard sync(this);
  if (pos >= count) return -1;
  // 64-bit sum: a huge len must not wrap round and pass as a short read.
  int32_t k = static_cast<int64_t>(pos) + len > count ? count - pos : len;
  // Reached with bytes left but len zero or negative; b is not looked at, so even a null b passes
  // here.
  if (k <= 0) return 0;
  java_lang_System::arraycopy(buf, pos, b, off, k);
  if (Application::getPendingException()) return 0;
  // Advanced only after the copy succeeded, so a rejected range consumes nothing.
  pos += k;
  return k;
}

int32_t java_io_ByteArrayInputStream::read() {
  SynchronizedGuard sync(this);
  if (pos >= count) return -1;
  // Without the mask a stored 0xFF would come back as -1 and look like the end; it must read as
  // 255.
  return ByteArray::get(buf, pos++) & 0xFF;
}

int64_t java_io_ByteArrayInputStream::skip(int64_t n) {
  SynchronizedGuard sync(this);
  // With pos 3 and count 10, skip(20) moves 7. If pos already lies past count, left is negative
  // and the test below answers 0.
  int64_t left = static_cast<int64_t>(count) - pos;
  int64_t k = n > left ? left : n;
  if (k < 0) return 0;
  pos += static_cast<int32_t>(k);
  return k;
}

int32_t java_io_ByteArrayInputStream::available() {
  SynchronizedGuard sync(this);
  return count - pos;
}

void java_io_ByteArrayInputStream::close() { SynchronizedGuard sync(this); }

void java_io_ByteArrayInputStream::setMark(int32_t) { mark = pos; }

void java_io_ByteArrayInputStream::reset() {
  SynchronizedGuard sync(this);
  pos = mark;
}

bool java_io_ByteArrayInputStream::markSupported() { return true; }

void java_io_ByteArrayInputStream::initFields() {
  buf = nullptr;
  pos = 0;
  mark = 0;
  count = 0;
  StaticClass::registerReferenceFields(this, {&buf});
}

void java_io_ByteArrayInputStream::init(ByteArray* bytes) {
  java_io_InputStream::initFields();
  // Clears every field, so it must come before the assignments.
  initFields();
  buf = bytes;
  count = JavaArray::arraylength(bytes);
}

void java_io_ByteArrayInputStream::initWithRange(ByteArray* bytes, int32_t offset, int32_t length) {
  java_io_InputStream::initFields();
  initFields();
  buf = bytes;
  pos = offset;
  // Makes reset() without an earlier setMark return to offset, not to index 0.
  mark = offset;
  // Offset 4 and length 10 over 8 bytes give end 14, cut to count 8.
  int64_t end = static_cast<int64_t>(offset) + length;
  count = static_cast<int32_t>(std::min<int64_t>(end, JavaArray::arraylength(bytes)));
}
