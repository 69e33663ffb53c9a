/*
 * Boxes an int and converts between ints and text. Decimal work is handed to NumberText and
 * String, while hexadecimal and binary share one helper that treats the value as unsigned.
 */
#include "classlib/lang/java_lang_Integer.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/NumberText.h"
#include "runtime/String.h"

#include <charconv>

namespace {

String* unsignedText(int32_t v, int base) {
  // Base 2 is the longest case with 32 digits. to_chars writes no terminator, so the length comes
  // from the returned end pointer.
  char text[33];
  // The unsigned cast gives the two's complement digits without a sign: -1 in base 16 is
  // "ffffffff".
  std::to_chars_result r = std::to_chars(text, text + sizeof text, static_cast<uint32_t>(v), base);
  return String::fromUtf8(std::string_view(text, static_cast<size_t>(r.ptr - text)));
}

}  // namespace

bool java_lang_Integer::equals(Object* other) {
  return other && Object::isInstanceOf(other, ID_java_lang_Integer) &&
         static_cast<java_lang_Integer*>(other)->intValue() == value;
}

String* java_lang_Integer::toString() { return toString(value); }

int32_t java_lang_Integer::hashCode() { return value; }
// Keeps the low 8 bits, so 200 gives -56.
int8_t java_lang_Integer::byteValue() { return static_cast<int8_t>(value); }
int16_t java_lang_Integer::shortValue() { return static_cast<int16_t>(value); }
int32_t java_lang_Integer::intValue() { return value; }
int64_t java_lang_Integer::longValue() { return value; }

void java_lang_Integer::initFields() { value = 0; }

void java_lang_Integer::init(int32_t v) {
  initFields();
  value = v;
}

int32_t java_lang_Integer::parseInt(String* text, int32_t radix) {
  // Reports but does not stop: "12" with radix 16 gives 12, not 18.
  if (radix != 10) {
    g_DebugLog("base == 10");
    Application::printCurrentStackTrace();
  }
  return parseInt(text);
}

int32_t java_lang_Integer::parseInt(String* text) {
  if (!Application::nullCheck(text)) return 0;
  return NumberText::parseInt(text);
}

java_lang_Integer* java_lang_Integer::valueOf(String* text) {
  // Testing for null here avoids the report that parseInt's null check makes.
  int32_t v = text ? parseInt(text) : 0;
  java_lang_Integer* integer = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  if (integer) integer->init(v);
  return integer;
}

String* java_lang_Integer::toString(int32_t v) { return String::valueOfInt(v); }

String* java_lang_Integer::toHexString(int32_t v) { return unsignedText(v, 16); }

String* java_lang_Integer::toBinaryString(int32_t v) {
  // to_chars would write "0" for zero, so the empty text has to be chosen first.
  if (v == 0) return String::fromUtf8("");
  return unsignedText(v, 2);
}
