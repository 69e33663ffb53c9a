// The number natives: parsing (atoi/atof of the byte copy, base 10 only), formatting, and Math.
#include "classlib/lang/java_lang_Double.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Long.h"
#include "classlib/lang/java_lang_Math.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

String* text(const char16_t* s) { return String::fromUtf16(s); }

// Tells which way a row is checked: formatting the value into the text, or parsing the text into
// the value.
enum LongOp { TO_STRING, PARSE };
struct LongText {
  LongOp op;
  int64_t value;
  const char* text;
};
const LongText JDK_LONG_TEXTS[] = {
#include "tests/classlib/fixtures/LongTexts.inc"
};

// Equal including the sign of a zero; any NaN matches any NaN.
bool same(double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b); }

// Switches LC_NUMERIC to German (decimal comma) for the scope.
class GermanNumbers {
 public:
  GermanNumbers() {
    const char* saved = setlocale(LC_NUMERIC, nullptr);
    // The name is copied at once, because the string setlocale returns may be overwritten by the
    // next call to it, and the constructor goes on to make more.
    m_restore = saved ? saved : "C";
    // Systems spell the locale differently, so the names are tried in turn until one is accepted.
    // If none is, the locale stays as it was and active() is false.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (setlocale(LC_NUMERIC, name)) {
        m_active = true;
        break;
      }
  }
  ~GermanNumbers() { setlocale(LC_NUMERIC, m_restore.c_str()); }
  bool active() const { return m_active; }

 private:
  std::string m_restore;
  bool m_active = false;
};

}  // namespace

class NumberTest : public RuntimeTest {
 protected:
  // Kept apart from the tests so that the same expectations run under both the default and the
  // German locale.
  void expectParsing() {
    // Reading stops at the first character that cannot continue the number: "1,9" gives 1, "0x1F"
    // gives 0 and "- 5" gives 0, as a sign must touch its digits. Values out of range stop at the
    // nearest limit and do not wrap. In the byte copy 0x0131 and 0x0132 become 0x31 and 0x32, the
    // digits "12".
    struct IntCase {
      const char16_t* text;
      int32_t value;
    } ints[] = {
        {u"42", 42}, {u"42abc", 42}, {u"abc", 0}, {u"", 0}, {u"  \t\n-17", -17}, {u"+8", 8}, {u"- 5", 0},
        {u"007", 7}, {u"1.9", 1}, {u"1,9", 1}, {u"0x1F", 0}, {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX}, {u"99999999999999999999", INT32_MAX}, {u"-2147483648", INT32_MIN},
        {u"-2147483649", INT32_MIN}, {u"\u0131\u0132", 12},  // the byte copy keeps each low 8 bits
        {u"12\u0000" u"34", 12},                               // and ends at a zero character
    };
    for (const IntCase& c : ints) EXPECT_EQ(java_lang_Integer::parseInt(text(c.text)), c.value) << text(c.text)->toStdUtf8();
    // Texts the JDK refuses are read as atoi reads them, into 64 bits.
    struct LongCase {
      // The text 4294967296xyz is 2 to the power 32, whose low 32 bits are zero, so a parse that
      // passed through a 32-bit int could not give this answer.
      const char16_t* text;
      int64_t value;
    } longs[] = {
        {u"42abc", 42}, {u"abc", 0}, {u"", 0}, {u"  \t\n-17", -17}, {u"- 5", 0}, {u"1.9", 1}, {u"0x1F", 0},
        {u"4294967296xyz", int64_t{1} << 32}, {u"9223372036854775808", INT64_MAX},
        {u"99999999999999999999", INT64_MAX}, {u"-9223372036854775809", INT64_MIN},
        {u"-99999999999999999999999", INT64_MIN}, {u"\u0131\u0132", 12}, {u"12\u0000" u"34", 12},
    };
    for (const LongCase& c : longs) EXPECT_EQ(java_lang_Long::parseLong(text(c.text)), c.value) << text(c.text)->toStdUtf8();
    // "1,5" must read as 1.0 under the German locale too, where a parser that followed the locale
    // would take the comma as the decimal point and give 1.5. "1e400" is too large for a double
    // and becomes infinity.
    struct DoubleCase {
      const char16_t* text;
      double value;
    } doubles[] = {
        {u"1.5", 1.5}, {u"1.500000", 1.5}, {u"-2.250000", -2.25}, {u"1,5", 1.0}, {u".5", 0.5}, {u" 3e2x", 300.0},
        {u"abc", 0.0}, {u"", 0.0}, {u"1e400", INF}, {u"-Infinity", -INF}, {u"123456789.125000", 123456789.125},
    };
    for (const DoubleCase& c : doubles) {
      EXPECT_EQ(java_lang_Double::parseDouble(text(c.text)), c.value) << text(c.text)->toStdUtf8();
      EXPECT_EQ(java_lang_Double::valueOf(text(c.text))->doubleValue(), c.value);
    }
    // NaN does not equal itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(java_lang_Double::parseDouble(text(u"nan"))));
  }

