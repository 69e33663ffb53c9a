// The game's handlers run as a running thread even when the platform calls the window procedure
// while the main thread waits inside a safe region: a platform request asks its question in one, and
// its focus changes deliver pauseApp and startApp on the same thread meanwhile. Platform work inside
// the message pump does not hold up a collection on another thread.
#include "runtime/String.h"
#include "tests/host/support/GameWindowTestSupport.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace gamewindow;

constexpr char HELD_TEXT[] = "held by pauseApp across a collection";

// The collection another runtime thread runs on request, and its end.
struct CollectionRequest {
  std::atomic<bool> asked{false};
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
};
CollectionRequest* s_request = nullptr;

// Asks for the collection and waits for its end, counted as stopped; the String lives only in this
// frame meanwhile. True when it came through whole.
__attribute__((noinline)) bool stringSurvivesCollection() {
  String* held = String::fromCString(HELD_TEXT);
  CollectionRequest* request = s_request;
  request->asked.store(true);
  ApplicationImpl::instance()->safeRegion([request] {
    std::unique_lock<std::mutex> lock(request->mutex);
    request->changed.wait(lock, [request] { return request->done; });
  });
  return held->m_classId != FREED_CLASS_ID && held->equalsCString(HELD_TEXT);
}

class HoldingMIDlet : public javax_microedition_midlet_MIDlet {
 public:
  static std::atomic<int> s_pauses;
  static std::atomic<int> s_survivals;
  void startApp() override {}
  void destroyApp(bool) override {}
  void pauseApp() override {
    ++s_pauses;
    if (stringSurvivesCollection()) ++s_survivals;
  }
};
std::atomic<int> HoldingMIDlet::s_pauses{0};
std::atomic<int> HoldingMIDlet::s_survivals{0};

class WindowCallbackThreadTest : public GameWindowTest {
 protected:
  void TearDown() override {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
    s_request = nullptr;
    GameWindowTest::TearDown();
  }
};

TEST_F(WindowCallbackThreadTest, PauseAppDuringAPlatformRequestKeepsItsLocalsThroughACollection) {
  HoldingMIDlet* midlet = newDefault<HoldingMIDlet>(ID_javax_microedition_midlet_MIDlet);
  ASSERT_NE(midlet, nullptr);
  app()->m_midlet = midlet;
  HoldingMIDlet::s_pauses = 0;
  HoldingMIDlet::s_survivals = 0;
  CollectionRequest request;
  s_request = &request;
  std::function<void()> collector = [this, &request] {
    while (!request.asked.load()) java_lang_Thread::sleep(1);
    om()->gc(ObjectManager::GC_REQUESTED);
    std::lock_guard<std::mutex> lock(request.mutex);
    request.done = true;
    request.changed.notify_all();
  };
  ASSERT_NE(g_StartThread(&collector), nullptr);
  ASSERT_TRUE(inFront());
  const uint64_t collections = om()->collections();

  headless::scriptMessageBoxAnswer(IDNO);
  EXPECT_FALSE(javax_microedition_midlet_MIDlet::platformRequest(midlet, String::fromCString("http://example.org/")));

  EXPECT_EQ(HoldingMIDlet::s_pauses.load(), 1) << "the question minimised the game";
  EXPECT_GT(om()->collections(), collections);
  EXPECT_EQ(HoldingMIDlet::s_survivals.load(), 1) << "pauseApp's String was collected under it";
  EXPECT_TRUE(inFront()) << "a No brings the game back";
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);  // before the request goes
}

// A message another thread sends to a window of the main thread, whose procedure (platform work, no
// game code) waits for a collection that a runtime thread runs meanwhile.
struct PumpProbe {
  static constexpr UINT MESSAGE = WM_USER + 0x31;
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool collected = false;
  bool sawCollection = false;
};
PumpProbe* s_probe = nullptr;

LRESULT probeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != PumpProbe::MESSAGE) return DefWindowProcW(window, message, wParam, lParam);
  PumpProbe* probe = s_probe;
  std::unique_lock<std::mutex> lock(probe->mutex);
  probe->entered = true;
  probe->changed.notify_all();
  // Bounded, so that a pump that holds the collection up fails the test instead of hanging it.
  probe->sawCollection = probe->changed.wait_for(lock, std::chrono::seconds(20), [probe] { return probe->collected; });
  return 0;
}

TEST_F(WindowCallbackThreadTest, ACollectionNeedNotWaitForWorkInsideTheMessagePump) {
  PumpProbe probe;
  s_probe = &probe;
  WNDCLASSW probeClass{};
  probeClass.lpfnWndProc = probeProcedure;
  probeClass.lpszClassName = u"SkarnfellPumpProbe";
  RegisterClassW(&probeClass);
  HWND window = CreateWindowExW(0, u"SkarnfellPumpProbe", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  std::function<void()> collector = [this, &probe] {
    ApplicationImpl::instance()->safeRegion([&probe] {
      std::unique_lock<std::mutex> lock(probe.mutex);
      probe.changed.wait(lock, [&probe] { return probe.entered; });
    });
    om()->gc(ObjectManager::GC_REQUESTED);
    std::lock_guard<std::mutex> lock(probe.mutex);
    probe.collected = true;
    probe.changed.notify_all();
  };
  ASSERT_NE(g_StartThread(&collector), nullptr);
  std::atomic<bool> answered{false};
  std::thread sender([&] {
    SendMessageW(window, PumpProbe::MESSAGE, 0, 0);
    answered = true;
  });
  while (!answered.load()) {
    pump();
    java_lang_Thread::sleep(1);
  }
  sender.join();
  EXPECT_TRUE(probe.sawCollection) << "the collection waited for the pump";
  while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  DestroyWindow(window);
  s_probe = nullptr;
}

}  // namespace
