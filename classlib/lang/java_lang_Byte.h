// java_lang_Byte (class id 30): one immutable byte, and the library's byte parsing.
//
// Nothing in the game makes a Byte and the class factory makes none; the members serve code that
// does. Parsing reads the text as Integer.parseInt does (base 10 only, text that is not a number reads
// as what its leading digits give, no exception for it) and raises NumberFormatException only for a
// number outside -128..127.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Byte : public Object {
 public:
  int8_t value = 0;

  // equals: a Byte (or subclass) whose byteValue is this value; toString: "-128" to "127"; hashCode:
  // the value, sign-extended.
  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;

  void initFields();
  void init(int8_t v);
  int8_t byteValue();

  // The number of the text when it lies in -128..127; otherwise 0 with NumberFormatException pending.
  // Another radix is reported and the text read in base 10 (Integer.parseInt); a null text reads as 0.
  static int8_t parseByteRadix(String* text, int32_t radix);
  // parseByteRadix(text, 10); its exception stays pending for the caller.
  static int8_t parseByte(String* text);
};
