// java_util_Date (class id 58): a point in time in milliseconds since 1970-01-01 00:00 UTC.
//
// Each Date keeps its own time: getTime, equals and hashCode read its millis, and toString formats
// that time in the zone of its calendar. Making a Date or setting its time also sets the time of the
// shared Calendar (java_util_Calendar::getInstance), which the Date holds; its text is formatted on a
// calendar of its own, so printing a Date moves no shared state.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;
class java_util_Calendar;

class java_util_Date : public Object {
 public:
  java_util_Calendar* calendar = nullptr;
  int64_t millis = 0;

  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;

  void initFields();
  // The present on the calendar clock (currentTime).
  void init();
  void initWithTime(int64_t t);
  void setTime(int64_t t);
  int64_t getTime();

  // The calendar time in whole seconds since 1970-01-01 UTC, times 1000: always a multiple of 1000.
  static int64_t currentTime();
};
