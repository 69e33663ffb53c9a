/*
 * Boxes a boolean and builds the two shared instances kept in the static class. Until staticInit
 * has run, those statics do not hold the objects made here.
 */
#include "classlib/lang/java_lang_Boolean.h"

#include "runtime/StaticClass.h"
#include "runtime/String.h"

// The class test comes before the cast, so null or an object of another class answers false.
bool java_lang_Boolean::equals(Object* other) {
  return other && Object::isInstanceOf(other, ID_java_lang_Boolean) &&
         static_cast<java_lang_Boolean*>(other)->value == value;
}

String* java_lang_Boolean::toString() {
  return StaticClass::getConstantString(value ? BOOLEAN_TEXT_TRUE : BOOLEAN_TEXT_FALSE);
}

int32_t java_lang_Boolean::hashCode() { return value ? 1 : 0; }

void java_lang_Boolean::initFields() { value = false; }

void java_lang_Boolean::init(int32_t v) {
  initFields();
  value = v != 0;
}

bool java_lang_Boolean::booleanValue() { return value; }

void java_lang_Boolean::staticInit() {
  java_lang_Boolean* t = newDefault<java_lang_Boolean>(ID_java_lang_Boolean);
  // When no object can be had, the static is set to null.
  if (t) t->init(1);
  g_GetStaticClass()->java_lang_Boolean_TRUE = t;
  java_lang_Boolean* f = newDefault<java_lang_Boolean>(ID_java_lang_Boolean);
  if (f) f->init(0);
  g_GetStaticClass()->java_lang_Boolean_FALSE = f;
}
