// java_io_ByteArrayOutputStream (class id 16): collects bytes in a growing array.
//
// buf holds the bytes in its first count elements. When count + k bytes do not fit, buf is replaced
// by an array of max(2 x its length, count + k) holding the same first count bytes; it never shrinks,
// also not on reset. When no larger array can be had, the write stores nothing and count stays
// (logged). toByteArray always answers a copy: the stream's own array is never handed out, so later
// writes and resets cannot change an array a caller holds.
//
// Writes, reset, close and toByteArray hold the monitor; size and toString do not. After
// the OutputStream slots come reset() and size(); the socket output stream builds on them.
#pragma once

#include "classlib/io/java_io_OutputStream.h"

class String;

class java_io_ByteArrayOutputStream : public java_io_OutputStream {
 public:
  ByteArray* buf = nullptr;
  int32_t count = 0;
  bool isClosed = false;

  // The first count bytes, one character per byte (0..255).
  String* toString() override;

  // Closing only records it; later writes still work.
  void close() override;
  void write(int32_t b) override;
  // len 0 writes nothing; the range is checked as System.arraycopy checks it.
  void writeRange(ByteArray* b, int32_t off, int32_t len) override;
  // count = 0; the array stays.
  virtual void reset();
  virtual int32_t size();

  void initFields();
  // A 32-byte array.
  void init();
  // An array of size bytes; no check beyond the array allocation's.
  void initWithSize(int32_t size);

  // A new array holding the first count bytes.
  ByteArray* toByteArray();

 private:
  // False (logged) when no array of needed bytes can be had; buf is then unchanged.
  bool ensureRoom(int64_t needed);
};

constexpr int32_t BYTE_ARRAY_OUTPUT_DEFAULT_SIZE = 32;
