// java_io_ByteArrayInputStream (class id 15): reads a byte array it shares with its creator (never
// copied). pos is the next index, count one past the last readable one, mark the position reset()
// returns to. The socket input stream reuses these operations on the bytes it has received.
//
// read, readRange, skip, available, reset and close hold the monitor, so one stream can be shared
// between threads; setMark does not. Range checks of readRange are those of System.arraycopy.
#pragma once

#include "classlib/io/java_io_InputStream.h"

class java_io_ByteArrayInputStream : public java_io_InputStream {
 public:
  ByteArray* buf = nullptr;
  int32_t pos = 0;
  int32_t mark = 0;
  int32_t count = 0;

  // At the end: -1 (also for len > 0), else min(len, count - pos) bytes; len <= 0 reads nothing and
  // answers 0.
  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;
  // n beyond the end skips what is left; a negative n skips nothing and answers 0.
  int64_t skip(int64_t n) override;
  int32_t available() override;
  // The stream stays readable.
  void close() override;
  // The limit is ignored.
  void setMark(int32_t readLimit) override;
  void reset() override;
  bool markSupported() override;

  void initFields();
  void init(ByteArray* bytes);
  // Starts at offset and ends at min(offset + length, length of bytes); the arguments are not checked
  // (a read at a bad position fails as the array access or the copy does).
  void initWithRange(ByteArray* bytes, int32_t offset, int32_t length);
};
