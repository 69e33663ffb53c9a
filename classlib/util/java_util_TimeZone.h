// java_util_TimeZone (class id 71): the abstract zone and its static entry points. Its only concrete
// class is java_util_TimeZoneImpl; the default zone (raw offset 0, no daylight saving, no ID) is made
// on the first getDefault, once however many threads ask at the same time.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;
class String;

class java_util_TimeZone : public Object {
 public:
  // Own vtable, in slot order. The abstract forms answer 0, false and null.
  virtual int32_t getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                            int32_t millis);
  virtual int32_t getRawOffset();
  virtual bool useDaylightTime();
  virtual String* getID();

  void initFields() {}
  void init() {}

  static java_util_TimeZone* getDefault();
  static ObjectArray* getAvailableIDs();
};
