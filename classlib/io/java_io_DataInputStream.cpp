/*
 * Builds typed values from the bytes of a wrapped stream. Each reader pulls its bytes through
 * read() or readRange(), which forward to that stream, and then joins them high byte first.
 * Failures travel as a pending exception beside an ordinary return value such as 0 or null, so the
 * code tests pending() after a call before it trusts the result. The larger readers rest on the
 * smaller ones: readLong on two readInt calls, readUTF on readUnsignedShort and readFully.
 */
#include "classlib/io/java_io_DataInputStream.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <optional>
#include <string>

namespace {

// The wrapped stream, or null with NullPointerException pending.
java_io_InputStream* source(java_io_DataInputStream* stream) {
  if (Application::nullCheck(stream->in)) return stream->in;
  g_Throw(ID_java_lang_NullPointerException);
  // The exception is only recorded and execution goes on, so callers must test for null and return
  // a neutral value.
  return nullptr;
}

bool pending() { return Application::getPendingException() != nullptr; }

// Modified UTF-8 as readUTF accepts it; no value when the bytes are malformed.
std::optional<std::u16string> decodeUtf(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  const size_t n = bytes.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  auto continuation = [&](size_t i) { return (at(i) & 0xC0) == 0x80; };
  size_t i = 0;
  while (i < n) {
    uint8_t c = at(i);
    // The high four bits of the lead byte tell the length of the form: 0 to 7 one byte, 12 and 13
    // two, 14 three.
    switch (c >> 4) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        text.push_back(c);
        i += 1;
        break;
      case 12: case 13:
        i += 2;
        // i has already moved past the whole form, so i > n catches a form cut off at the end
        // before its missing bytes are indexed.
        if (i > n || !continuation(i - 1)) return std::nullopt;
        // Five bits from the lead and six from the second byte: C3 A9 gives (3 << 6) | 0x29 =
        // U+00E9.
        text.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (at(i - 1) & 0x3F)));
        break;
      case 14:
        i += 3;
        if (i > n || !continuation(i - 2) || !continuation(i - 1)) return std::nullopt;
        // Four, six and six bits: E2 82 AC gives U+20AC. Surrogates are not singled out; each half
        // arrives as its own three-byte form.
        text.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((at(i - 2) & 0x3F) << 6) | (at(i - 1) & 0x3F)));
        break;
      default:  // 10xxxxxx without a lead byte, and 1111xxxx
        return std::nullopt;
    }
  }
  return text;
}

}  // namespace

int32_t java_io_DataInputStream::readRange(ByteArray* b, int32_t off, int32_t len) {
  java_io_InputStream* s = source(this);
  return s ? s->readRange(b, off, len) : 0;
}

int32_t java_io_DataInputStream::readArray(ByteArray* b) {
  java_io_InputStream* s = source(this);
  if (!s) return 0;
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  return s->readRange(b, 0, b->m_length);
}

int32_t java_io_DataInputStream::read() {
  java_io_InputStream* s = source(this);
  // The 0 for a null source looks like a data byte; only the pending exception tells them apart.
  return s ? s->read() : 0;
}

int64_t java_io_DataInputStream::skip(int64_t n) {
  java_io_InputStream* s = source(this);
  return s ? s->skip(n) : 0;
}

int32_t java_io_DataInputStream::available() {
  java_io_InputStream* s = source(this);
  return s ? s->available() : 0;
}

void java_io_DataInputStream::close() {
  java_io_InputStream* s = source(this);
  if (s) s->close();
}

void java_io_DataInputStream::setMark(int32_t readLimit) {
  SynchronizedGuard sync(this);
  java_io_InputStream* s = source(this);
  if (s) s->setMark(readLimit);
}

void java_io_DataInputStream::reset() {
  SynchronizedGuard sync(this);
  java_io_InputStream* s = source(this);
  if (s) s->reset();
}

bool java_io_DataInputStream::markSupported() {
  java_io_InputStream* s = source(this);
  return s && s->markSupported();
}

void java_io_DataInputStream::initFields() {
  in = nullptr;
  StaticClass::registerReferenceFields(this, {&in});
}

void java_io_DataInputStream::init(java_io_InputStream* stream) {
  java_io_InputStream::initFields();
  // Sets the wrapped stream to null, so it must run before the assignment below.
  initFields();
  in = stream;
}

void java_io_DataInputStream::readFully(ByteArray* b) {
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  readFully(b, 0, b->m_length);
}

