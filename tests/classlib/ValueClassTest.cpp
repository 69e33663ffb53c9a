// The value classes Boolean, Byte, Integer, Long, Float and Double as compiled objects, and Byte's
// parsing with the exception it leaves for its caller.
#include "classlib/lang/java_lang_Boolean.h"
#include "classlib/lang/java_lang_Byte.h"
#include "classlib/lang/java_lang_Double.h"
#include "classlib/lang/java_lang_Float.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Long.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <cmath>
#include <limits>

namespace {

// The table is indexed by constant id, and an id not set here reads as an empty string. operator[]
// does not check its index, so the table must stay larger than the highest id the runtime looks
// up. The texts are unlike Java's "true" and "false", so a test that sees "yes" knows that the
// text came from this table and not from a literal in the class.
std::vector<std::string> constants() {
  std::vector<std::string> c(300);
  c[BOOLEAN_TEXT_TRUE] = "yes";
  c[BOOLEAN_TEXT_FALSE] = "no";
  c[FLOAT_TEXT] = "a float";
  c[THROWABLE_DEFAULT_MESSAGE] = "no message";
  return c;
}

// A new value object of the class, constructed with v.
template <typename T, typename V>
T* made(int classId, V v) {
  // newDefault only makes the object; the value arrives with init, just as a Java constructor runs
  // after allocation.
  T* o = newDefault<T>(classId);
  o->init(v);
  return o;
}

// The parameter is an int, not a bool, because C++ would turn 5 into 1 before init saw it.
java_lang_Boolean* newBoolean(int32_t v) { return made<java_lang_Boolean>(ID_java_lang_Boolean, v); }
java_lang_Byte* newByte(int8_t v) { return made<java_lang_Byte>(ID_java_lang_Byte, v); }
java_lang_Integer* newInteger(int32_t v) { return made<java_lang_Integer>(ID_java_lang_Integer, v); }
java_lang_Long* newLong(int64_t v) { return made<java_lang_Long>(ID_java_lang_Long, v); }
java_lang_Float* newFloat(float v) { return made<java_lang_Float>(ID_java_lang_Float, v); }
java_lang_Double* newDouble(double v) { return made<java_lang_Double>(ID_java_lang_Double, v); }

}  // namespace

class ValueClassTest : public RuntimeTest {
 protected:
  ValueClassTest() : RuntimeTest(constants()) {}
};

TEST_F(ValueClassTest, StartUpMakesTheTwoBooleans) {
  java_lang_Boolean* t = g_GetStaticClass()->java_lang_Boolean_TRUE;
  java_lang_Boolean* f = g_GetStaticClass()->java_lang_Boolean_FALSE;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(t, f);
  // Nothing in this test creates these two, so they must already exist once the fixture has
  // started the runtime.
  EXPECT_EQ(t->m_classId, ID_java_lang_Boolean);
  EXPECT_TRUE(t->booleanValue());
  EXPECT_FALSE(f->booleanValue());
  collect();
  EXPECT_TRUE(om()->isRegistered(t));
  EXPECT_TRUE(om()->isRegistered(f));
  EXPECT_TRUE(t->equals(newBoolean(5)));  // any non-zero argument is true
  // Equality goes by value and class, not by identity: the new Boolean above equals TRUE, while an
  // Integer of 1 below does not.
  EXPECT_FALSE(t->equals(f));
  EXPECT_TRUE(f->equals(newBoolean(0)));
  EXPECT_FALSE(t->equals(nullptr));
  EXPECT_FALSE(t->equals(newInteger(1)));
}

TEST_F(ValueClassTest, BooleanHashAndTextAreTheLibrarysOwn) {
  java_lang_Boolean* t = newBoolean(1);
  java_lang_Boolean* f = newBoolean(0);
  EXPECT_EQ(t->hashCode(), 1);  // CLDC: 1231
  EXPECT_EQ(f->hashCode(), 0);  // CLDC: 1237
  // Both sides are String pointers, so this passes only if toString hands out the constant's own
  // object and not a copy with the same text.
  EXPECT_EQ(t->toString(), StaticClass::getConstantString(BOOLEAN_TEXT_TRUE));
  EXPECT_EQ(f->toString(), StaticClass::getConstantString(BOOLEAN_TEXT_FALSE));
  EXPECT_EQ(t->toString()->toStdUtf8(), "yes");
}

