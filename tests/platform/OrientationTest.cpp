/*
 * Checks reading, setting and injecting the display orientation, and which windows are told of a
 * change. Requests go through ChangeDisplaySettingsExW or platform::injectRotation, are read back
 * with CDS_TEST, and the WM_SETTINGCHANGE messages recorded after a pump are counted per window.
 * The orientation is shared by all the tests, so the fixture puts it back after each one; several
 * expectations rely on starting from DMDO_270.
 */
#include "platform/Orientation.h"

#include "tests/platform/support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// Fills in the size and the single field flag that a request must carry; RefusesWhatItCannotDo
// shows that a wrong size, no flag or an extra flag is refused.
DEVMODEW orientationMode(DWORD orientation = 0) {
  DEVMODEW mode{};
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = DM_DISPLAYORIENTATION;
  mode.dmDisplayOrientation = orientation;
  return mode;
}

// The host's read: CDS_TEST fills in the current orientation.
DWORD readOrientation() {
  // 0xFF is none of the orientations used here, so a call that reported success without filling in
  // the field would show up in the comparison.
  DEVMODEW mode = orientationMode(0xFF);
  EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
  return mode.dmDisplayOrientation;
}

int settingChanges(HWND hwnd) {
  int count = 0;
  for (const Event& e : events())
    if (e.hwnd == hwnd && e.message == WM_SETTINGCHANGE) ++count;
  return count;
}

// Every test leaves the display as it starts, silently.
class OrientationTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    // Passing false posts nothing, so no WM_SETTINGCHANGE is left in the queue for the next test.
    platform::injectRotation(platform::kStartOrientation, false);
    reset();
  }
  // A window in front, as the game's is while it plays.
  HWND frontWindow() {
    HWND hwnd = makeWindow(u"OrientationTestGame", u"Game", WS_VISIBLE);
    SetForegroundWindow(hwnd);
    // Delivers what creation and activation left in the queue before the reset, so that a test's
    // counts start from its own actions.
    pump();
    reset();
    return hwnd;
  }
  SessionFolder folder;
};

}  // namespace

TEST_F(OrientationTest, StartsAsTheGameWantsIt) {
  EXPECT_EQ(platform::kStartOrientation, DMDO_270);
  EXPECT_EQ(readOrientation(), DMDO_270);
  EXPECT_EQ(platform::displayOrientation(), DMDO_270);
}

TEST_F(OrientationTest, SetAndReadBack) {
  for (DWORD orientation : {DMDO_0, DMDO_90, DMDO_180, DMDO_270}) {
    DEVMODEW mode = orientationMode(orientation);
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(readOrientation(), orientation);
  }
}

TEST_F(OrientationTest, RefusesWhatItCannotDo) {
  // Each row spoils one part of a request: the orientation, the size, the fields, the device name
  // or the flags. The first row refuses 3 although DMDO_270 is accepted elsewhere, so the
  // orientations are not simply numbered 0 to 3.
  struct Case {
    DWORD orientation;
    WORD size;
    DWORD fields;
    DWORD flags;
    bool withDeviceName;
    LONG expected;
  };
  const WORD size = sizeof(DEVMODEW);
  const Case cases[] = {
      {3, size, DM_DISPLAYORIENTATION, CDS_RESET, false, DISP_CHANGE_BADMODE},
      {8, size, DM_DISPLAYORIENTATION, 0, false, DISP_CHANGE_BADMODE},
      {DMDO_0, static_cast<WORD>(size - 1), DM_DISPLAYORIENTATION, CDS_RESET, false, DISP_CHANGE_BADPARAM},
      {DMDO_0, size, 0, CDS_RESET, false, DISP_CHANGE_BADPARAM},
      {DMDO_0, size, DM_DISPLAYORIENTATION | 0x80000, CDS_RESET, false, DISP_CHANGE_BADPARAM},
      {DMDO_0, size, DM_DISPLAYORIENTATION, CDS_RESET, true, DISP_CHANGE_BADPARAM},
      {DMDO_0, size, DM_DISPLAYORIENTATION, 0x1, false, DISP_CHANGE_BADFLAGS},
      {DMDO_0, size, DM_DISPLAYORIENTATION, CDS_TEST | CDS_RESET, false, DISP_CHANGE_BADFLAGS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.size << " " << c.fields << " " << c.flags);
    DEVMODEW mode = orientationMode(c.orientation);
    mode.dmSize = c.size;
    mode.dmFields = c.fields;
    EXPECT_EQ(ChangeDisplaySettingsExW(c.withDeviceName ? u"DISPLAY" : nullptr, &mode, nullptr, c.flags, nullptr),
              c.expected);
    // A refused request must change nothing, so the starting orientation is read back after each
    // row.
    EXPECT_EQ(readOrientation(), DMDO_270);
  }
  // Even a read needs a structure to fill in, so a null one is refused.
  EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADPARAM);
  EXPECT_FALSE(platform::injectRotation(3, true));
  EXPECT_EQ(readOrientation(), DMDO_270);
}

TEST_F(OrientationTest, InjectedRotationPostsSettingChangeOnlyWhenAsked) {
  HWND game = frontWindow();
  WindowGuard guard(game);
  struct Case {
    DWORD orientation;
    bool post;
    int posted;
  };
  // Rows build on each other. The third asks for DMDO_90 when it is already set and still expects
  // one message: an injected rotation posts when told to, whether or not the orientation differs.
  const Case cases[] = {{DMDO_0, true, 1}, {DMDO_90, false, 0}, {DMDO_90, true, 1}, {DMDO_270, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << (c.post ? " posted" : " silent"));
    reset();
    EXPECT_TRUE(platform::injectRotation(c.orientation, c.post));
    EXPECT_EQ(settingChanges(game), 0);  // posted, not sent
    pump();
    EXPECT_EQ(settingChanges(game), c.posted);
    EXPECT_EQ(readOrientation(), c.orientation);
  }
}

// The host forces its orientation back; the device reports that change too, once.
TEST_F(OrientationTest, ChangeBySettingPostsOnlyWhenTheOrientationChanged) {
  HWND game = frontWindow();
  WindowGuard guard(game);
  struct Case {
    DWORD orientation;
    int posted;
  };
  // Starting from DMDO_270, the first DMDO_0 is a change and posts once, the second changes
  // nothing and posts nothing, and going back to DMDO_270 posts again.
  for (const Case& c : {Case{DMDO_0, 1}, Case{DMDO_0, 0}, Case{DMDO_270, 1}}) {
    reset();
    DEVMODEW mode = orientationMode(c.orientation);
    EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    // The messages are posted, so they are recorded only once the queue has been pumped.
    pump();
    EXPECT_EQ(settingChanges(game), c.posted);
  }
}

TEST_F(OrientationTest, EveryTopLevelWindowHearsOfARotation) {
  HWND game = frontWindow();
  // Style 0 leaves this window hidden and it is never brought to the front, so the count below
  // shows that neither being visible nor being in front is needed to hear of a rotation.
  HWND other = makeWindow(u"OrientationTestOther", u"Other", 0);
  WindowGuard guardGame(game), guardOther(other);
  EXPECT_TRUE(IsWindowVisible(game));
  EXPECT_FALSE(IsWindowVisible(other));
  ASSERT_TRUE(platform::injectRotation(DMDO_0, true));
  pump();
  EXPECT_EQ(settingChanges(game), 1);
  EXPECT_EQ(settingChanges(other), 1);
}
