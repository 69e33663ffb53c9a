// Shutdown with another runtime thread: one that reaches a safe point stays parked for good while
// the runtime closes; one that does not stop in time keeps its runtime (nothing is freed under it)
// until a later shutdown finds it stopped.
#include "classlib/lang/java_lang_Thread.h"
#include "runtime/host/display/DisplayDevice.h"
#include "tests/host/support/StartupTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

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

}  // namespace
