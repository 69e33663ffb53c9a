// System, Runtime and Date natives: properties, the millisecond clock, collection and memory figures.
#include "classlib/io/java_io_ConsoleOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/lang/java_lang_Runtime.h"
#include "classlib/lang/java_lang_System.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_Hashtable.h"
#include "platform/Threads.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <ctime>

namespace {

// Checks the System, Runtime and Date functions against a runtime whose constant table holds a
// single property, which start-up puts into the property table. The clock tests replace the tick
// source with a function that returns a shared counter, so they set the time by assignment;
// TearDown puts the normal source back. Collection counts and object registration are read from
// the object manager to see what a call really did.
std::vector<std::string> constants() {
  std::vector<std::string> c(300);
  c[SYSTEM_PROPERTY_KEY] = "microedition.encoding";
  c[SYSTEM_PROPERTY_VALUE] = "ISO-8859-1";
  return c;
}

// Set by the tests and returned as the current tick count while virtualClock is installed; it does
// not move by itself.
uint64_t s_virtualMillis = 0;
uint64_t virtualClock() { return s_virtualMillis; }

}  // namespace

class SystemTest : public RuntimeTest {
 protected:
  SystemTest() : RuntimeTest(constants()) {}
  void TearDown() override {
    // The tick source outlives the test object, so it is restored here even if an assertion ended
    // the test early.
    platform::setTickSource(nullptr);
    RuntimeTest::TearDown();
  }
  static std::string property(const char* key) {
    String* value = java_lang_System::getProperty(key ? String::fromCString(key) : nullptr);
    // A null answer becomes a visible text, so a failed comparison shows it and nothing is read
    // through a null pointer.
    return value ? value->toStdUtf8() : "<null>";
  }
};

TEST_F(SystemTest, StartUpMakesOneConsolePrintStreamAndTheProperties) {
  StaticClass* statics = g_GetStaticClass();
  java_io_PrintStream* out = statics->java_lang_System_out;
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(statics->java_lang_System_err, out);
  EXPECT_EQ(out->m_classId, ID_java_io_PrintStream);
  ASSERT_NE(out->out, nullptr);
  EXPECT_EQ(out->out->m_classId, ID_java_io_ConsoleOutputStream);
  java_util_Hashtable* properties = statics->java_lang_System_properties;
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->size(), 1);
  // This compares pointers: the table must give back the very String of the constant table, not an
  // equal copy.
  EXPECT_EQ(properties->get(StaticClass::getConstantString(SYSTEM_PROPERTY_KEY)),
            StaticClass::getConstantString(SYSTEM_PROPERTY_VALUE));
  collect();
  // After a collection the stream, the console stream it wraps and the table must still be known
  // to the object manager, so the statics have to keep them alive.
  EXPECT_TRUE(om()->isRegistered(out) && om()->isRegistered(out->out) && om()->isRegistered(properties));
}

TEST_F(SystemTest, PropertiesAnswerTheMediaVersionThenTheTableThenTheEmptyText) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"microedition.media.version", "1.0"},
      {"microedition.encoding", "ISO-8859-1"},
      {"microedition.platform", "PROPERTY VALUE EMPTY"},
      {"", "PROPERTY VALUE EMPTY"},
  };
  for (const Case& c : cases) EXPECT_EQ(property(c.key), c.value) << c.key;
  EXPECT_FALSE(m_log.contains("NullPointer"));
  // A null key gets the same answer as an unknown one. The exception is only logged, and nothing
  // stays pending for the caller.
  EXPECT_EQ(property(nullptr), "PROPERTY VALUE EMPTY");
  EXPECT_TRUE(m_log.contains("NullPointer"));
  EXPECT_EQ(Application::getPendingException(), nullptr);
  // Each answer of the fixed texts is a new String; a table value is the stored String itself.
  String* key = String::fromCString("microedition.media.version");
  EXPECT_NE(java_lang_System::getProperty(key), java_lang_System::getProperty(key));
  EXPECT_EQ(java_lang_System::getProperty(String::fromCString("microedition.encoding")),
            StaticClass::getConstantString(SYSTEM_PROPERTY_VALUE));
  // The media version is answered before the table is asked.
  g_GetStaticClass()->java_lang_System_properties->put(key, String::fromCString("2.0"));
  EXPECT_EQ(property("microedition.media.version"), "1.0");
}

TEST_F(SystemTest, TheMillisecondClockIsTheSixtyFourBitTickCount) {
  // Across 2^32 ms, where the device's 32-bit count wrapped to 0.
  const uint64_t ticks[] = {0xFFFFFFF0ull, 0xFFFFFFFFull, 0x100000000ull, 0x100000010ull, 0x7FFFFFFFFFFull};
  platform::setTickSource(virtualClock);
  // Starts below the first tick, so that even the first value passes the check for growth.
  int64_t previous = -1;
  for (uint64_t t : ticks) {
    s_virtualMillis = t;
    int64_t now = java_lang_System::currentTimeMillis();
    EXPECT_EQ(now, static_cast<int64_t>(t));
    EXPECT_GT(now, previous);
    previous = now;
  }
  platform::setTickSource(nullptr);
  int64_t a = java_lang_System::currentTimeMillis();
  int64_t b = java_lang_System::currentTimeMillis();
  // Both readings may fall into the same millisecond, so equal values are allowed.
  EXPECT_LE(a, b);
}

TEST_F(SystemTest, GcIsAnOrdinaryCollectionAtMostOnceInTwoSeconds) {
  // 2^50 ms lies far beyond a real tick count, so a collection noted earlier can't hold back the
  // first gc call.
  s_virtualMillis = uint64_t{1} << 50;
  platform::setTickSource(virtualClock);
  uint64_t before = om()->collections();
  java_lang_System::gc();
  EXPECT_EQ(om()->collections(), before + 1);
  s_virtualMillis += 1999;
  java_lang_System::gc();
  EXPECT_EQ(om()->collections(), before + 1);
  // Now 2000 ms have passed since the first collection. The refused call at 1999 ms did not
  // restart the waiting time, or this one would be refused too.
  s_virtualMillis += 1;
  java_lang_System::gc();
  EXPECT_EQ(om()->collections(), before + 2);
}

TEST_F(SystemTest, DateIsWholeSecondsOfTheCalendarClock) {
  // Whole seconds read before and after enclose the result, even if the second changes in between.
  int64_t earliest = static_cast<int64_t>(std::time(nullptr)) * 1000;
  int64_t now = java_util_Date::currentTime();
  int64_t latest = static_cast<int64_t>(std::time(nullptr)) * 1000;
  EXPECT_EQ(now % 1000, 0);
  EXPECT_GE(now, earliest);
  EXPECT_LE(now, latest);
}

TEST_F(SystemTest, TheRuntimeIsOneObjectWithMachineMemoryFigures) {
  java_lang_Runtime* runtime = java_lang_Runtime::getRuntime();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->m_classId, ID_java_lang_Runtime);
  collect();
  EXPECT_EQ(java_lang_Runtime::getRuntime(), runtime);
  EXPECT_TRUE(om()->isRegistered(runtime));
  uint64_t before = om()->collections();
  runtime->gc();  // does nothing: System.gc collects
  runtime->exitInternal(0);
  EXPECT_EQ(om()->collections(), before);
  int64_t total = runtime->totalMemory();
  int64_t available = runtime->freeMemory();
  EXPECT_GT(total, 0);
  EXPECT_GE(available, 0);
  EXPECT_LE(available, total);
}
