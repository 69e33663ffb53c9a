/*
 * Turns typed values into bytes for a wrapped stream. The integer writers share writeBigEndian,
 * which sends one byte at a time and stops at the first pending exception, so part of a value may
 * already be out. writeUTF works differently: it measures the text, encodes it into one array and
 * hands that over in a single call, so a text that is too long is refused before anything is sent.
 */
#include "classlib/io/java_io_DataOutputStream.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <string>

namespace {

// The wrapped stream, or null with NullPointerException pending.
java_io_OutputStream* sink(java_io_DataOutputStream* stream) {
  if (Application::nullCheck(stream->out)) return stream->out;
  g_Throw(ID_java_lang_NullPointerException);
  return nullptr;
}

bool pending() { return Application::getPendingException() != nullptr; }

// Computes how many bytes the loop in writeUTF will produce. Both must sort characters by the same
// limits, or the array made from this count would not fit. The sum is 64-bit because a long text
// can need three bytes per character.
int64_t utfLength(const std::u16string& text) {
  int64_t n = 0;
  // U+0000 fails the first test and takes two bytes, so 'a', U+0000 and U+20AC count 1 + 2 + 3 =
  // 6.
  for (char16_t c : text) n += (c >= 0x0001 && c <= 0x007F) ? 1 : c <= 0x07FF ? 2 : 3;
  return n;
}

// Big-endian bytes of value, high first, each through the stream's own write(int).
void writeBigEndian(java_io_DataOutputStream* stream, int64_t value, int bytes) {
  // For two bytes the shifts are 8 and 0, so 0x1234 goes out as 12, 34.
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    // The mask removes the sign bits that shifting a negative value brings in: -2 in four bytes is
    // FF FF FF FE.
    stream->write(static_cast<int32_t>((value >> shift) & 0xFF));
    if (pending()) return;
  }
}

}  // namespace

void java_io_DataOutputStream::close() {
  java_io_OutputStream* s = sink(this);
  if (s) s->close();
}

void java_io_DataOutputStream::flush() {
  java_io_OutputStream* s = sink(this);
  if (s) s->flush();
}

void java_io_DataOutputStream::write(int32_t b) {
  java_io_OutputStream* s = sink(this);
  if (s) s->write(b);
}

void java_io_DataOutputStream::writeRange(ByteArray* b, int32_t off, int32_t len) {
  java_io_OutputStream* s = sink(this);
  if (s) s->writeRange(b, off, len);
}

void java_io_DataOutputStream::writeArray(ByteArray* b) {
  java_io_OutputStream* s = sink(this);
  if (!s) return;
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  s->writeRange(b, 0, b->m_length);
}

void java_io_DataOutputStream::initFields() {
  out = nullptr;
  StaticClass::registerReferenceFields(this, {&out});
}

void java_io_DataOutputStream::init(java_io_OutputStream* stream) {
  java_io_OutputStream::initFields();
  // Sets out to null, so the assignment has to follow it.
  initFields();
  out = stream;
}

void java_io_DataOutputStream::writeBoolean(bool v) { write(v ? 1 : 0); }

// Passes v on whole; narrowing it to a byte is left to the wrapped stream.
void java_io_DataOutputStream::writeByte(int32_t v) { write(v); }

// Only the low 16 bits are sent: 0x12345 goes out as 23, 45.
void java_io_DataOutputStream::writeShort(int32_t v) { writeBigEndian(this, v, 2); }

void java_io_DataOutputStream::writeChar(int32_t v) { writeBigEndian(this, v, 2); }

void java_io_DataOutputStream::writeInt(int32_t v) { writeBigEndian(this, v, 4); }

void java_io_DataOutputStream::writeLong(int64_t v) { writeBigEndian(this, v, 8); }

void java_io_DataOutputStream::writeChars(String* s) {
  java_io_DataOutputStream* self = this;
  if (!Application::nullCheck(s)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  int32_t n = s->length();
  for (int32_t i = 0; i < n; ++i) {
    writeBigEndian(self, String::charAt(s, i), 2);
    // Characters before the failing one have already been sent.
    if (pending()) return;
  }
}

void java_io_DataOutputStream::writeUTF(String* s) {
  java_io_DataOutputStream* self = this;
  if (!Application::nullCheck(s)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  // A native copy of the characters: they may move while the byte array is allocated.
  std::u16string text = s->toUtf16();
  int64_t utflen = utfLength(text);
  // Tested before the array is made, because the length prefix has just 16 bits.
  if (utflen > UTF_MAX_BYTE_LENGTH) {
    g_Throw(ID_java_io_UTFDataFormatException);
    return;
  }
  // The two extra bytes hold the length prefix, so the largest array has 65537 bytes.
  ByteArray* bytes = ByteArray::create(static_cast<int32_t>(utflen) + 2);
  if (!bytes || bytes->m_length != utflen + 2) return;  // no storage (logged by the allocation)
  // A raw pointer into the array, usable because nothing allocates until the loop is done; keep
  // allocating calls out of it.
  uint8_t* p = reinterpret_cast<uint8_t*>(bytes->data());
  *p++ = static_cast<uint8_t>(utflen >> 8);
  *p++ = static_cast<uint8_t>(utflen);
  // U+00E9 becomes C3 A9, and U+0000 becomes C0 80, so the encoded text contains no zero byte.
  for (char16_t c : text) {
    if (c >= 0x0001 && c <= 0x007F) {
      *p++ = static_cast<uint8_t>(c);
    } else if (c <= 0x07FF) {
      *p++ = static_cast<uint8_t>(0xC0 | ((c >> 6) & 0x1F));
      *p++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<uint8_t>(0xE0 | ((c >> 12) & 0x0F));
      *p++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
  }
  // Sends prefix and text together, so the wrapped stream gets one range write.
  self->writeArray(bytes);
}
