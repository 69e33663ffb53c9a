/*
 * Checks which connection a name opens and what travels through the streams of a socket name. One
 * test puts a table of names through openReadWrite and the four stream openers, the other writes
 * and reads typed values over loopback sockets whose callbacks play the peer.
 */
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "tests/host/support/ConnectionTestSupport.h"

namespace {

using namespace conntest;
using Connector = javax_microedition_io_Connector;

class ConnectorTest : public ConnectionTest {};

TEST_F(ConnectorTest, KindsFollowTheNamesStartWithCase) {
  struct Case {
    std::u16string name;
    int classId;  // -1: no connection
  } cases[] = {
      {u"sms://+1", ID_javax_wireless_messaging_MessageConnectionImpl},
      {u"file:///x", ID_javax_microedition_io_file_FileConnectionImpl},
      {u"filesystem", ID_javax_microedition_io_file_FileConnectionImpl},
      {u"SMS://+1", -1},
      {u"File:///x", -1},
      {u"ftp://host/x", -1},
      {u"", -1},
  };
  for (const Case& c : cases) {
    Object* connection = Connector::openReadWrite(str(c.name));
    EXPECT_EQ(takePending(), -1);
    EXPECT_EQ(connection ? connection->m_classId : -1, c.classId);
    // No kind here hands out streams: the stream entry points answer null.
    EXPECT_EQ(Connector::openDataInputStream(str(c.name)), nullptr);
    EXPECT_EQ(Connector::openInputStream(str(c.name)), nullptr);
    EXPECT_EQ(Connector::openDataOutputStream(str(c.name)), nullptr);
    EXPECT_EQ(Connector::openOutputStream(str(c.name)), nullptr);
    EXPECT_EQ(takePending(), -1);
  }
  EXPECT_EQ(Connector::openReadWrite(nullptr), nullptr);
  EXPECT_EQ(takePending(), ID_java_lang_NullPointerException);
}

TEST_F(ConnectorTest, SocketNamesGiveDataStreams) {
  std::string received;
  LoopbackServer server([&](int peer) {
    char buffer[10];
    // The int and the string may arrive in separate pieces, so the call waits for all 10 bytes: 4
    // for the int, 2 for the string's length, 4 for "echo".
    const ssize_t got = ::recv(peer, buffer, sizeof buffer, MSG_WAITALL);
    if (got > 0) received.assign(buffer, static_cast<size_t>(got));
  });
  java_io_OutputStream* out = Connector::openOutputStream(str(server.url()));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->m_classId, ID_java_io_DataOutputStream);
  auto* data = static_cast<java_io_DataOutputStream*>(out);
  data->writeInt(0x11223344);
  data->writeUTF(str(u"echo"));
  EXPECT_EQ(takePending(), -1);
  // The callback fills received, so it must have ended before the string is read.
  server.join();
  // The literal is split because the "e" of "echo" would be read as another hex digit of \x04. The
  // explicit length keeps the zero byte.
  EXPECT_EQ(received, std::string("\x11\x22\x33\x44\x00\x04" "echo", 10));

  LoopbackServer reader([](int peer) { sendAll(peer, std::string("\x00\x00\x00\x2a", 4)); });
  java_io_InputStream* in = Connector::openInputStream(str(reader.url()));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->m_classId, ID_java_io_DataInputStream);
  EXPECT_EQ(static_cast<java_io_DataInputStream*>(in)->readInt(), 42);
  reader.join();
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
