// java_lang_Float (class id 36): one immutable float.
//
// Nothing in the game makes a Float and the class factory makes none. The library's Float is a small
// one: both conversions truncate toward zero into the int range (the long one too: the library
// converts through int), its text is string constant 292 whatever the value, and toString and
// hashCode are Object's. equals compares the two values as floats: NaN equals nothing, 0.0 equals
// -0.0.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Float : public Object {
 public:
  float value = 0.0f;

  bool equals(Object* other) override;
  using Object::toString;

  void initFields();
  void init(float v);
  // Truncated toward zero; NaN gives 0 and values beyond the int range stop at its ends (Java's rule:
  // a plain C++ conversion of those is undefined).
  int32_t intValue();
  int64_t longValue();

  // String constant 292, whatever the value.
  static String* toString(float v);
};

// The string constant Float's text answers.
constexpr int FLOAT_TEXT = 292;
