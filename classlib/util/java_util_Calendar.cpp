/*
 * Converts between an instant (millis, UTC) and calendar fields packed into two integers, in a
 * given time zone and in the Julian or Gregorian calendar. set changes the packed fields and marks
 * the instant stale; computeTime later turns fields into millis, and recompute turns millis back
 * into normalised fields. timeValid tells whether millis can be used, and dayOfWeek 0 tells that
 * the fields have not been derived from it since the last change. init has to run before the
 * conversions, as they read the zone and the month tables. The tables, the name arrays and the
 * shared calendar live in StaticClass and are made under FirstUseLock. Failures travel as a
 * pending exception, so callers test for one before using a result.
 */
#include "classlib/util/java_util_Calendar.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/FirstUseLock.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_TimeZone.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

// ---- construction and the shared instance ----

void java_util_Calendar::initFields() {
  timeOfDay = packedDate = dayOfWeek = 0;
  millis = 0;
  timeValid = false;
  zone = nullptr;
  cachedDate = nullptr;
  pendingHour = pendingAmPm = 0;
  StaticClass::registerReferenceFields(this, {&zone, &cachedDate});
}

// Fills the two tables of days before each month, indexed 0 to 11. When the second allocation
// fails, common is already set but leap is not, so the next call passes the test and makes both
// again.
void java_util_Calendar::makeMonthStartTables(IntArray*& common, IntArray*& leap) {
  FirstUseLock once;
  if (common && leap) return;
  IntArray* c = IntArray::create(12);
  if (!c) return;
  IntArray::initElements(c, {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334});
  common = c;
  IntArray* l = IntArray::create(12);
  if (!l) return;
  IntArray::initElements(l, {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335});
  leap = l;
}

void java_util_Calendar::init() {
  CallTraceGuard trace("java_util_Calendar::init");
  initFields();
  StaticClass* s = g_GetStaticClass();
  makeMonthStartTables(s->java_util_Calendar_commonMonthStart, s->java_util_Calendar_leapMonthStart);
  // -1 stands for "not given". The 0 left by initFields would count as an hour or a half of the
  // day already set.
  pendingHour = pendingAmPm = -1;
  zone = java_util_TimeZone::getDefault();
  if (Application::getPendingException()) return;
  millis = java_util_Date::currentTime();
  timeValid = true;
  dayOfWeek = 0;
  recompute();
}

// The calendar is stored after init has succeeded, so a failed first call leaves nothing behind
// and the next one tries again. Later calls return the same object with whatever time and zone it
// was last given, not the current time.
java_util_Calendar* java_util_Calendar::getInstance() {
  CallTraceGuard trace("java_util_Calendar::getInstance");
  StaticClass* s = g_GetStaticClass();
  FirstUseLock once;
  if (!s->java_util_Calendar_sharedInstance) {
    java_util_Calendar* calendar = newDefault<java_util_Calendar>(ID_java_util_Calendar);
    if (!calendar) return nullptr;
    calendar->init();
    if (Application::getPendingException()) return nullptr;
    s->java_util_Calendar_sharedInstance = calendar;
  }
  return s->java_util_Calendar_sharedInstance;
}

namespace {

// Every computation reads the zone: a null one is refused where it is given, so none is ever stored.
bool zoneGiven(java_util_TimeZone* zone) {
  if (Application::nullCheck(zone)) return true;
  g_Throw(ID_java_lang_NullPointerException);
  return false;
}

}  // namespace

// Moves the shared calendar itself to newZone, so every holder of the getInstance object sees the
// change. The zone is tested first, so a null one raises the exception without touching that
// object.
java_util_Calendar* java_util_Calendar::getInstanceWithZone(java_util_TimeZone* newZone) {
  CallTraceGuard trace("java_util_Calendar::getInstanceWithZone");
  if (!zoneGiven(newZone)) return nullptr;
  java_util_Calendar* calendar = getInstance();
  if (!Application::nullCheck(calendar)) return nullptr;
  calendar->setTimeZone(newZone);
  if (Application::getPendingException()) return nullptr;
  return calendar;
}

java_util_TimeZone* java_util_Calendar::getTimeZone() { return zone; }

