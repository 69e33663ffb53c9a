// java_util_TimeZoneImpl (class id 72): the one concrete zone: a raw offset from UTC and an optional
// daylight-saving rule (a start rule and an end rule, each a month, a day rule and a time of day).
//
// Day rules (startMode, endMode): 1 a fixed day of the month; 2 the n-th given weekday (from the end
// when n is negative); 3 the first given weekday on or after a day; 4 the last given weekday on or
// before a day. A zone's fields do not change after its constructor. The month-length table, the two
// table zones and the ID array are made on first use, once, also when threads race to it.
#pragma once

#include "classlib/util/java_util_TimeZone.h"

#include <cstdint>

class ByteArray;
class ObjectArray;
class String;

class java_util_TimeZoneImpl : public java_util_TimeZone {
 public:
  static constexpr int32_t DAY_MS = 86400000;
  static constexpr int32_t DEFAULT_DST_SAVINGS = 3600000;

  String* id = nullptr;
  int32_t startMonth = 0;
  int32_t startDay = 0;
  int32_t startDayOfWeek = 0;
  int32_t startTime = 0;
  int32_t endMonth = 0;
  int32_t endDay = 0;
  int32_t endDayOfWeek = 0;
  int32_t endTime = 0;
  int32_t startYear = 0;
  int32_t rawOffset = 0;
  bool useDaylight = false;
  ByteArray* monthLength = nullptr;
  int32_t startMode = 0;
  int32_t endMode = 0;
  int32_t dstSavings = 0;

  // month outside 0..11: IllegalArgumentException (constant 243 and the month) pending, 0.
  int32_t getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                    int32_t millis) override;
  int32_t getRawOffset() override;
  bool useDaylightTime() override;
  String* getID() override;

  void initFields();
  void initWithOffset(int32_t offset, String* zoneId);
  void initDefault();
  // dstSavings <= 0 or a bad rule: IllegalArgumentException pending (the zone is left half made).
  void initFull(int32_t offset, String* zoneId, int32_t sMonth, int32_t sDay, int32_t sDayOfWeek, int32_t sTime,
                int32_t eMonth, int32_t eDay, int32_t eDayOfWeek, int32_t eTime, int32_t savings);
  void decodeRules();
  void decodeStartRule();
  void decodeEndRule();
  // Any argument out of range: IllegalArgumentException without message pending, 0.
  int32_t checkedGetOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek, int32_t millis,
                           int32_t monthLen);
  ObjectArray* getAvailableIDs();

  static int32_t compareToRule(int32_t month, int32_t monthLen, int32_t day, int32_t dayOfWeek, int32_t millis,
                               int32_t mode, int32_t ruleMonth, int32_t ruleDayOfWeek, int32_t ruleDay,
                               int32_t ruleMillis);
  static void initZoneTable();
};

// String constants of the zones.
constexpr int TIMEZONE_BAD_SAVINGS = 242;
constexpr int TIMEZONE_BAD_MONTH = 243;
constexpr int TIMEZONE_FIRST_ID = 244;
constexpr int TIMEZONE_START_RULE_TEXTS = 246;  // month, time, weekday, weekday in month, day
constexpr int TIMEZONE_END_RULE_TEXTS = 251;
constexpr int TIMEZONE_SECOND_ID = 256;
