// Two processes: the test and this same binary started again as the peer, which owns a window of
// class "SkarnPeer" and answers through its own message loop.
#include "tests/platform/support/WindowTestSupport.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wintest;

namespace {

constexpr const char* kPeerVariable = "SKARNFELL_TEST_PEER";
constexpr UINT kEcho = WM_USER + 1;        // answers wParam * 3 + lParam
constexpr UINT kExitNow = WM_USER + 2;     // the peer ends without answering or cleaning up
constexpr UINT kNeverAnswer = WM_USER + 3;  // the peer's window thread stops for good
constexpr UINT kFocusState = WM_USER + 4;  // 1000 when in front, plus the WM_SETFOCUS count
constexpr UINT kPeakHeld = WM_USER + 5;    // the most bytes the peer ever held for incomplete requests

uint64_t digest(const void* data, size_t size, uint64_t seed) {
  uint64_t h = 1469598103934665603ull ^ seed;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  return h;
}

int s_setFocusCount = 0;

LRESULT peerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      return static_cast<LRESULT>(digest(copy->lpData, copy->cbData, copy->dwData));
    }
    case kEcho:
      return static_cast<LRESULT>(wParam * 3) + lParam;
    case kExitNow:
      _exit(0);
    case kNeverAnswer:
      for (;;) pause();
    case kFocusState:
      return (GetForegroundWindow() == hwnd ? 1000 : 0) + s_setFocusCount;
    case kPeakHeld:
      return static_cast<LRESULT>(platform::receiveBuffers().peakBytes);
    case WM_SETFOCUS:
      ++s_setFocusCount;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int runPeer() {
  registerClass(u"SkarnPeer", peerProc);
  HWND own = CreateWindowExW(0, u"SkarnPeer", u"Peer Window", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HWND test = FindWindowW(u"SkarnParent", nullptr);
  if (!own || !test) return 2;
  COPYDATASTRUCT hello{static_cast<ULONG_PTR>(getpid()), 5, const_cast<char*>("ready")};
  if (SendMessageW(test, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&hello)) != 1) return 3;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// The peer runs before main and never reaches the tests.
const bool s_isPeer = [] {
  if (!std::getenv(kPeerVariable)) return false;
  std::exit(runPeer());
}();

class SessionThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset([this](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
      if (message != WM_COPYDATA) return false;
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (copy->cbData == 5 && std::memcmp(copy->lpData, "ready", 5) == 0) helloFrom = copy->dwData;
      *result = 1;
      return true;
    });
    test = makeWindow(u"SkarnParent", u"Test");
  }

  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitPeer();
    }
    DestroyWindow(test);
    reset();
    platform::setRemoteSendTimeout(platform::kDefaultRemoteSendTimeoutMs);
  }

  // Starts the peer in this test's session folder and pumps until it has said hello through our
  // window; answers the peer's window as found by class and title.
  HWND startPeer() {
    std::string folderSetting = "SKARNFELL_SESSION_DIR=" + folder.path;
    std::string role = std::string(kPeerVariable) + "=1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "SKARNFELL_SESSION_DIR=", 22) != 0) env.push_back(*e);
    env.push_back(folderSetting.data());
    env.push_back(role.data());
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return nullptr;
    // Bounded only so that a broken peer fails the test instead of hanging it.
    for (int i = 0; i < 3000 && helloFrom == 0; ++i) {
      pump();
      if (helloFrom == 0) Sleep(10);
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        return nullptr;
      }
    }
    if (helloFrom != static_cast<uint64_t>(pid)) return nullptr;
    return FindWindowW(u"skarnpeer", u"PEER WINDOW");
  }

  int waitPeer() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

  // Entries in the folder that are not this process's own.
  std::vector<std::string> peerEntries() const {
    std::string own = "w-" + std::to_string(getpid()) + "-";
    std::vector<std::string> out;
    for (const std::string& name : folder.entries())
      if (name.rfind(own, 0) != 0) out.push_back(name);
    return out;
  }

  SessionFolder folder;
  HWND test = nullptr;
  pid_t pid = -1;
  uint64_t helloFrom = 0;
};

}  // namespace