void java_io_DataInputStream::readFully(ByteArray* b, int32_t off, int32_t len) {
  java_io_DataInputStream* self = this;
  int32_t n = 0;
  while (n < len) {
    // The source may deliver less than asked, so each round continues behind what is stored: for
    // len 10, a first read of 4 leaves off + 4 and 6 to go.
    int32_t k = self->readRange(b, off + n, len - n);
    // Tested before k, because a failed read can answer 0 and the loop would then simply try
    // again.
    if (pending()) return;
    if (k < 0) {
      g_Throw(ID_java_io_EOFException);
      return;
    }
    n += k;
  }
}

int32_t java_io_DataInputStream::skipBytes(int32_t n) {
  java_io_DataInputStream* self = this;
  int32_t total = 0;
  while (total < n) {
    int32_t k = static_cast<int32_t>(self->skip(n - total));
    // A skip of 0 ends the loop; at the end of the stream it would otherwise spin forever. The
    // caller sees a short count, not an EOFException.
    if (pending() || k <= 0) break;
    total += k;
  }
  return total;
}

int32_t java_io_DataInputStream::readUnsignedByte() {
  int32_t c = read();
  // Must precede the use of c: a failed read can answer 0, which would pass for a real byte.
  if (pending()) return 0;
  if (c < 0) {
    g_Throw(ID_java_io_EOFException);
    return 0;
  }
  return c & 0xFF;
}

bool java_io_DataInputStream::readBoolean() { return readUnsignedByte() != 0; }

// The cast brings the sign back: 0xFF becomes -1.
int8_t java_io_DataInputStream::readByte() { return static_cast<int8_t>(readUnsignedByte()); }

int32_t java_io_DataInputStream::readUnsignedShort() {
  java_io_DataInputStream* self = this;
  int32_t b0 = self->read();
  if (pending()) return 0;
  int32_t b1 = self->read();
  if (pending()) return 0;
  // The end marker -1 has its sign bit set, so the OR is negative as soon as either byte is
  // missing.
  if ((b0 | b1) < 0) {
    g_Throw(ID_java_io_EOFException);
    return 0;
  }
  // The first byte is the high one: 0x12 then 0x34 gives 0x1234.
  return ((b0 & 0xFF) << 8) + (b1 & 0xFF);
}

int16_t java_io_DataInputStream::readShort() { return static_cast<int16_t>(readUnsignedShort()); }

char16_t java_io_DataInputStream::readChar() { return static_cast<char16_t>(readUnsignedShort()); }

int32_t java_io_DataInputStream::readInt() {
  java_io_DataInputStream* self = this;
  int32_t b[4];
  for (int32_t& v : b) {
    v = self->read();
    // Stops at the first failed read, so no further bytes are taken from the source.
    if (pending()) return 0;
  }
  if ((b[0] | b[1] | b[2] | b[3]) < 0) {
    g_Throw(ID_java_io_EOFException);
    return 0;
  }
  // The top byte is shifted as unsigned because a value from 0x80 up reaches the sign bit. FF FF
  // FF FE gives -2.
  return static_cast<int32_t>((static_cast<uint32_t>(b[0] & 0xFF) << 24) | ((b[1] & 0xFF) << 16) |
                              ((b[2] & 0xFF) << 8) | (b[3] & 0xFF));
}

int64_t java_io_DataInputStream::readLong() {
  java_io_DataInputStream* self = this;
  int64_t high = self->readInt();
  if (pending()) return 0;
  int64_t low = self->readInt();
  if (pending()) return 0;
  // The low half is cut to 32 unsigned bits first; sign extension of a negative low would
  // overwrite the high half with ones. High 1 and low -1 give 0x1FFFFFFFF.
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | static_cast<uint32_t>(low));
}

String* java_io_DataInputStream::readUTF() {
  java_io_DataInputStream* self = this;
  // Counts encoded bytes, not characters, and lies between 0 and 65535.
  int32_t utflen = self->readUnsignedShort();
  if (pending()) return nullptr;
  ByteArray* bytes = ByteArray::create(utflen);
  if (!bytes) return nullptr;
  self->readFully(bytes, 0, utflen);
  if (pending()) return nullptr;
  // Decoded from a native copy: nothing allocates while the array's bytes are read.
  std::string copy;
  if (bytes->m_length == utflen && utflen > 0) copy.assign(reinterpret_cast<const char*>(bytes->data()), static_cast<size_t>(utflen));
  std::optional<std::u16string> text = decodeUtf(copy);
  // No value means malformed input; a length of 0 decodes to an empty text and passes.
  if (!text) {
    g_Throw(ID_java_io_UTFDataFormatException);
    return nullptr;
  }
  return String::fromUtf16(*text);
}
