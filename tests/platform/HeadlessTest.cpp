/*
 * Exercises the headless backend, which captures screen changes as frames and lets a test inject
 * input, focus, power and orientation events. Each test opens the backend on a 64 x 48 screen,
 * acts through ordinary window and GDI calls or through injection, then reads back frames, records
 * or received messages. Injected window events are queued, so tests that check input, closing or
 * settings changes pump messages first. The fixture closes the backend and resets the shared
 * state, as the window, clock and screen are global.
 */
#include "platform/headless/Headless.h"

#include "platform/Gdi.h"
#include "platform/Orientation.h"
#include "platform/Power.h"
#include "platform/Threads.h"
#include "tests/platform/support/BackendTestSupport.h"

#include <gtest/gtest.h>

using namespace backendtest;
using namespace wintest;
namespace headless = platform::headless;

namespace {

// The environment settings are members and so are in place before SetUp opens the backend, which
// takes its screen size from them.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    // Set after opening, so each test starts with room for eight frames whatever the one before
    // chose.
    headless::setFrameCapacity(8);
  }
  // The game window is forgotten before the backend closes, and the screen returns to its usual
  // size for other tests.
  void TearDown() override {
    platform::setGameWindow(nullptr);
    platform::closeBackend();
    platform::setScreenSize(800, 480);
    reset();
  }
  std::string file(const char* name) const { return files.file(name); }

  EnvSetting screen{"SKARNFELL_SCREEN", "64x48"};
  EnvSetting control{"SKARNFELL_CONTROL", nullptr};
  SessionFolder folder;
  TempFolder files;
};

}  // namespace

TEST_F(HeadlessTest, EveryScreenChangeIsAFrameAndTheRingKeepsTheNewest) {
  EXPECT_FALSE(headless::lastFrame());
  headless::setFrameCapacity(3);
  for (BYTE i = 1; i <= 5; ++i) fillScreen(RGB(8 * i, 0, 0));  // red 1..5 of the screen's 5 bits

  EXPECT_EQ(headless::frameCount(), 5u);
  std::vector<headless::Frame> kept = headless::frames();
  ASSERT_EQ(kept.size(), 3u);
  // Reds 3, 4 and 5 of 31 as they read back widened: 4 becomes (4 << 3) | (4 >> 2) = 33 = 0x21.
  constexpr uint32_t RED_3_TO_5[] = {0x180000, 0x210000, 0x290000};
  for (size_t i = 0; i < kept.size(); ++i) {
    // Numbers start at 1 and belong to the frame, not its place in the ring: of five frames the
    // three kept are 3, 4 and 5, oldest first.
    EXPECT_EQ(kept[i].number, 3 + i);
    EXPECT_EQ(kept[i].width, 64);
    EXPECT_EQ(kept[i].height, 48);
    EXPECT_EQ(kept[i].at(63, 47), RED_3_TO_5[i]);
  }
  EXPECT_EQ(headless::lastFrame()->number, 5u);

  platform::closeBackend();
  fillScreen(RGB(9, 9, 9));
  EXPECT_EQ(headless::frameCount(), 5u) << "no frames once closed; the last ones stay readable";
  // Opening again starts a new count, whereas closing left the old one readable.
  ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
  EXPECT_EQ(headless::frameCount(), 0u);
}

TEST_F(HeadlessTest, WithNoCapacityFramesAreCountedButNoneIsKept) {
  fillScreen(RGB(8, 0, 0));
  headless::setFrameCapacity(0);
  EXPECT_TRUE(headless::frames().empty()) << "what was kept goes";
  fillScreen(RGB(16, 0, 0));
  fillScreen(RGB(24, 0, 0));
  // The frame drawn before the capacity became 0 still counts: one and two more make 3.
  EXPECT_EQ(headless::frameCount(), 3u);
  // A timeout of 0 suffices because the count has already been reached.
  EXPECT_TRUE(headless::waitForFrameCount(3, 0));
  EXPECT_FALSE(headless::lastFrame());
  EXPECT_EQ(headless::frameCapacity(), 0u);

  headless::setFrameCapacity(1);
  fillScreen(RGB(32, 0, 0));
  ASSERT_TRUE(headless::lastFrame());
  // The number goes on from the frames that were counted but not kept.
  EXPECT_EQ(headless::lastFrame()->number, 4u);
  EXPECT_EQ(headless::lastFrame()->at(0, 0), 0x210000u);
}

