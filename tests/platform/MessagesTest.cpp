/*
 * Exercises the window message queue from a single thread: peeking through filters, where WM_QUIT
 * falls, direct sends, dispatch, the remembered IME key and refused handles. The tests create
 * windows on the test thread, post or send to them, then compare the return values and the
 * recorded events with what was sent. The queue belongs to the thread and so outlives a test,
 * which is why the fixture pumps before its final reset.
 */
#include "tests/platform/support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    pump();
    reset();
  }
  SessionFolder folder;
};

}  // namespace

TEST_F(MessagesTest, PeekTakesPostedMessagesInOrderThroughFilters) {
  HWND a = makeWindow(u"MtQueue", u"a");
  HWND b = makeWindow(u"MtQueue", u"b");
  WindowGuard ga(a), gb(b);
  PostMessageW(a, WM_USER + 1, 0, 0);
  PostMessageW(b, WM_KEYDOWN, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  PostMessageW(a, WM_USER + 3, 0, 0);
  // Bounds of 0 and 0 mean no range filter, and a window of -1 selects messages posted to no
  // window. A null window lets those through as well, so the fourth row finds WM_USER + 2, while
  // the same lower bound with window a skips on to WM_USER + 3.
  struct Case {
    HWND window;
    UINT min, max;
    UINT expected;  // 0: nothing
  } cases[] = {
      {nullptr, 0, 0, WM_USER + 1},
      {b, 0, 0, WM_KEYDOWN},
      {reinterpret_cast<HWND>(-1), 0, 0, WM_USER + 2},
      {nullptr, WM_USER + 2, WM_USER + 3, WM_USER + 2},
      {a, WM_USER + 2, WM_USER + 9, WM_USER + 3},
      {b, WM_USER, WM_USER + 9, 0},
  };
  MSG msg;
  for (const Case& c : cases) {
    // PM_NOREMOVE leaves the queue as it was, so each row sees the same four messages and the
    // removal loop below still finds them in posting order.
    BOOL found = PeekMessageW(&msg, c.window, c.min, c.max, PM_NOREMOVE);
    EXPECT_EQ(found ? msg.message : 0u, c.expected) << "filter " << c.min << ".." << c.max;
  }
  std::vector<UINT> order;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) order.push_back(msg.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_USER + 2, WM_USER + 3}));
}

TEST_F(MessagesTest, QuitComesAfterPostedMessages) {
  HWND hwnd = makeWindow(u"MtQuit", u"q");
  WindowGuard guard(hwnd);
  PostMessageW(hwnd, WM_USER, 0, 0);
  // The quit is requested between two posts, yet must wait until both have been taken. GetMessageW
  // then returns 0 for it, and it is delivered once.
  PostQuitMessage(-3);
  PostMessageW(hwnd, WM_USER + 1, 0, 0);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(static_cast<int>(msg.wParam), -3);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, SendToOwnWindowCallsProcedureDirectly) {
  reset([](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = static_cast<LRESULT>(wParam) * 2 + lParam;
    return message == WM_USER + 7;
  });
  HWND hwnd = makeWindow(u"MtSend", u"s");
  WindowGuard guard(hwnd);
  // 0x100000000 * 2 - 1 = 0x1FFFFFFFF, which needs more than 32 bits, so a parameter or result cut
  // to 32 bits on the way would fail here.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0x100000000ull, -1), 0x1FFFFFFFFll);
  EXPECT_EQ(events().back().thread, GetCurrentThreadId());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));  // nothing was queued
}

TEST_F(MessagesTest, DispatchReachesWindowProcedure) {
  HWND hwnd = makeWindow(u"MtDispatch", u"d");
  WindowGuard guard(hwnd);
  // The position is packed with y = 20 in the high word and x = 10 in the low word.
  PostMessageW(hwnd, WM_LBUTTONDOWN, 0, (20 << 16) | 10);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, hwnd, 0, 0), 1);
  EXPECT_FALSE(TranslateMessage(&msg));
  DispatchMessageW(&msg);
  Event e = events().back();
  EXPECT_EQ(e.message, WM_LBUTTONDOWN);
  EXPECT_EQ(e.lParam, (20 << 16) | 10);
}

TEST_F(MessagesTest, ImeKeyIsLastKeyDownTakenFromQueue) {
  HWND hwnd = makeWindow(u"MtIme", u"i");
  WindowGuard guard(hwnd);
  EXPECT_EQ(ImmGetVirtualKey(hwnd), 0u);
  PostMessageW(hwnd, WM_KEYDOWN, 117, 0);
  // The key-up carries a different code, so the last check would notice if it replaced the
  // remembered 117.
  PostMessageW(hwnd, WM_KEYUP, 229, 0);
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(ImmGetVirtualKey(hwnd), 0u);  // only taking it counts
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_TRUE(TranslateMessage(&msg));
  EXPECT_EQ(ImmGetVirtualKey(hwnd), 117u);
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(msg.message, WM_KEYUP);
  EXPECT_EQ(ImmGetVirtualKey(hwnd), 117u);
}

TEST_F(MessagesTest, InvalidTargetsAreRefused) {
  HWND gone = makeWindow(u"MtGone", u"g");
  DestroyWindow(gone);
  MSG msg{gone, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageW(&msg), 0);
  EXPECT_FALSE(PostMessageW(gone, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // An invalid window gives -1, not the 0 that stands for WM_QUIT, so a loop has to test for a
  // result above 0.
  EXPECT_EQ(GetMessageW(&msg, gone, 0, 0), -1);
  EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0), 0);
}