void java_util_Calendar::setTimeZone(java_util_TimeZone* newZone) {
  CallTraceGuard trace("java_util_Calendar::setTimeZone");
  if (!zoneGiven(newZone)) return;
  zone = newZone;
  // With a valid instant, the instant stays and the fields move to the new zone. With fields set
  // but not yet converted, computeTime already reads the new zone: 12:00 set before the call means
  // 12:00 there.
  if (!timeValid) {
    computeTime();
    if (Application::getPendingException()) return;
    timeValid = true;
  }
  recompute();
}

void java_util_Calendar::setTimeInMillis(int64_t t) {
  CallTraceGuard trace("java_util_Calendar::setTimeInMillis");
  timeValid = true;
  dayOfWeek = 0;
  millis = t;
  recompute();
}

int64_t java_util_Calendar::getTimeInMillis() {
  CallTraceGuard trace("java_util_Calendar::getTimeInMillis");
  // Converts pending fields once. The packed fields are not normalised here and dayOfWeek stays 0,
  // so a later read of DAY_OF_WEEK still runs recompute.
  if (!timeValid) {
    computeTime();
    if (Application::getPendingException()) return 0;
    timeValid = true;
  }
  return millis;
}

void java_util_Calendar::setTime(java_util_Date* date) {
  CallTraceGuard trace("java_util_Calendar::setTime");
  if (!Application::nullCheck(date)) return;
  setTimeInMillis(date->getTime());
}

java_util_Date* java_util_Calendar::getTime() {
  CallTraceGuard trace("java_util_Calendar::getTime");
  java_util_Calendar* self = this;
  int64_t t = self->getTimeInMillis();
  if (Application::getPendingException()) return nullptr;
  // One Date object is made and then reused: a caller that keeps the result sees it change at the
  // next getTime. It is cached after its construction has succeeded.
  if (!self->cachedDate) {
    java_util_Date* date = newDefault<java_util_Date>(ID_java_util_Date);
    if (!date) return nullptr;
    date->initWithTime(t);
    if (Application::getPendingException()) return nullptr;
    self->cachedDate = date;
  } else {
    self->cachedDate->setTime(t);
  }
  return self->cachedDate;
}

// ---- fields ----

void java_util_Calendar::set(int32_t field, int32_t value) {
  // Nothing is converted here, so several fields can be set in turn without an intermediate date,
  // such as 31 in a shorter month, being normalised in between. The packed date holds the year
  // from bit 9, the month in bits 5 to 8 and the day in bits 0 to 4.
  timeValid = false;
  dayOfWeek = 0;
  switch (field) {
    case YEAR:
      // The shift is done unsigned so that a negative year keeps its bit pattern; get restores the
      // sign with its signed shift right.
      packedDate = (packedDate & 0x1FF) | static_cast<int32_t>(static_cast<uint32_t>(value) << 9);
      break;
    // Four bits keep 0 to 15. Months 12 to 15 are carried into the next year by computeJulianDay.
    case MONTH: packedDate = (packedDate & ~0x1E0) | ((value & 0xF) << 5); break;
    case DATE: packedDate = (packedDate & ~0x1F) | (value & 0x1F); break;
    case AM_PM:
      // HOUR and AM_PM may come in either order: the first one is remembered and the second
      // combines the two. Without an hour, timeOfDay is left as it is.
      if (pendingHour == -1) {
        pendingAmPm = value;
      } else {
        int32_t h = pendingHour;
        // Hour 3 with value 1 becomes 15, and 12 stays 12. With another value, 12 becomes 0 and 3
        // stays 3.
        if (value == 1) {
          if (h != 12) h += 12;
        } else if (h == 12) {
          h = 0;
        }
        setHourOfDay(h);
        pendingHour = pendingAmPm = -1;
      }
      break;
    case HOUR: {
      // Hours above 12 are cut to 12. With no AM_PM given yet, the value is stored as the hour of
      // the day for now, so 12 reads as noon until a later AM_PM corrects it.
      int32_t v = value > 12 ? 12 : value;
      if (pendingAmPm == -1) {
        setHourOfDay(v);
        pendingHour = v;
      } else {
        if (pendingAmPm == 1)
          setHourOfDay(v == 12 ? 12 : v + 12);
        else
          setHourOfDay(v == 12 ? 0 : v);
        pendingHour = pendingAmPm = -1;
      }
      break;
    }
    case HOUR_OF_DAY:
      // The remainder keeps its sign: 25 becomes 1, while -1 stays -1 and computeTime counts it
      // back from midnight. A full hour makes a remembered HOUR or AM_PM meaningless, so both are
      // dropped.
      setHourOfDay(value % 24);
      pendingHour = pendingAmPm = -1;
      break;
    // Six bits keep 0 to 63. A minute of 60 to 63 is stored as given and carries into the hour
    // when computeTime adds up the clock.
    case MINUTE: timeOfDay = (timeOfDay & ~(0x3F << 16)) | ((value & 0x3F) << 16); break;
    case SECOND: timeOfDay = (timeOfDay & ~(0x3F << 10)) | ((value & 0x3F) << 10); break;
    case MILLISECOND: timeOfDay = (timeOfDay & ~0x3FF) | (value & 0x3FF); break;
    default: g_Throw(ID_java_lang_ArrayIndexOutOfBoundsException); break;
  }
}

