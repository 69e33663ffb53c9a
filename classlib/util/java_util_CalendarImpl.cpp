/*
 * Converts between a UTC time and calendar fields held in an int array. recompute turns millis
 * into fields through computeFields and the zone's offset; computeTime goes the other way,
 * settling the hour with normalizeHours, taking the day from computeJulianDay and storing millis.
 * Both directions read the month-start tables held on StaticClass, so init makes these before the
 * base init runs.
 */
#include "classlib/util/java_util_CalendarImpl.h"

#include "classlib/util/java_util_TimeZone.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

void java_util_CalendarImpl::initFields() {
  fields = nullptr;
  isSet = nullptr;
  StaticClass::registerReferenceFields(this, {&zone, &cachedDate, &fields, &isSet});
}

void java_util_CalendarImpl::init() {
  CallTraceGuard trace("java_util_CalendarImpl::init");
  java_util_CalendarImpl* self = this;
  // The arrays come first: the Calendar constructor already computes the fields into them.
  self->java_util_Calendar::initFields();
  self->initFields();
  StaticClass* s = g_GetStaticClass();
  makeMonthStartTables(s->java_util_CalendarImpl_commonMonthStart, s->java_util_CalendarImpl_leapMonthStart);
  IntArray* values = IntArray::create(16);
  if (!values) return;
  self->fields = values;
  BoolArray* flags = BoolArray::create(16);
  if (!flags) return;
  self->isSet = flags;
  self->java_util_Calendar::init();
}

int32_t java_util_CalendarImpl::field(int32_t index) { return IntArray::get(fields, index); }
void java_util_CalendarImpl::setField(int32_t index, int32_t value) { IntArray::set(fields, index, value); }

void java_util_CalendarImpl::computeFields(int64_t local) {
  StaticClass* s = g_GetStaticClass();
  CivilDate date = civilDate(local, s->java_util_CalendarImpl_commonMonthStart, s->java_util_CalendarImpl_leapMonthStart);
  setField(DAY_OF_WEEK, date.dayOfWeek);
  // The array holds no year below 1: year 0 is stored as 1 and year -43 as 44.
  setField(YEAR, date.year < 1 ? 1 - date.year : date.year);
  setField(MONTH, date.month);
  setField(DATE, date.dayOfMonth);
}

int64_t java_util_CalendarImpl::computeJulianDay(bool gregorian, int32_t year) {
  int32_t month = field(MONTH);
  // Carries an out-of-range month into the year for this calculation only: month 14 of 2023 counts
  // as month 2 of 2024. The stored MONTH keeps its value, which computeTime then passes to the
  // zone.
  if (month < 0 || month > 11) {
    int32_t r = 0;
    year += floorDivideRem(month, 12, r);
    month = r;
  }
  StaticClass* s = g_GetStaticClass();
  return julianDay(gregorian, year, month, field(DATE), s->java_util_CalendarImpl_commonMonthStart,
                   s->java_util_CalendarImpl_leapMonthStart);
}

void java_util_CalendarImpl::normalizeHours() {
  // A freshly set HOUR_OF_DAY wins over HOUR and AM_PM; 25 wraps to 1.
  if (BoolArray::get(isSet, HOUR_OF_DAY)) {
    setField(HOUR_OF_DAY, field(HOUR_OF_DAY) % 24);
    setField(AM_PM, field(HOUR_OF_DAY) < 12 ? 0 : 1);
    BoolArray::set(isSet, HOUR_OF_DAY, false);
    return;
  }
  if (BoolArray::get(isSet, AM_PM) && field(AM_PM) != 0 && field(AM_PM) != 1) {
    setField(AM_PM, field(HOUR_OF_DAY) < 12 ? 0 : 1);
    BoolArray::set(isSet, AM_PM, false);
  }
  if (BoolArray::get(isSet, HOUR)) {
    int32_t h = field(HOUR);
    // An HOUR above 12 is read as an afternoon hour whatever AM_PM says: 15 gives HOUR_OF_DAY 15,
    // HOUR 3 and AM_PM 1.
    if (h > 12) {
      setField(HOUR_OF_DAY, h % 12 + 12);
      setField(HOUR, h % 12);
      setField(AM_PM, 1);
    } else {
      setField(HOUR_OF_DAY, field(AM_PM) == 1 ? h + 12 : h);
    }
    BoolArray::set(isSet, HOUR, false);
  }
}

void java_util_CalendarImpl::computeTime() {
  CallTraceGuard trace("java_util_CalendarImpl::computeTime");
  normalizeHours();
  int32_t year = field(YEAR);
  bool gregorian = year >= GREGORIAN_CUTOVER_YEAR;
  int64_t day = computeJulianDay(gregorian, year);
  int64_t ms = julianDayToMillis(day);
  // The year alone picks the first calendar. 1 January 1582 is tried as Gregorian, falls before
  // the cutover and is worked out again as Julian.
  if (gregorian != (ms >= GREGORIAN_CUTOVER_MS) && day != EARLIEST_JULIAN_DAY) {
    day = computeJulianDay(!gregorian, year);
    ms = julianDayToMillis(day);
  }
  int64_t clock =
      ((static_cast<int64_t>(field(HOUR_OF_DAY)) * 60 + field(MINUTE)) * 60 + field(SECOND)) * 1000 + field(MILLISECOND);
  int64_t local = ms + clock;
  int32_t raw = zone->getRawOffset();
  int32_t r = 0;
  // The floor remainder keeps the time of day non-negative before 1970: a local time of -1 gives
  // 86399999.
  floorDivideLongRem(local, static_cast<int32_t>(DAY_MS), r);
  int32_t offset = zone->getOffset(1, year, field(MONTH), field(DATE), julianDayToDayOfWeek(day), r);
  if (Application::getPendingException()) return;
  millis = local - (offset - raw) - raw;
}

void java_util_CalendarImpl::recompute() {
  CallTraceGuard trace("java_util_CalendarImpl::recompute");
  int32_t raw = zone->getRawOffset();
  int64_t local = addSaturated(millis, raw);
  computeFields(local);
  int64_t ms = local - (local / DAY_MS) * DAY_MS;
  // Division truncates toward zero, so a local time before 1970 can leave a negative remainder.
  if (ms < 0) ms += DAY_MS;
  int32_t offset =
      zone->getOffset(1, field(YEAR), field(MONTH), field(DATE), field(DAY_OF_WEEK), static_cast<int32_t>(ms));
  if (Application::getPendingException()) return;
  int64_t daylight = offset - raw;
  int64_t t = ms + daylight;
  // Daylight time can cross midnight: 23:30 plus one hour is 88200000 ms, so the date fields are
  // computed again for the next day and the clock reads 00:30.
  if (t >= DAY_MS) {
    computeFields(addSaturated(local, daylight));
    t -= DAY_MS;
  }
  int32_t hour = static_cast<int32_t>(t / 3600000);
  setField(MILLISECOND, static_cast<int32_t>(t % 1000));
  setField(SECOND, static_cast<int32_t>((t / 1000) % 60));
  setField(MINUTE, static_cast<int32_t>((t / 60000) % 60));
  setField(HOUR_OF_DAY, hour);
  setField(AM_PM, hour / 12);
  setField(HOUR, hour % 12);
}
