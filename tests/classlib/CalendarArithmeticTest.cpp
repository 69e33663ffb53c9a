// Calendar arithmetic against the JDK's GregorianCalendar and SimpleTimeZone (fixtures/*.inc, made
// by fixtures/gen/CalendarFixtures.java), and the cases where this calendar deliberately reads fields
// its own way.
#include "classlib/util/java_util_Calendar.h"
#include "classlib/util/java_util_CalendarImpl.h"
#include "classlib/util/java_util_TimeZone.h"
#include "classlib/util/java_util_TimeZoneImpl.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/classlib/support/TimeTestSupport.h"
#include "tests/support/RuntimeFixture.h"

#include <array>
#include <cstdint>

namespace {

using Fields = std::array<int32_t, 8>;  // year, month, day, day of week, hour, minute, second, millisecond

// Rows are filled by position from the fixture, so the member order is part of its format. Months
// count from 0 and weekdays from 1 for Sunday: 1 January 1970, a Thursday, is {1970, 0, 1, 5}.
struct FieldsRow {
  int64_t millis;
  int32_t year, month, day, dayOfWeek, hour, minute, second, millisecond;
  // The order must stay that of read(), because the two arrays are compared element by element.
  Fields fields() const { return {year, month, day, dayOfWeek, hour, minute, second, millisecond}; }
};

const FieldsRow JDK_FIELDS[] = {
#include "tests/classlib/fixtures/CalendarFields.inc"
};

// The date to set, always at midnight, then the time expected and the date which that time reads
// back as. The two dates differ for the days skipped in 1582: 10 October goes in and 20 October
// comes back.
struct TimeRow {
  int32_t year, month, day;
  int64_t millis;
  int32_t readYear, readMonth, readDay, readDayOfWeek;
};

const TimeRow JDK_TIMES[] = {
#include "tests/classlib/fixtures/CalendarTimes.inc"
};

// The rule values go to initFull through zone(). The probes are times of day in milliseconds, and
// bit p of an OffsetChange mask belongs to probes[p].
struct ZoneRule {
  int32_t rawOffset;
  const char* id;
  int32_t startMonth, startDay, startDayOfWeek, startTime, endMonth, endDay, endDayOfWeek, endTime, dstSavings;
  int32_t probes[12];
};

const ZoneRule JDK_ZONES[] = {
#include "tests/classlib/fixtures/ZoneRules.inc"
};

// A mask holds from its date until the zone's next row, so only days on which it changes are
// listed. Rows must be grouped by zone and run in date order, because the test reads them with a
// cursor that only moves forward.
struct OffsetChange {
  int32_t zone, year, month, day, mask;
};

const OffsetChange JDK_OFFSET_CHANGES[] = {
#include "tests/classlib/fixtures/ZoneOffsets.inc"
};

struct ZoneFieldsRow {
  int32_t zone;
  FieldsRow row;
};

const ZoneFieldsRow JDK_ZONE_FIELDS[] = {
#include "tests/classlib/fixtures/ZoneFields.inc"
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), for walking the fixture's days.
void civilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  // Moves the origin to 1 March of year 0. With years starting in March the leap day comes last
  // and shifts no other month.
  z += 719468;
  // 146097 days make 400 years. Division truncates toward zero, so a negative count is lowered
  // first to round down: -1 gives era -1 and day 146096 of it.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days so that 365 divides evenly. The last day of an era, 146096, gives
  // (146096 - 100 + 4 - 1) / 365 = 399 and not 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March on have 153 days, and mp is 0 for March and 11 for February. Day 31
  // gives 157 / 153 = 1, April, and the next line makes it day 31 - 31 + 1 = 1.
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 2 : mp - 10);  // 0-based
  // January and February close the March-based year, so they belong to the next civil year. Day
  // 7305 arrives here with era 4, yoe 389 and m 0: 1600 + 389 + 1 = 1990.
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 1 ? 1 : 0));
}

}  // namespace

class CalendarArithmeticTest : public RuntimeTest {
 protected:
  CalendarArithmeticTest() : RuntimeTest(timetest::constants()) {}

  static java_util_Calendar* calendar() { return java_util_Calendar::getInstance(); }

  // The braces evaluate the calls from left to right, so the date is read before the weekday.
  // After a set, a field can come back just as it was stored, so callers compute the time before
  // they read here.
  static Fields read(java_util_Calendar* c) {
    using C = java_util_Calendar;
    return {c->get(C::YEAR), c->get(C::MONTH),  c->get(C::DATE),   c->get(C::DAY_OF_WEEK),
            c->get(C::HOUR_OF_DAY), c->get(C::MINUTE), c->get(C::SECOND), c->get(C::MILLISECOND)};
  }

