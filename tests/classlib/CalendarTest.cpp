// Calendar fields, twelve-hour rules, texts and the shared instance; Date; the time zones' checks
// and rules. Where this calendar reads or stores fields differently from the JDK's, these are its own.
#include "classlib/util/java_util_Calendar.h"
#include "classlib/util/java_util_CalendarImpl.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_TimeZone.h"
#include "classlib/util/java_util_TimeZoneImpl.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/classlib/support/TimeTestSupport.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using C = java_util_Calendar;

constexpr int64_t APRIL_1_2010_090507 = 1270112707000LL;  // a Thursday, UTC

// Gives a null String a text of its own, so that it can't be mistaken for an empty one in a
// comparison.
std::string text(String* s) { return s ? s->toStdUtf8() : "<null>"; }

}  // namespace

class CalendarTest : public RuntimeTest {
 protected:
  CalendarTest() : RuntimeTest(timetest::constants()) {}

  // Every caller gets the same object, so a time or zone set through it is seen by all. Making a
  // Date or setting its time moves it too.
  static java_util_Calendar* shared() { return C::getInstance(); }
  // A calendar of its own (not the shared instance).
  static java_util_Calendar* ownCalendar(int64_t millis, java_util_TimeZone* zone = nullptr) {
    java_util_Calendar* c = newDefault<java_util_Calendar>(ID_java_util_Calendar);
    c->init();
    // A null zone means "keep the one from init" and is not passed on, since setTimeZone refuses
    // null with an exception. The zone goes in before the time, so the fields are worked out in
    // it.
    if (zone) c->setTimeZone(zone);
    c->setTimeInMillis(millis);
    return c;
  }
  // A null id makes a zone without an ID, which the texts print without a zone name.
  static java_util_TimeZoneImpl* fixedZone(int32_t rawOffset, const char* id) {
    java_util_TimeZoneImpl* z = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    z->initWithOffset(rawOffset, id ? String::fromCString(id) : nullptr);
    return z;
  }
  // Takes exactly ten values: raw offset, start month, day, weekday and time, the same four for
  // the end, then the savings. The zone is returned even when initFull refuses the rule, so tests
  // of bad rules take the pending exception afterwards.
  static java_util_TimeZoneImpl* ruleZone(std::vector<int32_t> a, const char* id = "R") {
    java_util_TimeZoneImpl* z = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    z->initFull(a[0], String::fromCString(id), a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    return z;
  }
  // This also sets the shared calendar to t, which matters to tests that read that calendar later.
  static java_util_Date* date(int64_t t) {
    java_util_Date* d = newDefault<java_util_Date>(ID_java_util_Date);
    d->initWithTime(t);
    return d;
  }
};

// ---- Calendar ----

TEST_F(CalendarTest, OneSharedInstanceAndOneCachedDate) {
  java_util_Calendar* a = shared();
  java_util_Calendar* b = shared();
  ASSERT_EQ(a, b);
  a->setTimeInMillis(APRIL_1_2010_090507);
  EXPECT_EQ(b->getTimeInMillis(), APRIL_1_2010_090507);
  java_util_Date* first = a->getTime();
  EXPECT_EQ(a->getTime(), first);
  a->setTimeInMillis(5000);
  // The calendar hands out one Date and updates it, so a caller who kept the first one sees its
  // time change to 5000.
  EXPECT_EQ(a->getTime(), first);
  EXPECT_EQ(first->getTime(), 5000);
  java_util_TimeZoneImpl* plusOne = fixedZone(3600000, "P1");
  // Gives back the same shared calendar after changing its zone, not a new calendar for that zone.
  // Five seconds past midnight UTC then reads as hour 1.
  EXPECT_EQ(C::getInstanceWithZone(plusOne), a);
  EXPECT_EQ(b->getTimeZone(), plusOne) << "the zone changes for every holder";
  EXPECT_EQ(a->get(C::HOUR_OF_DAY), 1);
}

TEST_F(CalendarTest, TwelveHourFieldsCombineInEitherOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> sets;
    int32_t hourOfDay;
  };
  // AM_PM moves the hour only together with a HOUR value: 3 with PM gives 3 + 12 = 15, while PM
  // alone leaves 9 as it was. In the last case HOUR_OF_DAY drops the pending 4, so 25 reads as 25
  // - 24 = 1 and PM adds nothing.
  const Case cases[] = {
      {"hour then PM", {{C::HOUR, 3}, {C::AM_PM, 1}}, 15},
      {"PM then hour", {{C::AM_PM, 1}, {C::HOUR, 3}}, 15},
      {"hour above 12 is cut to 12", {{C::HOUR, 15}}, 12},
      {"12 AM is midnight", {{C::HOUR, 12}, {C::AM_PM, 0}}, 0},
      {"12 PM is noon", {{C::HOUR, 12}, {C::AM_PM, 1}}, 12},
      {"AM then 12 is midnight", {{C::AM_PM, 0}, {C::HOUR, 12}}, 0},
      {"PM alone keeps the hour", {{C::AM_PM, 1}}, 9},
      {"hour of day clears a pending hour", {{C::HOUR, 4}, {C::HOUR_OF_DAY, 25}, {C::AM_PM, 1}}, 1},
  };
  for (const Case& k : cases) {
    // A fresh calendar for each case, because a HOUR still waiting for its AM_PM would carry over
    // into the next.
    java_util_Calendar* c = ownCalendar(APRIL_1_2010_090507);
    for (auto [field, value] : k.sets) c->set(field, value);
    EXPECT_EQ(c->get(C::HOUR_OF_DAY), k.hourOfDay) << k.what;
  }
  // HOUR reads from 1 to 12 and never 0, so midnight and noon both give 12 and only AM_PM tells
  // them apart.
  const int32_t readings[][4] = {
      // hour of day, minute, HOUR, AM_PM
      {0, 30, 12, 0}, {12, 30, 12, 1}, {13, 0, 1, 1}, {12, 0, 12, 1}, {11, 59, 11, 0}};
  java_util_Calendar* c = ownCalendar(0);
  for (const auto& r : readings) {
    c->set(C::HOUR_OF_DAY, r[0]);
    c->set(C::MINUTE, r[1]);
    EXPECT_EQ(c->get(C::HOUR), r[2]) << r[0] << ":" << r[1];
    EXPECT_EQ(c->get(C::AM_PM), r[3]) << r[0] << ":" << r[1];
  }
}