TEST_F(ValueClassTest, IntegerConversionsAndEquality) {
  // Narrowing keeps the low bits and reads them as signed. 300 is 0x12C, whose low byte 0x2C is
  // 44; 128 is 0x80, which as a byte is -128; INT32_MIN has only its top bit set, so its byte and
  // short are 0.
  struct Case {
    int32_t value;
    int8_t byteValue;
    int16_t shortValue;
    int64_t longValue;
  } cases[] = {{300, 44, 300, 300}, {-1, -1, -1, -1}, {-5, -5, -5, -5}, {128, -128, 128, 128},
               {0x12345678, 0x78, 0x5678, 0x12345678}, {INT32_MIN, 0, 0, INT32_MIN}};
  for (const Case& c : cases) {
    java_lang_Integer* i = newInteger(c.value);
    EXPECT_EQ(i->byteValue(), c.byteValue) << c.value;
    EXPECT_EQ(i->shortValue(), c.shortValue) << c.value;
    EXPECT_EQ(i->intValue(), c.value);
    EXPECT_EQ(i->longValue(), c.longValue) << c.value;
    EXPECT_EQ(i->hashCode(), c.value);
    EXPECT_EQ(i->toString()->toStdUtf8(), std::to_string(c.value));
  }
  java_lang_Integer* seven = newInteger(7);
  EXPECT_TRUE(seven->equals(newInteger(7)));
  EXPECT_FALSE(seven->equals(newInteger(8)));
  EXPECT_FALSE(seven->equals(nullptr));
  // The class is compared before the number can matter, so a Boolean made from 7 differs from the
  // Integer 7.
  EXPECT_FALSE(seven->equals(newBoolean(7)));
  // Parsing stops at the first character that is not a digit, where Java's own valueOf would raise
  // NumberFormatException.
  EXPECT_EQ(java_lang_Integer::valueOf(String::fromCString("42abc"))->intValue(), 42);
}

TEST_F(ValueClassTest, LongComparesAllSixtyFourBitsAndHashesTheLowHalf) {
  // The hash is the low 32 bits alone, not Java's exclusive-or of both halves. For (5 << 32) | 7
  // that gives 7, where Java gives 5 ^ 7 = 2; INT64_MAX ends in 0xFFFFFFFF, which is -1.
  struct Case {
    int64_t value;
    int32_t hash;
  } cases[] = {{0, 0}, {-1, -1}, {int64_t{1} << 32, 0}, {(int64_t{5} << 32) | 7, 7}, {INT64_MIN, 0},
               {INT64_MAX, -1}, {0x80000000LL, INT32_MIN}};
  for (const Case& c : cases) {
    java_lang_Long* l = newLong(c.value);
    EXPECT_EQ(l->longValue(), c.value);
    EXPECT_EQ(l->hashCode(), c.hash) << c.value;
    EXPECT_EQ(l->toString()->toStdUtf8(), std::to_string(c.value));
    EXPECT_TRUE(l->equals(newLong(c.value))) << c.value;
  }
  // Equal low halves are not enough; neither is an Integer of the same value.
  EXPECT_FALSE(newLong(int64_t{1} << 32)->equals(newLong(0)));
  EXPECT_FALSE(newLong(7)->equals(newInteger(7)));
  EXPECT_FALSE(newLong(7)->equals(nullptr));
  EXPECT_FALSE(newInteger(7)->equals(newLong(7)));
}