TEST_F(HeadlessTest, FrameIsStampedWithTheVirtualClock) {
  // Starts just below the 32 bit limit: adding 0x20 gives 0x100000010, which shows whether the
  // upper half is carried and whether the frame stamp keeps it.
  headless::useVirtualClock(0xFFFFFFF0ull);
  headless::advanceClock(0x20);
  EXPECT_EQ(platform::tickCount64(), 0x100000010ull);
  EXPECT_EQ(GetTickCount(), 0x10u) << "GetTickCount is the low 32 bits";
  fillScreen(RGB(1, 2, 3));
  EXPECT_EQ(headless::lastFrame()->tick, 0x100000010ull);
  EXPECT_TRUE(headless::virtualClockInUse());

  platform::closeBackend();
  EXPECT_FALSE(headless::virtualClockInUse()) << "closing puts the real clock back";
  EXPECT_NE(platform::tickCount64(), 0x100000010ull);
}

// Colours the screen's 16 bits hold exactly.
TEST_F(HeadlessTest, PngDecodesToTheFrame) {
  fillScreen(RGB(0x21, 0x82, 0xE7));
  HDC screen = GetDC(nullptr);
  HBRUSH pink = CreateSolidBrush(RGB(0xFF, 0x00, 0x84));
  // A rectangle of one pixel, since right and bottom are exclusive. Its neighbour at (11, 20) must
  // keep the background colour, so a shifted row or column in the file would be seen.
  RECT spot{10, 20, 11, 21};
  FillRect(screen, &spot, pink);
  DeleteObject(pink);
  ReleaseDC(nullptr, screen);

  ASSERT_TRUE(headless::savePng(file("frame.png")));
  std::optional<Picture> picture = readPng(file("frame.png"));
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->rgb8);
  EXPECT_EQ(picture->width, 64);
  EXPECT_EQ(picture->height, 48);
  EXPECT_EQ(picture->at(10, 20), 0xFF0084u);
  EXPECT_EQ(picture->at(11, 20), 0x2182E7u);
  EXPECT_EQ(picture->pixels, headless::lastFrame()->pixels);
}

TEST_F(HeadlessTest, PngThatCannotBeWrittenLeavesThePathAsItWas) {
  EXPECT_FALSE(headless::savePng(file("none.png"))) << "no frame yet";
  fillScreen(RGB(8, 4, 8));
  EXPECT_FALSE(headless::savePng(file("missing/frame.png")));
  ASSERT_TRUE(headless::savePng(file("old.png")));
  headless::Frame broken = *headless::lastFrame();
  // One pixel fewer than width times height makes the frame invalid. Saving it over an existing
  // file must fail and leave that file readable with its old contents.
  broken.pixels.pop_back();
  EXPECT_FALSE(headless::savePng(broken, file("old.png")));
  EXPECT_EQ(files.entries(), std::vector<std::string>{"old.png"}) << "no temporary file left behind";
  std::optional<Picture> old = readPng(file("old.png"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->at(0, 0), 0x080408u);
}

TEST_F(HeadlessTest, MessageBoxesTakeScriptedAnswersInOrderAndAreRecorded) {
  // Answers are used first in, first out, one for each box.
  headless::scriptMessageBoxAnswer(IDNO);
  headless::scriptMessageBoxAnswer(IDCANCEL);
  WindowGuard owner(makeWindow(u"HtBoxOwner", u"owner"));
  EXPECT_EQ(MessageBoxW(owner.hwnd, u"Do you want to connect to the Internet?", u"Skarnfell", MB_YESNO | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Error sending SMS", u"Sending SMS...", MB_OK | MB_ICONERROR), IDCANCEL)
      << "a scripted answer is given as it stands";
  // Nothing scripted: the first button.
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_OKCANCEL), IDOK);

  std::vector<headless::MessageBoxRecord> boxes = headless::messageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].owner, owner.hwnd);
  EXPECT_EQ(boxes[0].text, u"Do you want to connect to the Internet?");
  EXPECT_EQ(boxes[0].caption, u"Skarnfell");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes[0].answer, IDNO);
  EXPECT_EQ(boxes[1].caption, u"Sending SMS...");
  EXPECT_EQ(boxes[1].answer, IDCANCEL);
  EXPECT_EQ(boxes[3].answer, IDOK);

  headless::scriptMessageBoxAnswer(IDNO);
  // Clears the record and also the answer queued just before, so the next box falls back to its
  // first button.
  headless::clearMessageBoxes();
  EXPECT_TRUE(headless::messageBoxes().empty());
  EXPECT_EQ(MessageBoxW(nullptr, u"q", u"c", MB_YESNO), IDYES) << "clearing drops unused answers too";
}