  // Sets the time of day down to the millisecond as well, since the calendar is reused and would
  // otherwise keep the previous row's. Nothing is checked here: an impossible date shows only when
  // the time is computed.
  static void setDate(java_util_Calendar* c, int32_t year, int32_t month, int32_t day, int32_t hour = 0) {
    c->set(java_util_Calendar::YEAR, year);
    c->set(java_util_Calendar::MONTH, month);
    c->set(java_util_Calendar::DATE, day);
    c->set(java_util_Calendar::HOUR_OF_DAY, hour);
    c->set(java_util_Calendar::MINUTE, 0);
    c->set(java_util_Calendar::SECOND, 0);
    c->set(java_util_Calendar::MILLISECOND, 0);
  }

  // A rule that initFull refuses leaves an exception pending and the zone is still returned, so
  // the caller has to check.
  static java_util_TimeZoneImpl* zone(const ZoneRule& z) {
    java_util_TimeZoneImpl* tz = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    tz->initFull(z.rawOffset, String::fromCString(z.id), z.startMonth, z.startDay, z.startDayOfWeek, z.startTime,
                 z.endMonth, z.endDay, z.endDayOfWeek, z.endTime, z.dstSavings);
    return tz;
  }
};

TEST_F(CalendarArithmeticTest, MillisToFieldsMatchTheJdk) {
  java_util_Calendar* c = calendar();
  for (const FieldsRow& row : JDK_FIELDS) {
    // One calendar serves every row, so a field left over from the row before would show as a
    // mismatch.
    c->setTimeInMillis(row.millis);
    ASSERT_EQ(read(c), row.fields()) << "millis " << row.millis;
  }
}

