// Helpers for the connection tests: a running runtime over a fresh device folder with the headless
// backend (message boxes are recorded) and the message type names, one-connection loopback servers,
// and the interface parts of a connection.
#pragma once

#include "platform/Backend.h"
#include "platform/Winsock.h"
#include "platform/headless/Headless.h"
#include "runtime/host/net/WinSocketClient.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/platform/support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <functional>
#include <string>
#include <thread>

namespace conntest {

using devicetest::bytesOf;
using devicetest::str;
using devicetest::takePending;

inline std::vector<std::string> constants() {
  std::vector<std::string> texts(300, "");
  texts[113] = "text";
  texts[114] = "binary";
  texts[115] = "multipart";
  return texts;
}

// The interface part getInterface answers for id, as the caller's type.
template <class Part>
Part* part(Object* object, int id) {
  return static_cast<Part*>(object->getInterface(id));
}

inline ByteArray* byteArray(std::string_view text) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(text.size()));
  if (a && !text.empty()) std::memcpy(a->data(), text.data(), text.size());
  return a;
}

// Sends all of text to a POSIX socket.
inline bool sendAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t sent = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

inline std::u16string urlOf(uint16_t port) {
  const std::string digits = std::to_string(port);
  return u"socket://127.0.0.1:" + std::u16string(digits.begin(), digits.end());
}

// Serves one connection on 127.0.0.1 on its own thread: serve runs with the accepted socket, which is
// closed afterwards. Every wait is bounded (a test that fails early leaves no thread behind).
class LoopbackServer {
 public:
  static constexpr int WAIT_BOUND_MS = 20000;

  explicit LoopbackServer(std::function<void(int)> serve) : m_listening(true) {
    m_thread = std::thread([this, serve = std::move(serve)] {
      pollfd ready{m_listening.fd, POLLIN, 0};
      if (::poll(&ready, 1, WAIT_BOUND_MS) != 1) return;
      const int peer = ::accept(m_listening.fd, nullptr, nullptr);
      if (peer < 0) return;
      timeval bound{WAIT_BOUND_MS / 1000, 0};
      ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
      ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
      serve(peer);
      ::close(peer);
    });
  }
  ~LoopbackServer() { join(); }
  void join() {
    if (m_thread.joinable()) m_thread.join();
  }
  uint16_t port() const { return m_listening.port; }
  std::u16string url() const { return urlOf(m_listening.port); }

  // Sends back everything received, until the peer's end.
  static void echo(int peer) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0 || !sendAll(peer, std::string_view(buffer, static_cast<size_t>(got)))) return;
    }
  }

 private:
  LoopbackPort m_listening;
  std::thread m_thread;
};

// A running runtime over a fresh device folder, on the headless backend.
class ConnectionTest : public RuntimeTest {
 protected:
  ConnectionTest() : RuntimeTest(constants()) {}
  void SetUp() override {
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    platform::headless::clearMessageBoxes();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // Closing the application freed every connection and stream: their clients and Winsock are gone.
    EXPECT_EQ(WinSocketClient::liveClients(), 0);
    EXPECT_EQ(platform::winsockStartCount(), 0);
    platform::closeBackend();
  }

  // The one box shown since the last call (its text and caption, error icon checked), or "<none>" /
  // "<several>".
  static std::pair<std::u16string, std::u16string> takeBox() {
    const auto boxes = platform::headless::messageBoxes();
    platform::headless::clearMessageBoxes();
    if (boxes.empty()) return {u"<none>", u""};
    if (boxes.size() > 1) return {u"<several>", u""};
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    return {boxes[0].text, boxes[0].caption};
  }

  devicetest::ScratchDevice m_device;
};

}  // namespace conntest
