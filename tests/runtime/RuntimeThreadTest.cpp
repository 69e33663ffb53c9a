#include "classlib/lang/java_lang_Thread.h"
#include "platform/Threads.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "tests/support/HangGuard.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

class RuntimeThreadTest : public RuntimeTest {
 protected:
  void TearDown() override {
    joinAll();
    RuntimeTest::TearDown();
  }
  // Every test joins its threads before its locals go: bodies capture them by reference. Ended
  // Thread objects may already be collected, so joining waits on the thread table, not on them.
  java_lang_Thread* start(std::function<void()>* body) { return g_StartThread(body); }
  void joinAll() {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  }
  // Waits (as a runtime thread) until the condition holds.
  static void waitFor(const std::function<bool()>& condition) {
    while (!condition()) java_lang_Thread::sleep(1);
  }
};

TEST_F(RuntimeThreadTest, SevenThreadsBesideMainAndTheEighthIsRefused) {
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  std::function<void()> body = [&] {
    ++running;
    while (!release) java_lang_Thread::sleep(1);
  };
  for (int i = 0; i < 7; ++i) ASSERT_NE(start(&body), nullptr) << i;
  waitFor([&] { return running == 7; });
  EXPECT_EQ(java_lang_Thread::activeCount(), 8);
  java_lang_Thread* eighth = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  eighth->initWithTarget(FunctionRunnable::create(&body));
  EXPECT_EQ(eighth->start(), -1);
  EXPECT_FALSE(java_lang_Thread::isAlive(eighth));
  release = true;
  joinAll();
  EXPECT_EQ(running.load(), 7);
  EXPECT_EQ(java_lang_Thread::activeCount(), 1);
}

TEST_F(RuntimeThreadTest, StartTwiceRunsOnceAndEndedThreadFreesItsSlot) {
  std::atomic<int> runs{0};
  std::atomic<bool> release{false};
  std::function<void()> body = [&] {
    ++runs;
    while (!release) java_lang_Thread::sleep(1);
  };
  java_lang_Thread* t = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  t->initWithTarget(FunctionRunnable::create(&body));
  int slot = t->start();
  ASSERT_GE(slot, 1);
  EXPECT_EQ(t->start(), slot);  // still running: the same slot, no second thread
  release = true;
  t->join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_FALSE(java_lang_Thread::isAlive(t));
  EXPECT_EQ(t->m_collectable, 1);
  std::function<void()> quick = [&] { ++runs; };
  ASSERT_NE(start(&quick), nullptr);  // the slot is reused
  joinAll();
}

TEST_F(RuntimeThreadTest, PrioritiesMapAndAreChecked) {
  struct Case {
    int32_t java;
    int system;
  } cases[] = {{0, 6}, {1, 5}, {2, 5}, {3, 4}, {5, 3}, {6, 3}, {7, 2}, {10, 1}, {11, 11}};
  for (const Case& c : cases) EXPECT_EQ(java_lang_Thread::mapPriority(c.java), c.system) << c.java;
  java_lang_Thread* t = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  ApplicationImpl::instance()->m_threads[0].m_thread->priority = 7;
  t->init();
  EXPECT_EQ(t->getPriority(), 7);
  for (int bad : {0, 11}) {
    t->setPriorityChecked(bad);
    ASSERT_NE(Application::getPendingException(), nullptr);
    EXPECT_EQ(Application::getPendingException()->m_classId, ID_java_lang_IllegalArgumentException);
    Application::clearPendingException();
    EXPECT_EQ(t->getPriority(), 7);
  }
  t->setPriorityChecked(10);
  EXPECT_EQ(t->getPriority(), 10);
  t->join();  // never started: returns at once
}

TEST_F(RuntimeThreadTest, NotifyWakesOneAndNotifyAllTheRest) {
  Object* lock = newDefault<Object>(ID_Object);
  std::atomic<int> waiting{0};
  std::atomic<int> woken{0};
  // The test's own frame keeps the lock alive; the threads read it through a native pointer.
  static Object* s_lock;
  s_lock = lock;
  std::function<void()> body = [&] {
    Object::monitorEnter(s_lock);
    ++waiting;
    Object::wait(s_lock, 0);
    ++woken;
    Object::monitorExit(s_lock);
  };
  for (int i = 0; i < 3; ++i) start(&body);
  waitFor([&] { return waiting == 3; });
  Object::monitorEnter(lock);  // all three are inside wait once we hold the lock
  Object::notify(lock, 0);      // zero: nothing
  Object::notify(lock);
  Object::monitorExit(lock);
  waitFor([&] { return woken == 1; });
  java_lang_Thread::sleep(20);
  EXPECT_EQ(woken.load(), 1);
  Object::monitorEnter(lock);
  Object::notifyAll(lock);
  Object::monitorExit(lock);
  waitFor([&] { return woken == 3; });
  Object::notifyAll(lock);  // no waiters: returns at once
  joinAll();
}