int32_t java_util_Calendar::get(int32_t field) {
  CallTraceGuard trace("java_util_Calendar::get");
  // Fields other than DAY_OF_WEEK are unpacked as they stand, without conversion. After setting
  // day 31 in April, DATE still gives 31; once DAY_OF_WEEK has been read, it gives 1 and MONTH has
  // moved to May.
  switch (field) {
    case YEAR: return packedDate >> 9;
    case MONTH: return (packedDate >> 5) & 0xF;
    case DATE: return packedDate & 0x1F;
    case DAY_OF_WEEK:
      if (dayOfWeek == 0) {
        if (!timeValid) {
          computeTime();
          if (Application::getPendingException()) return 0;
          timeValid = true;
        }
        recompute();
      }
      return dayOfWeek;
    case AM_PM: return hourOfDay() >= 12 ? 1 : 0;
    case HOUR: {
      int32_t h = hourOfDay() % 12;
      // The 12-hour clock has no hour 0: midnight and noon both read as 12, and AM_PM tells them
      // apart.
      return h == 0 ? 12 : h;
    }
    case HOUR_OF_DAY: return hourOfDay();
    case MINUTE: return (timeOfDay >> 16) & 0x3F;
    case SECOND: return (timeOfDay >> 10) & 0x3F;
    case MILLISECOND: return timeOfDay & 0x3FF;
    default: g_Throw(ID_java_lang_ArrayIndexOutOfBoundsException); return 0;
  }
}

// ---- comparison ----

bool java_util_Calendar::equals(Object* other) {
  CallTraceGuard trace("java_util_Calendar::equals");
  if (other == this) return true;
  if (!Object::isInstanceOf(other, ID_java_util_Calendar)) return false;
  java_util_Calendar* that = static_cast<java_util_Calendar*>(other);
  // Reading the time converts pending fields on both sides, so a comparison can update either
  // calendar. Equal instants in unequal zones are not equal.
  int64_t mine = getTimeInMillis();
  if (Application::getPendingException()) return false;
  int64_t theirs = that->getTimeInMillis();
  if (Application::getPendingException()) return false;
  if (mine != theirs) return false;
  if (!Application::nullCheck(zone)) return false;
  return zone->equals(that->zone);
}

bool java_util_Calendar::before(Object* other) {
  CallTraceGuard trace("java_util_Calendar::before");
  // An object that is not a calendar gives false here and in after, rather than an exception.
  if (!Object::isInstanceOf(other, ID_java_util_Calendar)) return false;
  int64_t mine = getTimeInMillis();
  if (Application::getPendingException()) return false;
  int64_t theirs = static_cast<java_util_Calendar*>(other)->getTimeInMillis();
  return mine - theirs < 0;
}

bool java_util_Calendar::after(Object* other) {
  CallTraceGuard trace("java_util_Calendar::after");
  if (!Object::isInstanceOf(other, ID_java_util_Calendar)) return false;
  int64_t mine = getTimeInMillis();
  if (Application::getPendingException()) return false;
  int64_t theirs = static_cast<java_util_Calendar*>(other)->getTimeInMillis();
  return mine - theirs > 0;
}

