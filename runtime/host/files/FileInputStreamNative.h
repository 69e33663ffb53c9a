// FileInputStreamNative: an input stream over a C-runtime file, made by the file natives and the
// resource opener. Its class id is java_io_InputStream's (21), so every type test sees an InputStream.
//
// The stream owns its FILE from construction to close(); the destructor closes a stream that was never
// closed. size is measured once, when the stream is made. A closed stream reads as ended: read()
// answers -1, available() 0, skip() 0. Reads and seeks run in a safe region into native buffers, so a
// collection never waits on the disk and never sees a half-copied array. Not synchronized.
#pragma once

#include "classlib/io/java_io_InputStream.h"

#include <cstdint>
#include <cstdio>

class FileInputStreamNative : public java_io_InputStream {
 public:
  FILE* file = nullptr;
  // Calls on the file under way (filenatives::ioInSafeRegion).
  int32_t inUse = 0;
  int32_t mark = 0;  // position remembered by setMark()
  int32_t size = 0;  // file length in bytes, measured at construction

  ~FileInputStreamNative() override;

  // len < 1: 0. Otherwise up to len bytes stored at b[off...]: the count, or -1 when the file had
  // already ended. A null b or a range outside b makes NullPointerException /
  // IndexOutOfBoundsException pending before anything is read.
  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;
  // n <= 0: nothing, n answered. Otherwise the position moves n bytes forward and n is answered, also
  // past the end of the file (available() then turns negative).
  int64_t skip(int64_t n) override;
  // size minus the current position.
  int32_t available() override;
  // Closes the file once; later closes do nothing.
  void close() override;
  // The limit is ignored.
  void setMark(int32_t readLimit) override;
  void reset() override;
  bool markSupported() override;

  // A new stream over an open file (its length measured now); null when the object cannot be had, in
  // which case the file is closed.
  static FileInputStreamNative* create(FILE* file);
};
