/*
 * Checks window creation, class and title lookup, painting and focus changes through the messages
 * that reach a recording window procedure. reset() empties the log and can install a handler that
 * sees each message first and answers it by returning true; a test then acts and compares events()
 * or focusMessages() with the expected order. The session folder shows the same life cycle from
 * outside, holding entries while a window exists and none once it is gone. Foreground state is
 * shared by all windows, so each test starts and ends with a reset.
 */
#include "tests/platform/support/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace wintest;
using Focus = std::vector<std::pair<UINT, WPARAM>>;

namespace {

// Handlers may capture a test's local variables by reference. TearDown runs after those are gone,
// so it removes the handler before anything else can call it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  SessionFolder folder;
};

// The 0 beside the focus messages is not always the logged wParam: in
// FrontChangesSendActivateThenFocus the WM_KILLFOCUS event names b, yet focusMessages(a) still
// equals kLeavesFront.
const Focus kComesToFront = {{WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}};
const Focus kLeavesFront = {{WM_ACTIVATE, WA_INACTIVE}, {WM_KILLFOCUS, 0}};

Focus concat(Focus a, const Focus& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Handles have their two low bits clear, so bit 0 can carry a flag. SetForegroundWindow has to
// strip it, since GetForegroundWindow must return the plain handle.
HWND withBit0(HWND hwnd) { return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) | 1); }

}  // namespace

TEST_F(WindowTest, CreateDeliversCreateBeforeReturning) {
  const CREATESTRUCTW* seen = nullptr;
  std::u16string seenTitle;
  bool validInside = false;
  reset([&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
    if (message == WM_CREATE) {
      seen = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The title is copied during the message because the structure need not outlive it.
      seenTitle = seen->lpszName;
      validInside = IsWindow(hwnd);
    }
    return false;
  });
  HWND hwnd = makeWindow(u"WtCreate", u"Created");
  WindowGuard guard(hwnd);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(hwnd) & 3, 0u);
  auto log = events();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, WM_CREATE);
  EXPECT_EQ(log[0].hwnd, hwnd);
  EXPECT_EQ(seenTitle, u"Created");
  EXPECT_TRUE(validInside);
}

TEST_F(WindowTest, CreateFailsWhenCreateAnswersMinusOne) {
  reset([](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = -1;
    // The result is set for every message but counts only where the handler returns true, here for
    // WM_CREATE.
    return message == WM_CREATE;
  });
  EXPECT_EQ(makeWindow(u"WtRefuse", u"x"), nullptr);
  auto log = events();
  // WM_CREATE comes first, then WM_DESTROY: a refused window is still torn down, and it leaves no
  // entry in the folder.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].message, WM_DESTROY);
  EXPECT_FALSE(IsWindow(log[0].hwnd));
  EXPECT_TRUE(folder.entries().empty());
}

