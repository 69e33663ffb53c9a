// Shared by the calendar, zone and timer tests: the string constants those classes use.
#pragma once

#include "classlib/util/java_util_Calendar.h"
#include "classlib/util/java_util_TimeZoneImpl.h"
#include "classlib/util/java_util_Timer.h"
#include "tests/classlib/support/UtilTestSupport.h"

#include <string>
#include <vector>

namespace timetest {

inline const char* const MONTHS[12] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
inline const char* const WEEKDAYS[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Starts from the java.util table, so code that also reaches the hashtable or vector finds its
// texts, then overlays the calendar, zone and timer ones. That table has 300 slots and the indexes
// are unchecked, so a constant numbered 300 or more would write past its end.
inline std::vector<std::string> constants() {
  std::vector<std::string> c = utiltest::constants();
  c[CALENDAR_NO_ZONE_ID_TEXT] = "";
  c[TIMEZONE_BAD_SAVINGS] = "bad savings";
  c[TIMEZONE_BAD_MONTH] = "bad month ";
  c[TIMEZONE_FIRST_ID] = "GMT";
  c[TIMEZONE_SECOND_ID] = "UTC";
  const char* rule[5] = {"month ", "time ", "weekday ", "weekday in month ", "day "};
  // Both rule groups occupy five consecutive slots in the order of rule: i = 2 puts "start weekday
  // " two after the start base and "end weekday " two after the end base.
  for (int i = 0; i < 5; ++i) {
    c[TIMEZONE_START_RULE_TEXTS + i] = std::string("start ") + rule[i];
    c[TIMEZONE_END_RULE_TEXTS + i] = std::string("end ") + rule[i];
  }
  c[TIMER_NEGATIVE_DELAY] = "Negative delay.";
  c[TIMER_NON_POSITIVE_PERIOD] = "Non-positive period.";
  c[TIMER_ILLEGAL_TIME] = "Illegal execution time.";
  c[TIMER_CANCELLED] = "Timer already cancelled.";
  c[TIMER_TASK_NOT_NEW] = "Task already scheduled or cancelled";
  c[CALENDAR_NO_CALENDAR_TEXT] = "no calendar";
  c[CALENDAR_NO_CALENDAR_COMPACT_TEXT] = "no compact calendar";
  // Array order fixes the slot: MONTHS[0] lands on the base index and MONTHS[11] eleven later, so
  // reordering the arrays renames months and weekdays.
  for (int i = 0; i < 12; ++i) c[CALENDAR_FIRST_MONTH_NAME + i] = MONTHS[i];
  for (int i = 0; i < 7; ++i) c[CALENDAR_FIRST_WEEKDAY_NAME + i] = WEEKDAYS[i];
  return c;
}

}  // namespace timetest