// set keeps only the bits its field has room for and normalises nothing until the time is computed.
TEST_F(CalendarTest, SetStoresTheLowBitsAndLeavesTheOtherFieldsStale) {
  // Each row is the field, the value set and the value read. Six bits turn 75 into 75 - 64 = 11,
  // five bits turn 33 into 1, ten bits turn 1031 into 7 and four bits turn 17 into 1. The year
  // keeps its sign.
  const int32_t masked[][3] = {{C::MINUTE, 75, 11}, {C::DATE, 33, 1},         {C::SECOND, 69, 5},
                               {C::MILLISECOND, 1031, 7}, {C::MONTH, 17, 1}, {C::YEAR, -44, -44}};
  for (const auto& m : masked) {
    java_util_Calendar* c = ownCalendar(APRIL_1_2010_090507);
    c->set(m[0], m[1]);
    EXPECT_EQ(c->get(m[0]), m[2]) << "field " << m[0];
    // Neither set nor the get above computes the time; it stays stale until something needs it.
    EXPECT_FALSE(c->timeValid);
  }
  java_util_Calendar* c = ownCalendar(1265000000000LL);  // February 2010
  // 31 fits in the day's five bits, so it is stored although February has no such day, and the
  // month beside it does not move. The error comes only when the zone is asked for an offset.
  c->set(C::DATE, 31);
  EXPECT_EQ(c->get(C::DATE), 31);
  EXPECT_EQ(c->get(C::MONTH), 1);
  c->get(C::DAY_OF_WEEK);  // computes the time: the zone refuses 31 February
  EXPECT_EQ(utiltest::takePending().classId, ID_java_lang_IllegalArgumentException);

  // Numbers this calendar has no field for. Both set and get refuse them.
  for (int32_t field : {0, 3, 6, 8, 15, -1}) {
    java_util_Calendar* k = ownCalendar(APRIL_1_2010_090507);
    // Fills the cached weekday first. Without this, the check below for 0 would pass even if the
    // refused set had left the cache alone.
    k->get(C::DAY_OF_WEEK);
    k->set(field, 1);
    utiltest::Raised raised = utiltest::takePending();
    EXPECT_EQ(raised.classId, ID_java_lang_ArrayIndexOutOfBoundsException) << field;
    EXPECT_EQ(raised.message, "") << "no message";
    // A refused set still marks the time stale and drops the weekday before it raises, so the next
    // reading computes both again.
    EXPECT_FALSE(k->timeValid);
    EXPECT_EQ(k->dayOfWeek, 0);
    k->get(field);
    EXPECT_EQ(utiltest::takePending().classId, ID_java_lang_ArrayIndexOutOfBoundsException) << field;
  }
}

