/*
 * Works out a zone's offset from UTC for a local date and time, adding daylight saving when the
 * date lies between the start and end rules. The constructors build the shared tables, store the
 * fields and, for a zone with rules, decode the compact day and weekday signs into a mode. An
 * offset query then validates the date, compares it with the start rule and, if still undecided,
 * with the end rule. Decoding rewrites the fields in place, so it has to come before the first
 * query.
 */
#include "classlib/util/java_util_TimeZoneImpl.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/FirstUseLock.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace {

// IllegalArgumentException whose message is string constant `text` followed by `value`.
void throwWithValue(int text, int32_t value) {
  StringBuffer* message = StringBuffer::create(16);
  if (!message) return;
  message->appendString(StaticClass::getConstantString(text));
  message->appendInt(value);
  String* messageText = message->toString();
  if (!messageText) return;
  Application::throwException(java_lang_Throwable::createWithMessage(ID_java_lang_IllegalArgumentException, messageText));
}

bool isLeapYear(int32_t year) {
  // The Gregorian rule after the change of 1582, the Julian one before it.
  if (year > 1582) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return year % 4 == 0;
}

}  // namespace

int32_t java_util_TimeZoneImpl::getRawOffset() { return rawOffset; }
bool java_util_TimeZoneImpl::useDaylightTime() { return useDaylight; }
String* java_util_TimeZoneImpl::getID() { return id; }

void java_util_TimeZoneImpl::initFields() {
  id = nullptr;
  startMonth = startDay = startDayOfWeek = startTime = 0;
  endMonth = endDay = endDayOfWeek = endTime = 0;
  startYear = rawOffset = 0;
  useDaylight = false;
  monthLength = nullptr;
  startMode = endMode = dstSavings = 0;
  StaticClass::registerReferenceFields(this, {&id, &monthLength});
}

void java_util_TimeZoneImpl::initZoneTable() {
  CallTraceGuard trace("java_util_TimeZoneImpl::initZoneTable");
  StaticClass* s = g_GetStaticClass();
  FirstUseLock once;
  // Constructing the two table zones below calls this method again on the same thread. The month
  // lengths are stored before that, so the nested call returns here instead of recursing without
  // end; the lock must allow the same thread to enter twice.
  if (s->java_util_TimeZoneImpl_monthLengthTable) return;
  ByteArray* lengths = ByteArray::create(12);
  if (!lengths) return;
  ByteArray::initElements(lengths, {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31});
  s->java_util_TimeZoneImpl_monthLengthTable = lengths;
  ObjectArray* table = ObjectArray::create(ID_java_util_TimeZone, 2);
  if (!table) return;
  s->java_util_TimeZoneImpl_zoneTable = table;
  const int ids[2] = {TIMEZONE_FIRST_ID, TIMEZONE_SECOND_ID};
  for (int i = 0; i < 2; ++i) {
    java_util_TimeZoneImpl* zone = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    if (!zone) return;
    ObjectArray::set(s->java_util_TimeZoneImpl_zoneTable, i, zone);
    zone->initWithOffset(0, StaticClass::getConstantString(ids[i]));
  }
}

void java_util_TimeZoneImpl::initWithOffset(int32_t offset, String* zoneId) {
  initFields();
  initZoneTable();
  useDaylight = false;
  // This is read after initZoneTable, which creates the shared array on first use.
  monthLength = g_GetStaticClass()->java_util_TimeZoneImpl_monthLengthTable;
  rawOffset = offset;
  id = zoneId;
  dstSavings = DEFAULT_DST_SAVINGS;
}

void java_util_TimeZoneImpl::initDefault() {
  initFields();
  initZoneTable();
  useDaylight = false;
  monthLength = g_GetStaticClass()->java_util_TimeZoneImpl_monthLengthTable;
}

void java_util_TimeZoneImpl::initFull(int32_t offset, String* zoneId, int32_t sMonth, int32_t sDay,
                                      int32_t sDayOfWeek, int32_t sTime, int32_t eMonth, int32_t eDay,
                                      int32_t eDayOfWeek, int32_t eTime, int32_t savings) {
  CallTraceGuard trace("java_util_TimeZoneImpl::initFull");
  initFields();
  initZoneTable();
  monthLength = g_GetStaticClass()->java_util_TimeZoneImpl_monthLengthTable;
  rawOffset = offset;
  id = zoneId;
  startMonth = sMonth;
  startDay = sDay;
  startDayOfWeek = sDayOfWeek;
  startTime = sTime;
  endMonth = eMonth;
  endDay = eDay;
  endDayOfWeek = eDayOfWeek;
  endTime = eTime;
  dstSavings = savings;
  // All the rule fields are stored by now because decoding either rule looks at both days to set
  // useDaylight. A bad start rule ends the constructor, so one exception is raised, not two.
  decodeStartRule();
  if (Application::getPendingException()) return;
  decodeEndRule();
  if (Application::getPendingException()) return;
  // The savings are checked even when both days are 0 and the zone has no daylight time.
  if (dstSavings <= 0)
    Application::throwException(java_lang_Throwable::createWithMessage(
        ID_java_lang_IllegalArgumentException, StaticClass::getConstantString(TIMEZONE_BAD_SAVINGS)));
}

