// java_lang_Integer (class id 41): one immutable int, and the int parsing and formatting natives.
//
// Parsing is atoi of the text's byte copy (NumberText): text that is not a number reads as what its
// leading digits give (0 when none), a number beyond the int range stops at the range's ends, and no
// NumberFormatException is ever raised. Only base 10 is read: another radix is reported
// ("base == 10" and the call trace) and the text is read in base 10 all the same.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Integer : public Object {
 public:
  int32_t value = 0;

  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;
  virtual int8_t byteValue();
  virtual int16_t shortValue();
  virtual int32_t intValue();
  virtual int64_t longValue();

  void initFields();
  void init(int32_t v);

  // Natives. A null String parses as 0 (reported by the null check).
  static int32_t parseInt(String* text, int32_t radix);
  static int32_t parseInt(String* text);
  // A new Integer holding parseInt(text); a null String gives 0 without a report.
  static java_lang_Integer* valueOf(String* text);
  // "%d", "%x" (two's complement for negative values), and the base-2 digits without leading zeros
  // (0 gives the empty String, not "0").
  static String* toString(int32_t v);
  static String* toHexString(int32_t v);
  static String* toBinaryString(int32_t v);
};
