// The orientation watch and the settings-change handling: the game keeps its orientation, pauses
// while the screen is turned back and resumes once it is back.
#include "runtime/host/app/OrientationWatch.h"
#include "tests/host/support/GameWindowTestSupport.h"

using namespace gamewindow;
using Calls = std::vector<std::string>;

namespace {

constexpr uint32_t RED = 0xFF0000;

class OrientationWatchTest : public GameWindowTest {};

// Follows one whole cycle of the watch: the first check finds the screen turned, pauses the game,
// paints the notice and turns the screen back; the next check finds it right and resumes.
TEST_F(OrientationWatchTest, TurnedScreenPausesShowsPleaseWaitAndResumesWithoutAPowerMessage) {
  // The device turned without telling the window; no power message was ever read.
  ASSERT_TRUE(platform::injectRotation(DMDO_90, false));
  // 0 means the orientation was wrong at the time of the call, although the screen is already back
  // at DMDO_270 when it returns.
  EXPECT_EQ(g_CheckOrientation(), 0);
  EXPECT_EQ(takeCalls(), (Calls{"pauseApp", "hideNotify"}));
  EXPECT_EQ(app()->m_paused, 1);
  EXPECT_EQ(g_WindowState().orientationChanging.load(), 1) << "no frame is painted meanwhile";
  EXPECT_EQ(platform::displayOrientation(), DMDO_270);

  std::optional<headless::Frame> frame = headless::lastFrame();
  ASSERT_TRUE(frame);
  // left and right start outside the frame on opposite sides, so the first red pixel sets both.
  // Without red pixels right stays -1.
  int redAbove = 0, redBelow = 0, left = frame->width, right = -1;
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      const uint32_t pixel = frame->at(x, y);
      ASSERT_TRUE(pixel == 0 || pixel == RED) << "red text on black only, at " << x << "," << y;
      if (pixel != RED) continue;
      (y < frame->height / 2 ? redAbove : redBelow)++;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  EXPECT_EQ(redAbove, 0) << "the text's top is the middle line";
  EXPECT_GT(redBelow, 0);
  // The midpoint of the outermost red columns may be 8 pixels off, as glyphs need not fill their
  // cells evenly.
  EXPECT_NEAR((left + right) / 2, frame->width / 2, 8) << "centred across";

  pump();  // the settings change of our own rotation
  EXPECT_EQ(g_CheckOrientation(), 1);
  EXPECT_EQ(takeCalls(), (Calls{"startApp", "showNotify"}));
  EXPECT_EQ(app()->m_paused, 0);
  EXPECT_TRUE(m_log.contains("RESUME MIDLET ORIENTATION CHANGE\n"));
  // A further check with the orientation right must not call startApp again, which would start a
  // running game twice.
  EXPECT_EQ(g_CheckOrientation(), 1);
  EXPECT_TRUE(takeCalls().empty()) << "resumed once";
}

// Two causes of a pause overlap here. The suspend pauses first, so the watch may turn the screen
// back but must leave resuming to the power message.
TEST_F(OrientationWatchTest, PauseOfThePowerSystemWaitsForPowerOn) {
  headless::power(POWER_STATE_SUSPEND);
  g_ProcessPowerNotifications();
  // Drops the calls of the suspend pause, so that what is seen later comes from the orientation
  // alone.
  takeCalls();
  platform::injectRotation(DMDO_0, false);
  EXPECT_EQ(g_CheckOrientation(), 0);
  pump();
  // 1 reports just that the orientation is right; the MIDlet is still paused, as the next lines
  // check.
  EXPECT_EQ(g_CheckOrientation(), 1);
  EXPECT_TRUE(takeCalls().empty()) << "still suspended: the orientation neither paused nor resumes";
  EXPECT_EQ(app()->m_paused, 1);

  headless::power(POWER_STATE_ON);
  g_ProcessPowerNotifications();
  EXPECT_EQ(takeCalls(), (Calls{"startApp", "showNotify"}));
}

// Here the window is told of the turn, and handling that message corrects the screen before the
// watch looks. The watch then finds nothing wrong and does not pause.
TEST_F(OrientationWatchTest, SettingsChangeTurnsTheScreenBackWithoutPausing) {
  ASSERT_TRUE(headless::orientation(DMDO_90));
  pump();
  EXPECT_EQ(platform::displayOrientation(), DMDO_270);
  EXPECT_EQ(g_CheckOrientation(), 1);
  EXPECT_TRUE(takeCalls().empty());

  // In the background the shell's orientation is left alone.
  headless::focusAway();
  pump();
  headless::orientation(DMDO_90);
  pump();
  EXPECT_EQ(platform::displayOrientation(), DMDO_90);
}

// Starts with the screen at DMDO_0, unlike the orientation the game wants, so that forcing it and
// restoring it give different values.
class PortraitStartTest : public GameWindowTest {
 protected:
  PortraitStartTest() : GameWindowTest("800x480", DMDO_0) {}
};

TEST_F(PortraitStartTest, FocusForcesTheWantedOrientationAndLossPutsBackTheOneFoundAtStart) {
  EXPECT_EQ(platform::displayOrientation(), DMDO_270);
  headless::focusAway();
  pump();
  EXPECT_EQ(platform::displayOrientation(), DMDO_0);
  headless::focus(m_window);
  pump();
  EXPECT_EQ(platform::displayOrientation(), DMDO_270);
}

}  // namespace
