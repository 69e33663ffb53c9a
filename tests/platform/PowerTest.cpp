/*
 * Checks the message queue and power notification calls by injecting power events and reading them
 * back. The fixture creates the queue first, because the notification request needs its handle,
 * and tears the two down in the opposite order. Events go from platform::injectPowerEvent through
 * the queue to readOne, which unpacks the raw bytes into a value compared whole with what expected
 * builds. A test that ends a handle itself must null the fixture's member, or TearDown would end
 * it a second time.
 */
#include "platform/Power.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The host's message buffer: one POWER_BROADCAST with a name of up to MAX_PATH characters (536 bytes).
constexpr DWORD kMessageBytes = sizeof(POWER_BROADCAST) + MAX_PATH * sizeof(WCHAR);

// Two sizes are kept: length is the broadcast's own count of name bytes, bytes is the total
// ReadMsgQueue reported. The name is held without its terminator.
struct PowerMessage {
  DWORD message;
  DWORD flags;
  DWORD length;
  std::u16string name;
  DWORD bytes;
  bool operator==(const PowerMessage&) const = default;
};

// A read with no wait, as the host's main loop does it.
bool readOne(HANDLE queue, PowerMessage* out, DWORD timeout = 0) {
  alignas(POWER_BROADCAST) unsigned char buffer[kMessageBytes];
  // Starts at a non-zero value so that the check for 0 below shows that the call wrote it.
  DWORD bytes = 0, flags = 7;
  if (!ReadMsgQueue(queue, buffer, sizeof buffer, &bytes, timeout, &flags)) return false;
  EXPECT_EQ(flags, 0u);
  const auto* broadcast = reinterpret_cast<const POWER_BROADCAST*>(buffer);
  // The name begins at the field's offset, 12, and not at sizeof(POWER_BROADCAST), 16, which would
  // skip its first two characters.
  const size_t header = offsetof(POWER_BROADCAST, SystemPowerState);
  // Length counts bytes with the terminator: 16 gives 8 units, and 7 are left once the final NUL
  // is checked and dropped.
  std::u16string name(broadcast->Length / sizeof(WCHAR), u'\0');
  std::memcpy(name.data(), buffer + header, name.size() * sizeof(WCHAR));
  if (!name.empty()) {
    EXPECT_EQ(name.back(), u'\0');
    name.pop_back();
  }
  *out = {broadcast->Message, broadcast->Flags, broadcast->Length, name, bytes};
  return true;
}

PowerMessage expected(DWORD message, DWORD flags, std::u16string name) {
  // An empty name travels with no terminator, so its length is 0; u"on" gives (2 + 1) * 2 = 6
  // bytes and a total of 18.
  const DWORD length = name.empty() ? 0 : static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
  return {message, flags, length, name, static_cast<DWORD>(offsetof(POWER_BROADCAST, SystemPowerState) + length)};
}

// The host's queue: NOPRECOMMIT, 4 messages of 536 bytes, read access.
class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 4, kMessageBytes, TRUE};
    queue = CreateMsgQueue(nullptr, &options);
    ASSERT_NE(queue, nullptr);
    notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
    ASSERT_NE(notifications, nullptr);
  }
  void TearDown() override {
    if (notifications) StopPowerNotifications(notifications);
    if (queue) CloseMsgQueue(queue);
  }
  HANDLE queue = nullptr;
  HANDLE notifications = nullptr;
};

}  // namespace

TEST_F(PowerTest, SuspendAndResumeArriveInOrder) {
  ASSERT_EQ(kMessageBytes, 536u);
  // The result is 1 when the fixture's queue takes the event, and 0 in the later tests where the
  // event is not requested or the queue is full or closed.
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"), 1);
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_ON, u"on"), 1);
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_UNATTENDED), 1);
  PowerMessage m;
  ASSERT_TRUE(readOne(queue, &m));
  EXPECT_EQ(m, expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"));
  EXPECT_EQ(m.length, 16u);
  ASSERT_TRUE(readOne(queue, &m));
  EXPECT_EQ(m, expected(PBT_TRANSITION, POWER_STATE_ON, u"on"));
  ASSERT_TRUE(readOne(queue, &m));
  EXPECT_EQ(m, expected(PBT_TRANSITION, POWER_STATE_UNATTENDED, u""));
  EXPECT_EQ(m.bytes, 12u);
}

TEST_F(PowerTest, EmptyQueueTimesOut) {
  for (DWORD timeout : {0u, 5u}) {
    PowerMessage m;
    SetLastError(0);
    EXPECT_FALSE(readOne(queue, &m, timeout));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  }
}

