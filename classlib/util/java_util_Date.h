// java_util_Date (class id 58): so far only the clock native that the Calendar constructor reads.
#pragma once

#include <cstdint>

class java_util_Date {
 public:
  // The calendar time in whole seconds since 1970-01-01 UTC, times 1000: always a multiple of 1000.
  static int64_t currentTime();
};