// Expects the rules in their signed form and must not run on decoded ones: weekday -1 with day 8
// becomes weekday 1 in mode 3, and a second pass would take it for mode 2 and refuse week 8.
void java_util_TimeZoneImpl::decodeRules() {
  decodeStartRule();
  if (Application::getPendingException()) return;
  decodeEndRule();
}

namespace {

// The common check and decoding of one rule; texts are the five message constants of that rule.
void decodeRule(java_util_TimeZoneImpl* zone, int32_t& month, int32_t& day, int32_t& dayOfWeek, int32_t& time,
                int32_t& mode, int texts) {
  // Daylight saving needs both rules; a day of 0 means that the rule is absent, and its other
  // values are then not checked.
  zone->useDaylight = zone->startDay != 0 && zone->endDay != 0;
  if (day == 0) return;
  if (month < 0 || month > 11) return throwWithValue(texts, month);
  // A time of exactly DAY_MS is accepted and means the end of the day: each valid time on the
  // rule's day is still before it.
  if (time < 0 || time > java_util_TimeZoneImpl::DAY_MS) return throwWithValue(texts + 1, time);
  // The signs choose the mode. Day 15 with weekday 0 is the 15th; day -1 with weekday 1 is the
  // last weekday 1 of the month; day 8 with weekday -1 is the first one on or after the 8th; day
  // -25 with weekday -1 is the last one on or before the 25th.
  if (dayOfWeek == 0) {
    mode = 1;
  } else {
    if (dayOfWeek > 0) {
      mode = 2;
    } else {
      dayOfWeek = -dayOfWeek;
      if (day > 0) {
        mode = 3;
      } else {
        day = -day;
        mode = 4;
      }
    }
    if (dayOfWeek > 7) return throwWithValue(texts + 2, dayOfWeek);
  }
  // In mode 2 the day counts weeks, not dates, so its range is -5 to 5; 0 has already returned
  // above.
  if (mode == 2) {
    if (day < -5 || day > 5) throwWithValue(texts + 3, day);
    return;
  }
  if (day > ByteArray::get(g_GetStaticClass()->java_util_TimeZoneImpl_monthLengthTable, month))
    throwWithValue(texts + 4, day);
}

}  // namespace

void java_util_TimeZoneImpl::decodeStartRule() {
  CallTraceGuard trace("java_util_TimeZoneImpl::decodeStartRule");
  // The fields go in by reference, so the decoded mode and the stripped signs land in the zone.
  decodeRule(this, startMonth, startDay, startDayOfWeek, startTime, startMode, TIMEZONE_START_RULE_TEXTS);
}

void java_util_TimeZoneImpl::decodeEndRule() {
  CallTraceGuard trace("java_util_TimeZoneImpl::decodeEndRule");
  decodeRule(this, endMonth, endDay, endDayOfWeek, endTime, endMode, TIMEZONE_END_RULE_TEXTS);
}

int32_t java_util_TimeZoneImpl::getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                                          int32_t millis) {
  CallTraceGuard trace("java_util_TimeZoneImpl::getOffset");
  // The month is checked here as well as in checkedGetOffset because it indexes the length table
  // first.
  if (month < 0 || month > 11) {
    throwWithValue(TIMEZONE_BAD_MONTH, month);
    return 0;
  }
  int32_t length = ByteArray::get(g_GetStaticClass()->java_util_TimeZoneImpl_monthLengthTable, month);
  // The table lets February 29 pass the checks in every year; rules counted from the end of February
  // need its real length, so it is handed over for the days every February has.
  if (month == 1 && day >= 1 && day <= 28) length = isLeapYear(year) ? 29 : 28;
  return checkedGetOffset(era, year, month, day, dayOfWeek, millis, length);
}

