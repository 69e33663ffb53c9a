/*
 * Boxes a float with value equality and truncating conversions.
 */
#include "classlib/lang/java_lang_Float.h"

#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

bool java_lang_Float::equals(Object* other) {
  return other && Object::isInstanceOf(other, ID_java_lang_Float) &&
         static_cast<java_lang_Float*>(other)->value == value;
}

void java_lang_Float::initFields() { value = 0.0f; }

void java_lang_Float::init(float v) {
  initFields();
  value = v;
}

int32_t java_lang_Float::intValue() { return java::f2i(value); }

// Goes through int, so 3e9f gives 2147483647 and not 3000000000.
int64_t java_lang_Float::longValue() { return java::f2i(value); }

// The parameter is unnamed because the text does not depend on it.
String* java_lang_Float::toString(float) { return StaticClass::getConstantString(FLOAT_TEXT); }
