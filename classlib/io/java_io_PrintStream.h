// java_io_PrintStream (class id 24): text printed to the wrapped stream `out`, one byte per character
// (the low 8 bits), lines ended by the single byte 10.
//
// Every operation drops an IOException (or subclass) raised by out; other exceptions stay pending
// (a null out makes NullPointerException pending). There is no error state: checkError is always
// false. print(char[]) drops per character and goes on; println drops for the text and the line end
// separately. A null String or Object prints as "null". Not synchronized: System.out is shared
// without a lock. There are no float or double forms, no println(long) and no println(char[]).
#pragma once

#include "classlib/io/java_io_OutputStream.h"

class CharArray;
class String;

class java_io_PrintStream : public java_io_OutputStream {
 public:
  java_io_OutputStream* out = nullptr;

  void flush() override;
  void close() override;
  void write(int32_t b) override;
  void writeRange(ByteArray* b, int32_t off, int32_t len) override;

  void initFields();
  void init(java_io_OutputStream* stream);

  bool checkError();
  void setError();

  // Overloads of print/println are spelled out where C++ would pick a surprising one (a char or a
  // string literal silently becoming an int or a bool).
  void printBoolean(bool v);   // print(boolean): string constant 298 or 299
  void printChar(char16_t c);  // print(char): out.write(c)
  void printInt(int32_t v);    // print(int)
  void printLong(int64_t v);   // print(long)
  void printChars(CharArray* s);  // print(char[]): out.write(c) per character
  // One out.writeArray of the string's bytes.
  void print(String* s);
  // print(String) of o.toString().
  void print(Object* o);
  void println();
  void printlnBoolean(bool v);
  void printlnChar(char16_t c);
  void printlnInt(int32_t v);
  void println(String* s);
  void println(Object* o);
};

// The texts print(boolean) prints.
constexpr int PRINT_TRUE_TEXT = 298;
constexpr int PRINT_FALSE_TEXT = 299;
