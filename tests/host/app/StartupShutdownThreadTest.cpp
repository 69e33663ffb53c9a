// Shutdown with another runtime thread: one that reaches a safe point stays parked for good while
// the runtime closes; one that does not stop in time keeps its runtime (nothing is freed under it)
// until a later shutdown finds it stopped.
#include "classlib/lang/java_lang_Thread.h"
#include "platform/Threads.h"
#include "runtime/Monitor.h"
#include "runtime/host/display/DisplayDevice.h"
#include "runtime/host/files/FileInputStreamNative.h"
#include "tests/host/support/StartupTestSupport.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace startuptest;

namespace {

// A runtime thread whose Thread object lives outside the heaps, so that it outlasts the runtime's
// close and the thread can be let go afterwards. Its body touches no collected object.
class NativeThread : public java_lang_Thread {
 public:
  enum Mode { SLEEPING, SPINNING };
  std::atomic<int> m_mode{SLEEPING};
  std::atomic<bool> m_quit{false};
  std::atomic<bool> m_running{false};
  std::atomic<int> m_passes{0};

  void run() override {
    m_running.store(true);
    while (!m_quit.load()) {
      if (m_mode.load() == SLEEPING) java_lang_Thread::sleep(1);
      ++m_passes;
    }
  }

  static NativeThread* create(Mode mode) {
    void* storage = std::calloc(1, sizeof(NativeThread));
    NativeThread* thread = new (storage) NativeThread();
    thread->m_classId = ID_java_lang_Thread;
    thread->m_collectable = 0;
    thread->m_mode.store(mode);
    return thread;
  }
  static void destroy(NativeThread* thread) {
    thread->~NativeThread();
    std::free(thread);
  }
};

bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
  for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class StartupShutdownThreadTest : public StartupFixture {
 protected:
  void TearDown() override {
    if (m_thread) {
      // Let it go: it wakes from its park (or stops spinning), leaves run and frees its slot.
      impl()->setShutdown(false);
      m_thread->m_quit.store(true);
      impl()->resumeAllThreads();
      EXPECT_TRUE(within(std::chrono::seconds(10), [this] { return impl()->findThreadSlot(m_thread) < 0; }));
      NativeThread::destroy(m_thread);
    }
    StartupFixture::TearDown();
  }

  void startThread(NativeThread::Mode mode) {
    m_thread = NativeThread::create(mode);
    ASSERT_GE(m_thread->start(), 1);
    ASSERT_TRUE(within(std::chrono::seconds(10), [this] { return m_thread->m_running.load(); }));
  }

  int slot() { return impl()->findThreadSlot(m_thread); }

  NativeThread* m_thread = nullptr;
};

TEST_F(StartupShutdownThreadTest, AThreadAtItsSleepStaysParkedWhileTheRuntimeCloses) {
  start();
  startThread(NativeThread::SLEEPING);
  impl()->shutdown();
  EXPECT_EQ(impl()->m_application, nullptr);
  EXPECT_EQ(impl()->m_display, nullptr);
  EXPECT_EQ(TestMIDlet::s_destroyed, 1);
  ASSERT_GE(slot(), 1);
  EXPECT_EQ(impl()->m_threads[slot()].m_state.load(), ThreadSlot::SAFE);
  const int passes = m_thread->m_passes.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(m_thread->m_passes.load(), passes) << "it stays stopped";
}

TEST_F(StartupShutdownThreadTest, AThreadThatDoesNotStopKeepsItsRuntimeUntilALaterShutdown) {
  start();
  DisplayDevice* display = impl()->m_display;
  Application* application = impl()->m_application;
  startThread(NativeThread::SPINNING);

  impl()->shutdown(50);
  EXPECT_TRUE(m_log.contains("ApplicationImpl::shutdown: a runtime thread did not stop"));
  EXPECT_EQ(impl()->m_application, application) << "no heap is freed under a running thread";
  EXPECT_EQ(TestMIDlet::s_destroyed, 0);
  EXPECT_EQ(impl()->m_display, display) << "nor the frame buffer it may be drawing into";
  EXPECT_EQ(impl()->m_display->getFrameBuffer(), impl()->m_frameBuffer) << "still open";
  EXPECT_EQ(g_Display.load(), nullptr) << "but nothing is presented any more";
  EXPECT_EQ(g_Running.load(), 0);

  // Once it has stopped, the next shutdown (the one g_RestoreDevice makes) releases everything.
  m_thread->m_mode.store(NativeThread::SLEEPING);
  EXPECT_TRUE(within(std::chrono::seconds(10), [this] { return impl()->m_threads[slot()].m_parked.load() == 1; }));
  impl()->shutdown(50);
  EXPECT_EQ(impl()->m_application, nullptr);
  EXPECT_EQ(impl()->m_display, nullptr);
  EXPECT_EQ(TestMIDlet::s_destroyed, 1);
}

// Shutdown while another runtime thread blocks on a monitor (in a timed wait, in a wait without
// time-out, or entering a monitor whose owner sleeps inside it) or inside a read of a file stream.
// The blocked threads stay stopped for good, so each case runs in a child process of its own, which
// ends once it has checked.
enum class Blocking { TIMED_WAIT, UNTIMED_WAIT, CONTENDED_ENTRY, FILE_READ };

Object* s_lock = nullptr;
std::atomic<uint64_t> s_frozenNow{0};
std::function<void()> s_timedWaiter = [] {
  Object* lock = s_lock;
  Object::monitorEnter(lock);
  for (;;) Object::wait(lock, 20);
};
std::function<void()> s_waiter = [] {
  Object* lock = s_lock;
  Object::monitorEnter(lock);
  Object::wait(lock, 0);
};
std::function<void()> s_owner = [] {
  Object* lock = s_lock;
  Object::monitorEnter(lock);
  for (;;) java_lang_Thread::sleep(1);
};
std::function<void()> s_entrant = [] { Object::monitorEnter(s_lock); };
// Reads a pipe no byte has reached yet.
int s_pipe[2] = {-1, -1};
std::atomic<bool> s_reading{false};
std::function<void()> s_reader = [] {
  FileInputStreamNative* stream = FileInputStreamNative::create(fdopen(s_pipe[0], "rb"));
  s_reading.store(true);
  stream->read();
};

int blockedOn(Monitor* monitor) {
  std::lock_guard<std::mutex> lock(monitor->m_mutex);
  return monitor->m_blocked;
}

// The child's work: the problem found, or "" when shutdown ended and released the runtime.
std::string shutdownWhileBlocked(Blocking how, LogCapture& log) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  if (how == Blocking::FILE_READ) {
    if (pipe(s_pipe) != 0) return "no pipe";
    java_lang_Thread* reader = g_StartThread(&s_reader);
    if (!reader) return "no reading thread";
    int slot = impl->findThreadSlot(reader);
    // Once it reads, the next time it counts as stopped is inside the read.
    while (!s_reading.load() || impl->m_threads[slot].m_state.load() != ThreadSlot::SAFE) java_lang_Thread::sleep(1);
    {
      HangGuard guard("shutdown");
      impl->shutdown();
    }
    if (impl->m_application) return "the runtime was left in place";
    // The read ends after the stream is gone; the file must still be open under it.
    if (write(s_pipe[1], "x", 1) != 1) return "no write";
    for (;;) {
      int unread = 0;
      if (ioctl(s_pipe[0], FIONREAD, &unread) != 0) return "the file was closed under the reading thread";
      if (unread == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "";
  }
  Object* lock = newDefault<Object>(ID_Object);
  s_lock = lock;
  if (how == Blocking::CONTENDED_ENTRY) {
    if (!g_StartThread(&s_owner)) return "no owner thread";
    while (!impl->findMonitor(lock, false)) java_lang_Thread::sleep(1);
    if (!g_StartThread(&s_entrant)) return "no entrant thread";
  } else if (!g_StartThread(how == Blocking::TIMED_WAIT ? &s_timedWaiter : &s_waiter)) {
    return "no waiting thread";
  }
  while (!impl->findMonitor(lock, false)) java_lang_Thread::sleep(1);
  Monitor* monitor = impl->findMonitor(lock, false);
  while (blockedOn(monitor) == 0) java_lang_Thread::sleep(1);
  if (how == Blocking::TIMED_WAIT) {
    // The clock stands still until the shutdown is over: a time-out passing meanwhile would take
    // the waiter out of the monitor for a moment, and the shutdown could rightly free it then.
    s_frozenNow = platform::tickCount64();
    platform::setTickSource([] { return s_frozenNow.load(); });
    while (blockedOn(monitor) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  {
    HangGuard guard("shutdown");
    impl->shutdown();
  }
  if (impl->m_application) return "the runtime was left in place";
  if (!log.contains("monitor still in use, left alive")) return "the monitor was not left alive";
  if (how == Blocking::TIMED_WAIT) {
    // Its time-out passes after the object is gone: the waiter takes itself off the list.
    s_frozenNow += 1000;
    platform::clockAdvanced();
    auto listed = [monitor] {
      std::lock_guard<std::mutex> guard(monitor->m_mutex);
      return !monitor->m_waiters.empty();
    };
    while (listed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::setTickSource(nullptr);
  }
  return "";
}

TEST_F(StartupShutdownThreadTest, ShutdownEndsWhileThreadsBlockAndLeavesWhatTheyUseAlive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    Blocking how;
  } cases[] = {
      {"timed wait", Blocking::TIMED_WAIT},
      {"wait without time-out", Blocking::UNTIMED_WAIT},
      {"contended entry", Blocking::CONTENDED_ENTRY},
      {"reading a file", Blocking::FILE_READ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          start();
          std::string problem = shutdownWhileBlocked(c.how, m_log);
          std::fprintf(stderr, "%s\n", problem.empty() ? "shutdown ended" : problem.c_str());
          std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "shutdown ended");
  }
}

}  // namespace
