/*
 * Runs the server's loop threads against the fake graph, then the server's window procedure on a
 * thread of its own. A loop test opens a slot, starts a loop with a number of plays and feeds
 * completion events; the fake's call log then shows how often the tune was rewound. The log also
 * synchronises the tests: they wait for a named call to appear in it instead of sleeping.
 */
#include "platform/Threads.h"
#include "platform/Window.h"
#include "tests/mediaserver/support/ServerTestSupport.h"

#include <algorithm>
#include <future>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

size_t countOf(const Calls& calls, const std::string& name) { return std::count(calls.begin(), calls.end(), name); }

// Waits until the slot's loop thread has cleared its id cell.
void waitForLoopEnd(FakeGraph* g, size_t restores) { g->waitForCalls("RestoreDefaultHandling", restores); }

TEST_F(ServerTest, LoopReplaysUntilThePlaysAreUsedUp) {
  struct Case {
    ULONG_PTR plays;
    // Completion events the loop must consume: 3 plays need 2 rewinds, since the first play is
    // already under way. With 0, 1 or a negative count nothing is pushed, so the loop has to end
    // without waiting for an event.
    size_t rewinds;
  } cases[] = {{0, 0}, {1, 0}, {3, 2}, {ULONG_PTR(-5), 0}};
  WPARAM slot = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(open(slot), 0);
    FakeGraph* g = graphAt(slot);
    for (size_t i = 0; i < c.rewinds; ++i) {
      g->pushEvent(EC_USERABORT + 10);  // another event: freed, otherwise ignored
      g->pushEvent(EC_COMPLETE);
    }
    EXPECT_EQ(loop(slot, c.plays), 0);
    waitForLoopEnd(g, 1);
    // The logged restore only shows that the thread got that far; waiting on its handle makes sure
    // it has ended before the id is read.
    WaitForSingleObject(g_ServerPlayers[slot]->m_loopThread, INFINITE);
    EXPECT_EQ(g_ServerPlayers[slot]->m_loopThreadId.load(), 0u) << c.plays;
    Calls calls = g->calls();
    EXPECT_EQ(countOf(calls, "CancelDefaultHandling"), 1u) << c.plays;
    EXPECT_EQ(countOf(calls, "Run"), c.rewinds) << c.plays;
    EXPECT_EQ(countOf(calls, "SetPositions"), c.rewinds) << c.plays;
    // Each rewind consumed two events, the ignored one and the completion, and both must be freed:
    // 3 plays give 4 calls.
    EXPECT_EQ(countOf(calls, "FreeEventParams"), 2 * c.rewinds) << c.plays;
    if (c.rewinds) {
      EXPECT_EQ(g->lastCurrent(), 0);
    }
    ++slot;
  }
}

TEST_F(ServerTest, OneLoopThreadAtATimeAndANewOneAfterItEnded) {
  ASSERT_EQ(open(3), 0);
  FakeGraph* g = graphAt(3);
  EXPECT_EQ(loop(3, 2), 0);
  // No event is queued, so from this call on the thread stays in GetEvent and the second loop
  // request surely meets a running one.
  g->waitForCalls("GetEvent", 1);
  EXPECT_NE(g_ServerPlayers[3]->m_loopThreadId.load(), 0u);
  EXPECT_EQ(loop(3, 2), 0);  // still running: refused
  g->pushEvent(EC_COMPLETE);
  waitForLoopEnd(g, 1);
  WaitForSingleObject(g_ServerPlayers[3]->m_loopThread, INFINITE);
  EXPECT_EQ(countOf(g->calls(), "CancelDefaultHandling"), 1u);
  EXPECT_EQ(loop(3, 1), 0);
  // The log covers the graph's whole life, so the second thread's restore is number 2.
  waitForLoopEnd(g, 2);
  EXPECT_EQ(countOf(g->calls(), "CancelDefaultHandling"), 2u);
}

TEST_F(ServerTest, CloseEndsAWaitingLoopThreadBeforeReleasing) {
  ASSERT_EQ(open(6), 0);
  FakeGraph* g = graphAt(6);
  EXPECT_EQ(loop(6, 5), 0);
  g->waitForCalls("GetEvent", 1);
  // Nothing was pushed, so only the close can end this wait. It must finish the thread before it
  // releases the interfaces, or the fake counts late calls.
  EXPECT_EQ(op(6, MEDIA_OP_CLOSE), 0);
  EXPECT_EQ(FakeGraph::callsAfterRelease(), 0);
  Calls calls = g->calls();
  auto restore = std::find(calls.begin(), calls.end(), "RestoreDefaultHandling");
  ASSERT_NE(restore, calls.end());
  EXPECT_EQ(FakeGraph::live(), 0);
  EXPECT_EQ(g_ServerPlayers[6]->m_loopThread, nullptr);
  EXPECT_EQ(g_ServerPlayers[6]->m_loopThreadId.load(), 0u);
}

TEST_F(ServerTest, LoopGivesUpOnAFailedRewindOrOnEventsThatKeepFailing) {
  ASSERT_EQ(open(10), 0);
  FakeGraph* g = graphAt(10);
  // The rewind fails with plays still left: the loop must free the event, skip Run and end.
  g->failCalls({"SetPositions"});
  g->pushEvent(EC_COMPLETE);
  EXPECT_EQ(loop(10, 4), 0);
  waitForLoopEnd(g, 1);
  Calls calls = g->calls();
  EXPECT_EQ(countOf(calls, "Run"), 0u);
  EXPECT_EQ(countOf(calls, "FreeEventParams"), 1u);

  ASSERT_EQ(open(11), 0);
  FakeGraph* failing = graphAt(11);
  failing->failCalls({"GetEvent"});
  EXPECT_EQ(loop(11, 2), 0);
  waitForLoopEnd(failing, 1);
  // The first attempt plus kMaxEventRetries more; the failing GetEvent returns at once, so this
  // takes no waiting.
  EXPECT_EQ(countOf(failing->calls(), "GetEvent"), size_t(kMaxEventRetries) + 1);
}

LRESULT gameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(ServerTest, ServerWindowAnswersAndEndsWithOneOnClose) {
  WNDCLASSW game{};
  game.lpfnWndProc = &gameWndProc;
  game.lpszClassName = u"CorvanetClass";
  RegisterClassW(&game);
  HWND gameWindow = CreateWindowExW(0, u"CorvanetClass", u"Corvanet - Skarnfell", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(gameWindow, nullptr);
  // The server needs its own thread, because SendMessageW below blocks until that thread handles
  // the message.
  auto result = std::async(std::launch::async, [] { return ServerWinMain(nullptr); });
  HWND server = nullptr;
  while (!(server = FindWindowW(u"PelkDShowServer", u"PelkDShowServer"))) {
    // A server that could not start (its class is registered once per process) ends at once.
    ASSERT_NE(result.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the server did not start";
    std::this_thread::yield();
  }
  EXPECT_EQ(SendMessageW(server, WM_USER, 0, MEDIA_OP_QUERY), 0);
  // A second server in the same process finds the first and does not start.
  EXPECT_EQ(ServerWinMain(nullptr), 0);
  // The result 1 tells an end by WM_CLOSE from the 0 of a server that did not start.
  SendMessageW(server, WM_CLOSE, 0, 0);
  EXPECT_EQ(result.get(), 1);
  DestroyWindow(gameWindow);
}

}  // namespace
