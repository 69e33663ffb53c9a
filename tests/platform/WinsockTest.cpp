/*
 * Exercises the winsock:: calls over loopback, partly against plain POSIX sockets and partly
 * against each other, and checks results together with the Winsock error codes. Calls work only
 * between WSAStartup and its matching WSACleanup, so the fixture wraps each of its tests in one
 * such pair. The startup test does without the fixture because it needs the count to begin at 0.
 * Client and server share one thread, so the order of connect, accept, send and receive matters: a
 * receive with nothing sent would block.
 */
#include "platform/Winsock.h"

#include "tests/platform/support/LoopbackPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {


// The port comes in host order and is converted here; inet_addr already returns network order, so
// its result is stored unchanged.
sockaddr_in_ws loopback(uint16_t port) {
  sockaddr_in_ws address{};
  address.sin_family = AF_INET;
  address.sin_port = winsock::portToNetwork(port);
  address.sin_addr.s_addr = winsock::inet_addr("127.0.0.1");
  return address;
}

// The result points at the argument itself, so the address must outlive the call that uses it.
const sockaddr_ws* asName(const sockaddr_in_ws& address) { return reinterpret_cast<const sockaddr_ws*>(&address); }

class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &m_data), 0); }
  void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }
  WSADATA m_data{};
};

TEST(WinsockStartTest, StartupIsCountedAndCallsBeforeItFail) {
  const int before = platform::winsockStartCount();
  // Fails if an earlier test in the process left a startup without its cleanup.
  ASSERT_EQ(before, 0);
  EXPECT_EQ(winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);

  WSADATA data{};
  // Version 1.0 is refused and must not raise the count, or a later cleanup would be missing.
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(platform::winsockStartCount(), 0);
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // Two successful starts need two cleanups before the count is back at 0.
  EXPECT_EQ(platform::winsockStartCount(), 2);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(platform::winsockStartCount(), 0);
}

