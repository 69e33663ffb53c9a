/*
 * Exercises windows used from threads other than their own: sends, posts, focus requests,
 * destruction and the end of an owning thread. Mostly a helper thread creates a window and pumps
 * for it while the test thread or further threads act on its handle; the recorded events then show
 * which thread ran the window procedure and in what order. Windows belong to the thread that
 * created them, so creation and closing have to happen there, and handles are passed out through
 * promises.
 */
#include "tests/platform/support/WindowTestSupport.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace wintest;

namespace {

// A thread that owns one window and pumps with GetMessageW until the window is gone.
struct WindowThread {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  std::thread thread;

  // Blocks until the new thread has created its window, so hwnd and threadId are set once
  // construction ends. The promise is moved into the lambda because the local one dies with the
  // constructor while the thread runs on.
  WindowThread(const char16_t* className, const char16_t* title) {
    std::promise<std::pair<HWND, DWORD>> made;
    auto ready = made.get_future();
    thread = std::thread([className, title, made = std::move(made)]() mutable {
      HWND own = makeWindow(className, title);
      made.set_value({own, GetCurrentThreadId()});
      MSG msg;
      // IsWindow is tested first because, once the window is destroyed, GetMessageW could block
      // for ever on an empty queue.
      while (IsWindow(own) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    });
    std::tie(hwnd, threadId) = ready.get();
  }
  ~WindowThread() {
    // Closing is posted, not done here, because a window can't be destroyed from another thread.
    // The join then waits for the loop to see that the window is gone.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    thread.join();
  }
};

class MessagesThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  SessionFolder folder;
};

// Message and wParam pairs in the order they must arrive; the tests compare whole lists, so a
// repeated or swapped message fails.
const std::vector<std::pair<UINT, WPARAM>> kComesToFront = {{WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}};
const std::vector<std::pair<UINT, WPARAM>> kLeavesFront = {{WM_ACTIVATE, WA_INACTIVE}, {WM_KILLFOCUS, 0}};

}  // namespace

TEST_F(MessagesThreadTest, CrossThreadSendsRunOnTheWindowThread) {
  reset([](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    *result = static_cast<LRESULT>(wParam) + 1;
    return message == WM_USER + 5;
  });
  WindowThread owner(u"MttSend", u"s");
  std::vector<std::thread> senders;
  // Ints rather than bools: each sender writes its own element without a lock, which vector<bool>
  // would not allow because its elements share storage.
  std::vector<int> ok(4, 1);
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      // The sender's number sits above bit 40, so a reply handed to the wrong sender or cut to 32
      // bits is noticed. For t = 3 and i = 99 the answer must be (3 << 40) + 100.
      for (WPARAM i = 0; i < 100; ++i)
        if (SendMessageW(owner.hwnd, WM_USER + 5, (WPARAM(t) << 40) + i, 0) != LRESULT((WPARAM(t) << 40) + i + 1))
          ok[t] = 0;
    });
  }
  for (auto& s : senders) s.join();
  EXPECT_EQ(ok, std::vector<int>(4, 1));
  size_t delivered = 0;
  for (const Event& e : events()) {
    if (e.message != WM_USER + 5) continue;
    ++delivered;
    EXPECT_EQ(e.thread, owner.threadId);
  }
  EXPECT_EQ(delivered, 400u);
}

TEST_F(MessagesThreadTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  WindowThread a(u"MttPingA", u"a");
  WindowThread b(u"MttPingB", u"b");
  HWND ha = a.hwnd, hb = b.hwnd;
  // Installed after both windows exist because the handler needs their handles.
  reset([ha, hb](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (hwnd == ha && message == WM_USER + 10) *result = SendMessageW(hb, WM_USER + 11, wParam, 0) + 1;
    else if (hwnd == hb && message == WM_USER + 11) *result = SendMessageW(ha, WM_USER + 12, wParam, 0) + 1;
    else if (hwnd == ha && message == WM_USER + 12) *result = static_cast<LRESULT>(wParam);
    else return false;
    return true;
  });
  // The 5 travels from a to b and back to a, which must answer WM_USER + 12 while still waiting in
  // its own send to b. The innermost answer is 5, b makes it 6 and a makes it 7.
  EXPECT_EQ(SendMessageW(ha, WM_USER + 10, 5, 0), 7);
}

TEST_F(MessagesThreadTest, PostsFromManyThreadsKeepEachSendersOrder) {
  HWND hwnd = makeWindow(u"MttPost", u"p");
  WindowGuard guard(hwnd);
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([=] {
      for (int i = 0; i < kEach; ++i) PostMessageW(hwnd, WM_USER, static_cast<WPARAM>(t), i);
    });
  // Starting at -1 makes 0 the first number expected from each poster. Posters may interleave
  // freely, but each one's numbers must rise by exactly 1.
  std::vector<LPARAM> last(kThreads, -1);
  MSG msg;
  for (int n = 0; n < kThreads * kEach; ++n) {
    ASSERT_EQ(GetMessageW(&msg, hwnd, 0, 0), 1);
    ASSERT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.lParam, last[msg.wParam] + 1);
    last[msg.wParam] = msg.lParam;
  }
  for (auto& p : posters) p.join();
}