TEST_F(ValueClassTest, DoubleConversionsTruncateTowardZero) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // Byte and short are cut from the int result, not from the double. 70000 is 0x11170, so the
  // short is 0x1170 = 4464 and the byte 0x70. 3.0e10 first stops at 0x7FFFFFFF, whose low bits are
  // all ones, hence -1 for both; cutting the long value instead would give a byte of 0.
  struct Case {
    double value;
    int8_t byteValue;
    int16_t shortValue;
    int32_t intValue;
    int64_t longValue;
  } cases[] = {
      {3.99, 3, 3, 3, 3},
      {-3.99, -3, -3, -3, -3},
      {300.7, 44, 300, 300, 300},
      {70000.5, static_cast<int8_t>(0x70), 4464, 70000, 70000},
      {3.0e10, -1, -1, INT32_MAX, 30000000000LL},  // the int conversion stops at its range's end
      {NaN, 0, 0, 0, 0},                           // Java's rule for what C++ leaves undefined
  };
  for (const Case& c : cases) {
    java_lang_Double* d = newDouble(c.value);
    EXPECT_EQ(d->byteValue(), c.byteValue) << c.value;
    EXPECT_EQ(d->shortValue(), c.shortValue) << c.value;
    EXPECT_EQ(d->intValue(), c.intValue) << c.value;
    EXPECT_EQ(d->longValue(), c.longValue) << c.value;
  }
  java_lang_Double* d = newDouble(2.5);
  EXPECT_EQ(d->floatValue(), 2.5f);
  EXPECT_EQ(d->doubleValue(), 2.5);
  // The text has six decimals, unlike Java's "2.5".
  EXPECT_EQ(d->toString()->toStdUtf8(), "2.500000");
  EXPECT_TRUE(newDouble(NaN)->isNaNValue());
  EXPECT_TRUE(newDouble(-std::numeric_limits<double>::infinity())->isInfiniteValue());
  EXPECT_FALSE(d->isInfiniteValue());
  // equals and hashCode stay Object's: two Doubles of one value are not equal.
  EXPECT_FALSE(d->equals(newDouble(2.5)));
  EXPECT_TRUE(d->equals(d));
}

TEST_F(ValueClassTest, ByteParsingTakesMinus128To127AndRaisesBeyond) {
  const struct {
    const char* text;
    int32_t radix;
    int8_t value;
    bool raises;
  } cases[] = {
      {"127", 10, 127, false},   {"-128", 10, -128, false}, {"128", 10, 0, true},  {"-129", 10, 0, true},
      {"0", 10, 0, false},       {"-1", 10, -1, false},     {"12abc", 10, 12, false},  // leading digits
      {"abc", 10, 0, false},     {"70000", 10, 0, true},    {"99999999999", 10, 0, true},
      {"7f", 16, 7, false},      {"300", 16, 0, true},  // another radix: read in base 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " radix " + std::to_string(c.radix));
    String* text = String::fromCString(c.text);
    // The radix column also picks the method under test. "7f" in base 16 would be 127, but reading
    // in base 10 stops at the f and gives 7.
    EXPECT_EQ(c.radix == 10 ? java_lang_Byte::parseByte(text) : java_lang_Byte::parseByteRadix(text, c.radix),
              c.value);
    // A refused text also returns 0, the same as "0" or "abc", so only the pending exception tells
    // a caller that parsing failed.
    Object* e = Application::getPendingException();
    if (!c.raises) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_classId, ID_java_lang_NumberFormatException);
    EXPECT_EQ(static_cast<java_lang_Throwable*>(e)->getMessage()->toStdUtf8(), "no message");
    // A pending exception outlives the call that raised it; left here, it would fail the next row
    // that expects none.
    Application::clearPendingException();
  }
  // A null text is reported by the null check and reads as 0; nothing is raised.
  EXPECT_EQ(java_lang_Byte::parseByte(nullptr), 0);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// The exception of parseByte is left for the caller's own handler table.
TEST_F(ValueClassTest, ByteParsingLeavesItsExceptionPendingForTheCaller) {
  static const int32_t HANDLERS[] = {ID_java_lang_IllegalArgumentException, 0, 1, 0};
  auto caller = [](const char* text) {
    CallTraceGuard trace("ValueClassTest::caller");
    int32_t v = java_lang_Byte::parseByte(String::fromCString(text));
    // This check has to come before v is used, because after a failed parse v holds just the 0
    // that goes with the exception.
    if (Application::checkPending(0)) {
      // -1000 means no handler matched and -999 that one did. Both lie outside a byte's range, so
      // neither can be mistaken for a parsed value.
      if (Application::findHandler(HANDLERS) < 0) return -1000;
      v = -999;  // handler 0: a NumberFormatException is an IllegalArgumentException
    }
    return v;
  };
  EXPECT_EQ(caller("-128"), -128);
  EXPECT_EQ(caller("128"), -999);
  EXPECT_EQ(Application::getPendingException(), nullptr) << "the handler took it";
}

