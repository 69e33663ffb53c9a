// java_util_Calendar (class id 56): a point in time (milliseconds since 1970-01-01 00:00 UTC) and its
// calendar fields in a time zone, Julian before 15 October 1582 and Gregorian from then on.
//
// The fields live packed in two words and are read and written straight from them:
//   timeOfDay   bits 0-9 millisecond, 10-15 second, 16-21 minute, 22-31 hour of day (signed)
//   packedDate  bits 0-4 day of month, 5-8 month (0-11; 12-15 count into the next year), 9-31 year
//               (signed: the year before 1 is 0)
// set() changes one field and leaves the time stale (timeValid false) without normalising anything;
// the time is brought up to date from the fields when it is read; get(DAY_OF_WEEK), setTimeZone,
// setTimeInMillis and setTime recompute every field from the time. HOUR counts 1 to 12; the
// twelve-hour fields combine in either order through pendingHour and pendingAmPm.
//
// getInstance hands out one shared Calendar, made on first use (once, also when threads race); its
// users share its state and must not use it from two threads at once. No operation takes a monitor.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class IntArray;
class String;
class StringBuffer;
class java_util_Date;
class java_util_TimeZone;

class java_util_Calendar : public Object {
 public:
  static constexpr int32_t YEAR = 1;
  static constexpr int32_t MONTH = 2;
  static constexpr int32_t DATE = 5;
  static constexpr int32_t DAY_OF_WEEK = 7;
  static constexpr int32_t AM_PM = 9;
  static constexpr int32_t HOUR = 10;
  static constexpr int32_t HOUR_OF_DAY = 11;
  static constexpr int32_t MINUTE = 12;
  static constexpr int32_t SECOND = 13;
  static constexpr int32_t MILLISECOND = 14;

  static constexpr int64_t DAY_MS = 86400000;
  static constexpr int64_t EPOCH_JULIAN_DAY = 2440588;
  static constexpr int64_t GREGORIAN_CUTOVER_MS = -12219292800000LL;
  static constexpr int32_t GREGORIAN_CUTOVER_YEAR = 1582;
  static constexpr int64_t EARLIEST_JULIAN_DAY = -106749550580LL;

  int32_t timeOfDay = 0;
  int32_t packedDate = 0;
  int32_t dayOfWeek = 0;
  int64_t millis = 0;
  bool timeValid = false;
  java_util_TimeZone* zone = nullptr;
  java_util_Date* cachedDate = nullptr;
  int32_t pendingHour = 0;
  int32_t pendingAmPm = 0;

  bool equals(Object* other) override;
  // Own vtable, in slot order.
  virtual void computeFields(int64_t local);
  virtual int64_t computeJulianDay(bool gregorian, int32_t year);
  // Time to fields, and fields to time. A month or day left out of range by set makes the zone's
  // IllegalArgumentException pending from computeTime. Virtual so that CalendarImpl, which keeps its
  // fields in arrays, runs its own forms from the shared operations.
  virtual void recompute();
  virtual void computeTime();

  void initFields();
  void init();
  static java_util_Calendar* getInstance();
  // A null zone (logged) makes NullPointerException pending and changes nothing.
  static java_util_Calendar* getInstanceWithZone(java_util_TimeZone* newZone);
  java_util_TimeZone* getTimeZone();
  // A null zone (logged) makes NullPointerException pending and changes nothing.
  void setTimeZone(java_util_TimeZone* newZone);
  void setTimeInMillis(int64_t t);
  int64_t getTimeInMillis();
  void setTime(java_util_Date* date);
  java_util_Date* getTime();
  // A field number outside the table: ArrayIndexOutOfBoundsException without message pending.
  void set(int32_t field, int32_t value);
  int32_t get(int32_t field);
  bool before(Object* other);
  bool after(Object* other);
  int32_t computeZoneOffset();

  static String* toText(java_util_Calendar* calendar);
  static String* toCompactText(java_util_Calendar* calendar);
  static void appendFourDigits(StringBuffer* buffer, int32_t value);
  static void appendTwoDigits(StringBuffer* buffer, int32_t value);

  // Date arithmetic (divisors are positive).
  static int32_t floorDivide(int32_t n, int32_t d);
  static int32_t floorDivideRem(int32_t n, int32_t d, int32_t& rem);
  static int32_t floorDivideLongRem(int64_t n, int32_t d, int32_t& rem);
  static int64_t floorDivideLong(int64_t n, int64_t d);
  static int64_t julianDayToMillis(int64_t day);
  static int64_t millisToJulianDay(int64_t ms);
  static int32_t julianDayToDayOfWeek(int64_t day);
  // millis + offset held within the 64-bit range.
  static int64_t addSaturated(int64_t millis, int64_t offset);
  // The two month-start tables (days before each month in common and leap years), made once.
  static void makeMonthStartTables(IntArray*& common, IntArray*& leap);

  // The civil date of a local time under the Julian (before the change of 1582) or Gregorian calendar.
  struct CivilDate {
    int32_t year;
    int32_t month;
    int32_t dayOfMonth;
    int32_t dayOfWeek;
  };
  static CivilDate civilDate(int64_t local, IntArray* commonStart, IntArray* leapStart);
  // The Julian day number of a date (month 0-11) in a year under the given calendar.
  static int64_t julianDay(bool gregorian, int32_t year, int32_t month, int32_t dayOfMonth, IntArray* commonStart,
                           IntArray* leapStart);

  int32_t hourOfDay() const { return timeOfDay >> 22; }
  void setHourOfDay(int32_t hour) { timeOfDay = (timeOfDay & 0x3FFFFF) | static_cast<int32_t>(static_cast<uint32_t>(hour) << 22); }
};

// String constants of the calendar texts.
constexpr int CALENDAR_NO_ZONE_ID_TEXT = 21;  // shared with other texts of the game
constexpr int CALENDAR_NO_CALENDAR_TEXT = 267;
constexpr int CALENDAR_FIRST_MONTH_NAME = 268;
constexpr int CALENDAR_FIRST_WEEKDAY_NAME = 280;
constexpr int CALENDAR_NO_CALENDAR_COMPACT_TEXT = 287;
