// java_lang_Double (class id 33): one immutable double, and the double parsing natives.
//
// Parsing is atof of the text's byte copy in the "C" locale (NumberText): no NumberFormatException,
// text without a leading number reads as 0.0. toString is String.valueOf(double): "%f" with six
// decimals ("1.500000"), not Java's shortest form. equals and hashCode are Object's (identity).
// The integer conversions truncate toward zero; NaN gives 0 and values beyond the target range stop
// at its ends (Java's rule: a plain C++ conversion of those is undefined).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Double : public Object {
 public:
  double value = 0.0;

  String* toString() override;
  virtual int8_t byteValue();
  virtual int16_t shortValue();
  virtual int32_t intValue();
  virtual int64_t longValue();
  virtual float floatValue();

  void initFields();
  void init(double v);
  double doubleValue();
  bool isNaNValue();
  bool isInfiniteValue();

  // Natives.
  // A new Double holding parseDouble(text); a null String is logged and gives 0.0.
  static java_lang_Double* valueOf(String* text);
  // A null String parses as 0.0 (reported by the null check).
  static double parseDouble(String* text);
  static bool isNaN(double v);
  static bool isInfinite(double v);
};
