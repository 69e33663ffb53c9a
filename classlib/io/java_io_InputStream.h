// java_io_InputStream (class id 21): the base of every byte input stream.
//
// Its slots follow Object's prefix in this order; every input stream of the program (the library's,
// the resource stream, the file and socket streams) keeps it:
//   readRange(b, off, len)   read(byte[], int, int)
//   readArray(b)             read(byte[])
//   read()                   read()
//   skip(n), available(), close()
//   setMark(limit)           mark(int)  (ByteArrayInputStream has a field named mark)
//   reset(), markSupported()
// The base object is also made on its own (an "empty" stream: read() answers 0, available() 0).
//
// End of stream: read() answers -1; readRange with len > 0 answers -1 when no byte was left, never 0,
// so a reader that loops until it has its bytes cannot spin on a stream that has ended.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;

class java_io_InputStream : public Object {
 public:
  // len <= 0: len. Otherwise up to len bytes through read(), stored at b[off...]; the count stored,
  // or -1 when the stream had already ended. A null b or a range outside b makes
  // NullPointerException / IndexOutOfBoundsException pending before any byte is read.
  virtual int32_t readRange(ByteArray* b, int32_t off, int32_t len);
  // readRange(b, 0, length of b); NullPointerException pending for a null b.
  virtual int32_t readArray(ByteArray* b);
  // The next byte 0..255, or -1 at the end. The base answers 0.
  virtual int32_t read();
  // n <= 0: n. Otherwise up to n bytes through read(); the count read before the end.
  virtual int64_t skip(int64_t n);
  virtual int32_t available();
  virtual void close();
  // Base: take and release the monitor, nothing else.
  virtual void setMark(int32_t readLimit);
  virtual void reset();
  virtual bool markSupported();

  void initFields();
  void init();
};
