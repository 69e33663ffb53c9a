// java_io_DataOutputStream (class id 19): big-endian integers and modified UTF-8 strings written to
// the wrapped stream `out`. The stream slots forward to out; each writer sends its bytes one by one
// through this stream's own write(int), except writeUTF, which sends one writeArray.
//
// An exception raised by out stops the remaining bytes of that call and stays pending; a null out
// makes NullPointerException pending. There are no float or double writers and no count of bytes
// written. Not synchronized.
#pragma once

#include "classlib/io/java_io_OutputStream.h"

class String;

class java_io_DataOutputStream : public java_io_OutputStream {
 public:
  java_io_OutputStream* out = nullptr;

  void close() override;
  void flush() override;
  void write(int32_t b) override;
  void writeRange(ByteArray* b, int32_t off, int32_t len) override;
  // out.writeRange(b, 0, length of b).
  void writeArray(ByteArray* b) override;

  void initFields();
  void init(java_io_OutputStream* stream);

  void writeBoolean(bool v);
  void writeByte(int32_t v);
  void writeShort(int32_t v);
  void writeChar(int32_t v);
  void writeInt(int32_t v);
  void writeLong(int64_t v);
  // Two bytes per character, high byte first.
  void writeChars(String* s);
  // An unsigned 16-bit byte length, then the characters: 1 byte for U+0001..U+007F, 2 for U+0000 and
  // U+0080..U+07FF, 3 for the rest (surrogates one by one). More than 65535 bytes:
  // UTFDataFormatException and nothing is written.
  void writeUTF(String* s);
};

constexpr int32_t UTF_MAX_BYTE_LENGTH = 65535;