TEST_F(WindowTest, ClassRegistrationAndLookupIgnoreCase) {
  registerClass(u"WtClass");
  WNDCLASSW again{};
  again.lpfnWndProc = recordingProc;
  again.lpszClassName = u"WTCLASS";
  EXPECT_EQ(RegisterClassW(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND hwnd = CreateWindowExW(0, u"wtclass", u"t", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  WindowGuard guard(hwnd);
  EXPECT_NE(hwnd, nullptr);
  EXPECT_EQ(CreateWindowExW(0, u"WtNoSuchClass", u"t", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, DefWindowProcCloseDestroys) {
  HWND hwnd = makeWindow(u"WtClose", u"c");
  ASSERT_EQ(folder.entries().size(), 2u);  // published: socket and metadata
  EXPECT_EQ(SendMessageW(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(events().back().message, WM_DESTROY);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(folder.entries().empty());
  // A window may also answer 0, so only the error code shows that the handle is dead.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST_F(WindowTest, PaintComesUntilValidated) {
  HWND visible = makeWindow(u"WtPaint", u"v", WS_VISIBLE);
  HWND hidden = makeWindow(u"WtPaint", u"h");
  WindowGuard g1(visible), g2(hidden);
  MSG msg;
  // WM_PAINT is produced while a visible window needs painting, not queued once, so PM_REMOVE does
  // not get rid of it. The hidden window gets none until it is shown.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, visible);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // not validated yet: comes again
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageW(&msg);  // DefWindowProcW validates
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

  ShowWindow(hidden, SW_SHOW);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, hidden);
  EXPECT_TRUE(UpdateWindow(hidden));  // paints now, through DefWindowProcW
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, FindWindowComparesWithoutCase) {
  HWND game = makeWindow(u"WtFindClass", u"Corvanet - Skarnfell");
  HWND blank = makeWindow(u"WtFindBlank", u"");
  WindowGuard g1(game), g2(blank);
  // A null class or title matches anything, while an empty title matches only an empty one. Names
  // must agree over their full length, so "Corvanet" does not find the longer title.
  struct Case {
    const char16_t* className;
    const char16_t* title;
    HWND expected;
  } cases[] = {
      {u"WtFindClass", u"Corvanet - Skarnfell", game},
      {u"wtfindclass", u"CORVANET - skarnfell", game},
      {u"WTFINDCLASS", nullptr, game},
      {nullptr, u"corvanet - SKARNFELL", game},
      {u"WtFindClass", u"Corvanet", nullptr},
      {u"WtFindClas", nullptr, nullptr},
      {u"WtFindBlank", u"", blank},
      {u"WtFindClass", u"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWindowW(c.className, c.title), c.expected) << (c.title ? "titled" : "any title");
}

TEST_F(WindowTest, FrontChangesSendActivateThenFocus) {
  HWND a = makeWindow(u"WtFocus", u"a");
  HWND b = makeWindow(u"WtFocus", u"b");
  WindowGuard ga(a), gb(b);
  // Creating windows does not bring either of them to the front.
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  EXPECT_TRUE(SetForegroundWindow(withBit0(a)));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(focusMessages(a), kComesToFront);

  EXPECT_TRUE(SetForegroundWindow(a));  // already in front: nothing
  EXPECT_EQ(focusMessages(a), kComesToFront);

  reset();
  SetForegroundWindow(b);
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(focusMessages(a), kLeavesFront);
  EXPECT_EQ(focusMessages(b), kComesToFront);
  auto log = events();
  // The order is WM_ACTIVATE and WM_KILLFOCUS for a, then WM_ACTIVATE and WM_SETFOCUS for b.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].hwnd, a);  // the leaving window hears first
  EXPECT_EQ(log[2].hwnd, b);
  EXPECT_EQ(log[1].wParam, reinterpret_cast<WPARAM>(b));  // WM_KILLFOCUS names the window coming

  reset();
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(focusMessages(b), kLeavesFront);
  ShowWindow(b, SW_MINIMIZE);  // not in front any more: nothing
  ShowWindow(a, SW_HIDE);
  // Both messages come from the first minimise; the later calls touch windows that are not in
  // front.
  EXPECT_EQ(events().size(), 2u);

  SetForegroundWindow(a);
  DestroyWindow(a);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(SetForegroundWindow(a));
}

// The game's own handlers: gaining focus asks for the front again, losing it minimises.
TEST_F(WindowTest, HandlersThatChangeFocusDoNotReenter) {
  HWND hwnd = makeWindow(u"WtGame", u"g", WS_VISIBLE);
  WindowGuard guard(hwnd);
  // The calls made here ask for a state the window already has, so they must add no messages and
  // must not recurse.
  reset([](HWND h, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_SETFOCUS) {
      SetForegroundWindow(withBit0(h));
      ShowWindow(h, SW_SHOW);
    }
    if (message == WM_KILLFOCUS) ShowWindow(h, SW_MINIMIZE);
    return false;
  });
  SetForegroundWindow(withBit0(hwnd));
  ShowWindow(hwnd, SW_MINIMIZE);
  // One gain and one loss, although the handler called back into the focus functions during both.
  EXPECT_EQ(focusMessages(hwnd), concat(kComesToFront, kLeavesFront));
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  // A handler that minimises while it gains focus: the loss follows once the gain is delivered.
  reset([](HWND h, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_SETFOCUS) ShowWindow(h, SW_MINIMIZE);
    return false;
  });
  SetForegroundWindow(hwnd);
  EXPECT_EQ(focusMessages(hwnd), concat(kComesToFront, kLeavesFront));
  // Depth 0 means the message was not delivered while another was still being handled, so the loss
  // had to wait for WM_SETFOCUS to return.
  for (const Event& e : events()) EXPECT_EQ(e.depth, 0) << "message " << e.message << " arrived inside another";
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// The return value tells whether the window was visible before the call. A minimised window still
// counts as visible, so hiding it answers TRUE and hiding it again FALSE.
TEST_F(WindowTest, ShowWindowAnswersPreviousVisibility) {
  HWND hwnd = makeWindow(u"WtShow", u"s");
  WindowGuard guard(hwnd);
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(ShowWindow(hwnd, SW_MINIMIZE));
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
}
