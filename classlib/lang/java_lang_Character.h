// java_lang_Character (class id 31): the public character operations, which apply the rules of
// com_sun_cldc_i18n_uclc_DefaultCaseConverter directly. No Character object is ever made here.
//
// Its one static, the case converter, stays null for the whole run: the rules are static operations
// and are never reached through an object.
#pragma once

#include <cstdint>

class com_sun_cldc_i18n_uclc_DefaultCaseConverter;

class java_lang_Character {
 public:
  static bool isLowerCase(int32_t ch);
  static bool isUpperCase(int32_t ch);
  static bool isDigit(int32_t ch);
  static char16_t toLowerCase(int32_t ch);
  static char16_t toUpperCase(int32_t ch);
  static int32_t digit(int32_t ch, int32_t radix);
  static com_sun_cldc_i18n_uclc_DefaultCaseConverter* caseConverter();
};
