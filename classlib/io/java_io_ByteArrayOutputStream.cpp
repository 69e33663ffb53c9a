/*
 * Appends bytes to an array that is replaced by a larger one when full. Both write forms go
 * through ensureRoom first, then store at count, and move count last, so a failed write leaves the
 * earlier contents as they were. The monitor taken by the writers also covers the exchange of the
 * array, which is why ensureRoom takes none itself.
 */
#include "classlib/io/java_io_ByteArrayOutputStream.h"

#include "classlib/lang/java_lang_System.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>
#include <climits>

// Must be called with the monitor held, as it reads count and replaces buf.
bool java_io_ByteArrayOutputStream::ensureRoom(int64_t needed) {
  java_io_ByteArrayOutputStream* self = this;
  // An array made with a negative size reports a negative length: it holds nothing.
  int64_t current = std::max<int64_t>(self->buf ? self->buf->m_length : 0, 0);
  if (needed <= current) return true;
  // Doubling keeps the number of copies low over many small writes. A full 32-byte array grows to
  // 64 for one more byte, but to 132 for 100 more, since twice the length would not be enough.
  int64_t length = std::max(2 * current, needed);
  ByteArray* bigger = length <= INT32_MAX ? ByteArray::create(static_cast<int32_t>(length)) : nullptr;
  // An array of another length than asked for counts as a failure too; storing into it could run
  // past its end.
  if (!bigger || bigger->m_length != length) {
    g_DebugLog("ByteArrayOutputStream: no room for %lld bytes", static_cast<long long>(needed));
    return false;
  }
  // With nothing collected the copy is left out, so a null buf is never used as its source.
  if (self->count > 0) {
    java_lang_System::arraycopy(self->buf, 0, bigger, 0, self->count);
    if (Application::getPendingException()) return false;
  }
  // Exchanged only once the new array holds the old bytes, so every failure above leaves buf and
  // count matching.
  self->buf = bigger;
  return true;
}

String* java_io_ByteArrayOutputStream::toString() {
  java_io_ByteArrayOutputStream* self = this;
  String* text = newDefault<String>(ID_String);
  if (!text) return nullptr;
  text->initFromLatin1(self->buf, 0, self->count);
  return text;
}

void java_io_ByteArrayOutputStream::close() {
  SynchronizedGuard sync(this);
  isClosed = true;
}

void java_io_ByteArrayOutputStream::write(int32_t b) {
  SynchronizedGuard sync(this);
  // The sum is made in 64 bits, so a count at the int limit cannot wrap to a negative need and
  // pass as fitting.
  if (!ensureRoom(static_cast<int64_t>(count) + 1)) return;
  // Keeps the low eight bits: 0x1FF is stored as 0xFF.
  buf->data()[count] = static_cast<int8_t>(b);
  ++count;
}

void java_io_ByteArrayOutputStream::writeRange(ByteArray* b, int32_t off, int32_t len) {
  SynchronizedGuard sync(this);
  // Comes before the null check, so a null b with len 0 is accepted.
  if (len == 0) return;
  // The checks of the copy below, made first so that a bad length cannot grow the array.
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  if (!b->holdsRange(off, len)) {
    g_Throw(ID_java_lang_ArrayIndexOutOfBoundsException);
    return;
  }
  if (!ensureRoom(static_cast<int64_t>(count) + len)) return;
  java_lang_System::arraycopy(b, off, buf, count, len);
  if (Application::getPendingException()) return;
  count += len;
}

void java_io_ByteArrayOutputStream::reset() {
  SynchronizedGuard sync(this);
  // Later writes overwrite the old bytes from index 0.
  count = 0;
}

int32_t java_io_ByteArrayOutputStream::size() { return count; }

void java_io_ByteArrayOutputStream::initFields() {
  buf = nullptr;
  count = 0;
  isClosed = false;
  StaticClass::registerReferenceFields(this, {&buf});
}

void java_io_ByteArrayOutputStream::init() { initWithSize(BYTE_ARRAY_OUTPUT_DEFAULT_SIZE); }

void java_io_ByteArrayOutputStream::initWithSize(int32_t size) {
  java_io_OutputStream::initFields();
  initFields();
  buf = ByteArray::create(size);
}

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
  java_io_ByteArrayOutputStream* self = this;
  SynchronizedGuard sync(self);
  // Always a copy, also when the stream is closed and its array exactly full: the caller's array must
  // not change with later writes or resets.
  ByteArray* copy = ByteArray::create(self->count);
  if (!copy) return nullptr;
  if (self->count > 0) java_lang_System::arraycopy(self->buf, 0, copy, 0, self->count);
  return copy;
}
