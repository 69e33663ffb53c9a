/*
 * Boxes a double, converts it to the other number types and parses text into it. The integer
 * conversions go through the java helpers, and valueOf combines parseDouble with a new object.
 */
#include "classlib/lang/java_lang_Double.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/NumberText.h"
#include "runtime/String.h"

#include <cmath>

String* java_lang_Double::toString() { return String::valueOfDouble(value); }

// Clamped to the int range first, then cut to the low 8 bits: 300.0 gives 44, and 1e10 becomes
// 2147483647 and then -1.
int8_t java_lang_Double::byteValue() { return static_cast<int8_t>(java::f2i(value)); }
int16_t java_lang_Double::shortValue() { return static_cast<int16_t>(java::f2i(value)); }
int32_t java_lang_Double::intValue() { return java::f2i(value); }
int64_t java_lang_Double::longValue() { return java::f2l(value); }
float java_lang_Double::floatValue() { return static_cast<float>(value); }

void java_lang_Double::initFields() { value = 0.0; }

void java_lang_Double::init(double v) {
  initFields();
  value = v;
}

double java_lang_Double::doubleValue() { return value; }
bool java_lang_Double::isNaNValue() { return isNaN(value); }
bool java_lang_Double::isInfiniteValue() { return isInfinite(value); }

java_lang_Double* java_lang_Double::valueOf(String* text) {
  double v = 0.0;
  // Null is handled here, so parseDouble's own null check does not report it as well.
  if (text) v = parseDouble(text);
  else g_DebugLog("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n");
  java_lang_Double* d = newDefault<java_lang_Double>(ID_java_lang_Double);
  // Null is returned when no object could be made.
  if (d) d->init(v);
  return d;
}

double java_lang_Double::parseDouble(String* text) {
  if (!Application::nullCheck(text)) return 0.0;
  return NumberText::parseDouble(text);
}

bool java_lang_Double::isNaN(double v) { return std::isnan(v); }

bool java_lang_Double::isInfinite(double v) { return std::isinf(v); }
