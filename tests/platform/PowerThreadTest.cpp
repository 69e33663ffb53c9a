/*
 * Checks that a queue works between threads: a reader blocked without a time-out is woken by an
 * event or by the closing of the queue, and events injected from several threads are all
 * delivered. waitingReader runs the read and hands its outcome back through a future, so the test
 * thread does the injecting or closing and then collects the result.
 */
#include "platform/Power.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

class PowerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 4, 536, TRUE};
    queue = CreateMsgQueue(nullptr, &options);
    ASSERT_NE(queue, nullptr);
    notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
    ASSERT_NE(notifications, nullptr);
  }
  void TearDown() override {
    StopPowerNotifications(notifications);
    if (queue) CloseMsgQueue(queue);
  }
  // The error is taken on the reader's thread because the last error is kept per thread; flags is
  // the broadcast's power state, 0 when the read failed.
  struct Result {
    BOOL ok;
    DWORD error;
    DWORD flags;
  };
  // A reader waiting without a time-out on its own thread. Whether it waits already or not when the
  // test goes on, the outcome is the same.
  std::future<Result> waitingReader() {
    std::promise<void> started;
    auto ready = started.get_future();
    // The handle is copied into the closure, so a test may null the member while the read goes on.
    // The lambda is mutable because it owns the moved promise and sets it.
    auto result = std::async(std::launch::async, [queue = queue, started = std::move(started)]() mutable {
      started.set_value();
      alignas(POWER_BROADCAST) unsigned char buffer[536];
      DWORD bytes = 0, flags = 0;
      BOOL ok = ReadMsgQueue(queue, buffer, sizeof buffer, &bytes, INFINITE, &flags);
      return Result{ok, GetLastError(), ok ? reinterpret_cast<const POWER_BROADCAST*>(buffer)->Flags : 0};
    });
    ready.wait();
    return result;
  }
  HANDLE queue = nullptr;
  HANDLE notifications = nullptr;
};

}  // namespace

TEST_F(PowerThreadTest, WaitingReaderGetsTheEvent) {
  auto reader = waitingReader();
  // Whether the reader is already waiting or not, the event reaches it exactly once.
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"), 1);
  Result r = reader.get();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.flags, POWER_STATE_SUSPEND);
}

TEST_F(PowerThreadTest, ClosingWakesAWaitingReader) {
  auto reader = waitingReader();
  ASSERT_TRUE(CloseMsgQueue(queue));
  queue = nullptr;
  Result r = reader.get();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_INVALID_HANDLE);
}

TEST_F(PowerThreadTest, EventsFromManyThreadsAllArrive) {
  // Matches the queue's room for 4 messages, so no event is refused even if all are injected
  // before the first read.
  constexpr int kThreads = 4;
  std::vector<std::thread> injectors;
  for (int i = 0; i < kThreads; ++i)
    injectors.emplace_back([] { platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_ON, u"on"); });
  int read = 0;
  unsigned char buffer[536];
  DWORD bytes;
  while (read < kThreads && ReadMsgQueue(queue, buffer, sizeof buffer, &bytes, INFINITE, nullptr)) ++read;
  for (auto& t : injectors) t.join();
  EXPECT_EQ(read, kThreads);
}
