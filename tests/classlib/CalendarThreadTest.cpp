// First uses of the time classes' statics raced by several threads: every thread gets the one object.
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/util/java_util_Calendar.h"
#include "classlib/util/java_util_TimeZone.h"
#include "runtime/StaticClass.h"
#include "tests/classlib/support/TimeTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <functional>

// The body closures and the results live in the test's stack frame while other threads use them,
// so the threads have to end before that frame or the runtime goes away.
class CalendarThreadTest : public RuntimeTest {
 protected:
  CalendarThreadTest() : RuntimeTest(timetest::constants()) {}
  // Waits until this thread is the one left active before the base class takes the runtime down,
  // since a body still running would be using it.
  void TearDown() override {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
    RuntimeTest::TearDown();
  }
};

TEST_F(CalendarThreadTest, RacingFirstUsesMakeEachSharedObjectOnce) {
  constexpr int THREADS = 6;
  // The results are kept as plain addresses because the test asks about identity, not content.
  struct Seen {
    const void* calendar;
    const void* zone;
    const void* ids;
    const void* zoneTable;
    const void* monthStart;
  };
  Seen seen[THREADS] = {};
  // Together with go this forms a start gate: a body counts itself in and then spins, and go opens
  // once ready reaches 6, so the first uses overlap as closely as possible.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::function<void()> bodies[THREADS];
  for (int t = 0; t < THREADS; ++t) {
    // The index is captured by value because the loop goes on changing t, while the gate and the
    // slots are shared by reference. Each thread writes just its own slot, so the slots need no
    // lock.
    bodies[t] = [&, t] {
      ++ready;
      while (!go) java_lang_Thread::yield();
      // Opposite orders, so both the calendar's and the zones' first uses come first somewhere.
      if (t % 2) seen[t].ids = java_util_TimeZone::getAvailableIDs();
      seen[t].calendar = java_util_Calendar::getInstance();
      seen[t].zone = java_util_TimeZone::getDefault();
      if (!(t % 2)) seen[t].ids = java_util_TimeZone::getAvailableIDs();
      StaticClass* s = g_GetStaticClass();
      seen[t].zoneTable = s->java_util_TimeZoneImpl_zoneTable;
      seen[t].monthStart = s->java_util_Calendar_commonMonthStart;
    };
    ASSERT_NE(g_StartThread(&bodies[t]), nullptr);
  }
  while (ready < THREADS) java_lang_Thread::sleep(1);
  go = true;
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  // The slots start out null, so without this check six calendars that were all null would compare
  // equal and pass.
  ASSERT_NE(seen[0].calendar, nullptr);
  for (int t = 1; t < THREADS; ++t) {
    EXPECT_EQ(seen[t].calendar, seen[0].calendar) << t;
    EXPECT_EQ(seen[t].zone, seen[0].zone) << t;
    EXPECT_EQ(seen[t].ids, seen[0].ids) << t;
    EXPECT_EQ(seen[t].zoneTable, seen[0].zoneTable) << t;
    EXPECT_EQ(seen[t].monthStart, seen[0].monthStart) << t;
  }
  // The shared calendar must also hold the shared default zone, not an equal copy of it.
  EXPECT_EQ(static_cast<const void*>(java_util_Calendar::getInstance()->zone), seen[0].zone);
}