int32_t java_util_Calendar::computeZoneOffset() {
  CallTraceGuard trace("java_util_Calendar::computeZoneOffset");
  // The date fields passed to the zone below must belong to millis, so they are brought up to date
  // first.
  if (dayOfWeek == 0) {
    if (!timeValid) {
      computeTime();
      if (Application::getPendingException()) return 0;
      timeValid = true;
    }
    recompute();
    if (Application::getPendingException()) return 0;
  }
  int32_t raw = zone->getRawOffset();
  // Milliseconds since local midnight in standard time. For millis 0 and a raw offset of -5 hours,
  // the remainder is -18000000, and adding a day gives 68400000, which is 19:00 of the day before.
  int64_t ms = (millis + raw) % DAY_MS;
  if (ms < 0) ms += DAY_MS;
  return zone->getOffset(1, get(YEAR), get(MONTH), get(DATE), dayOfWeek, static_cast<int32_t>(ms));
}

// ---- texts ----

void java_util_Calendar::appendFourDigits(StringBuffer* buffer, int32_t value) {
  // Pads 0 to 999 to four digits, so 7 becomes 0007. Negative and longer years are written without
  // padding.
  if (value >= 0 && value < 1000) {
    if (value < 10) buffer->appendCString("000");
    else if (value < 100) buffer->appendCString("00");
    else buffer->appendCString("0");
  }
  buffer->appendInt(value);
}

void java_util_Calendar::appendTwoDigits(StringBuffer* buffer, int32_t value) {
  if (value < 10) buffer->appendChar(u'0');
  buffer->appendInt(value);
}

namespace {

// The name arrays of toText, from their string constants, made on the first call.
bool makeNameArrays() {
  StaticClass* s = g_GetStaticClass();
  FirstUseLock once;
  // Each array is stored once it is full. If the second one cannot be made, the first stays and
  // the next call makes just the missing one.
  if (!s->java_util_Calendar_monthNames) {
    ObjectArray* months = ObjectArray::create(ID_String, 12);
    if (!months) return false;
    for (int i = 0; i < 12; ++i) ObjectArray::set(months, i, StaticClass::getConstantString(CALENDAR_FIRST_MONTH_NAME + i));
    s->java_util_Calendar_monthNames = months;
  }
  if (!s->java_util_Calendar_weekdayNames) {
    ObjectArray* days = ObjectArray::create(ID_String, 7);
    if (!days) return false;
    for (int i = 0; i < 7; ++i) ObjectArray::set(days, i, StaticClass::getConstantString(CALENDAR_FIRST_WEEKDAY_NAME + i));
    s->java_util_Calendar_weekdayNames = days;
  }
  return true;
}

}  // namespace

String* java_util_Calendar::toText(java_util_Calendar* calendar) {
  CallTraceGuard trace("java_util_Calendar::toText");
  if (!calendar) return StaticClass::getConstantString(CALENDAR_NO_CALENDAR_TEXT);
  if (!makeNameArrays()) return nullptr;
  // The weekday has to be read first: that read converts pending sets and normalises the fields,
  // so the values read after it belong to the same date.
  int32_t weekday = calendar->get(DAY_OF_WEEK);
  if (Application::getPendingException()) return nullptr;
  int32_t month = calendar->get(MONTH);
  int32_t day = calendar->get(DATE);
  int32_t hour = calendar->get(HOUR_OF_DAY);
  int32_t minute = calendar->get(MINUTE);
  int32_t second = calendar->get(SECOND);
  int32_t year = calendar->get(YEAR);
  String* yearText = java_lang_Integer::toString(year);
  if (!yearText) return nullptr;
  String* zoneText = calendar->zone ? calendar->zone->getID() : nullptr;
  if (!zoneText) zoneText = StaticClass::getConstantString(CALENDAR_NO_ZONE_ID_TEXT);
  StringBuffer* text = StringBuffer::create(zoneText->length() + yearText->length() + 25);
  if (!text) return nullptr;
  StaticClass* s = g_GetStaticClass();
  // Weekdays count from 1 and months from 0, hence the subtraction for the weekday alone.
  text->appendObject(ObjectArray::get(s->java_util_Calendar_weekdayNames, weekday - 1));
  text->appendChar(u' ');
  text->appendObject(ObjectArray::get(s->java_util_Calendar_monthNames, month));
  text->appendChar(u' ');
  appendTwoDigits(text, day);
  text->appendChar(u' ');
  appendTwoDigits(text, hour);
  text->appendChar(u':');
  appendTwoDigits(text, minute);
  text->appendChar(u':');
  appendTwoDigits(text, second);
  text->appendChar(u' ');
  if (zoneText->length() > 0) {
    text->appendString(zoneText);
    text->appendChar(u' ');
  }
  appendFourDigits(text, year);
  return text->toString();
}

