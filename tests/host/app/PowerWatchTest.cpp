// The power watch: suspend-like transitions pause the MIDlet once, the power coming back resumes it
// once; nothing is seen while the game is in the background.
#include "tests/host/support/GameWindowTestSupport.h"

using namespace gamewindow;
using Calls = std::vector<std::string>;

namespace {

class PowerWatchTest : public GameWindowTest {};

TEST_F(PowerWatchTest, SuspendPausesOnceAndPowerOnResumesOnce) {
  for (DWORD pauseState : {POWER_STATE_SUSPEND, POWER_STATE_IDLE, POWER_STATE_UNATTENDED}) {
    ASSERT_EQ(headless::power(pauseState, u"suspend"), 1);
    ASSERT_EQ(headless::power(pauseState, u"suspend"), 1);
    g_ProcessPowerNotifications();
    EXPECT_EQ(takeCalls(), (Calls{"pauseApp", "hideNotify"})) << std::hex << pauseState;
    EXPECT_EQ(app()->m_paused, 1);
    EXPECT_TRUE(m_log.contains("POWER STATE - PAUSE MIDLET\n"));
    EXPECT_FALSE(g_LastPowerMessageIsOn());

    headless::power(POWER_STATE_ON, u"on");
    headless::power(POWER_STATE_ON, u"on");
    g_ProcessPowerNotifications();
    EXPECT_EQ(takeCalls(), (Calls{"startApp", "showNotify"}));
    EXPECT_EQ(app()->m_paused, 0);
    EXPECT_TRUE(m_log.contains("POWER STATE - RESUME MIDLET\n"));
    EXPECT_TRUE(g_LastPowerMessageIsOn());
  }
}

TEST_F(PowerWatchTest, OnlyWhileFocused) {
  headless::focusAway();
  pump();
  takeCalls();
  EXPECT_EQ(headless::power(POWER_STATE_SUSPEND), 0) << "no queue listens in the background";
  g_ProcessPowerNotifications();
  EXPECT_TRUE(takeCalls().empty());

  headless::focus(m_window);
  pump();
  takeCalls();
  EXPECT_EQ(headless::power(POWER_STATE_SUSPEND), 1);
  g_StartPowerNotifications();  // already on: the queue and what it holds stay
  g_ProcessPowerNotifications();
  EXPECT_EQ(takeCalls(), (Calls{"pauseApp", "hideNotify"}));
}

}  // namespace
