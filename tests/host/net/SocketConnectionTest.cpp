/*
 * Runs the socket connections that Connector.open makes against servers and ports on the loopback
 * interface: bytes in both directions, the end of a stream, failed opens, use after close and
 * lifetimes. A connection hands out an input and an output stream that share its WinSocketClient,
 * so the client lives until the last holder is gone, while closing the connection makes the
 * streams raise. Errors are left as a pending exception, which the tests take after the call;
 * failed opens show a message box as well. Servers are joined before the tests rely on what they
 * counted or on their having closed.
 */
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "runtime/host/net/SocketConnectionImpl.h"
#include "runtime/host/net/SocketStreams.h"
#include "tests/host/support/ConnectionTestSupport.h"

#include <atomic>

namespace {

using namespace conntest;

class SocketConnectionTest : public ConnectionTest {
 protected:
  static Object* open(const std::u16string& url) {
    return javax_microedition_io_Connector::open(str(url), javax_microedition_io_Connector::READ_WRITE, false);
  }
  // Reads until n bytes came or the stream ended.
  static std::string readBytes(java_io_InputStream* in, size_t n) {
    std::string got;
    // One array serves all reads, so its bytes are copied out before the next read overwrites
    // them.
    ByteArray* chunk = ByteArray::create(65536);
    while (got.size() < n) {
      // Asking for no more than is still missing leaves later bytes in the stream for the next
      // call.
      const int32_t k = in->readRange(chunk, 0, static_cast<int32_t>(std::min<size_t>(n - got.size(), 65536)));
      // Zero stops the loop as well as -1, which keeps it from spinning. A result shorter than n
      // means that the stream ended or failed.
      if (k <= 0) break;
      got += bytesOf(chunk, k);
    }
    return got;
  }
};

TEST_F(SocketConnectionTest, ConnectionAnswersItsPartsAndStreamsCarryBytesBothWays) {
  LoopbackServer server(LoopbackServer::echo);
  Object* connection = open(server.url());
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(connection->m_classId, ID_Object);
  auto* socket = part<javax_microedition_io_SocketConnection>(connection, ID_javax_microedition_io_SocketConnection);
  ASSERT_NE(socket, nullptr);
  // These share the socket part's address; the output part below has its own and must be asked for
  // by its id.
  for (int id : {ID_javax_microedition_io_Connection, ID_javax_microedition_io_InputConnection,
                 ID_javax_microedition_io_StreamConnection})
    EXPECT_EQ(connection->getInterface(id), static_cast<void*>(socket)) << id;
  auto* output = part<javax_microedition_io_OutputConnection>(connection, ID_javax_microedition_io_OutputConnection);
  ASSERT_NE(output, nullptr);
  EXPECT_NE(static_cast<void*>(output), static_cast<void*>(socket));
  EXPECT_EQ(connection->getInterface(ID_javax_microedition_io_HttpConnection), nullptr);
  // The port is the server's. The address and the local port are not filled in and answer null and
  // 0.
  EXPECT_EQ(socket->getPort(), server.port());
  EXPECT_EQ(socket->getAddress(), nullptr);
  EXPECT_EQ(socket->getLocalPort(), 0);

  java_io_InputStream* in = socket->openInputStream();
  java_io_OutputStream* out = output->openOutputStream();
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in->available(), 0);
  out->write(0x141);  // one byte, its low 8 bits
  EXPECT_EQ(in->read(), 0x41);
  // A range read on an empty buffer receives (it does not answer the end).
  out->writeArray(byteArray("hello, socket"));
  EXPECT_EQ(readBytes(in, 13), "hello, socket");
  const std::string middle(1000, 'q');
  // Offset 2 and length 1000 pick out just the q's; an x or a y coming back would show a wrong
  // range.
  out->writeRange(byteArray("xx" + middle + "yy"), 2, 1000);
  EXPECT_EQ(readBytes(in, 1000), middle);
  EXPECT_EQ(takePending(), -1);
  socket->close();
  server.join();
}

