// The game window's procedure over the headless backend: keys, system keys and their replay, volume
// keys, stylus scaling and the tap guard, focus changes and the quit message.
#include "runtime/host/app/KeyMap.h"
#include "tests/host/support/GameWindowTestSupport.h"

using namespace gamewindow;
using Calls = std::vector<std::string>;

namespace {

class WindowProcTest : public GameWindowTest {};

// Both halves of a keystroke are queued before one pump, and the recorded calls are compared as a
// whole, so the test fixes their order and also fails on any extra call.
TEST_F(WindowProcTest, KeysReachTheCanvasAsMidpCodes) {
  struct Case {
    UINT virtualKey;
    int code;
  };
  // Digits and letters keep their character value, and the number pad joins them: VK_NUMPAD0 + 7
  // gives '7', which is 55. In the last row 0x141 loses its high byte and leaves 0x41, 'A'.
  const Case cases[] = {
      {VK_RETURN, -5}, {VK_UP, -1}, {VK_NUMPAD0 + 7, '7'}, {'Q', 'Q'}, {'5', '5'}, {VK_F2, -7}, {VK_F9, '#'},
      {0x141, 'A'},  // only the low byte names the key
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(headless::key(c.virtualKey, true));
    ASSERT_TRUE(headless::key(c.virtualKey, false));
    pump();
    const std::string code = std::to_string(c.code);
    EXPECT_EQ(takeCalls(), (Calls{"keyPressed " + code, "keyReleased " + code})) << "virtual key " << c.virtualKey;
  }
  // Held keys repeat as further presses.
  headless::key(VK_LEFT, true);
  // No release comes in between, so a procedure that dropped a press for a key already down would
  // fail here.
  headless::key(VK_LEFT, true);
  pump();
  EXPECT_EQ(takeCalls(), (Calls{"keyPressed -3", "keyPressed -3"}));
}

// The action hangs on the release. The press alone records no call and leaves the window in front;
// the release sends it to the back, drops the key grab and replays the key as synthetic events for
// the system.
TEST_F(WindowProcTest, SystemKeyMinimisesTheGameAndReachesTheSystem) {
  struct Case {
    UINT virtualKey;
    // The exact events expected, in order. 114 is 0x72, the F3 key, and 27 is 0x1B, escape; an
    // entry without KEYEVENTF_KEYUP is a press.
    std::vector<platform::KeyEvent> replay;
  };
  const Case cases[] = {
      {keymap::VK_F3, {{114, 0, 0, 0}, {114, 0, KEYEVENTF_KEYUP, 0}}},  // talk: press and release
      {keymap::VK_ESCAPE, {{27, 0, KEYEVENTF_KEYUP, 0}}},              // back: the release only
  };
  for (const Case& c : cases) {
    // The case before leaves the window in the background with the grab dropped, so each round
    // brings it to the front again and throws away the calls which that focus change recorded.
    ASSERT_TRUE(headless::focus(m_window));
    pump();
    takeCalls();
    ASSERT_TRUE(platform::allKeysGrabbed());
    headless::key(c.virtualKey, true);
    pump();
    EXPECT_TRUE(takeCalls().empty()) << "the press is swallowed";
    EXPECT_TRUE(inFront());
    headless::key(c.virtualKey, false);
    pump();
    EXPECT_FALSE(inFront());
    EXPECT_EQ(takeCalls(), (Calls{"pauseApp", "hideNotify"})) << "the canvas never sees the key; the focus loss pauses";
    EXPECT_EQ(platform::takeKeyEvents(), c.replay);
    EXPECT_FALSE(platform::allKeysGrabbed());
  }
}

TEST_F(WindowProcTest, VolumeKeysStepTheMasterVolumeAndNeverReachTheCanvas) {
  // The low word is the left channel and the high word the right. They start unequal so that each
  // can be seen to move by itself.
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x80001000u), MMSYSERR_NOERROR);
  headless::keyPress(keymap::VK_F6);
  pump();
  // One step is 0x1999, a tenth of 0xFFFF, added to each channel: 0x8000 becomes 0x9999 and 0x1000
  // becomes 0x2999.
  EXPECT_EQ(platform::masterVolume(), 0x99992999u);
  headless::keyPress(keymap::VK_F7);
  headless::keyPress(keymap::VK_F7);
  pump();
  // Two steps down take the right channel from 0x9999 to 0x6667. The left goes from 0x2999 to
  // 0x1000 and then stops at 0, without wrapping or borrowing from the high word.
  EXPECT_EQ(platform::masterVolume(), 0x66670000u);
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(WindowProcTest, ReleaseOfAKeyHeldAcrossAVolumePressReachesTheCanvas) {
  // The input method reports the last key pressed; a release must not be taken for that key.
  const DWORD volume = platform::masterVolume();
  headless::key('A', true);
  // The volume key is now the last one pressed while 'A' is still down. If the next release were
  // credited to it, the canvas would miss "keyReleased 65" and the volume would move too early.
  headless::key(keymap::VK_F7, true);
  headless::key('A', false);
  pump();
  EXPECT_EQ(takeCalls(), (Calls{"keyPressed 65", "keyReleased 65"}));
  // The volume key is down but not yet released, so this also shows that its press alone changes
  // nothing.
  EXPECT_EQ(platform::masterVolume(), volume);
  headless::key(keymap::VK_F7, false);
  pump();
  EXPECT_TRUE(takeCalls().empty());
  // Needs a starting volume above zero, since a step down from silence would leave the value as it
  // was.
  EXPECT_NE(platform::masterVolume(), volume) << "its own release still steps the volume";
}