int32_t java_util_TimeZoneImpl::checkedGetOffset(int32_t era, int32_t year, int32_t month, int32_t day,
                                                 int32_t dayOfWeek, int32_t millis, int32_t monthLen) {
  CallTraceGuard trace("java_util_TimeZoneImpl::checkedGetOffset");
  if ((era != 0 && era != 1) || month < 0 || month > 11 || day < 1 || day > monthLen || dayOfWeek < 1 ||
      dayOfWeek > 7 || millis < 0 || millis >= DAY_MS || monthLen < 28 || monthLen > 31) {
    Application::throwException(java_lang_Throwable::create(ID_java_lang_IllegalArgumentException));
    return 0;
  }
  int32_t result = rawOffset;
  if (!useDaylight || year < startYear || era != 1) return result;
  // A start month after the end month means that daylight time runs across the new year, as from
  // month 9 to month 2.
  bool southern = startMonth > endMonth;
  int32_t s = compareToRule(month, monthLen, day, dayOfWeek, millis, startMode, startMonth, startDayOfWeek,
                            startDay, startTime);
  int32_t e = 0;
  // The end rule matters in the northern case once the start has passed, and in the southern case
  // while it has not.
  if (southern != (s >= 0)) {
    // The end rule is given in daylight (wall-clock) time.
    int32_t m = millis + dstSavings;
    // Adding the savings can pass midnight: 23:30 is 84600000, plus 3600000 makes 88200000, which
    // becomes 1800000 on the next day. Weekday 7 is followed by 1. December can roll to month 12,
    // which compares as later than any valid rule month.
    if (m >= DAY_MS) {
      int32_t k = m / DAY_MS;
      m = m % DAY_MS;
      for (int32_t i = 0; i < k; ++i) {
        ++day;
        if (day > monthLen) {
          day = 1;
          ++month;
        }
        dayOfWeek = dayOfWeek % 7 + 1;
      }
    }
    e = compareToRule(month, monthLen, day, dayOfWeek, m, endMode, endMonth, endDayOfWeek, endDay, endTime);
  }
  // Northern daylight time needs both conditions, southern either one. For a rule from month 9 to
  // 2, month 11 is past the start, month 0 is before the end, and month 5 is neither, so it keeps
  // the raw offset.
  if ((!southern && s >= 0 && e < 0) || (southern && (s >= 0 || e < 0))) result += dstSavings;
  return result;
}

int32_t java_util_TimeZoneImpl::compareToRule(int32_t month, int32_t monthLen, int32_t day, int32_t dayOfWeek,
                                              int32_t millis, int32_t mode, int32_t ruleMonth,
                                              int32_t ruleDayOfWeek, int32_t ruleDay, int32_t ruleMillis) {
  if (month < ruleMonth) return -1;
  if (month > ruleMonth) return 1;
  int32_t d = 0;
  switch (mode) {
    case 1: d = ruleDay; break;
    // The weekday of the given date fixes the weekdays of the whole month. If the 10th is weekday
    // 3, the second weekday 1 is (10 - 3 + 1 + 6) % 7 + 14 - 6 = 8. Counted from the end of 31
    // days, the last one is 31 - (31 - 10 - 1 + 3 + 7) % 7 = 29.
    case 2:
      if (ruleDay > 0)
        d = ((day - dayOfWeek + ruleDayOfWeek + 6) % 7) + 7 * ruleDay - 6;
      else
        d = monthLen + (ruleDay + 1) * 7 - ((monthLen - day - ruleDayOfWeek + dayOfWeek + 7) % 7);
      break;
    // Adding 49, a multiple of 7, keeps the dividend positive without changing the remainder. With
    // the 10th on weekday 3, weekday 1 on or after the 5th is 5 + 52 % 7 = 8.
    case 3: d = ruleDay + ((day - dayOfWeek - ruleDay + ruleDayOfWeek + 49) % 7); break;
    case 4: d = ruleDay - ((dayOfWeek - day - ruleDayOfWeek + ruleDay + 49) % 7); break;
    default: d = 0; break;
  }
  if (day < d) return -1;
  if (day > d) return 1;
  if (millis < ruleMillis) return -1;
  if (millis > ruleMillis) return 1;
  // The exact moment of a rule counts as reached: daylight time begins at the start rule's
  // millisecond and is over at the end rule's.
  return 0;
}

ObjectArray* java_util_TimeZoneImpl::getAvailableIDs() {
  CallTraceGuard trace("java_util_TimeZoneImpl::getAvailableIDs");
  SynchronizedGuard sync(this);
  StaticClass* s = g_GetStaticClass();
  FirstUseLock once;
  if (!s->java_util_TimeZoneImpl_idCache) {
    // The table exists here because each constructor of this class calls initZoneTable. The
    // finished array is cached and handed to all callers, so it is shared, not copied.
    ObjectArray* table = s->java_util_TimeZoneImpl_zoneTable;
    int32_t n = JavaArray::arraylength(table);
    ObjectArray* ids = ObjectArray::create(ID_String, n);
    if (!ids) return nullptr;
    table = s->java_util_TimeZoneImpl_zoneTable;
    for (int32_t i = 0; i < n; ++i) {
      Object* zone = ObjectArray::get(table, i);
      ObjectArray::set(ids, i, zone ? static_cast<java_util_TimeZone*>(zone)->getID() : nullptr);
    }
    s->java_util_TimeZoneImpl_idCache = ids;
  }
  return s->java_util_TimeZoneImpl_idCache;
}