TEST_F(SocketConnectionTest, LargeWritesArriveWholeAndReadsEndAtThePeersClose) {
  // The server's thread adds to this while the test runs, hence the atomic.
  std::atomic<size_t> sunk{0};
  LoopbackServer sink([&](int peer) {
    char buffer[65536];
    ssize_t got;
    while ((got = ::recv(peer, buffer, sizeof buffer, 0)) > 0) sunk += static_cast<size_t>(got);
  });
  Object* connection = open(sink.url());
  ASSERT_NE(connection, nullptr);
  java_io_DataOutputStream* data =
      part<javax_microedition_io_OutputConnection>(connection, ID_javax_microedition_io_OutputConnection)
          ->openDataOutputStream();
  ASSERT_NE(data, nullptr);
  data->writeInt(7);
  // Four MiB are more than one send can be expected to take, so the write has to go on until every
  // byte is passed on.
  data->writeArray(byteArray(std::string(4 << 20, 'z')));
  EXPECT_EQ(takePending(), -1);
  // The sink loops until its receive gives 0, which needs this close; joining first would wait for
  // ever. Only after the join is the count final.
  part<javax_microedition_io_Connection>(connection, ID_javax_microedition_io_Connection)->close();
  sink.join();
  // The int's 4 bytes and the array's 4194304 make 4194308.
  EXPECT_EQ(sunk.load(), 4u + (4u << 20));

  // The length of 13 is needed because the text holds a NUL. readInt takes the first four bytes,
  // readUTF the length 00 02 and "hi", read the dash, and "rest" remains.
  LoopbackServer closing([](int peer) { sendAll(peer, std::string("\x01\x02\x03\x04\x00\x02hi-rest", 13)); });
  java_io_DataInputStream* in = javax_microedition_io_Connector::openDataInputStream(str(closing.url()));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->readInt(), 0x01020304);
  EXPECT_EQ(in->readUTF()->toUtf16(), u"hi");
  EXPECT_EQ(in->read(), '-');
  EXPECT_EQ(in->available(), 4);  // what is still buffered
  ByteArray* rest = ByteArray::create(8);
  // Eight bytes are asked for and four come: a range read returns what it has and does not wait to
  // fill the array.
  EXPECT_EQ(in->readRange(rest, 0, 8), 4);
  EXPECT_EQ(bytesOf(rest, 4), "rest");
  closing.join();
  // After the join the end is certain. It is answered with -1 as often as asked and, unlike a read
  // after a local close, raises nothing.
  EXPECT_EQ(in->read(), -1);  // the peer closed
  EXPECT_EQ(in->readRange(rest, 0, 8), -1);
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(takePending(), -1);
}

TEST_F(SocketConnectionTest, FailedOpensShowTheirBoxThenRaise) {
  LoopbackPort refusing(false);
  const std::u16string refused = urlOf(refusing.port);
  // The first kind of box gives one Winsock error in hexadecimal and decimal: 274D is 10061,
  // connection refused, and 2741 is 10049, address not available. A port that is absent, signed or
  // past 65535 ends in the latter. A bad host or a malformed name is found earlier and has its
  // message in the caption, with an empty text.
  struct Case {
    std::u16string url;
    std::u16string text;
    std::u16string caption;
  } cases[] = {
      {refused, u"Unable to connect: 274D / 10061", u"WinSocketClient::Connect"},
      {u"socket://127.0.0.1", u"Unable to connect: 2741 / 10049", u"WinSocketClient::Connect"},  // no port
      {u"socket://127.0.0.1:65536", u"Unable to connect: 2741 / 10049", u"WinSocketClient::Connect"},
      {u"socket://127.0.0.1:+80", u"Unable to connect: 2741 / 10049", u"WinSocketClient::Connect"},
      {u"socket://:80", u"", u"WinSocketClient::Connect-> Invalid address"},
      {u"socket://127.0.0.\u0131:80", u"", u"WinSocketClient::Connect-> Invalid address"},  // cut would be "1"
      {u"socket:127.0.0.1:80", u"", u"WinSocketClient::Connect-> Invalid address"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.url), nullptr);
    EXPECT_EQ(takePending(), ID_java_io_IOException);
    EXPECT_EQ(takeBox(), std::make_pair(c.text, c.caption));
  }
  // The stream entry points let the exception through.
  EXPECT_EQ(javax_microedition_io_Connector::openDataInputStream(str(refused)), nullptr);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(takeBox().first, u"Unable to connect: 274D / 10061");
  // Failed opens must not leave a client behind.
  EXPECT_EQ(WinSocketClient::liveClients(), 0);
}