TEST_F(RuntimeThreadTest, TimedWaitReturnsHoldingTheMonitor) {
  Object* lock = newDefault<Object>(ID_Object);
  Object::monitorEnter(lock);
  auto before = std::chrono::steady_clock::now();
  Object::wait(lock, 100);
  auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  static std::atomic<bool> entered;
  static Object* s_lock;
  entered = false;
  s_lock = lock;
  std::function<void()> body = [&] {
    Object::monitorEnter(s_lock);
    entered = true;
    Object::monitorExit(s_lock);
  };
  start(&body);
  java_lang_Thread::sleep(30);
  EXPECT_FALSE(entered.load()) << "the waiter holds the monitor again";
  Object::monitorExit(lock);
  waitFor([&] { return entered.load(); });
  joinAll();
}

namespace {

std::atomic<uint64_t> g_testClock{0};
uint64_t testClock() { return g_testClock.load(); }

}  // namespace

// A replaced clock: the waiter's time-out is measured on it, and only moving it (and saying so) ends
// the wait, however long that takes in real time.
TEST_F(RuntimeThreadTest, TimedWaitFollowsAReplacedClock) {
  g_testClock = 1000;
  platform::setTickSource(testClock);
  static Object* s_lock;
  s_lock = newDefault<Object>(ID_Object);
  std::atomic<bool> returned{false};
  std::function<void()> body = [&] {
    Object::monitorEnter(s_lock);
    Object::wait(s_lock, 500);
    returned = true;
    Object::monitorExit(s_lock);
  };
  start(&body);
  waitFor([&] { return Object::hasBlockedWaiter(s_lock); });
  g_testClock = 1499;
  platform::clockAdvanced();
  waitFor([&] { return Object::hasBlockedWaiter(s_lock) || returned; });
  EXPECT_FALSE(returned.load()) << "1 ms short of its time-out";
  g_testClock = 1500;
  platform::clockAdvanced();
  waitFor([&] { return returned.load(); });
  EXPECT_FALSE(Object::hasBlockedWaiter(s_lock));
  joinAll();
  platform::setTickSource(nullptr);
}

// Time-outs so long that now + time-out leaves every clock's range still wait (on the real clock and
// on a replaced one) until notified.
TEST_F(RuntimeThreadTest, HugeTimeOutsWaitUntilNotified) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced clock" : "real clock");
    g_testClock = UINT64_MAX / 2;
    platform::setTickSource(replaced ? testClock : nullptr);
    static Object* s_lock;
    s_lock = newDefault<Object>(ID_Object);
    std::atomic<bool> notified{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> sawNotify{false};
    std::function<void()> body = [&] {
      Object::monitorEnter(s_lock);
      Object::wait(s_lock, INT64_MAX);
      sawNotify = notified.load();
      returned = true;
      Object::monitorExit(s_lock);
    };
    start(&body);
    waitFor([&] { return Object::hasBlockedWaiter(s_lock) || returned; });
    EXPECT_FALSE(returned.load());
    Object::monitorEnter(s_lock);
    notified = true;
    Object::notify(s_lock);
    Object::monitorExit(s_lock);
    waitFor([&] { return returned.load(); });
    EXPECT_TRUE(sawNotify.load());
    joinAll();
  }
  platform::setTickSource(nullptr);
}

TEST_F(RuntimeThreadTest, ExceptionInsideSynchronizedLeavesMonitorFree) {
  Object* lock = newDefault<Object>(ID_Object);
  static Object* s_lock;
  s_lock = lock;
  {
    SynchronizedGuard sync(lock);
    g_Throw(ID_java_lang_IllegalStateException);
  }
  EXPECT_NE(Application::getPendingException(), nullptr);
  Application::clearPendingException();
  std::atomic<bool> entered{false};
  std::function<void()> body = [&] {
    SynchronizedGuard sync(s_lock);
    entered = true;
  };
  start(&body);
  waitFor([&] { return entered.load(); });
  joinAll();
}

