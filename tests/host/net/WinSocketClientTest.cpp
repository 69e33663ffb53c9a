/*
 * Tests WinSocketClient over real loopback TCP connections: a long transfer, reading by lines,
 * failing connects and the start count of Winsock. LoopbackPort supplies the other end, either a
 * socket to accept from or a port that refuses. The client reports connect errors in message
 * boxes, which the headless backend records so that a test can read them. The backend must
 * therefore be open before any client connects. The counts of live clients and Winsock starts are
 * shared by all clients, and each test has to bring them back to zero.
 */
#include "runtime/host/net/WinSocketClient.h"

#include "platform/Backend.h"
#include "platform/headless/Headless.h"

#include "tests/platform/support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {


class WinSocketClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    platform::headless::clearMessageBoxes();
  }
  void TearDown() override {
    // Clients local to the test are gone by now, so one still counted here was leaked.
    EXPECT_EQ(WinSocketClient::liveClients(), 0);
    EXPECT_EQ(platform::winsockStartCount(), 0);
    platform::closeBackend();
  }
};

TEST_F(WinSocketClientTest, ConnectedClientSendsReceivesAndReadsLines) {
  LoopbackPort server(true);
  WinSocketClient client;
  ASSERT_EQ(client.Create(), 1);
  ASSERT_EQ(client.Connect("127.0.0.1", server.port), 1);
  // The system completes the handshake for a listening socket by itself, so Connect could return
  // on this same thread before accept was called.
  const int peer = ::accept(server.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  // More than one send takes: the rest goes on. Each 4 bytes hold their own offset, so a lost,
  // repeated or reordered piece shows where it happened.
  std::string big(4 << 20, '\0');
  // The offset is stored lowest byte first: at 66052, which is 0x010204, the bytes are 04 02 01
  // 00.
  for (uint32_t at = 0; at < big.size(); at += 4)
    for (int k = 0; k < 4; ++k) big[at + k] = static_cast<char>(at >> (8 * k));
  std::string received;
  // The peer has to read while Send is running, because Send could otherwise wait forever on full
  // socket buffers. A recv of 0 or less ends the loop early, and the size check below then fails.
  std::thread reader([&] {
    char buffer[65536];
    while (received.size() < big.size()) {
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<size_t>(got));
    }
  });
  EXPECT_EQ(client.Send(reinterpret_cast<const uint8_t*>(big.data()), static_cast<int32_t>(big.size()), 0),
            static_cast<int>(big.size()));
  // The thread fills the string without a lock, so it may be read only after the join.
  reader.join();
  EXPECT_EQ(received.size(), big.size());
  const auto differ = std::mismatch(big.begin(), big.end(), received.begin(), received.end());
  EXPECT_TRUE(differ.first == big.end()) << "the first difference at byte " << (differ.first - big.begin());

  // Fifteen bytes: 5 for "one" with CR LF, 9 for "two-long" with LF, and a "z" that only the end
  // of the stream terminates.
  ASSERT_EQ(::send(peer, "one\r\ntwo-long\nz", 15, 0), 15);
  ::shutdown(peer, SHUT_WR);
  // Room for the maximum of 4 characters plus the terminator.
  uint8_t line[5];
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 3);
  EXPECT_STREQ(reinterpret_cast<char*>(line), "one");
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 4);  // cut at max, terminated
  EXPECT_STREQ(reinterpret_cast<char*>(line), "two-");
  // Takes "long" and stops at the maximum before it sees the LF, which the next call then finds
  // alone. A result of 0 can thus mean an empty line as well as a closed peer.
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 4);
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 0);  // what is left of the cut line: empty
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(line), "z");
  EXPECT_EQ(client.ReceiveLine(line, 4, false), 0);  // the peer closed
  EXPECT_EQ(client.Receive(line, 4, 0), 0);
  EXPECT_TRUE(platform::headless::messageBoxes().empty());

  EXPECT_EQ(client.Close(), 1);
  EXPECT_EQ(client.Close(), 0);  // closed once only
  EXPECT_EQ(client.socketHandle(), INVALID_SOCKET);
  EXPECT_EQ(client.Send(line, 1, 0), -1);
  ::close(peer);
}

TEST_F(WinSocketClientTest, FailedConnectsShowTheirBoxes) {
  LoopbackPort refusing(false);
  // The text shows one Winsock error in hex and in decimal: 10061 is 274D and 10049 is 2741. Port
  // 65536 does not fit in 16 bits; its low 16 bits are 0, and it gives the same error as port 0.
  struct Case {
    const char* host;
    int port;
    const char16_t* text;
    const char16_t* caption;
  } cases[] = {
      {"127.0.0.1", refusing.port, u"Unable to connect: 274D / 10061", u"WinSocketClient::Connect"},
      {nullptr, refusing.port, u"", u"WinSocketClient::Connect-> Invalid address"},
      {"127.0.0.1", 0, u"Unable to connect: 2741 / 10049", u"WinSocketClient::Connect"},
      {"127.0.0.1", 65536, u"Unable to connect: 2741 / 10049", u"WinSocketClient::Connect"},
  };
  for (const Case& c : cases) {
    platform::headless::clearMessageBoxes();
    WinSocketClient client;
    ASSERT_EQ(client.Create(), 1);
    EXPECT_EQ(client.Connect(c.host, c.port), 0);
    const auto boxes = platform::headless::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    // The type can carry button flags too, so only the icon bits are compared.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  }
  platform::headless::clearMessageBoxes();
  WinSocketClient quiet;
  // Turns off the box alone; the failure still comes back as 0.
  quiet.m_showErrors = false;
  quiet.Create();
  EXPECT_EQ(quiet.Connect("127.0.0.1", refusing.port), 0);
  EXPECT_TRUE(platform::headless::messageBoxes().empty());
}

TEST_F(WinSocketClientTest, WinsockRunsWhileAnyClientLives) {
  // Allocated on the heap so that the test decides when each one dies.
  auto* first = new WinSocketClient();
  auto* second = new WinSocketClient();
  EXPECT_EQ(platform::winsockStartCount(), 1);  // started once for both
  delete first;
  EXPECT_EQ(platform::winsockStartCount(), 1);
  delete second;
  EXPECT_EQ(platform::winsockStartCount(), 0);
}

}  // namespace
