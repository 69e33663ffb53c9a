// The real game thread against the window thread: frames run while keys, pointer and focus changes
// arrive from the main thread, then the game is stopped and its thread ends the program.
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "tests/game/support/GameHarness.h"

#include <chrono>

namespace {

using gametest::GameHarness;
namespace headless = platform::headless;

class GameLoopThreadTest : public GameHarness {
 protected:
  GameLoopThreadTest() { threaded(); }

  // Waits (as a stopped thread, so that the game thread may collect) for `more` further frames.
  bool framesGo(uint64_t more) {
    const uint64_t wanted = headless::frameCount() + more;
    bool ok = false;
    impl()->safeRegion([&] { ok = headless::waitForFrameCount(wanted, 20000); });
    return ok;
  }
};

TEST_F(GameLoopThreadTest, FramesRunThroughInputAndFocusChangesUntilTheGameStops) {
  ASSERT_TRUE(framesGo(2));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    headless::key(VK_UP, true);
    headless::pointer(platform::PointerAction::Down, 100 + round, 200);
    pump();
    ASSERT_TRUE(framesGo(2));
    headless::pointer(platform::PointerAction::Move, 300, 200 + round);
    headless::key(VK_UP, false);
    headless::pointer(platform::PointerAction::Up, 300, 200);
    pump();
    focusAway();
    EXPECT_EQ(statics().cGame_paused.load(), 1);
    focusBack();
    ASSERT_TRUE(framesGo(3)) << "frames again after the resume";
  }

  impl()->m_application->m_midlet->destroyApp(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_Running.load() && std::chrono::steady_clock::now() < deadline) {
    pump();
    impl()->safeRegion([] { Sleep(1); });
  }
  EXPECT_EQ(g_Running.load(), 0) << "the game thread ended with notifyDestroyed";
  EXPECT_EQ(statics().cGame_keyStates, nullptr);
}

}  // namespace