TEST_F(RuntimeThreadTest, CollectionRunsWhileThreadsBlockAndKeepsTheirLocals) {
  Object* lock = newDefault<Object>(ID_Object);
  Object* held = newDefault<Object>(ID_Object);
  static Object* s_lock;
  static Object* s_held;
  s_lock = lock;
  s_held = held;
  std::atomic<int> phase{0};
  std::atomic<bool> localsIntact{false};
  // Waits without time-out, holding a local that nothing else references.
  std::function<void()> waiter = [&] {
    Probe* local = Probe::create(77);
    Object::monitorEnter(s_lock);
    ++phase;
    Object::wait(s_lock, 0);
    Object::monitorExit(s_lock);
    localsIntact = local->m_classId != FREED_CLASS_ID && local->m_value == 77;
  };
  // Blocks entering a monitor the main thread holds.
  std::function<void()> blocked = [&] {
    ++phase;
    Object::monitorEnter(s_held);
    Object::monitorExit(s_held);
  };
  Object::monitorEnter(held);
  start(&waiter);
  start(&blocked);
  waitFor([&] { return phase == 2; });
  java_lang_Thread::sleep(20);
  uint64_t runs = om()->collections();
  collect();
  EXPECT_EQ(om()->collections(), runs + 1);
  Object::monitorExit(held);
  Object::monitorEnter(lock);
  Object::notifyAll(lock);
  Object::monitorExit(lock);
  joinAll();
  EXPECT_TRUE(localsIntact.load());
}

namespace {

// Starts body on a thread; its target, which only the Thread holds, is answered hidden from the stack
// scan.
__attribute__((noinline)) bool startWithHiddenTarget(std::function<void()>* body, uintptr_t* hiddenTarget) {
  java_lang_Thread* t = g_StartThread(body);
  if (!t) return false;
  *hiddenTarget = ~reinterpret_cast<uintptr_t>(t->target);
  return true;
}

// Clears the dead stack below the caller, so stale copies of pointers do not pin garbage.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  char area[16384];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

}  // namespace

TEST_F(RuntimeThreadTest, RunningThreadObjectSurvivesUnreferenced) {
  std::atomic<bool> release{false};
  std::function<void()> body = [&] {
    while (!release) java_lang_Thread::sleep(1);
  };
  uintptr_t hiddenTarget = 0;
  ASSERT_TRUE(startWithHiddenTarget(&body, &hiddenTarget));
  scrubStack();
  collect();
  // The Thread object is permanent while it runs; what it holds must be kept through it.
  FunctionRunnable* target = reinterpret_cast<FunctionRunnable*>(~hiddenTarget);
  EXPECT_NE(target->m_classId, FREED_CLASS_ID);
  EXPECT_EQ(target->m_body, &body);
  release = true;
  joinAll();
}

TEST_F(RuntimeThreadTest, AllocatingThreadsAndCollectionsInterleave) {
  std::atomic<int> done{0};
  std::function<void()> body = [&] {
    Node* head = nullptr;
    for (int i = 0; i < 2000; ++i) {
      head = Node::create(i, head);
      if (i % 100 == 0) java_lang_Thread::yield();
    }
    int n = 0;
    for (Node* p = head; p; p = static_cast<Node*>(p->m_next)) ++n;
    if (n == 2000) ++done;
  };
  for (int i = 0; i < 3; ++i) start(&body);
  for (int i = 0; i < 20; ++i) {
    collect();
    java_lang_Thread::sleep(1);
  }
  joinAll();
  EXPECT_EQ(done.load(), 3);
}

