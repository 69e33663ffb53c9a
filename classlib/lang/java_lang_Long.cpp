/*
 * Boxes a 64-bit integer and converts between such values and text. Both parse forms end in
 * NumberText, the radix form only adding a report.
 */
#include "classlib/lang/java_lang_Long.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/NumberText.h"
#include "runtime/String.h"

bool java_lang_Long::equals(Object* other) {
  return other && Object::isInstanceOf(other, ID_java_lang_Long) &&
         static_cast<java_lang_Long*>(other)->longValue() == value;
}

String* java_lang_Long::toString() { return toString(value); }

// Drops the upper half: 4294967297 (0x100000001) and 1 both hash to 1, though equals tells them
// apart.
int32_t java_lang_Long::hashCode() { return static_cast<int32_t>(value); }

void java_lang_Long::initFields() { value = 0; }

void java_lang_Long::init(int64_t v) {
  initFields();
  value = v;
}

int64_t java_lang_Long::longValue() { return value; }

int64_t java_lang_Long::parseLong(String* text, int32_t radix) {
  if (radix != 10) {
    g_DebugLog("base == 10");
    Application::printCurrentStackTrace();
  }
  return parseLong(text);
}

int64_t java_lang_Long::parseLong(String* text) {
  // A null text ends here with 0 and does not reach NumberText.
  if (!Application::nullCheck(text)) return 0;
  return NumberText::parseLong(text);
}

String* java_lang_Long::toString(int64_t v) { return String::valueOfLong(v); }
