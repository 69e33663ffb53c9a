// The value classes Boolean, Integer, Long and Double as compiled objects.
#include "classlib/lang/java_lang_Boolean.h"
#include "classlib/lang/java_lang_Double.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Long.h"
#include "runtime/Class.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <cmath>
#include <limits>

namespace {

std::vector<std::string> constants() {
  std::vector<std::string> c(300);
  c[BOOLEAN_TEXT_TRUE] = "yes";
  c[BOOLEAN_TEXT_FALSE] = "no";
  return c;
}

java_lang_Boolean* newBoolean(int32_t v) {
  java_lang_Boolean* b = newDefault<java_lang_Boolean>(ID_java_lang_Boolean);
  b->init(v);
  return b;
}

java_lang_Integer* newInteger(int32_t v) {
  java_lang_Integer* i = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  i->init(v);
  return i;
}

java_lang_Long* newLong(int64_t v) {
  java_lang_Long* l = newDefault<java_lang_Long>(ID_java_lang_Long);
  l->init(v);
  return l;
}

java_lang_Double* newDouble(double v) {
  java_lang_Double* d = newDefault<java_lang_Double>(ID_java_lang_Double);
  d->init(v);
  return d;
}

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
  EXPECT_EQ(t->m_classId, ID_java_lang_Boolean);
  EXPECT_TRUE(t->booleanValue());
  EXPECT_FALSE(f->booleanValue());
  collect();
  EXPECT_TRUE(om()->isRegistered(t));
  EXPECT_TRUE(om()->isRegistered(f));
  EXPECT_TRUE(t->equals(newBoolean(5)));  // any non-zero argument is true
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
  EXPECT_EQ(t->toString(), StaticClass::getConstantString(BOOLEAN_TEXT_TRUE));
  EXPECT_EQ(f->toString(), StaticClass::getConstantString(BOOLEAN_TEXT_FALSE));
  EXPECT_EQ(t->toString()->toStdUtf8(), "yes");
}

TEST_F(ValueClassTest, IntegerConversionsAndEquality) {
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
  EXPECT_FALSE(seven->equals(newBoolean(7)));
  EXPECT_EQ(java_lang_Integer::valueOf(String::fromCString("42abc"))->intValue(), 42);
}

TEST_F(ValueClassTest, LongComparesAllSixtyFourBitsAndHashesTheLowHalf) {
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
  EXPECT_EQ(d->toString()->toStdUtf8(), "2.500000");
  EXPECT_TRUE(newDouble(NaN)->isNaNValue());
  EXPECT_TRUE(newDouble(-std::numeric_limits<double>::infinity())->isInfiniteValue());
  EXPECT_FALSE(d->isInfiniteValue());
  // equals and hashCode stay Object's: two Doubles of one value are not equal.
  EXPECT_FALSE(d->equals(newDouble(2.5)));
  EXPECT_TRUE(d->equals(d));
}

TEST_F(ValueClassTest, TheFactoryMakesBooleanIntegerAndRuntimeButNotDoubleOrLong) {
  for (int id : {ID_java_lang_Boolean, ID_java_lang_Integer, ID_java_lang_Runtime, ID_java_util_Random}) {
    Object* o = Class::newInstanceOf(id);
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->m_classId, id);
    EXPECT_EQ(o->m_collectable, 1);
  }
  EXPECT_EQ(static_cast<java_lang_Integer*>(Class::newInstanceOf(ID_java_lang_Integer))->intValue(), 0);
  EXPECT_EQ(Class::newInstanceOf(ID_java_lang_Double), nullptr);
  EXPECT_EQ(Class::newInstanceOf(ID_java_lang_Long), nullptr);
}