// Writes year, month, day, hour, minute and second separated by spaces, then the zone's raw
// offset, without daylight time, as sign, hours and minutes. The month is written from 1.
String* java_util_Calendar::toCompactText(java_util_Calendar* calendar) {
  CallTraceGuard trace("java_util_Calendar::toCompactText");
  if (!calendar) return StaticClass::getConstantString(CALENDAR_NO_CALENDAR_COMPACT_TEXT);
  int32_t year = calendar->get(YEAR);
  int32_t month = calendar->get(MONTH);
  int32_t day = calendar->get(DATE);
  int32_t hour = calendar->get(HOUR_OF_DAY);
  int32_t minute = calendar->get(MINUTE);
  int32_t second = calendar->get(SECOND);
  String* yearText = java_lang_Integer::toString(year);
  if (!yearText) return nullptr;
  StringBuffer* text = StringBuffer::create(yearText->length() + 25);
  if (!text) return nullptr;
  appendFourDigits(text, year);
  text->appendChar(u' ');
  for (int32_t v : {month + 1, day, hour, minute, second}) {
    appendTwoDigits(text, v);
    text->appendChar(u' ');
  }
  // A raw offset of -12600000 gives -210 minutes. The sign is written first and then removed, so
  // the two-digit parts are 03 and 30, and the text ends in -0330.
  int32_t m = calendar->zone ? calendar->zone->getRawOffset() / 1000 / 60 : 0;
  if (m >= 0) {
    text->appendChar(u'+');
  } else {
    text->appendChar(u'-');
    m = -m;
  }
  appendTwoDigits(text, m / 60);
  appendTwoDigits(text, m % 60);
  return text->toString();
}

// ---- date arithmetic ----

int32_t java_util_Calendar::floorDivide(int32_t n, int32_t d) { return n >= 0 ? n / d : (n + 1) / d - 1; }

// For a positive d the remainder lies in 0 to d - 1, also for negative n: -1 by 12 gives -1,
// remainder 11. n is passed by value, so a caller may use one variable for n and rem, as civilDate
// does.
int32_t java_util_Calendar::floorDivideRem(int32_t n, int32_t d, int32_t& rem) {
  int32_t q = floorDivide(n, d);
  rem = n - q * d;
  return q;
}

// The quotient is cut to 32 bits, so n must be small enough for d when the result is used;
// computeTime uses just the remainder.
int32_t java_util_Calendar::floorDivideLongRem(int64_t n, int32_t d, int32_t& rem) {
  int64_t q = floorDivideLong(n, d);
  rem = static_cast<int32_t>(n - q * d);
  return static_cast<int32_t>(q);
}

// Rounds down for a positive d, where plain division rounds towards zero. With d 10, -1 and -10
// both give -1, and -11 gives -2.
int64_t java_util_Calendar::floorDivideLong(int64_t n, int64_t d) { return n >= 0 ? n / d : (n + 1) / d - 1; }

int64_t java_util_Calendar::julianDayToMillis(int64_t day) { return (day - EPOCH_JULIAN_DAY) * DAY_MS; }

int64_t java_util_Calendar::millisToJulianDay(int64_t ms) { return floorDivideLong(ms, DAY_MS) + EPOCH_JULIAN_DAY; }

// Gives 1 for Sunday to 7 for Saturday. Day 2440588 (1 January 1970) leaves 4, so 5, a Thursday. A
// negative remainder is raised by 7 before the 1 is added.
int32_t java_util_Calendar::julianDayToDayOfWeek(int64_t day) {
  int32_t r = static_cast<int32_t>((day + 1) % 7);
  return r < 0 ? r + 8 : r + 1;
}

int64_t java_util_Calendar::addSaturated(int64_t a, int64_t b) {
  int64_t sum = a + b;
  if (a > 0 && b > 0 && sum < 0) return INT64_MAX;
  if (a < 0 && b < 0 && sum > 0) return INT64_MIN;
  return sum;
}

