// FileOutputStreamNative: an output stream over a C-runtime file, made by File.openOutputStream. Its
// class id is java_io_OutputStream's (23).
//
// The stream owns its FILE from construction to close(); the destructor closes a stream that was never
// closed. Saved data must not be lost silently: a write that does not reach the file, a write after
// close, and a flush or close that fails make java_io_IOException pending. Writes run in a safe
// region from a native copy of the bytes. Not synchronized.
#pragma once

#include "classlib/io/java_io_OutputStream.h"

#include <cstdint>
#include <cstdio>

class FileOutputStreamNative : public java_io_OutputStream {
 public:
  FILE* file = nullptr;
  // Calls on the file under way (filenatives::ioInSafeRegion).
  int32_t inUse = 0;

  ~FileOutputStreamNative() override;

  // Closes the file once (the handle is cleared even when the close fails); later closes do nothing.
  void close() override;
  // Hands the C runtime's buffer to the system.
  void flush() override;
  // The low 8 bits of b.
  void write(int32_t b) override;
  // len bytes of b from off; len 0 writes nothing. A null b or a range outside b makes
  // NullPointerException / IndexOutOfBoundsException pending and writes nothing.
  void writeRange(ByteArray* b, int32_t off, int32_t len) override;

  // A new stream over an open file; null when the object cannot be had (the file is closed then).
  static FileOutputStreamNative* create(FILE* file);
};