// A collection begun while threads run with no safe point in reach waits for them, however late they
// come: one blocks in a safe region or parks at a safe point, the other ends. Whichever arrives last
// wakes the collector. A thread blocked in a safe region all along does not hold it up, and a thread
// started while the world stands waits for the resumption before its run begins.
TEST_F(RuntimeThreadTest, ACollectionWaitsForLateThreadsAndAThreadStartedMeanwhileRunsAfterIt) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  // The test's frame keeps these alive; the threads read them through statics.
  static Object* s_lock;
  static java_lang_Thread* s_ender;
  static java_lang_Thread* s_started;
  Object* lock = newDefault<Object>(ID_Object);
  s_lock = lock;
  std::atomic<bool> blockedWaiting{false};
  std::function<void()> blocked = [&] {
    Object::monitorEnter(s_lock);
    blockedWaiting = true;
    Object::wait(s_lock, 0);
    Object::monitorExit(s_lock);
  };
  start(&blocked);
  waitFor([&] { return blockedWaiting.load() && Object::hasBlockedWaiter(s_lock); });

  // How the second thread arrives: blocked in a safe region before the stop (so the ender is the only
  // one late), blocking in one once the ender is gone, or parking at a safe point (then, or whenever).
  enum Arrival { BLOCKED_BEFORE, BLOCKS_LAST, PARKS_LAST, PARKS };
  struct Case {
    const char* name;
    Arrival arrival;
    bool enderStarts;  // the ender starts a thread before it ends
  };
  const Case cases[] = {
      {"the ending thread alone late", BLOCKED_BEFORE, false},
      {"the blocking thread last", BLOCKS_LAST, false},
      {"the parking thread last", PARKS_LAST, false},
      {"a thread started during the stop", PARKS, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> go{false};
    std::atomic<int> ready{0}, parkerSlot{-1};
    std::atomic<uint64_t> parkerSaw{0}, enderSaw{0}, startedSaw{0};
    std::mutex overMutex;
    std::condition_variable overChanged;
    bool over = false;
    auto blockUntilOver = [&] {
      impl->safeRegion([&] {
        std::unique_lock<std::mutex> hold(overMutex);
        overChanged.wait(hold, [&] { return over; });
      });
    };
    // Only atomics and the thread table are read while they spin.
    auto spinUntilTheStop = [&] {
      while (!go) java_lang_Thread::sleep(1);
      ++ready;
      while (impl->m_stopFlag.load() == 0) {
      }
    };
    std::function<void()> parker = [&] {
      parkerSlot = impl->currentSlot();
      if (c.arrival == BLOCKED_BEFORE) {
        parkerSaw = om()->collections();
        ++ready;
        blockUntilOver();
        return;
      }
      spinUntilTheStop();
      if (c.arrival != PARKS) {
        while (impl->findThreadSlot(s_ender) >= 0) {
        }
      }
      parkerSaw = om()->collections();
      if (c.arrival == BLOCKS_LAST) {
        blockUntilOver();
      } else {
        java_lang_Thread::yield();
      }
    };
    std::function<void()> ender = [&] {
      spinUntilTheStop();
      enderSaw = om()->collections();
      if (c.enderStarts) s_started->start();
    };
    std::function<void()> startedBody = [&] { startedSaw = om()->collections(); };
    java_lang_Thread* started = newDefault<java_lang_Thread>(ID_java_lang_Thread);
    started->initWithTarget(FunctionRunnable::create(&startedBody));
    s_started = started;
    start(&parker);
    java_lang_Thread* enderThread = start(&ender);
    s_ender = enderThread;
    go = true;
    waitFor([&] { return ready == 2; });
    if (c.arrival == BLOCKED_BEFORE)
      waitFor([&] { return impl->m_threads[parkerSlot.load()].m_state.load() == ThreadSlot::SAFE; });

    const uint64_t before = om()->collections();
    {
      const HangGuard guard("the collection");
      collect();
    }
    // Under collection stress any allocation may collect as well: the counts only order the events.
    EXPECT_GE(om()->collections(), before + 1);
    EXPECT_LE(parkerSaw.load(), before) << "the collection ran before the thread reached its safe point";
    EXPECT_LE(enderSaw.load(), before) << "the collection ran before the thread ended";
    {
      std::lock_guard<std::mutex> hold(overMutex);
      over = true;
    }
    overChanged.notify_all();
    if (c.enderStarts) {
      waitFor([&] { return startedSaw.load() != 0; });
      EXPECT_GE(startedSaw.load(), before + 1) << "the thread started during the stop ran before the resumption";
    }
    waitFor([&] { return java_lang_Thread::activeCount() == 2; });
    EXPECT_FALSE(java_lang_Thread::isAlive(enderThread));
  }
  Object::monitorEnter(lock);
  Object::notifyAll(lock);
  Object::monitorExit(lock);
  joinAll();
}