// Counts whole years, their leap days, the days before the month and the day. For 1 January 1970,
// Gregorian: 718685 + 492 + 1721423, then 4 - 19 + 2, then 0 + 1, which is 2440588. month must be
// 0 to 11, as it indexes the table; a day past the month's end simply runs on into the next month.
int64_t java_util_Calendar::julianDay(bool gregorian, int32_t year, int32_t month, int32_t dayOfMonth,
                                      IntArray* commonStart, IntArray* leapStart) {
  bool leap = year % 4 == 0;
  int64_t dayNumber = static_cast<int64_t>(year - 1) * 365 + floorDivide(year - 1, 4) + 1721423;
  if (gregorian) {
    leap = leap && (year % 100 != 0 || year % 400 == 0);
    dayNumber += floorDivide(year - 1, 400) - floorDivide(year - 1, 100) + 2;
  }
  return dayNumber + IntArray::get(leap ? leapStart : commonStart, month) + dayOfMonth;
}

int64_t java_util_Calendar::computeJulianDay(bool gregorian, int32_t year) {
  int32_t month = (packedDate >> 5) & 0xF;
  // Month 13 of 2023 becomes month 1 (February) of 2024.
  if (month >= 12) {
    int32_t r = 0;
    year += floorDivideRem(month, 12, r);
    month = r;
  }
  StaticClass* s = g_GetStaticClass();
  return julianDay(gregorian, year, month, packedDate & 0x1F, s->java_util_Calendar_commonMonthStart,
                   s->java_util_Calendar_leapMonthStart);
}

// Sets millis from the packed fields but leaves timeValid to the callers, which set it once no
// exception is pending. When the zone raises one, millis keeps its old value.
void java_util_Calendar::computeTime() {
  CallTraceGuard trace("java_util_Calendar::computeTime");
  int32_t year = packedDate >> 9;
  bool gregorian = year >= GREGORIAN_CUTOVER_YEAR;
  int64_t day = computeJulianDay(gregorian, year);
  int64_t ms = julianDayToMillis(day);
  // The year alone chose the calendar. A date early in the cutover year is first taken as
  // Gregorian, falls before the cutover instant and is therefore worked out again as a Julian one.
  if (gregorian != (ms >= GREGORIAN_CUTOVER_MS) && day != EARLIEST_JULIAN_DAY) {
    day = computeJulianDay(!gregorian, year);
    ms = julianDayToMillis(day);
  }
  // The hour is signed: a negative one counts back into the day before.
  int64_t clock = ((static_cast<int64_t>(hourOfDay()) * 60 + ((timeOfDay >> 16) & 0x3F)) * 60 + ((timeOfDay >> 10) & 0x3F)) * 1000 +
                  (timeOfDay & 0x3FF);
  int64_t local = ms + clock;
  int32_t raw = zone->getRawOffset();
  int32_t r = 0;
  // Takes the time within the local day, which the zone expects to be non-negative: an hour of -1
  // gives 82800000, that is 23:00.
  floorDivideLongRem(local, static_cast<int32_t>(DAY_MS), r);
  int32_t dow = julianDayToDayOfWeek(day);
  int32_t offset = zone->getOffset(1, year, (packedDate >> 5) & 0xF, packedDate & 0x1F, dow, r);
  if (Application::getPendingException()) return;
  // The zone's offset already includes daylight time, so raw and daylight together are taken off
  // the local time. At raw +1 hour with 1 hour of daylight time, local 12:00 is 10:00 UTC.
  int32_t daylight = offset - raw;
  millis = local - daylight - raw;
}