TEST_F(HeadlessTest, InjectedKeysAndPointerArriveInOrder) {
  WindowGuard game(makeWindow(u"HtInput", u"game"));
  platform::setGameWindow(game.hwnd);
  // One key press stands for two messages, down and up.
  EXPECT_TRUE(headless::keyPress(VK_F1));
  EXPECT_TRUE(headless::pointer(platform::PointerAction::Down, 5, 6));
  EXPECT_TRUE(headless::pointer(platform::PointerAction::Down, 70, 50)) << "clamped to the 64 x 48 screen";
  EXPECT_TRUE(headless::key(VK_RETURN, true));
  // After this release the pointer is no longer down, so the move that follows is refused and
  // leaves no message in the list below.
  EXPECT_TRUE(headless::pointer(platform::PointerAction::Up, 7, 8));
  EXPECT_FALSE(headless::pointer(platform::PointerAction::Move, 9, 9));
  // The injected events are waiting in the queue; without this the window would have received none
  // of them yet.
  pump();
  EXPECT_EQ(inputOf(game.hwnd),
            (std::vector<Input>{key(WM_KEYDOWN, VK_F1), key(WM_KEYUP, VK_F1), point(WM_LBUTTONDOWN, 5, 6),
                                point(WM_LBUTTONDOWN, 63, 47), key(WM_KEYDOWN, VK_RETURN), point(WM_LBUTTONUP, 7, 8)}));
}

TEST_F(HeadlessTest, FocusInjectionBringsToFrontAndSendsAway) {
  WindowGuard game(makeWindow(u"HtFocus", u"game", WS_VISIBLE));
  EXPECT_FALSE(headless::focusAway()) << "nothing in front";
  EXPECT_TRUE(headless::focus(game.hwnd));
  EXPECT_EQ(GetForegroundWindow(), game.hwnd);
  EXPECT_TRUE(headless::focusAway());
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // Activation comes before the focus message in both directions.
  EXPECT_EQ(focusMessages(game.hwnd), (std::vector<std::pair<UINT, WPARAM>>{
                                          {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}, {WM_ACTIVATE, WA_INACTIVE}, {WM_KILLFOCUS, 0}}));
}

TEST_F(HeadlessTest, CloseInjectionClosesTheGameWindow) {
  WindowGuard game(makeWindow(u"HtClose", u"game"));
  EXPECT_FALSE(headless::close()) << "no game window and none in front";
  platform::setGameWindow(game.hwnd);
  EXPECT_TRUE(headless::close());
  // The close request is handled when messages are pumped, after which the window is gone.
  pump();
  EXPECT_FALSE(IsWindow(game.hwnd));
}

TEST_F(HeadlessTest, PowerInjectionReachesPowerQueues) {
  // The result is the number of queues reached, so without a listener it is 0 and not an error.
  EXPECT_EQ(headless::power(POWER_STATE_SUSPEND), 0) << "nobody listens";
  // Room for 4 messages of up to 536 bytes, opened for reading. The buffer below has the same
  // size, so the largest message fits.
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 4, 536, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  ASSERT_NE(queue, nullptr);
  HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
  ASSERT_NE(notifications, nullptr);

  EXPECT_EQ(headless::power(POWER_STATE_SUSPEND, u"suspend"), 1);
  // Aligned for the message structure because the bytes are read through a pointer to it.
  alignas(POWER_BROADCAST) BYTE buffer[536];
  DWORD bytes = 0, flags = 0;
  // The timeout is 0, so the message must already be in the queue when the injection returns.
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &bytes, 0, &flags));
  const auto* message = reinterpret_cast<const POWER_BROADCAST*>(buffer);
  EXPECT_EQ(message->Message, PBT_TRANSITION);
  EXPECT_EQ(message->Flags, POWER_STATE_SUSPEND);

  // Notifications stop first, so nothing is still sending to the queue when it closes.
  StopPowerNotifications(notifications);
  CloseMsgQueue(queue);
}

TEST_F(HeadlessTest, OrientationInjectionTurnsTheDeviceAndTellsTheWindowInFront) {
  WindowGuard game(makeWindow(u"HtTurn", u"game"));
  SetForegroundWindow(game.hwnd);
  // A refused value must not tell the window anything either: the count below allows one message,
  // for the accepted turn.
  EXPECT_FALSE(headless::orientation(3)) << "not an orientation";
  EXPECT_TRUE(headless::orientation(DMDO_0));
  EXPECT_EQ(platform::displayOrientation(), DMDO_0);
  pump();
  size_t changes = 0;
  for (const Event& e : events()) changes += e.hwnd == game.hwnd && e.message == WM_SETTINGCHANGE;
  EXPECT_EQ(changes, 1u);
  // The orientation outlives the window, so it is put back to the starting one for later tests.
  EXPECT_TRUE(headless::orientation(platform::kStartOrientation));
}
