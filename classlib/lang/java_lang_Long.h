// java_lang_Long (class id 43): one immutable long, and the long parsing and formatting natives.
//
// The library never creates a Long object (the class factory makes none); the members below serve
// code that does. Parsing reads the text's byte copy as atoi does (NumberText), but into the whole
// 64-bit range: text that is not a number reads as what its leading digits give (0 when none), a
// number beyond the long range stops at the range's ends, and no NumberFormatException is ever raised.
// Only base 10 is read: another radix is reported ("base == 10" and the call trace) and the text is
// read in base 10 all the same.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Long : public Object {
 public:
  int64_t value = 0;

  // equals: a Long (or subclass) of the same value; hashCode: the low 32 bits of the value (not the
  // JDK's folding of both halves).
  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;

  void initFields();
  void init(int64_t v);
  int64_t longValue();

  // Natives. A null String parses as 0 (reported by the null check).
  static int64_t parseLong(String* text, int32_t radix);
  static int64_t parseLong(String* text);
  // The decimal text of the whole 64-bit value.
  static String* toString(int64_t v);
};
