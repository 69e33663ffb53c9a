// java_io_OutputStream (class id 23): the base of every byte output stream.
//
// Its slots follow Object's prefix in this order; every output stream of the program keeps it:
//   close(), flush()
//   write(b)                 write(int): the low 8 bits of b
//   writeRange(b, off, len)  write(byte[], int, int)
//   writeArray(b)            write(byte[])
// The base range write writes nothing; every stream the program makes supplies write(int).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;

class java_io_OutputStream : public Object {
 public:
  virtual void close();
  virtual void flush();
  virtual void write(int32_t b);
  virtual void writeRange(ByteArray* b, int32_t off, int32_t len);
  // writeRange(b, 0, length of b); NullPointerException pending for a null b.
  virtual void writeArray(ByteArray* b);

  void initFields();
  void init();
};