// Every day of 1580-1584, the days that the change of 1582 skipped read leniently as Julian dates.
TEST_F(CalendarArithmeticTest, FieldsToMillisMatchTheJdkAndReadBack) {
  java_util_Calendar* c = calendar();
  for (const TimeRow& row : JDK_TIMES) {
    setDate(c, row.year, row.month, row.day);
    ASSERT_EQ(c->getTimeInMillis(), row.millis) << row.year << "-" << row.month + 1 << "-" << row.day;
    ASSERT_EQ(c->get(java_util_Calendar::DAY_OF_WEEK), row.readDayOfWeek);
    Fields back = read(c);
    ASSERT_EQ(back, (Fields{row.readYear, row.readMonth, row.readDay, row.readDayOfWeek, 0, 0, 0, 0}))
        << row.year << "-" << row.month + 1 << "-" << row.day;
  }
  // Errors in this runtime stay pending instead of unwinding the test, so they have to be asked
  // for.
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// Each zone probed on every day of 1990-2030 around its rule times, against the JDK's getOffset.
TEST_F(CalendarArithmeticTest, ZoneOffsetsMatchTheJdk) {
  constexpr int64_t FIRST_DAY = 7305;   // 1990-01-01
  constexpr int64_t LAST_DAY = 22279;   // 2030-12-31
  for (int zi = 0; zi < static_cast<int>(std::size(JDK_ZONES)); ++zi) {
    const ZoneRule& rule = JDK_ZONES[zi];
    SCOPED_TRACE(rule.id);
    java_util_TimeZoneImpl* tz = zone(rule);
    ASSERT_EQ(Application::getPendingException(), nullptr);
    // Finds the zone's first row. Every zone in JDK_ZONES needs at least one, since the search
    // ends only on a match.
    const OffsetChange* next = JDK_OFFSET_CHANGES;
    while (next->zone != zi) ++next;
    // Until the zone's first row is reached, all twelve probes expect standard time.
    int32_t mask = 0;
    int mismatches = 0;
    for (int64_t day = FIRST_DAY; day <= LAST_DAY; ++day) {
      int32_t y, m, d;
      civilFromDays(day, y, m, d);
      const OffsetChange* end = std::end(JDK_OFFSET_CHANGES);
      // The end check comes first because the cursor stands past the last row once that is used. A
      // row whose date never comes up would hold the cursor, and the mask would stay as it is for
      // the zone's remaining days.
      if (next != end && next->zone == zi && next->year == y && next->month == m && next->day == d) mask = (next++)->mask;
      int32_t dayOfWeek = static_cast<int32_t>((day + 4) % 7) + 1;  // 1970-01-01 was a Thursday
      for (int p = 0; p < 12; ++p) {
        // A mask of 4 puts only probes[2] in daylight time; the other eleven expect the raw
        // offset.
        int32_t expected = rule.rawOffset + ((mask >> p) & 1 ? rule.dstSavings : 0);
        int32_t offset = tz->getOffset(1, y, m, d, dayOfWeek, rule.probes[p]);
        // A wrong rule could fail on thousands of the 14975 days, so only the first five
        // mismatches of a zone are printed. The count goes on and is checked after the loop.
        if (offset != expected && ++mismatches <= 5)
          ADD_FAILURE() << y << "-" << m + 1 << "-" << d << " at " << rule.probes[p] << " ms: " << offset << " != " << expected;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
}

TEST_F(CalendarArithmeticTest, MillisToFieldsInDaylightZonesMatchTheJdk) {
  java_util_Calendar* c = calendar();
  for (const ZoneFieldsRow& z : JDK_ZONE_FIELDS) {
    // The zone goes in before the time, so that the fields are worked out in the new zone.
    c->setTimeZone(zone(JDK_ZONES[z.zone]));
    c->setTimeInMillis(z.row.millis);
    ASSERT_EQ(read(c), z.row.fields()) << JDK_ZONES[z.zone].id << " millis " << z.row.millis;
  }
}

TEST_F(CalendarArithmeticTest, CutoverAndEpochReadings) {
  struct Case {
    int64_t millis;
    Fields fields;
  };
  // One millisecond before 1970 must round down to the day before. At the cutover the date jumps
  // from 4 to 15 October while the weekday only moves from Thursday to Friday. The last two are
  // day 366 of a leap year, where dividing by 365 gives one year too many.
  const Case cases[] = {
      {0, {1970, 0, 1, 5, 0, 0, 0, 0}},
      {-1, {1969, 11, 31, 4, 23, 59, 59, 999}},
      {java_util_Calendar::GREGORIAN_CUTOVER_MS, {1582, 9, 15, 6, 0, 0, 0, 0}},
      {java_util_Calendar::GREGORIAN_CUTOVER_MS - 1, {1582, 9, 4, 5, 23, 59, 59, 999}},
      {978220800000LL, {2000, 11, 31, 1, 0, 0, 0, 0}},   // q1 = 4 in its 4-year cycle
      {1104451200000LL, {2004, 11, 31, 6, 0, 0, 0, 0}},
  };
  java_util_Calendar* c = calendar();
  for (const Case& k : cases) {
    c->setTimeInMillis(k.millis);
    EXPECT_EQ(read(c), k.fields) << k.millis;
  }
  // A skipped day is read as the Julian date, and that time reads back as its Gregorian date.
  setDate(c, 1582, 9, 10);
  // 15 October Gregorian is 5 October Julian, so 10 October Julian lies five days after the
  // cutover: 20 October, a Wednesday.
  EXPECT_EQ(c->getTimeInMillis(), java_util_Calendar::GREGORIAN_CUTOVER_MS + 5 * java_util_Calendar::DAY_MS);
  EXPECT_EQ(c->get(java_util_Calendar::DAY_OF_WEEK), 4);
  EXPECT_EQ(c->get(java_util_Calendar::DATE), 20);
  // Julian day 2440588 is 1 January 1970, and 2455288 - 2440588 = 14700 days, which is 1 April
  // 2010.
  EXPECT_EQ(java_util_Calendar::julianDayToMillis(2455288), 14700 * java_util_Calendar::DAY_MS);
}

// Month 13 counts into February of the next year; the zone then refuses the month itself.
TEST_F(CalendarArithmeticTest, MonthBeyondDecemberCountsIntoTheNextYearButTheZoneRefusesIt) {
  java_util_Calendar* c = calendar();
  setDate(c, 2009, 13, 1);
  // Months count from 0, so 13 - 12 = 1 is February and the year goes up by one.
  EXPECT_EQ(c->computeJulianDay(true, 2009), 2440588 + 14641);  // 2010-02-01
  // Called only for the exception: the zone is asked for its offset with the month as it was set,
  // 13.
  c->getTimeInMillis();
  utiltest::Raised raised = utiltest::takePending();
  EXPECT_EQ(raised.classId, ID_java_lang_IllegalArgumentException);
  EXPECT_EQ(raised.message, "bad month 13");
}

// A zone offset that would carry a time past either end of the 64-bit range holds the local time at
// that end, so the fields are those of the end itself.
TEST_F(CalendarArithmeticTest, LocalTimeIsHeldAtTheEndsOfTheRange) {
  java_util_Calendar* c = calendar();
  for (int64_t end : {INT64_MAX, INT64_MIN}) {
    c->setTimeInMillis(end);
    Fields inUtc = read(c);
    java_util_TimeZoneImpl* shifted = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    // The shift points outward at each end, one hour east at the maximum and one hour west at the
    // minimum, so adding it without a limit would overflow.
    shifted->initWithOffset(end > 0 ? 3600000 : -3600000, nullptr);
    c->setTimeZone(shifted);
    c->setTimeInMillis(end);
    EXPECT_EQ(read(c), inUtc) << end;
    // The next pass takes its reference fields from this same calendar, so it has to be back in
    // the default zone by then.
    c->setTimeZone(java_util_TimeZone::getDefault());
  }
}

// A negative hour of day counts back into the day before; recomputing the fields leaves no trace of it.
TEST_F(CalendarArithmeticTest, NegativeHoursCountIntoTheDayBefore) {
  java_util_Calendar* c = calendar();
  struct Case {
    int32_t field, value;
    int32_t hour;  // of 31 March 2010
  };
  // Only the remainder of the hours counts: -25 % 24 = -1, so it lands on 23:00 of 31 March like
  // -1 and not a day earlier.
  const Case cases[] = {
      {java_util_Calendar::HOUR_OF_DAY, -1, 23},
      {java_util_Calendar::HOUR_OF_DAY, -25, 23},  // the remainder keeps its sign: -1
      {java_util_Calendar::HOUR, -3, 21},
  };
  for (const Case& k : cases) {
    setDate(c, 2010, 3, 1);
    c->set(k.field, k.value);
    EXPECT_EQ(c->getTimeInMillis(), 1270080000000LL - (24 - k.hour) * 3600000LL) << k.value;
    EXPECT_EQ(c->get(java_util_Calendar::DAY_OF_WEEK), 4);
    EXPECT_EQ(read(c), (Fields{2010, 2, 31, 4, k.hour, 0, 0, 0})) << k.value;
    // The hour starts at bit 22 of timeOfDay, so this shift leaves what lies above its five low
    // bits. For 21 and 23 that is 0, while a negative hour left in place would still show there.
    EXPECT_EQ(c->timeOfDay >> 27, k.hour >> 5) << "no stale hour bits";
  }
}

// The variant that keeps its fields in arrays: BC years as 1 - year, twelve-hour fields written too.
TEST_F(CalendarArithmeticTest, CalendarImplKeepsItsFieldsInArrays) {
  java_util_CalendarImpl* c = newDefault<java_util_CalendarImpl>(ID_java_util_CalendarImpl);
  c->init();
  ASSERT_EQ(Application::getPendingException(), nullptr);
  using C = java_util_Calendar;
  c->setTimeInMillis(1270112707123LL);  // 2010-04-01 09:05:07.123
  const int32_t expected[][2] = {{C::YEAR, 2010}, {C::MONTH, 3}, {C::DATE, 1}, {C::DAY_OF_WEEK, 5},
                                 {C::HOUR_OF_DAY, 9}, {C::HOUR, 9}, {C::AM_PM, 0}, {C::MINUTE, 5},
                                 {C::SECOND, 7}, {C::MILLISECOND, 123}};
  for (const auto& e : expected) EXPECT_EQ(c->field(e[0]), e[1]) << e[0];
  java_util_Calendar* packed = calendar();
  // Year 0 in the packed calendar is 1 BC. It is used here only to obtain the time, from which the
  // other variant must give 1 - 0 = 1.
  setDate(packed, 0, 0, 1);
  c->setTimeInMillis(packed->getTimeInMillis());
  EXPECT_EQ(c->field(C::YEAR), 1) << "1 BC";
  EXPECT_EQ(c->field(C::DATE), 1);

  c->setTimeInMillis(0);
  // The value, its isSet mark and the stale time are all written by hand, so that getTimeInMillis
  // has to compute from the arrays. Hour 25 counts as 25 % 24 = 1 on the same day, hence 3600000.
  c->setField(C::HOUR_OF_DAY, 25);
  BoolArray::set(c->isSet, C::HOUR_OF_DAY, true);
  c->timeValid = false;
  EXPECT_EQ(c->getTimeInMillis(), 3600000);
  EXPECT_EQ(c->field(C::AM_PM), 0);
  // Here 15 counts as fifteen hours and is then written back as 3 PM, whereas set in the packed
  // calendar cuts an HOUR above 12 to 12.
  c->setField(C::HOUR, 15);
  BoolArray::set(c->isSet, C::HOUR, true);
  c->timeValid = false;
  EXPECT_EQ(c->getTimeInMillis(), 15 * 3600000);
  EXPECT_EQ(c->field(C::HOUR), 3);
  EXPECT_EQ(c->field(C::AM_PM), 1);
}