TEST_F(ValueClassTest, ByteTextHashAndEquality) {
  const struct {
    int8_t value;
    const char* text;
  } cases[] = {{-128, "-128"}, {-1, "-1"}, {0, "0"}, {127, "127"}};
  for (const auto& c : cases) {
    java_lang_Byte* b = newByte(c.value);
    EXPECT_EQ(b->byteValue(), c.value);
    EXPECT_EQ(b->toString()->toStdUtf8(), c.text);
    EXPECT_EQ(b->hashCode(), c.value) << "sign-extended";
    EXPECT_TRUE(b->equals(newByte(c.value))) << c.text;
  }
  EXPECT_FALSE(newByte(5)->equals(newByte(6)));
  EXPECT_FALSE(newByte(5)->equals(nullptr));
  // The same number in another class is unequal whichever side is asked.
  EXPECT_FALSE(newByte(5)->equals(newInteger(5)));
  EXPECT_FALSE(newInteger(5)->equals(newByte(5)));
}

TEST_F(ValueClassTest, FloatConvertsIntoTheIntRangeAndComparesAsAFloat) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  // One expected column serves both conversions because longValue starts from the clamped int:
  // 3.0e10f gives INT32_MAX even as a long, whereas Double keeps 30000000000.
  const struct {
    float value;
    int32_t converted;
  } cases[] = {{3.99f, 3}, {-3.99f, -3}, {0.5f, 0}, {3.0e10f, INT32_MAX}, {-3.0e10f, INT32_MIN}, {NaN, 0}};
  for (const auto& c : cases) {
    java_lang_Float* f = newFloat(c.value);
    EXPECT_EQ(f->intValue(), c.converted) << c.value;
    EXPECT_EQ(f->longValue(), c.converted) << c.value << ": the long conversion goes through int";
  }
  // The static toString ignores its argument: 1.5 and NaN both yield the one constant text.
  EXPECT_EQ(java_lang_Float::toString(1.5f), StaticClass::getConstantString(FLOAT_TEXT));
  EXPECT_EQ(java_lang_Float::toString(NaN)->toStdUtf8(), "a float");
  EXPECT_TRUE(newFloat(1.5f)->equals(newFloat(1.5f)));
  // The values are compared with the float ==, so the two zeros are equal and NaN differs from
  // itself. Java's Float.equals compares bit patterns and answers the opposite in both cases.
  EXPECT_TRUE(newFloat(0.0f)->equals(newFloat(-0.0f)));
  EXPECT_FALSE(newFloat(NaN)->equals(newFloat(NaN)));
  EXPECT_FALSE(newFloat(1.5f)->equals(newFloat(2.5f)));
  EXPECT_FALSE(newFloat(1.5f)->equals(newDouble(1.5)));
  EXPECT_FALSE(newFloat(1.5f)->equals(nullptr));
}

TEST_F(ValueClassTest, TheFactoryMakesBooleanIntegerAndRuntimeButNoOtherValueClass) {
  for (int id : {ID_java_lang_Boolean, ID_java_lang_Integer, ID_java_lang_Runtime, ID_java_util_Random}) {
    Object* o = Class::newInstanceOf(id);
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->m_classId, id);
    EXPECT_EQ(o->m_collectable, 1);
  }
  // The factory runs no init with a value, so the number starts at 0.
  EXPECT_EQ(static_cast<java_lang_Integer*>(Class::newInstanceOf(ID_java_lang_Integer))->intValue(), 0);
  // For these classes the factory returns null, so its callers must test the result; the helpers
  // above make them through newDefault instead.
  for (int id : {ID_java_lang_Double, ID_java_lang_Long, ID_java_lang_Byte, ID_java_lang_Float})
    EXPECT_EQ(Class::newInstanceOf(id), nullptr) << id;
}
