// NumberText: reading numbers out of text for the number natives.
//
// The natives read a byte copy of a String (each character's low 8 bits, up to the first zero), as
// atoi and atof read a C string: leading white space, an optional sign, then as much as forms a
// number; text without a leading number reads as 0 and nothing is ever raised. Both ignore the process
// locale (the decimal point is always '.'). Integers beyond the int range stop at its ends, as the
// device's atoi did; atol reads the same way into 64 bits and stops at the long range's ends. Number formatting lives with String (String::formatLong, String::formatDouble).
#pragma once

#include <cstdint>

class String;

class NumberText {
 public:
  static int32_t atoi(const char* text);
  static int64_t atol(const char* text);
  static double atof(const char* text);
  // The same over a String's byte copy; a null String reads as 0 without a report.
  static int32_t parseInt(String* text);
  static int64_t parseLong(String* text);
  static double parseDouble(String* text);
};