TEST_F(CalendarTest, EqualsBeforeAndAfter) {
  java_util_TimeZone* utc = java_util_TimeZone::getDefault();
  java_util_Calendar* a = ownCalendar(1000, utc);
  java_util_Calendar* b = ownCalendar(1000, utc);
  // This zone has the same offset as the default zone and, like it, no ID, so equality can't rest
  // on comparing those two values.
  java_util_Calendar* otherZone = ownCalendar(1000, fixedZone(0, nullptr));
  java_util_Calendar* later = ownCalendar(2000, utc);
  EXPECT_TRUE(a->equals(b));
  EXPECT_FALSE(a->equals(otherZone)) << "same time, different zone object";
  EXPECT_FALSE(a->equals(later));
  // A Date for the same moment is not equal to a calendar, and before and after answer false for
  // anything that is no Calendar, null included, without raising.
  EXPECT_FALSE(a->equals(date(1000)));
  EXPECT_FALSE(a->before(a));
  EXPECT_FALSE(a->after(a));
  EXPECT_TRUE(a->before(later));
  EXPECT_TRUE(later->after(a));
  EXPECT_FALSE(a->before(date(5000))) << "not a Calendar";
  EXPECT_FALSE(a->before(nullptr));
}

TEST_F(CalendarTest, Texts) {
  struct Case {
    int64_t millis;
    int32_t rawOffset;
    const char* id;  // null: a zone without ID
    const char* text;
    const char* compact;
  };
  // In the second case the time is an hour earlier and the zone an hour east, so the clock shows
  // the same 09:05:07. -12600000 ms is three and a half hours west: 09:05:07 becomes 05:35:07, and
  // the sign stands before hours and minutes together as -0330. Year 5 is padded to four digits,
  // -44 is not.
  const Case cases[] = {
      {APRIL_1_2010_090507, 0, nullptr, "Thursday April 01 09:05:07 2010", "2010 04 01 09 05 07 +0000"},
      {APRIL_1_2010_090507 - 3600000, 3600000, "GMT+1", "Thursday April 01 09:05:07 GMT+1 2010",
       "2010 04 01 09 05 07 +0100"},
      {APRIL_1_2010_090507, -12600000, "", "Thursday April 01 05:35:07 2010", "2010 04 01 05 35 07 -0330"},
      {0, 0, nullptr, "Thursday January 01 00:00:00 1970", "1970 01 01 00 00 00 +0000"},
      // Julian dates before the switch, years counted astronomically (year 0 exists).
      {-62009539200000LL, 0, nullptr, "Thursday January 01 00:00:00 0005", "0005 01 01 00 00 00 +0000"},
      {-63549532800000LL, 0, nullptr, "Tuesday March 15 00:00:00 -44", "-44 03 15 00 00 00 +0000"},
  };
  for (const Case& k : cases) {
    java_util_Calendar* c = ownCalendar(k.millis, fixedZone(k.rawOffset, k.id));
    EXPECT_EQ(text(C::toText(c)), k.text) << k.millis;
    EXPECT_EQ(text(C::toCompactText(c)), k.compact) << k.millis;
  }
  // The two methods answer a null calendar with different fixed texts and raise nothing.
  EXPECT_EQ(text(C::toText(nullptr)), "no calendar");
  EXPECT_EQ(text(C::toCompactText(nullptr)), "no compact calendar");
}

