// com_sun_cldc_i18n_uclc_DefaultCaseConverter (class id 14): the library's character rules, as static
// operations only (no fields, no instances).
//
// They know ASCII and Latin-1 alone, without a table: letters are 'A'-'Z', 'a'-'z' and the accented
// letters 0xC0-0xFF (less 0xD7 and 0xF7), digits are '0'-'9', and case conversion moves a letter by 32.
// 0xDF and 0xFF count as lower case, so their upper cases are 0xBF and 0xDF. Every other code point is
// neither letter nor digit and converts to itself. Only the low 16 bits of an argument count.
//
// These are not String's case rules (String::toUpperCaseChar), which map 0xE0-0xFE and 0xC0-0xDE
// (0xD7 and 0xF7 included) and leave 0xDF and 0xFF alone.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class com_sun_cldc_i18n_uclc_DefaultCaseConverter : public Object {
 public:
  static bool isLowerCase(int32_t ch);
  static bool isUpperCase(int32_t ch);
  static char16_t toLowerCase(int32_t ch);
  static char16_t toUpperCase(int32_t ch);
  static bool isDigit(int32_t ch);
  // The value of ch as a digit of radix 2..36, else -1; a Latin-1 letter counts (ch AND 31) + 9.
  static int32_t digit(int32_t ch, int32_t radix);
};
