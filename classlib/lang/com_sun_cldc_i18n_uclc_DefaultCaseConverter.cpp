/*
 * Classifies and converts characters by range comparisons, and reads digits in a given radix. The
 * conversions and digit rest on the classification tests, so a changed range changes them too.
 */
#include "classlib/lang/com_sun_cldc_i18n_uclc_DefaultCaseConverter.h"

namespace {
// Narrowing makes 0x10041 count as 0x41, 'A'.
char16_t unit(int32_t ch) { return static_cast<char16_t>(ch); }
}  // namespace

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isLowerCase(int32_t ch) {
  char16_t c = unit(ch);
  return (c >= 0x61 && c <= 0x7A) || (c >= 0xDF && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
}

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isUpperCase(int32_t ch) {
  char16_t c = unit(ch);
  return (c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE);
}

char16_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::toLowerCase(int32_t ch) {
  return isUpperCase(ch) ? static_cast<char16_t>(unit(ch) + 32) : unit(ch);
}

char16_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::toUpperCase(int32_t ch) {
  return isLowerCase(ch) ? static_cast<char16_t>(unit(ch) - 32) : unit(ch);
}

bool com_sun_cldc_i18n_uclc_DefaultCaseConverter::isDigit(int32_t ch) {
  char16_t c = unit(ch);
  return c >= 0x30 && c <= 0x39;
}

int32_t com_sun_cldc_i18n_uclc_DefaultCaseConverter::digit(int32_t ch, int32_t radix) {
  int32_t value = -1;
  if (radix >= 2 && radix <= 36) {
    // The low five bits number the letters from 1 in either case: 'f' is 0x66, giving 6 + 9 = 15.
    if (isDigit(ch)) value = unit(ch) - 0x30;
    else if (isUpperCase(ch) || isLowerCase(ch)) value = (unit(ch) & 31) + 9;
  }
  // 'f' passes for radix 16 but gives -1 for radix 10.
  return value < radix ? value : -1;
}