// Splits a local time in milliseconds into year, month (from 0), day and weekday (from 1). Both
// branches first find the year and a day of the year counted from 0, then share the month
// calculation.
java_util_Calendar::CivilDate java_util_Calendar::civilDate(int64_t local, IntArray* commonStart, IntArray* leapStart) {
  int64_t days = floorDivideLong(local, DAY_MS);
  int32_t year;
  int64_t dayOfYear;
  bool leap;
  int32_t dow;
  if (local < GREGORIAN_CUTOVER_MS) {
    // Here e counts days from 1 January of year 1 in the Julian calendar. The year comes from the
    // four-year cycle of 1461 days.
    int64_t e = days + 719164;
    year = static_cast<int32_t>(floorDivideLong(4 * (days + 719530), 1461));
    dayOfYear = e - 365LL * year + 365 - floorDivide(year - 1, 4);
    leap = year % 4 == 0;
    dow = static_cast<int32_t>((e - 1) % 7);
  } else {
    // g counts days from 1 January of year 1, Gregorian, and is split into cycles of 400, 100, 4
    // and 1 years. For 1 January 1970, g is 719162, the quotients are 4, 3, 17 and 1, and the rest
    // is 0: 1969 full years have passed, so the year is 1970.
    int64_t g = days + 719162;
    int32_t r = 0;
    int32_t q400 = floorDivideLongRem(g, 146097, r);
    int32_t q100 = floorDivideRem(r, 36524, r);
    int32_t q4 = floorDivideRem(r, 1461, r);
    int32_t q1 = floorDivideRem(r, 365, r);
    year = 400 * q400 + 100 * q100 + 4 * q4 + q1;
    dayOfYear = r;
    // A cycle's extra day gives a quotient of 4. For 31 December 2000 the rest after q400 is
    // 146096, so q100 is 4 and the sum is already 2000; adding 1 would give the wrong year.
    if (q100 == 4 || q1 == 4)
      dayOfYear = 365;  // 31 December of the last year of a cycle
    else
      year += 1;
    leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    dow = static_cast<int32_t>((g + 1) % 7);
  }
  // From March on, the day is shifted as if February had 30 days, which lets one formula find the
  // month. For 1 March of a common year, 59 + 2 = 61 and (12 * 61 + 6) / 367 = 2.
  int32_t correction = 0;
  if (dayOfYear >= (leap ? 60 : 59)) correction = leap ? 1 : 2;
  CivilDate date;
  date.year = year;
  date.month = static_cast<int32_t>((12 * (dayOfYear + correction) + 6) / 367);
  date.dayOfMonth = static_cast<int32_t>(dayOfYear - IntArray::get(leap ? leapStart : commonStart, date.month) + 1);
  date.dayOfWeek = dow < 0 ? dow + 8 : dow + 1;
  return date;
}

// Rewrites the date and the weekday but not timeOfDay, so recompute can call it a second time when
// daylight time changes the date.
void java_util_Calendar::computeFields(int64_t local) {
  StaticClass* s = g_GetStaticClass();
  CivilDate date = civilDate(local, s->java_util_Calendar_commonMonthStart, s->java_util_Calendar_leapMonthStart);
  dayOfWeek = date.dayOfWeek;
  packedDate = static_cast<int32_t>(static_cast<uint32_t>(date.year) << 9) | (date.month << 5) | date.dayOfMonth;
}

// Derives the fields from millis, which must be valid. The date in standard time comes first
// because the zone needs it to decide on daylight time. If the zone raises an exception, the date
// is already new while timeOfDay is still the old one.
void java_util_Calendar::recompute() {
  CallTraceGuard trace("java_util_Calendar::recompute");
  int32_t raw = zone->getRawOffset();
  int64_t local = addSaturated(millis, raw);
  computeFields(local);
  int64_t ms = local - (local / DAY_MS) * DAY_MS;
  if (ms < 0) ms += DAY_MS;
  int32_t offset = zone->getOffset(1, packedDate >> 9, (packedDate >> 5) & 0xF, packedDate & 0x1F, dayOfWeek,
                                   static_cast<int32_t>(ms));
  if (Application::getPendingException()) return;
  int64_t daylight = offset - raw;
  int64_t t = ms + daylight;
  // Standard 23:30 with one hour of daylight time gives 88200000, past the day's 86400000, so the
  // date moves on and t becomes 1800000, 00:30.
  if (t >= DAY_MS) {
    // Daylight time carries the local time past midnight.
    computeFields(addSaturated(local, daylight));
    t -= DAY_MS;
  }
  // Every hour bit is rewritten, so no hour left by set (negative or not) survives.
  timeOfDay = static_cast<int32_t>(((t / 3600000) << 22) | (((t / 60000) % 60) << 16) | (((t / 1000) % 60) << 10) | (t % 1000));
}
