/*
 * Forwards each character operation to the static rules of the case converter class, so behaviour
 * is changed there and not here.
 */
#include "classlib/lang/java_lang_Character.h"

#include "classlib/lang/com_sun_cldc_i18n_uclc_DefaultCaseConverter.h"
#include "runtime/StaticClass.h"

using Rules = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

bool java_lang_Character::isLowerCase(int32_t ch) { return Rules::isLowerCase(ch); }
bool java_lang_Character::isUpperCase(int32_t ch) { return Rules::isUpperCase(ch); }
bool java_lang_Character::isDigit(int32_t ch) { return Rules::isDigit(ch); }
char16_t java_lang_Character::toLowerCase(int32_t ch) { return Rules::toLowerCase(ch); }
char16_t java_lang_Character::toUpperCase(int32_t ch) { return Rules::toUpperCase(ch); }
int32_t java_lang_Character::digit(int32_t ch, int32_t radix) { return Rules::digit(ch, radix); }

// Returns whatever the static holds and creates nothing, so a caller must expect null; the
// operations above do not depend on it.
com_sun_cldc_i18n_uclc_DefaultCaseConverter* java_lang_Character::caseConverter() {
  return g_GetStaticClass()->java_lang_Character_caseConverter;
}