TEST_F(SessionThreadTest, ExchangesCopyDataAndValuesWithAnotherProcess) {
  HWND peer = startPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(IsWindow(peer));
  EXPECT_EQ(FindWindowW(nullptr, u"peer window"), peer);
  EXPECT_EQ(FindWindowW(u"SkarnPeer", u"Other"), nullptr);

  std::vector<unsigned char> block(platform::kMaxCopyDataBytes + 1);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + (i >> 11));
  struct Case {
    DWORD size;
    ULONG_PTR dwData;
  } cases[] = {{0, 13}, {8, 14}, {300000, 7}, {platform::kMaxCopyDataBytes, 1}};
  for (const Case& c : cases) {
    COPYDATASTRUCT copy{c.dwData, c.size, c.size ? block.data() : nullptr};
    EXPECT_EQ(static_cast<uint64_t>(SendMessageW(peer, WM_COPYDATA, 3, reinterpret_cast<LPARAM>(&copy))),
              digest(block.data(), c.size, c.dwData))
        << c.size << " bytes";
  }
  COPYDATASTRUCT tooBig{1, platform::kMaxCopyDataBytes + 1, block.data()};
  EXPECT_EQ(SendMessageW(peer, WM_COPYDATA, 3, reinterpret_cast<LPARAM>(&tooBig)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_EQ(SendMessageW(peer, kEcho, 0x123456789Aull, -7), 0x123456789All * 3 - 7);
  EXPECT_EQ(SendMessageW(peer, WM_CLOSE, 0, 0), 0);  // only WM_COPYDATA and WM_USER.. cross
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(PostMessageW(peer, kEcho, 0, 0));
  EXPECT_EQ(SendMessageW(peer, kEcho, 1, 1), 4);  // still serving
}

TEST_F(SessionThreadTest, BringsAWindowOfAnotherProcessToFront) {
  HWND peer = startPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(SendMessageW(peer, kFocusState, 0, 0), 0);
  EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(peer) | 1)));
  EXPECT_EQ(SendMessageW(peer, kFocusState, 0, 0), 1001);
  EXPECT_TRUE(SetForegroundWindow(peer));  // already in front there: nothing more
  EXPECT_EQ(SendMessageW(peer, kFocusState, 0, 0), 1001);
  EXPECT_EQ(GetForegroundWindow(), nullptr);  // this process's front is its own
}

TEST_F(SessionThreadTest, ReceiverEndingMidRequestAnswersZeroAndItsStaleEntryIsRemoved) {
  HWND peer = startPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(SendMessageW(peer, kExitNow, 0, 0), 0);
  int status = waitPeer();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(peerEntries().size(), 2u);  // left behind: no listener any more
  EXPECT_EQ(FindWindowW(u"SkarnPeer", nullptr), nullptr);
  EXPECT_TRUE(peerEntries().empty());
  EXPECT_FALSE(IsWindow(peer));
  EXPECT_EQ(SendMessageW(peer, kEcho, 1, 1), 0);
}

TEST_F(SessionThreadTest, ReceiverThatNeverAnswersTimesOut) {
  platform::setRemoteSendTimeout(300);
  HWND peer = startPeer();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(SendMessageW(peer, kNeverAnswer, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

// A same-user peer opens many connections, each announcing the largest block and sending a few of
// its bytes: the receiver holds only what arrived, keeps at most its limit of connections (the
// idlest give way, so a real sender still gets through) and closes the rest at the time-out.
TEST_F(SessionThreadTest, AFloodOfCopyDataHeadersIsHeldUnderAMemoryBound) {
  HWND peer = startPeer();
  ASSERT_NE(peer, nullptr);
  std::string socketPath;
  for (const std::string& name : peerEntries())
    if (name.ends_with(".sock")) socketPath = folder.path + "/" + name;
  ASSERT_FALSE(socketPath.empty());

  // A request header as it travels: magic "SKWM", kind 1 (a message), message, cbData, then wParam,
  // lParam and dwData; a few payload bytes follow.
  unsigned char request[40 + 16] = {};
  const uint32_t head[4] = {0x4D574B53u, 1, WM_COPYDATA, platform::kMaxCopyDataBytes};
  std::memcpy(request, head, sizeof head);
  constexpr size_t kFlood = 8 * platform::kMaxConnectionsPerWindow;
  std::vector<int> flood;
  for (size_t i = 0; i < kFlood; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
    ASSERT_EQ(send(fd, request, sizeof request, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof request)) << i;
    flood.push_back(fd);
  }
  // How many connections the peer has closed, after waiting until at least `wanted` are (bounded
  // only so that a broken peer fails the test instead of hanging it). The peer never writes to them.
  std::vector<bool> closed(kFlood, false);
  auto closedAtLeast = [&](size_t wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      std::vector<pollfd> open;
      std::vector<size_t> which;
      for (size_t i = 0; i < kFlood; ++i) {
        if (closed[i]) continue;
        open.push_back(pollfd{flood[i], POLLIN, 0});
        which.push_back(i);
      }
      const size_t count = kFlood - open.size();
      if (count >= wanted || std::chrono::steady_clock::now() >= deadline) return count;
      poll(open.data(), open.size(), 1000);
      for (size_t j = 0; j < open.size(); ++j) {
        if (!open[j].revents) continue;
        char byte;
        const ssize_t n = recv(open[j].fd, &byte, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) closed[which[j]] = true;
      }
    }
  };
  EXPECT_GE(closedAtLeast(kFlood - platform::kMaxConnectionsPerWindow), kFlood - platform::kMaxConnectionsPerWindow);

  EXPECT_EQ(SendMessageW(peer, kEcho, 2, 1), 7);  // an idle one gives way
  const auto peak = static_cast<size_t>(SendMessageW(peer, kPeakHeld, 0, 0));
  EXPECT_GT(peak, 0u);
  EXPECT_LE(peak, platform::kMaxConnectionsPerWindow * sizeof request) << "bytes held for incomplete requests";

  // The partial requests left are closed at the time-out.
  EXPECT_EQ(closedAtLeast(kFlood), kFlood);
  for (int fd : flood) close(fd);
}