TEST_F(CalendarTest, ComputeZoneOffsetIsTheTotalOffsetInForce) {
  // Daylight time runs from the last Sunday of March to the last Sunday of October: day -1 with
  // weekday 1 means the last Sunday. In July the result is 3600000 + 3600000, in December the raw
  // offset alone.
  java_util_TimeZoneImpl* eu = ruleZone({3600000, 2, -1, 1, 3600000, 9, -1, 1, 7200000, 3600000});
  EXPECT_EQ(ownCalendar(1278000000000LL, eu)->computeZoneOffset(), 7200000);  // July 2010
  EXPECT_EQ(ownCalendar(1293000000000LL, eu)->computeZoneOffset(), 3600000);  // December 2010
}

TEST_F(CalendarTest, ANullZoneIsRefusedAndTheCalendarKeepsItsOwn) {
  // Each calendar is in a zone one hour east with its time stale (a minute set to 30): the refused
  // call neither stores the null nor computes the time, and every computation after it uses the
  // zone it had.
  java_util_TimeZoneImpl* plusOne = fixedZone(3600000, "P1");
  java_util_CalendarImpl* impl = newDefault<java_util_CalendarImpl>(ID_java_util_CalendarImpl);
  impl->init();
  struct Case {
    const char* what;
    java_util_Calendar* calendar;
    bool throughGetInstance;
  };
  const Case cases[] = {{"setTimeZone", ownCalendar(0), false},
                        {"setTimeZone of a CalendarImpl", impl, false},
                        {"getInstanceWithZone", shared(), true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    java_util_Calendar* c = k.calendar;
    c->setTimeZone(plusOne);
    c->setTimeInMillis(APRIL_1_2010_090507);
    // The CalendarImpl keeps its fields in arrays, so the minute is written there and the time
    // marked stale by hand. For the packed calendar set does both.
    if (c == impl) {
      impl->setField(C::MINUTE, 30);
      impl->timeValid = false;
    } else {
      c->set(C::MINUTE, 30);
    }
    // Empties the log so that the NullPointer entry found below can only come from this call.
    m_log.clear();
    if (k.throughGetInstance) {
      // The refusal gives back null and not the shared calendar, so the checks after it go on
      // using c.
      EXPECT_EQ(C::getInstanceWithZone(nullptr), nullptr);
    } else {
      c->setTimeZone(nullptr);
    }
    // Taking the exception also clears it, which the check for nothing pending at the end of the
    // loop depends on.
    EXPECT_EQ(utiltest::takePending().classId, ID_java_lang_NullPointerException);
    EXPECT_TRUE(m_log.contains("NullPointer"));
    EXPECT_EQ(c->getTimeZone(), plusOne);
    EXPECT_FALSE(c->timeValid);
    // Minute 5 became 30, hence 25 minutes more. The local time is 10:30:07 in the zone one hour
    // east; computed in UTC instead, the result would be an hour off.
    EXPECT_EQ(c->getTimeInMillis(), APRIL_1_2010_090507 + 25 * 60000);
    c->setTimeInMillis(APRIL_1_2010_090507);
    EXPECT_EQ(c == impl ? impl->field(C::HOUR_OF_DAY) : c->get(C::HOUR_OF_DAY), 10);
    if (c != impl) {
      EXPECT_EQ(c->computeZoneOffset(), 3600000);
    }
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
  // Depends on the last case above, which left the shared calendar one hour east: time 0 prints as
  // 01:00:00.
  EXPECT_EQ(text(date(0)->toString()), "Thursday January 01 01:00:00 P1 1970") << "printed in the shared calendar's zone";
}

// ---- Date ----

TEST_F(CalendarTest, EachDateKeepsItsOwnTime) {
  // Each Date holds its own milliseconds but refers to the one shared calendar. That calendar
  // follows the Date made or set last, so getTime must not read it.
  java_util_Date* early = date(1000);
  java_util_Date* late = date(2000);
  EXPECT_EQ(shared()->getTimeInMillis(), 2000) << "the last Date made set the shared calendar";
  EXPECT_EQ(early->getTime(), 1000);
  EXPECT_EQ(late->getTime(), 2000);
  EXPECT_FALSE(early->equals(late));
  EXPECT_TRUE(early->equals(date(1000)));
  EXPECT_FALSE(early->equals(nullptr));
  EXPECT_FALSE(early->equals(shared()));
  EXPECT_EQ(early->calendar, shared());
  late->setTime(3000);
  // The shared calendar stands at 3000 by now, yet the text shows second 1. Printing takes the
  // Date's own time and, as the next check shows, leaves the calendar where it was.
  EXPECT_EQ(text(early->toString()), "Thursday January 01 00:00:01 1970");
  EXPECT_EQ(shared()->getTimeInMillis(), 3000) << "printing a Date moves no shared state";
  early->setTime(0);
  EXPECT_EQ(text(early->toString()), "Thursday January 01 00:00:00 1970");
  // The hash is the low 32 bits XOR the high 32 bits. Here both halves are 1 and cancel out, as do
  // the two halves of -1, which are all ones.
  EXPECT_EQ(date((1LL << 32) + 1)->hashCode(), 0);
  EXPECT_EQ(date(-1)->hashCode(), 0);
  EXPECT_EQ(date(0x123456789LL)->hashCode(), 0x23456789 ^ 1);
}

TEST_F(CalendarTest, DateWithoutCalendarAndThePresentDate) {
  java_util_Date* bare = newDefault<java_util_Date>(ID_java_util_Date);
  // Sets the Date up without a calendar. Its time can still be read, as the Date holds that
  // itself, and toString gives the text that toText has for a null calendar.
  bare->initFields();
  bare->millis = 77;
  EXPECT_EQ(bare->getTime(), 77);
  EXPECT_EQ(text(bare->toString()), "no calendar");

  // The clock is read on both sides of init, so the test needs no fixed time: the present Date has
  // to lie between the two readings.
  int64_t before = java_util_Date::currentTime();
  java_util_Date* present = newDefault<java_util_Date>(ID_java_util_Date);
  present->init();
  int64_t after = java_util_Date::currentTime();
  EXPECT_GE(present->getTime(), before) << "the calendar clock, not the tick count";
  EXPECT_LE(present->getTime(), after);
  // The present time comes in whole seconds, without a millisecond part.
  EXPECT_EQ(present->getTime() % 1000, 0);
}

// ---- time zones ----

TEST_F(CalendarTest, DefaultAndTableZones) {
  java_util_TimeZone* z = java_util_TimeZone::getDefault();
  EXPECT_EQ(java_util_TimeZone::getDefault(), z);
  EXPECT_EQ(z->getID(), nullptr);
  EXPECT_EQ(z->getRawOffset(), 0);
  EXPECT_FALSE(z->useDaylightTime());
  // The array is made once and handed out again, so every caller holds the same one.
  ObjectArray* ids = java_util_TimeZone::getAvailableIDs();
  EXPECT_EQ(java_util_TimeZone::getAvailableIDs(), ids);
  ASSERT_EQ(JavaArray::arraylength(ids), 2);
  EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(ids, 0))), "GMT");
  EXPECT_EQ(text(static_cast<String*>(ObjectArray::get(ids, 1))), "UTC");
  ObjectArray* table = g_GetStaticClass()->java_util_TimeZoneImpl_zoneTable;
  for (Object* zone : {static_cast<Object*>(z), ObjectArray::get(table, 0), ObjectArray::get(table, 1)}) {
    auto* tz = static_cast<java_util_TimeZone*>(zone);
    for (int32_t month : {0, 1, 6, 11})
      EXPECT_EQ(tz->getOffset(1, 2010, month, month == 1 ? 29 : 15, 3, 3600000), 0);
    // The outer edge of what is accepted: era 0, a negative year, the last day of December and the
    // last millisecond of a day.
    EXPECT_EQ(tz->getOffset(0, -500, 11, 31, 7, 86399999), 0);
  }
  // The savings are set although the zone has no daylight rule, so a non-zero value does not by
  // itself change the offset.
  EXPECT_EQ(static_cast<java_util_TimeZoneImpl*>(ObjectArray::get(table, 0))->dstSavings, 3600000);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(CalendarTest, OffsetArgumentsOutsideTheirRangesAreRefused) {
  java_util_TimeZoneImpl* z = fixedZone(0, "Z");
  // The month is checked before its length is looked up and is the one argument reported with its
  // value. The refusals below carry an empty message.
  z->getOffset(1, 2010, 12, 1, 1, 0);
  utiltest::Raised raised = utiltest::takePending();
  EXPECT_EQ(raised.classId, ID_java_lang_IllegalArgumentException);
  EXPECT_EQ(raised.message, "bad month 12");
  // The month length is passed in directly, so that lengths no month has, 27 and 32, can be tried
  // too. A time of day ends at 86399999, so 86400000 is refused here although a rule may use it as
  // its start or end time.
  const int32_t bad[][7] = {
      // era, year, month, day, day of week, millis, month length
      {1, 2010, 0, 1, 1, 86400000, 31}, {1, 2010, 0, 1, 0, 0, 31}, {1, 2010, 0, 1, 8, 0, 31},
      {1, 2010, 1, 1, 1, 0, 27},        {1, 2010, 0, 0, 1, 0, 31}, {1, 2010, 0, 32, 1, 0, 31},
      {2, 2010, 0, 1, 1, 0, 31},        {1, 2010, 0, 1, 1, -1, 31}, {1, 2010, 3, 31, 1, 0, 32},
  };
  for (const auto& b : bad) {
    z->checkedGetOffset(b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    raised = utiltest::takePending();
    EXPECT_EQ(raised.classId, ID_java_lang_IllegalArgumentException) << b[3] << " " << b[4] << " " << b[5];
    EXPECT_EQ(raised.message, "");
  }
  EXPECT_EQ(z->checkedGetOffset(1, 2010, 1, 29, 1, 0, 29), 0);
  // 2010 has no 29 February. The weekday isn't compared with the date either: the same day passed
  // as 1 above and passes as 2 here.
  EXPECT_EQ(z->getOffset(1, 2010, 1, 29, 2, 0), 0) << "29 February passes in every year";
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(CalendarTest, BadRulesAreRefusedWithTheirValue) {
  struct Case {
    std::vector<int32_t> args;  // raw, start month/day/weekday/time, end month/day/weekday/time, savings
    const char* message;
  };
  // One value is wrong in each case, and it is reported without its sign where the sign only
  // selects a kind of rule: weekday -9 is reported as 9, day -31 in April as 31. With a positive
  // weekday the day is a count of weeks, at most 5 either way; with weekday 0 it is a day of the
  // month, checked against that month's length.
  const Case cases[] = {
      {{0, 12, 1, 1, 0, 9, -1, 1, 0, 3600000}, "start month 12"},
      {{0, 2, 1, 1, -1, 9, -1, 1, 0, 3600000}, "start time -1"},
      {{0, 2, 1, 1, 86400001, 9, -1, 1, 0, 3600000}, "start time 86400001"},
      {{0, 2, 1, 8, 0, 9, -1, 1, 0, 3600000}, "start weekday 8"},
      {{0, 2, 6, 1, 0, 9, -1, 1, 0, 3600000}, "start weekday in month 6"},
      {{0, 2, -6, 1, 0, 9, -1, 1, 0, 3600000}, "start weekday in month -6"},
      {{0, 1, 30, 0, 0, 9, -1, 1, 0, 3600000}, "start day 30"},
      {{0, 3, -31, -2, 0, 9, -1, 1, 0, 3600000}, "start day 31"},
      {{0, 2, -1, 1, 0, -1, -1, 1, 0, 3600000}, "end month -1"},
      {{0, 2, -1, 1, 0, 9, 1, -9, 0, 3600000}, "end weekday 9"},
      {{0, 2, -1, 1, 0, 10, 31, 0, 0, 3600000}, "end day 31"},
      {{0, 2, -1, 1, 0, 9, -1, 1, 0, 0}, "bad savings"},
  };
  for (const Case& k : cases) {
    ruleZone(k.args);
    utiltest::Raised raised = utiltest::takePending();
    EXPECT_EQ(raised.classId, ID_java_lang_IllegalArgumentException) << k.message;
    EXPECT_EQ(raised.message, k.message);
  }
  // A negative weekday anchors the rule to a date: 8 with -1 is the first Sunday on or after 8
  // March, mode 3, and -25 with -7 the last Saturday on or before 25 October, mode 4. The signs
  // are gone once the mode is stored. An end time of 86400000, the very end of the day, is
  // allowed.
  java_util_TimeZoneImpl* modes = ruleZone({0, 2, 8, -1, 0, 9, -25, -7, 86400000, 3600000});
  EXPECT_EQ(modes->startMode, 3);
  EXPECT_EQ(modes->endMode, 4);
  EXPECT_EQ(modes->endDay, 25);
  EXPECT_EQ(modes->endDayOfWeek, 7);
  java_util_TimeZoneImpl* none = ruleZone({0, 2, 0, 1, 0, 9, -1, 1, 0, 3600000});
  EXPECT_FALSE(none->useDaylightTime()) << "a start day of 0 means no rule";
}

// The table lets any day up to 29 pass in February; for the days every February has, the zone counts
// with the year's real length, so a rule on the last Sunday of February finds it in common years.
TEST_F(CalendarTest, LastSundayOfFebruaryRuleInACommonYear) {
  // Daylight time starts at 02:00 on the last Sunday of February. The first two checks lie one
  // millisecond apart, so the start instant itself already counts as daylight time.
  java_util_TimeZoneImpl* feb = ruleZone({0, 1, -1, 1, 7200000, 9, -1, 1, 7200000, 3600000});
  // 2015: 22 February is the last Sunday (the 29th would be a Sunday too, had the year one).
  EXPECT_EQ(feb->getOffset(1, 2015, 1, 22, 1, 7199999), 0);
  EXPECT_EQ(feb->getOffset(1, 2015, 1, 22, 1, 7200000), 3600000);
  // The Saturday after the change. If the zone counted 29 days, the last Sunday would be the 29th
  // and this day would still be in standard time.
  EXPECT_EQ(feb->getOffset(1, 2015, 1, 28, 7, 0), 3600000);
  // 2004 is a leap year: the 29th is its last Sunday.
  EXPECT_EQ(feb->getOffset(1, 2004, 1, 28, 7, 43200000), 0);
  // In a leap year the 22nd is no longer the last Sunday, so the check before this one, on
  // Saturday the 28th, is still in standard time.
  EXPECT_EQ(feb->getOffset(1, 2004, 1, 29, 1, 7200000), 3600000);
  // A southern rule is in daylight time outside the span from its end to its start.
  java_util_TimeZoneImpl* south = ruleZone({0, 9, 1, 1, 7200000, 3, 1, 1, 10800000, 3600000});
  // The rule starts on the first Sunday of October and ends on the first Sunday of April, so its
  // start month, 9, is greater than its end month, 3. January lies in daylight time and July does
  // not.
  EXPECT_EQ(south->getOffset(1, 2010, 0, 15, 6, 0), 3600000);
  EXPECT_EQ(south->getOffset(1, 2010, 6, 15, 5, 0), 0);
}