TEST_F(MessagesThreadTest, FocusAskedFromAnotherThreadIsDeliveredOnTheWindowThread) {
  WindowThread owner(u"MttFocus", u"f");
  // The handle is passed with its low bit set and must still reach the window; GetForegroundWindow
  // below returns the plain handle.
  EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(owner.hwnd) | 1)));
  EXPECT_EQ(focusMessages(owner.hwnd), kComesToFront);  // delivered before the call returned
  EXPECT_EQ(GetForegroundWindow(), owner.hwnd);
  // Asking again for a window already in front must add no messages, so the count stays at two.
  SetForegroundWindow(owner.hwnd);
  EXPECT_EQ(focusMessages(owner.hwnd).size(), 2u);

  ShowWindow(owner.hwnd, SW_MINIMIZE);
  auto expected = kComesToFront;
  expected.insert(expected.end(), kLeavesFront.begin(), kLeavesFront.end());
  EXPECT_EQ(focusMessages(owner.hwnd), expected);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  for (const Event& e : events()) {
    EXPECT_EQ(e.thread, owner.threadId);
  }
}

// The game's handlers ask for the front when they gain focus and minimise when they lose it. Here
// another thread minimises the window while the window's own thread, before it next pumps, asks for
// the front (as start-up does): the two requests are applied once each, in order, and the handlers'
// repetitions start nothing of their own.
TEST_F(MessagesThreadTest, FocusHandlersDoNotFlapWhenTwoThreadsAskAtOnce) {
  constexpr int kGainLimit = 20;  // beyond it the handler stops asking, so a flapping model still ends
  std::atomic<int> gains{0};
  reset([&gains](HWND h, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_SETFOCUS && ++gains < kGainLimit)
      SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(h) | 1));
    if (message == WM_KILLFOCUS) ShowWindow(h, SW_MINIMIZE);
    return false;
  });
  std::promise<HWND> made;
  auto ready = made.get_future();
  std::thread game([&made] {
    HWND own = makeWindow(u"MttFlap", u"g", WS_VISIBLE);
    // Brought to the front before the handle is handed over. Otherwise the test thread could
    // minimise first, and the wait for a null foreground window would not be tied to that
    // minimise.
    SetForegroundWindow(own);
    made.set_value(own);
    while (GetForegroundWindow() != nullptr) std::this_thread::yield();  // the minimise has begun
    SetForegroundWindow(own);
    MSG msg;
    while (IsWindow(own) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  });
  HWND hwnd = ready.get();
  ShowWindow(hwnd, SW_MINIMIZE);
  // Six messages in all: the first gain, the loss from the minimise, and the gain from the game
  // thread's second request.
  auto expected = kComesToFront;
  expected.insert(expected.end(), kLeavesFront.begin(), kLeavesFront.end());
  expected.insert(expected.end(), kComesToFront.begin(), kComesToFront.end());
  EXPECT_EQ(focusMessages(hwnd), expected);
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  game.join();
}

TEST_F(MessagesThreadTest, OnlyTheOwningThreadDestroys) {
  WindowThread owner(u"MttDestroy", u"d");
  // The refusal must leave the window alive, and owner's destructor still closes it through its
  // own thread.
  EXPECT_FALSE(DestroyWindow(owner.hwnd));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(owner.hwnd));
}

TEST_F(MessagesThreadTest, EndingThreadTakesItsWindowsAndReleasesWaitingSenders) {
  std::promise<HWND> made;
  std::promise<void> go;
  auto goSignal = go.get_future();
  std::thread owner([&made, goSignal = std::move(goSignal)]() mutable {
    made.set_value(makeWindow(u"MttEnding", u"e"));
    goSignal.wait();  // ends without ever pumping
  });
  HWND hwnd = made.get_future().get();
  ASSERT_EQ(folder.entries().size(), 2u);
  // Needs std::launch::async: a deferred call would start in answer.get(), after the owner had
  // ended, and no sender would ever have been waiting.
  auto answer = std::async(std::launch::async, [hwnd] { return SendMessageW(hwnd, WM_USER + 20, 1, 0); });
  Sleep(50);  // lets the send queue up first; either order must answer 0
  go.set_value();
  owner.join();
  EXPECT_EQ(answer.get(), 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(folder.entries().empty());
  // The owner never pumped, so the waiting send must be released without its message reaching the
  // window procedure.
  for (const Event& e : events()) EXPECT_NE(e.message, WM_USER + 20u);
}
