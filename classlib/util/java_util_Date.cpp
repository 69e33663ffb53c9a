/*
 * Holds a time in milliseconds and passes each time it is given on to the shared Calendar as well.
 * Construction runs from init through initWithTime to setTime, while reading, comparing and
 * hashing use only the Date's own millis.
 */
#include "classlib/util/java_util_Date.h"

#include "classlib/util/java_util_Calendar.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

#include <ctime>

int64_t java_util_Date::currentTime() { return static_cast<int64_t>(std::time(nullptr)) * 1000; }

void java_util_Date::initFields() {
  calendar = nullptr;
  millis = 0;
  StaticClass::registerReferenceFields(this, {&calendar});
}

void java_util_Date::init() { initWithTime(currentTime()); }

// If the shared calendar cannot be had, the Date is left with a null calendar and time 0.
void java_util_Date::initWithTime(int64_t t) {
  CallTraceGuard trace("java_util_Date::initWithTime");
  initFields();
  java_util_Date* self = this;
  java_util_Calendar* shared = java_util_Calendar::getInstance();
  if (Application::getPendingException()) return;
  self->calendar = shared;
  self->setTime(t);
}

void java_util_Date::setTime(int64_t t) {
  CallTraceGuard trace("java_util_Date::setTime");
  if (calendar) calendar->setTimeInMillis(t);
  millis = t;
}

int64_t java_util_Date::getTime() { return millis; }

bool java_util_Date::equals(Object* other) {
  if (!other || !Object::isInstanceOf(other, ID_java_util_Date)) return false;
  return static_cast<java_util_Date*>(other)->getTime() == getTime();
}

// Folds the upper half into the lower, so equal times hash alike: 4294967301 (2^32 + 5) gives 1 ^
// 5 = 4.
int32_t java_util_Date::hashCode() {
  int64_t t = getTime();
  return static_cast<int32_t>(t >> 32) ^ static_cast<int32_t>(t);
}

String* java_util_Date::toString() {
  CallTraceGuard trace("java_util_Date::toString");
  java_util_Date* self = this;
  if (!self->calendar) return java_util_Calendar::toText(nullptr);
  java_util_Calendar* own = newDefault<java_util_Calendar>(ID_java_util_Calendar);
  if (!own) return nullptr;
  own->init();
  if (Application::getPendingException()) return nullptr;
  // The zone must be in place before setTimeInMillis, which works the fields out in that zone.
  own->zone = self->calendar->zone;
  own->setTimeInMillis(self->millis);
  if (Application::getPendingException()) return nullptr;
  return java_util_Calendar::toText(own);
}
