/*
 * Boxes a signed byte and parses text into one. Parsing goes from parseByte through parseByteRadix
 * to Integer's parseInt, and failure travels back as a pending exception beside a result of 0.
 */
#include "classlib/lang/java_lang_Byte.h"

#include "classlib/lang/java_lang_Integer.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"

bool java_lang_Byte::equals(Object* other) {
  return other && Object::isInstanceOf(other, ID_java_lang_Byte) &&
         static_cast<java_lang_Byte*>(other)->byteValue() == value;
}

String* java_lang_Byte::toString() { return String::valueOfInt(value); }

int32_t java_lang_Byte::hashCode() { return value; }

void java_lang_Byte::initFields() { value = 0; }

void java_lang_Byte::init(int8_t v) {
  initFields();
  value = v;
}

int8_t java_lang_Byte::byteValue() { return value; }

int8_t java_lang_Byte::parseByteRadix(String* text, int32_t radix) {
  CallTraceGuard trace("java_lang_Byte::parseByteRadix");
  // Parsed as an int so the range can be tested before narrowing: 200 is refused here, where a
  // bare cast would give -56.
  const int32_t n = java_lang_Integer::parseInt(text, radix);
  if (Application::checkPending(0)) return 0;
  if (n < INT8_MIN || n > INT8_MAX) {
    g_Throw(ID_java_lang_NumberFormatException);
    return 0;
  }
  return static_cast<int8_t>(n);
}

int8_t java_lang_Byte::parseByte(String* text) {
  CallTraceGuard trace("java_lang_Byte::parseByte");
  const int8_t n = parseByteRadix(text, 10);
  // A result of 0 alone does not tell failure from the text "0"; the pending exception does.
  if (Application::checkPending(0)) return 0;
  return n;
}