// Going either way, the MIDlet's call comes before the canvas's. The second half checks that
// regaining focus takes back what losing it gave up: the key grab, the hidden shell parts and the
// power watch.
TEST_F(WindowProcTest, FocusLossPausesAndFocusGainStartsOnceEach) {
  ASSERT_TRUE(headless::focusAway());
  pump();
  EXPECT_EQ(takeCalls(), (Calls{"pauseApp", "hideNotify"}));
  EXPECT_EQ(app()->m_paused, 0) << "the paused flag belongs to the power and orientation watches";
  EXPECT_FALSE(g_WindowState().active.load());
  EXPECT_FALSE(g_IsGameWindowInFront());
  EXPECT_FALSE(platform::allKeysGrabbed());
  EXPECT_TRUE(platform::shellWindowVisible(platform::ShellWindow::TaskBar));
  EXPECT_TRUE(platform::startIconVisible());
  EXPECT_EQ(g_WindowState().powerQueue, nullptr) << "the power watch is off in the background";

  ASSERT_TRUE(headless::focus(m_window));
  pump();
  EXPECT_EQ(takeCalls(), (Calls{"startApp", "showNotify"}));
  EXPECT_TRUE(g_WindowState().active.load());
  EXPECT_TRUE(g_IsGameWindowInFront());
  EXPECT_TRUE(platform::allKeysGrabbed());
  EXPECT_FALSE(platform::shellWindowVisible(platform::ShellWindow::TaskBar));
  EXPECT_FALSE(platform::shellWindowVisible(platform::ShellWindow::InputPanelButton));
  EXPECT_FALSE(platform::startIconVisible());
  EXPECT_NE(g_WindowState().powerQueue, nullptr);
}

TEST_F(WindowProcTest, TapThatBringsTheGameBackIsSwallowedButItsPress) {
  // Leaving and returning arms the tap guard. The calls recorded by the two focus changes are
  // dropped so that only pointer calls are compared below.
  headless::focusAway();
  headless::focus(m_window);
  pump();
  takeCalls();
  // Of the first tap only the press at 10,20 arrives; its move and release are lost. The guard is
  // over by the second tap, which arrives whole.
  headless::pointer(platform::PointerAction::Down, 10, 20);
  headless::pointer(platform::PointerAction::Move, 11, 21);
  headless::pointer(platform::PointerAction::Up, 12, 22);
  headless::pointer(platform::PointerAction::Down, 30, 40);
  headless::pointer(platform::PointerAction::Move, 31, 41);
  headless::pointer(platform::PointerAction::Up, 32, 42);
  pump();
  EXPECT_EQ(takeCalls(), (Calls{"pointerPressed 10,20", "pointerPressed 30,40", "pointerDragged 31,41",
                                "pointerReleased 32,42"}));
}