TEST_F(PowerTest, OnlyRequestedTypesArriveAndStopEndsDeliveries) {
  // PBT_RESUME is outside the mask given to RequestPowerNotifications, so the queue does not get
  // it.
  EXPECT_EQ(platform::injectPowerEvent(PBT_RESUME, 0), 0);
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"), 1);
  ASSERT_TRUE(StopPowerNotifications(notifications));
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_ON, u"on"), 0);
  SetLastError(0);
  EXPECT_FALSE(StopPowerNotifications(notifications));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  notifications = nullptr;
  // What arrived before the stop is still there, and nothing after it.
  PowerMessage m;
  ASSERT_TRUE(readOne(queue, &m));
  EXPECT_EQ(m.flags, POWER_STATE_SUSPEND);
  EXPECT_FALSE(readOne(queue, &m));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

TEST_F(PowerTest, FullQueueKeepsWhatItHolds) {
  const DWORD states[] = {POWER_STATE_SUSPEND, POWER_STATE_ON, POWER_STATE_IDLE, POWER_STATE_ON, POWER_STATE_SUSPEND};
  // The queue has room for 4 messages: the fifth event is refused, and reading then yields the
  // first four in order, so nothing old is pushed out.
  const int taken[] = {1, 1, 1, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, states[i]), taken[i]);
  for (int i = 0; i < 4; ++i) {
    PowerMessage m;
    ASSERT_TRUE(readOne(queue, &m));
    EXPECT_EQ(m.flags, states[i]);
  }
  PowerMessage m;
  EXPECT_FALSE(readOne(queue, &m));
}

TEST_F(PowerTest, SmallBufferLeavesTheMessageQueued) {
  ASSERT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"), 1);
  // Room for the 12-byte header but not for the whole message of 12 + 16 = 28 bytes.
  unsigned char small[20];
  DWORD bytes = 99;
  SetLastError(0);
  EXPECT_FALSE(ReadMsgQueue(queue, small, sizeof small, &bytes, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  PowerMessage m;
  // A refused read must not use up or shorten the message, so a reader can come back with a larger
  // buffer.
  ASSERT_TRUE(readOne(queue, &m));
  EXPECT_EQ(m, expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"));
}

TEST_F(PowerTest, LongStateNameIsCutToFit) {
  ASSERT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_ON, std::u16string(400, u'x')), 1);
  PowerMessage m;
  ASSERT_TRUE(readOne(queue, &m));
  // 400 characters are cut to 259, leaving room for the terminator: 260 * 2 = 520 name bytes and
  // 532 in all, within the queue's limit of 536.
  EXPECT_EQ(m, expected(PBT_TRANSITION, POWER_STATE_ON, std::u16string(MAX_PATH - 1, u'x')));
}

TEST_F(PowerTest, ClosedQueueIsRefusedAndGetsNothing) {
  ASSERT_TRUE(CloseMsgQueue(queue));
  // The request is still open here, but its queue is gone, so the event counts as not taken.
  EXPECT_EQ(platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_ON, u"on"), 0);
  PowerMessage m;
  SetLastError(0);
  EXPECT_FALSE(readOne(queue, &m));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(CloseMsgQueue(queue));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(RequestPowerNotifications(queue, PBT_TRANSITION), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The request itself is still stopped as usual.
  EXPECT_TRUE(StopPowerNotifications(notifications));
  notifications = nullptr;
  queue = nullptr;
}

TEST(PowerQueueTest, CreateRefusesWhatItDoesNotOffer) {
  struct Case {
    const char16_t* name;
    MSGQUEUEOPTIONS options;
    DWORD error;
  };
  // The options that work; each case below spoils one field or adds a name, so the error has a
  // single cause.
  const MSGQUEUEOPTIONS good{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 4, 536, TRUE};
  auto changed = [good](auto change) {
    MSGQUEUEOPTIONS o = good;
    change(o);
    return o;
  };
  const Case cases[] = {
      {nullptr, changed([](MSGQUEUEOPTIONS& o) { o.dwSize = 24; }), ERROR_INVALID_PARAMETER},
      {nullptr, changed([](MSGQUEUEOPTIONS& o) { o.dwFlags = 4; }), ERROR_INVALID_PARAMETER},
      {nullptr, changed([](MSGQUEUEOPTIONS& o) { o.cbMaxMessage = 0; }), ERROR_INVALID_PARAMETER},
      {nullptr, changed([](MSGQUEUEOPTIONS& o) { o.bReadAccess = FALSE; }), ERROR_NOT_SUPPORTED},
      {u"PowerQueue", good, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    MSGQUEUEOPTIONS options = c.options;
    SetLastError(0);
    EXPECT_EQ(CreateMsgQueue(c.name, &options), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(CreateMsgQueue(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(PowerQueueTest, NoRequestNoMessagesAndBadRequests) {
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 536, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  ASSERT_NE(queue, nullptr);
  // Nothing has subscribed this queue, so the event must not show up in it.
  platform::injectPowerEvent(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend");
  PowerMessage m;
  EXPECT_FALSE(readOne(queue, &m));
  SetLastError(0);
  EXPECT_EQ(RequestPowerNotifications(queue, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(RequestPowerNotifications(reinterpret_cast<HANDLE>(0x1000), PBT_TRANSITION), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseMsgQueue(queue));
}
