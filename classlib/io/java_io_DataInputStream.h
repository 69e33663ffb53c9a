// java_io_DataInputStream (class id 18): big-endian integers and modified UTF-8 strings read from the
// wrapped stream `in`. The stream slots forward to in; the readers take their bytes through this
// stream's own read() and readRange(), so through in.
//
// End of stream: every reader makes EOFException pending (bytes already taken are not given back);
// readUnsignedShort and readInt take all their bytes before they test. A null in makes
// NullPointerException pending. Exceptions of in stay pending for the caller. There are no float,
// double or line readers. Only mark and reset are synchronized.
#pragma once

#include "classlib/io/java_io_InputStream.h"

class String;

class java_io_DataInputStream : public java_io_InputStream {
 public:
  java_io_InputStream* in = nullptr;

  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override;
  // in.readRange(b, 0, length of b).
  int32_t readArray(ByteArray* b) override;
  int32_t read() override;
  int64_t skip(int64_t n) override;
  int32_t available() override;
  void close() override;
  void setMark(int32_t readLimit) override;
  void reset() override;
  bool markSupported() override;

  void initFields();
  void init(java_io_InputStream* stream);

  void readFully(ByteArray* b);
  // Fills b[off .. off + len); EOFException when the stream ends first.
  void readFully(ByteArray* b, int32_t off, int32_t len);
  // Up to n bytes through skip(); the count skipped.
  int32_t skipBytes(int32_t n);
  bool readBoolean();
  int8_t readByte();
  int32_t readUnsignedByte();
  int16_t readShort();
  int32_t readUnsignedShort();
  char16_t readChar();
  int32_t readInt();
  int64_t readLong();
  // An unsigned 16-bit byte length, then that many bytes of modified UTF-8 (two- and three-byte forms
  // of small values accepted). Malformed bytes: UTFDataFormatException, the bytes stay consumed.
  String* readUTF();
};