TEST_F(SocketConnectionTest, WinsockStartsOnceAndClosedConnectionsRaiseOnEveryStream) {
  LoopbackPort listening(true);  // the backlog takes both connections
  const std::u16string url = urlOf(listening.port);
  Object* first = open(url);
  Object* second = open(url);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two connections are open, yet Winsock was started once for both.
  EXPECT_EQ(platform::winsockStartCount(), 1);
  EXPECT_EQ(WinSocketClient::liveClients(), 2);

  auto* socket = part<javax_microedition_io_SocketConnection>(first, ID_javax_microedition_io_SocketConnection);
  java_io_InputStream* in = socket->openInputStream();
  java_io_OutputStream* out =
      part<javax_microedition_io_OutputConnection>(first, ID_javax_microedition_io_OutputConnection)->openOutputStream();
  socket->close();
  socket->close();  // closed once: the second does nothing
  part<javax_microedition_io_Connection>(second, ID_javax_microedition_io_Connection)->close();
  EXPECT_EQ(platform::winsockStartCount(), 1);  // stopped only when the clients are gone
  // The -1 is the same as at the end of a stream; only the pending exception tells a closed
  // connection apart.
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  EXPECT_EQ(in->readRange(byteArray("....."), 0, 5), -1);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  out->write(1);
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  out->writeArray(byteArray("abc"));
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  // Arguments are checked before the state of the socket: a null array and the range 2 + 2 over 3
  // bytes raise their own exceptions, though the connection is closed.
  out->writeArray(nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
  out->writeRange(byteArray("abc"), 2, 2);
  EXPECT_EQ(takePending(), ID_java_lang_IndexOutOfBoundsException);
  EXPECT_EQ(socket->openInputStream()->read(), -1);  // a stream opened after close fails alike
  EXPECT_EQ(takePending(), ID_java_io_IOException);
  // Stream errors only raise; boxes belong to failed opens.
  EXPECT_EQ(takeBox().first, u"<none>");
}

// Only the streams leave this frame: nothing keeps the connection itself.
__attribute__((noinline)) void openStreamsOnly(const std::u16string& url, java_io_InputStream** in,
                                               java_io_OutputStream** out) {
  Object* connection = javax_microedition_io_Connector::open(str(url), 3, false);
  // A failed assertion returns from this function only, leaving both streams null, so the caller
  // checks them again.
  ASSERT_NE(connection, nullptr);
  *in = part<javax_microedition_io_SocketConnection>(connection, ID_javax_microedition_io_SocketConnection)
            ->openInputStream();
  *out = part<javax_microedition_io_OutputConnection>(connection, ID_javax_microedition_io_OutputConnection)
             ->openOutputStream();
}

// Overwrites the stack below the caller, so words left by earlier calls do not keep objects alive.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  // volatile keeps the compiler from dropping writes that nobody reads. The pad covers 32 * 1024
  // words of 8 bytes, 256 KiB of stack.
  volatile uint64_t pad[32 * 1024];
  for (size_t i = 0; i < sizeof pad / sizeof pad[0]; ++i) pad[i] = 0;
}

TEST_F(SocketConnectionTest, StreamsOutliveTheirConnection) {
  LoopbackServer server([](int peer) {
    char buffer[10];
    // MSG_WAITALL gathers all ten bytes of "still here" even if they arrive in pieces; only then
    // are they sent back.
    if (::recv(peer, buffer, sizeof buffer, MSG_WAITALL) == 10) sendAll(peer, std::string_view(buffer, 10));
  });
  java_io_InputStream* in = nullptr;
  java_io_OutputStream* out = nullptr;
  openStreamsOnly(server.url(), &in, &out);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  // The order matters: the helper has returned, its old stack words are wiped, and only then does
  // the collector look for references.
  scrubStack();
  collect();
  EXPECT_EQ(WinSocketClient::liveClients(), 1);  // the streams keep the socket open
  // The connection has been collected: only the two streams share the client now.
  EXPECT_EQ(static_cast<SocketInputStream*>(in)->client.use_count(), 2);
  out->writeArray(byteArray("still here"));
  EXPECT_EQ(readBytes(in, 10), "still here");
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
