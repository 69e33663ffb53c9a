// java_io_ConsoleOutputStream (class id 17): the sink under System.out and System.err.
//
// Its write(int) and write(byte[]) slots are the console natives (writeByte and write of the byte
// array); they produce no output: diagnostics go through the debug log. close, flush and the range
// write are the base forms, so a range write on the console writes nothing.
#pragma once

#include "classlib/io/java_io_OutputStream.h"

class java_io_ConsoleOutputStream : public java_io_OutputStream {
 public:
  // The native writeByte.
  void write(int32_t b) override;
  // The native write of a byte array (null-checked).
  void writeArray(ByteArray* b) override;

  void initFields();
  void init();
};