TEST_F(WinsockTest, BytesTravelBothWaysAndPeerCloseReadsZero) {
  LoopbackPort server(true);
  SOCKET client = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(client, INVALID_SOCKET);
  const sockaddr_in_ws address = loopback(server.port);
  // The system completes the connection for a listening socket by itself, so connect can return
  // before accept is called on the same thread.
  ASSERT_EQ(winsock::connect(client, asName(address), sizeof address), 0);
  const int peer = ::accept(server.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  EXPECT_EQ(winsock::send(client, "ping", 4, 0), 4);
  char buffer[16] = {};
  ASSERT_EQ(::recv(peer, buffer, 4, MSG_WAITALL), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  ASSERT_EQ(::send(peer, "pong!", 5, 0), 5);
  std::string received;
  // TCP keeps no message borders, so the five bytes may arrive in several pieces.
  while (received.size() < 5) {
    const int got = winsock::recv(client, buffer, sizeof buffer, 0);
    ASSERT_GT(got, 0);
    received.append(buffer, static_cast<size_t>(got));
  }
  EXPECT_EQ(received, "pong!");

  ::close(peer);
  EXPECT_EQ(winsock::recv(client, buffer, sizeof buffer, 0), 0);
  // Sending to the closed peer ends in an error result, never in SIGPIPE.
  int result = 0;
  // The first sends may still succeed, because the failure shows only once the peer's side has
  // answered with a reset. Hence up to 100 attempts.
  for (int attempt = 0; attempt < 100 && result != SOCKET_ERROR; ++attempt) {
    result = winsock::send(client, "x", 1, 0);
  }
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  EXPECT_EQ(winsock::closesocket(client), 0);
}

TEST_F(WinsockTest, RefusedConnectionAndBadArgumentsGiveWinsockCodes) {
  LoopbackPort notListening(false);  // holds the port, so nobody else answers on it
  SOCKET client = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(client, INVALID_SOCKET);
  const sockaddr_in_ws address = loopback(notListening.port);
  EXPECT_EQ(winsock::connect(client, asName(address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(WSAGetLastError(), 10061);

  // Four bytes are too few for an IPv4 socket address, which takes 16.
  EXPECT_EQ(winsock::connect(client, asName(address), 4), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  char buffer[4];
  EXPECT_EQ(winsock::recv(client, buffer, -1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  // Valid values are 0 to 2, for receiving, sending or both.
  EXPECT_EQ(winsock::shutdown(client, 7), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(winsock::closesocket(client), 0);

  EXPECT_EQ(winsock::send(INVALID_SOCKET, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(winsock::socket(AF_INET6, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
}

TEST_F(WinsockTest, ListeningSocketAcceptsAWinsockClient) {
  SOCKET listener = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(listener, INVALID_SOCKET);
  // Port 0 lets the system choose; getsockname reads the chosen port back for the client.
  sockaddr_in_ws address = loopback(0);
  ASSERT_EQ(winsock::bind(listener, asName(address), sizeof address), 0);
  ASSERT_EQ(winsock::listen(listener, 1), 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // The POSIX call accepts the SOCKET value as a descriptor, so the two must stay the same number.
  ASSERT_EQ(::getsockname(static_cast<int>(listener), reinterpret_cast<sockaddr*>(&bound), &length), 0);

  SOCKET client = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const sockaddr_in_ws target = loopback(ntohs(bound.sin_port));
  ASSERT_EQ(winsock::connect(client, asName(target), sizeof target), 0);
  sockaddr_in_ws peer{};
  int peerLength = sizeof peer;
  SOCKET accepted = winsock::accept(listener, reinterpret_cast<sockaddr_ws*>(&peer), &peerLength);
  ASSERT_NE(accepted, INVALID_SOCKET);
  EXPECT_EQ(peer.sin_addr.s_addr, winsock::inet_addr("127.0.0.1"));
  EXPECT_EQ(winsock::send(accepted, "hi", 2, 0), 2);
  // Without this the client's read loop would block after "hi", since the accepted socket stays
  // open until the end.
  EXPECT_EQ(winsock::shutdown(accepted, SD_SEND), 0);
  char buffer[8];
  int total = 0;
  int got = 0;
  while ((got = winsock::recv(client, buffer + total, static_cast<int>(sizeof buffer) - total, 0)) > 0) total += got;
  EXPECT_EQ(got, 0);  // the peer's shutdown ends the stream
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(total)), "hi");
  for (SOCKET s : {accepted, client, listener}) EXPECT_EQ(winsock::closesocket(s), 0);
}

TEST_F(WinsockTest, NamesAndDottedAddressesResolve) {
  hostent_ws* host = winsock::gethostbyname("localhost");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->h_length, 4);
  ASSERT_NE(host->h_addr_list[0], nullptr);
  uint32_t first = 0;
  std::memcpy(&first, host->h_addr_list[0], 4);
  // The address bytes are in network order; after ntohl the top byte is the first part, 127 for
  // loopback.
  EXPECT_EQ(ntohl(first) >> 24, 127u);
  EXPECT_EQ(winsock::gethostbyname(nullptr), nullptr);

  struct Case {
    const char* text;
    uint32_t hostOrder;  // 0xFFFFFFFF: refused
  } cases[] = {
      {"127.0.0.1", 0x7F000001u}, {"10.1.2.3", 0x0A010203u}, {"1.2.3", 0xFFFFFFFFu},
      {"256.1.1.1", 0xFFFFFFFFu}, {"", 0xFFFFFFFFu},         {"a.b.c.d", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    const uint32_t result = winsock::inet_addr(c.text);
    EXPECT_EQ(result == INADDR_NONE_WS ? INADDR_NONE_WS : ntohl(result), c.hostOrder) << c.text;
  }
  EXPECT_EQ(winsock::inet_addr(nullptr), INADDR_NONE_WS);
}

}  // namespace
