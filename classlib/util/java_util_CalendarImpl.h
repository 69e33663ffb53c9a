// java_util_CalendarImpl (class id 57): the calendar variant that keeps its fields in an int array
// indexed by field number (YEAR 1 ... MILLISECOND 14; a year below 1 is stored as 1 - year), with
// isSet flags for the hour fields. Its vtable holds its own computeFields, computeJulianDay,
// recompute and computeTime, so the shared Calendar operations (setTimeInMillis, getTimeInMillis,
// setTimeZone) work on the arrays.
#pragma once

#include "classlib/util/java_util_Calendar.h"

class BoolArray;
class IntArray;

class java_util_CalendarImpl : public java_util_Calendar {
 public:
  IntArray* fields = nullptr;
  BoolArray* isSet = nullptr;

  void computeFields(int64_t local) override;
  int64_t computeJulianDay(bool gregorian, int32_t year) override;
  void recompute() override;
  void computeTime() override;

  void initFields();
  void init();
  void normalizeHours();

  int32_t field(int32_t index);
  void setField(int32_t index, int32_t value);
};
