#include "classlib/io/java_io_InputStream.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

int32_t java_io_InputStream::readRange(ByteArray* b, int32_t off, int32_t len) {
  java_io_InputStream* self = this;
  if (len <= 0) return len;
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  // Checked before the first read: a bad range must not consume bytes it cannot store.
  if (!b->holdsRange(off, len)) {
    g_Throw(ID_java_lang_IndexOutOfBoundsException);
    return 0;
  }
  for (int32_t i = 0; i < len; ++i) {
    int32_t c = self->read();
    if (Application::getPendingException()) return i;
    // An ended stream answers -1, never 0: readers that loop until they have their bytes rely on it.
    if (c == -1) return i == 0 ? -1 : i;
    b->data()[off + i] = static_cast<int8_t>(c);  // re-read: read() may have allocated
  }
  return len;
}

int32_t java_io_InputStream::readArray(ByteArray* b) {
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  return readRange(b, 0, b->m_length);
}

int32_t java_io_InputStream::read() { return 0; }

int64_t java_io_InputStream::skip(int64_t n) {
  java_io_InputStream* self = this;
  if (n <= 0) return n;
  for (int64_t i = 0; i < n; ++i) {
    int32_t c = self->read();
    if (Application::getPendingException()) return i;
    if (c == -1) return i;
  }
  return n;
}

int32_t java_io_InputStream::available() { return 0; }

void java_io_InputStream::close() {}

void java_io_InputStream::setMark(int32_t) { SynchronizedGuard sync(this); }

void java_io_InputStream::reset() { SynchronizedGuard sync(this); }

bool java_io_InputStream::markSupported() { return false; }

void java_io_InputStream::initFields() {}

void java_io_InputStream::init() { initFields(); }