TEST_F(WindowProcTest, QuitMessageStopsThePumpAndTheProgram) {
  DestroyWindow(m_window);
  // Starts at a value no quit here uses, so the 0 below must have been written by the pump.
  int code = -1;
  EXPECT_FALSE(g_PumpMessages(&code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_Running.load(), 0);

  g_Running.store(1);
  // This quit comes without a window being destroyed and carries its own code. The pump takes it
  // off the queue, which is why the call after it returns true again.
  PostQuitMessage(3);
  EXPECT_FALSE(g_PumpMessages(&code));
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(g_PumpMessages()) << "nothing left";
}

TEST_F(WindowProcTest, ShellHelpers) {
  EXPECT_FALSE(g_IsPocketPC()) << "this platform is never a PocketPC";
  EXPECT_TRUE(g_IsGameWindowInFront());

  // Both are shown first; otherwise the checks below could pass on windows that were hidden all
  // along.
  ShowWindow(platform::shellWindow(platform::ShellWindow::InputPanel), SW_SHOW);
  ShowWindow(platform::shellWindow(platform::ShellWindow::InputPanelButton), SW_SHOW);
  g_HideInputPanel();
  EXPECT_FALSE(platform::shellWindowVisible(platform::ShellWindow::InputPanel));
  EXPECT_FALSE(platform::shellWindowVisible(platform::ShellWindow::InputPanelButton));

  std::vector<std::string> opened;
  // The launcher accepts any address, so the 0 for the file address must come from g_CallBrowser
  // itself, and the single entry in opened shows that the launcher was not asked. It captures a
  // local by reference and so has to be removed before the test returns.
  platform::setBrowserLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_NE(g_CallBrowser(u"http://example.com/a?b=1"), 0);
  EXPECT_EQ(g_CallBrowser(u"file:///etc/passwd"), 0);
  platform::setBrowserLauncher({});
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/a?b=1"});
}

// Screen size, stylus position on the screen, position the canvas sees in the 800 x 480 frame.
struct PointerCase {
  const char* screen;
  int x, y;
  int frameX, frameY;
};

class PointerScalingTest : public GameWindowTest, public ::testing::WithParamInterface<PointerCase> {
 protected:
  // GetParam() is static and gtest sets the parameter before it builds the fixture, so it can be
  // read while the first base is still being constructed.
  PointerScalingTest() : GameWindowTest(GetParam().screen) {}
};

TEST_P(PointerScalingTest, PositionsAreScaledToTheFrame) {
  const PointerCase& c = GetParam();
  headless::pointer(platform::PointerAction::Down, c.x, c.y);
  headless::pointer(platform::PointerAction::Move, c.x, c.y);
  headless::pointer(platform::PointerAction::Up, c.x, c.y);
  pump();
  const std::string at = std::to_string(c.frameX) + "," + std::to_string(c.frameY);
  EXPECT_EQ(takeCalls(), (Calls{"pointerPressed " + at, "pointerDragged " + at, "pointerReleased " + at}));
}

// At 640x360, 335 * 1.25 = 418.75 becomes 419, while 181 * 4/3 = 241.33 stays 241. The 799,479 row
// keeps the last pixel inside the frame.
INSTANTIATE_TEST_SUITE_P(Screens, PointerScalingTest,
                         ::testing::Values(PointerCase{"400x240", 100, 50, 200, 100},
                                           PointerCase{"800x480", 100, 50, 100, 50},
                                           PointerCase{"800x480", 799, 479, 799, 479},
                                           // 1.25 and 4/3: the half added before flooring rounds up.
                                           PointerCase{"640x360", 335, 181, 419, 241}),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                           // gtest wants unique names of letters, digits and underscores, such as
                           // 640x360_at_335_181. The position is needed because two rows share the
                           // 800x480 screen.
                           return std::string(info.param.screen) + "_at_" + std::to_string(info.param.x) + "_" +
                                  std::to_string(info.param.y);
                         });

}  // namespace