  void expectFormatting() {
    // Hex and binary show the 32 bits as unsigned, so -1 gives eight f digits or 32 ones. Binary
    // text starts at the highest set bit, which leaves zero with no digits at all.
    struct Case {
      String* formatted;
      const char* text;
    } cases[] = {
        {java_lang_Integer::toString(0), "0"},
        {java_lang_Integer::toString(-1234567), "-1234567"},
        {java_lang_Integer::toString(INT32_MIN), "-2147483648"},
        {java_lang_Integer::toHexString(255), "ff"},
        {java_lang_Integer::toHexString(-1), "ffffffff"},
        {java_lang_Integer::toHexString(INT32_MIN), "80000000"},
        {java_lang_Integer::toBinaryString(0), ""},
        {java_lang_Integer::toBinaryString(5), "101"},
        {java_lang_Integer::toBinaryString(INT32_MIN), "10000000000000000000000000000000"},
        {java_lang_Integer::toBinaryString(-1), "11111111111111111111111111111111"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.formatted->toStdUtf8(), c.text);
    // There are always six decimals, so 1e-7 comes out as 0.000000 and would not survive being
    // parsed again.
    struct DoubleCase {
      double value;
      const char* text;
    } doubles[] = {{1.5, "1.500000"}, {-2.25, "-2.250000"}, {1e-7, "0.000000"}, {1234567.0, "1234567.000000"}};
    for (const DoubleCase& c : doubles) {
      java_lang_Double* d = newDefault<java_lang_Double>(ID_java_lang_Double);
      d->init(c.value);
      EXPECT_EQ(d->toString()->toStdUtf8(), c.text);
    }
  }
};

TEST_F(NumberTest, ParsingReadsLeadingDecimalTextAndNeverRaises) {
  expectParsing();
  EXPECT_EQ(Application::getPendingException(), nullptr);
  // No radix is passed in these calls, so the message about an unsupported base must not appear.
  EXPECT_FALSE(m_log.contains("base == 10"));
}

TEST_F(NumberTest, ParsingAndFormattingIgnoreAGermanLocale) {
  // The locale is switched for as long as this object lives, so it has to exist before the first
  // parse. Its destructor restores the old locale even when the test is skipped.
  GermanNumbers german;
  if (!german.active()) GTEST_SKIP() << "no German locale installed";
  expectParsing();
  expectFormatting();
}

TEST_F(NumberTest, FormattingUsesPrintfConversions) { expectFormatting(); }

TEST_F(NumberTest, LongTextsMatchTheJdk) {
  for (const LongText& c : JDK_LONG_TEXTS) {
    if (c.op == TO_STRING) {
      EXPECT_EQ(java_lang_Long::toString(c.value)->toStdUtf8(), c.text);
      // The boxed object has its own toString, which must agree with the static one.
      java_lang_Long* boxed = newDefault<java_lang_Long>(ID_java_lang_Long);
      boxed->init(c.value);
      EXPECT_EQ(boxed->toString()->toStdUtf8(), c.text);
    } else {
      EXPECT_EQ(java_lang_Long::parseLong(String::fromCString(c.text)), c.value) << c.text;
      // Naming radix 10 must behave just like leaving it out and, as checked after the loop, log
      // nothing.
      EXPECT_EQ(java_lang_Long::parseLong(String::fromCString(c.text), 10), c.value) << c.text;
    }
  }
  EXPECT_FALSE(m_log.contains("base == 10"));
}

TEST_F(NumberTest, ARadixOtherThanTenIsReportedAndIgnored) {
  struct Case {
    int32_t radix;
    bool reported;
  } cases[] = {{10, false}, {16, true}, {2, true}, {0, true}};
  for (const Case& c : cases) {
    // The log accumulates, so it is emptied before each parse. Otherwise a report from the radix
    // 16 row, or from parseInt, would count for a later check.
    m_log.clear();
    // "10" would be 16 in hex and 2 in binary, so a result of 10 shows that the radix had no
    // effect.
    EXPECT_EQ(java_lang_Integer::parseInt(text(u"10"), c.radix), 10) << c.radix;
    EXPECT_EQ(m_log.contains("base == 10"), c.reported) << c.radix;
    m_log.clear();
    EXPECT_EQ(java_lang_Long::parseLong(text(u"10"), c.radix), 10) << c.radix;
    EXPECT_EQ(m_log.contains("base == 10"), c.reported) << c.radix;
  }
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(NumberTest, NullTextsParseAsZero) {
  EXPECT_EQ(java_lang_Integer::valueOf(nullptr)->intValue(), 0);
  // This has to be checked before the parse calls below, which do log a null pointer. Integer's
  // valueOf returns a zero object without that report.
  EXPECT_FALSE(m_log.contains("NullPointer"));
  EXPECT_EQ(java_lang_Double::valueOf(nullptr)->doubleValue(), 0.0);
  EXPECT_TRUE(m_log.contains("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double."));
  EXPECT_EQ(java_lang_Integer::parseInt(nullptr), 0);
  EXPECT_EQ(java_lang_Double::parseDouble(nullptr), 0.0);
  EXPECT_TRUE(m_log.contains("NullPointer"));
  // Emptied so that the report found next can only come from parseLong.
  m_log.clear();
  EXPECT_EQ(java_lang_Long::parseLong(nullptr), 0);
  EXPECT_TRUE(m_log.contains("NullPointer"));
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(NumberTest, NaNAndInfinityTests) {
  struct Case {
    double value;
    bool nan, infinite;
  } cases[] = {{NaN, true, false}, {INF, false, true}, {-INF, false, true},
               {1.0, false, false}, {std::numeric_limits<double>::max(), false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Double::isNaN(c.value), c.nan) << c.value;
    EXPECT_EQ(java_lang_Double::isInfinite(c.value), c.infinite) << c.value;
  }
}

TEST_F(NumberTest, IntegerMathWrapsAtTheMostNegativeValue) {
  // The most negative value has no positive counterpart, as 2147483648 does not fit in an int32_t,
  // so abs gives it back unchanged and the result is negative.
  EXPECT_EQ(java_lang_Math::abs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(java_lang_Math::abs(int32_t{-5}), 5);
  EXPECT_EQ(java_lang_Math::abs(INT64_MIN), INT64_MIN);
  EXPECT_EQ(java_lang_Math::abs(int64_t{-5}), 5);
  EXPECT_EQ(java_lang_Math::max(-3, 2), 2);
  EXPECT_EQ(java_lang_Math::min(-3, 2), -3);
  // The operand 2 to the power 40 has zero in its low 32 bits, so narrowing to int anywhere would
  // change the result.
  EXPECT_EQ(java_lang_Math::maxLong(INT64_MIN, int64_t{1} << 40), int64_t{1} << 40);
  EXPECT_EQ(java_lang_Math::minLong(INT64_MIN, int64_t{1} << 40), INT64_MIN);
}

TEST_F(NumberTest, FloatMaxAndMinYieldTheSecondOperandUnlessTheFirstWins) {
  // a > b ? a : b and a < b ? a : b: a NaN first operand loses, a NaN second one wins, and of two
  // zeros the second is taken.
  struct Case {
    double a, b, max, min;
  } cases[] = {
      {1.0, 2.0, 2.0, 1.0}, {NaN, 1.0, 1.0, 1.0}, {1.0, NaN, NaN, NaN}, {0.0, -0.0, -0.0, -0.0}, {-0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // Each row runs through both the double and the float overloads. For 0.0 and -0.0 neither
    // comparison holds, so max and min both give the second operand, -0.0.
    double dmax = java_lang_Math::max(c.a, c.b), dmin = java_lang_Math::min(c.a, c.b);
    float fmax = java_lang_Math::max(static_cast<float>(c.a), static_cast<float>(c.b));
    float fmin = java_lang_Math::min(static_cast<float>(c.a), static_cast<float>(c.b));
    // A plain == would take 0.0 for -0.0 and would refuse NaN against NaN, so the results are
    // compared with same.
    for (double got : {dmax, static_cast<double>(fmax)}) EXPECT_TRUE(same(got, c.max)) << "max " << c.a << " " << c.b;
    for (double got : {dmin, static_cast<double>(fmin)}) EXPECT_TRUE(same(got, c.min)) << "min " << c.a << " " << c.b;
  }
  EXPECT_TRUE(std::signbit(java_lang_Math::abs(-0.0)));  // v >= 0 holds for -0.0
  EXPECT_TRUE(std::signbit(java_lang_Math::abs(-0.0f)));
  EXPECT_EQ(java_lang_Math::abs(-2.5f), 2.5f);
  EXPECT_TRUE(std::isnan(java_lang_Math::abs(NaN)));
}

TEST_F(NumberTest, FloatFunctionsComputeInDoubleAndNarrow) {
  // The inputs 2.0 and 0.5 are exact in float, so the one rounding is the final narrowing and
  // exact equality can be asked for.
  EXPECT_EQ(java_lang_Math::sqrt(2.0f), static_cast<float>(std::sqrt(2.0)));
  EXPECT_TRUE(std::isnan(java_lang_Math::sqrt(-1.0)));
  EXPECT_EQ(java_lang_Math::sin(0.5f), static_cast<float>(std::sin(0.5)));
  EXPECT_EQ(java_lang_Math::cos(0.5), std::cos(0.5));
  EXPECT_EQ(java_lang_Math::atan2(1.0f, -1.0f), static_cast<float>(std::atan2(1.0, -1.0)));
  // Arguments outside the function's domain, here beyond 1, give NaN and raise nothing that this
  // test has to clear.
  EXPECT_TRUE(std::isnan(java_lang_Math::asin(2.0f)));
  // Pi is already rounded as a float, so the conversions are compared with a tolerance of a few
  // float steps.
  EXPECT_FLOAT_EQ(java_lang_Math::toRadians(180.0f), 3.14159265f);
  EXPECT_FLOAT_EQ(java_lang_Math::toDegrees(3.14159265f), 180.0f);
}
