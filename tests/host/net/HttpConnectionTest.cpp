// The http(s) connections that Connector.open makes, against scripted loopback servers: what is sent,
// when it is sent, how responses turn into results and IOExceptions, and the URL splitter over Strings.
#include "runtime/host/net/HttpConnectionImpl.h"

#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_InputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "platform/ConnectionManager.h"
#include "platform/WinInet.h"
#include "runtime/String.h"
#include "runtime/host/net/ConnectionUrl.h"
#include "tests/platform/support/HttpCases.h"
#include "tests/platform/support/LoopbackHttpServer.h"
#include "tests/platform/support/TlsTestServer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Http = javax_microedition_io_HttpConnection;

// Host names under skarnfell.test are sent to a local server by a platform connect-to entry, so
// nothing here needs real name lookup. Those entries, the CA bundle and the forced connection
// failures live in the platform layer rather than in the fixture, which is why TearDown puts each
// back for the next test.
class HttpConnectionTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // A proxy named in the environment would receive the requests in place of the loopback server,
    // so both spellings of the variables go before the runtime starts.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    RuntimeTest::SetUp();
  }
  // The runtime has to go down first: a test may leave connections open, and the count at the end
  // reaches 0 only once their owners are freed.
  void TearDown() override {
    RuntimeTest::TearDown();  // frees the connections still open
    platform::setHttpConnectTo({});
    platform::setHttpCaBundle("");
    platform::failConnectionAttempts(0);
    EXPECT_EQ(platform::openConnections(), 0);
  }
  static void routeTo(int port, int from = 80) {
    platform::setHttpConnectTo({"skarnfell.test:" + std::to_string(from) + ":127.0.0.1:" + std::to_string(port)});
  }
  static Object* open(const char* name) {
    return javax_microedition_io_Connector::open(String::fromCString(name), javax_microedition_io_Connector::READ, false);
  }
  // getInterface gives an untyped pointer to the part for that id, so the cast is right only with
  // the matching id. A null connection passes through as null, and one check on the result covers
  // a failed open too.
  static Http* http(Object* connection) {
    return connection ? static_cast<Http*>(connection->getInterface(ID_javax_microedition_io_HttpConnection)) : nullptr;
  }
  static String* str(const char* text) { return String::fromCString(text); }
  // The marker keeps a null string apart from an empty one in comparisons and failure messages.
  static std::string text(String* string) { return string ? string->toStdUtf8() : "<null>"; }
  // True when an IOException is pending; it is cleared.
  static bool ioException() {
    // An exception of another class gives false but is cleared as well, so the next check starts
    // with none pending.
    Object* pending = Application::getPendingException();
    Application::clearPendingException();
    return pending && pending->m_classId == ID_java_io_IOException;
  }
  static std::string readAll(java_io_InputStream* in) {
    std::string bytes;
    // A negative value ends the loop, so a body byte of 0xFF has to arrive as 255 and not as -1.
    for (int32_t b = in->read(); b >= 0; b = in->read()) bytes.push_back(static_cast<char>(b));
    return bytes;
  }
};

TEST_F(HttpConnectionTest, OpenChoosesHttpByTheCaseSensitiveStartOfTheName) {
  // "htt" and the empty name are shorter than the scheme, so the comparison must also cope with
  // names that end early.
  for (const char* name : {"HTTP://skarnfell.test/", "Http://skarnfell.test/", "ftp://skarnfell.test/", "htt", ""}) {
    EXPECT_EQ(open(name), nullptr) << name;
  }
  // No server or route exists in this test, so the connection object has to come from the name
  // alone.
  Object* connection = open("https://skarnfell.test:8443/p");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->m_classId, ID_Object);
  void* main = connection->getInterface(ID_javax_microedition_io_HttpConnection);
  ASSERT_NE(main, nullptr);
  // These interfaces share one part with HttpConnection and so one address.
  for (int id : {ID_javax_microedition_io_Connection, ID_javax_microedition_io_ContentConnection,
                 ID_javax_microedition_io_InputConnection}) {
    EXPECT_EQ(connection->getInterface(id), main) << id;
  }
  void* output = connection->getInterface(ID_javax_microedition_io_OutputConnection);
  EXPECT_NE(output, nullptr);
  // The output part sits at its own address, so callers must ask getInterface for it; casting the
  // main pointer would call through the wrong part.
  EXPECT_NE(output, main);
  // StreamConnection is refused although the input and output parts are both there.
  for (int id : {ID_Object, ID_javax_microedition_io_SocketConnection, ID_javax_microedition_io_StreamConnection,
                 ID_javax_microedition_io_file_FileConnection}) {
    EXPECT_EQ(connection->getInterface(id), nullptr) << id;
  }
  auto* out = static_cast<javax_microedition_io_OutputConnection*>(output);
  // An http connection gives no output stream, only null.
  EXPECT_EQ(out->openOutputStream(), nullptr);
  // The name began with https, yet the protocol is answered as "http".
  EXPECT_EQ(text(http(connection)->getProtocol()), "http");
  out->close();
}

TEST_F(HttpConnectionTest, GetSendsTheFileAndQueryWithTheClientsHeadersAndTheAcceptRule) {
  // Two replies are scripted because the property set after the first answer causes a second
  // request.
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"});
  routeTo(server.port());
  Object* connection = open("http://skarnfell.test:8080/a/b?x=1");
  Http* c = http(connection);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(text(c->getURL()), "http://skarnfell.test:8080/a/b?x=1");
  EXPECT_EQ(text(c->getHost()), "skarnfell.test");
  EXPECT_EQ(c->getPort(), 8080);
  EXPECT_EQ(text(c->getFile()), "/a/b");
  // The query keeps its question mark, so file and query put end to end give the request target
  // "/a/b?x=1".
  EXPECT_EQ(text(c->getQuery()), "?x=1");
  EXPECT_EQ(c->getRef(), nullptr);
  EXPECT_EQ(text(c->getRequestMethod()), "GET");
  c->setRequestProperty(str("Accept"), str("image/png"));
  // The two names differ only in case and count as one property. The first name and value stay, so
  // "X-Mine:1" is sent and the 2 is dropped.
  c->setRequestProperty(str("X-Mine"), str("1"));
  c->setRequestProperty(str("x-mine"), str("2"));
  EXPECT_EQ(c->getResponseCode(), 200);  // the URL's port is not used: the request went to port 80
  // A new property makes the stored answer stale, and the next getResponseCode sends again.
  c->setRequestProperty(str("X-Later"), str("3"));
  EXPECT_EQ(c->getResponseCode(), 200);

  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string& first = requests[0];
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(first.rfind("GET /a/b?x=1 HTTP/1.0\r\n", 0), 0u) << first;
  for (const std::string& line : httpcases::FIXED_REQUEST_HEADERS) EXPECT_NE(first.find(line), std::string::npos) << line;
  // The accept line has a space after its colon while the other properties are sent without one;
  // the line breaks on both sides pin down the whole line.
  EXPECT_NE(first.find("\r\nAccept: image/png\r\n"), std::string::npos);
  EXPECT_NE(first.find("\r\nX-Mine:1\r\n"), std::string::npos);
  EXPECT_EQ(first.find("x-mine"), std::string::npos);
  // The accept type went with the first request; the second has none, and no curl default either.
  EXPECT_EQ(requests[1].find("Accept"), std::string::npos) << requests[1];
  EXPECT_NE(requests[1].find("\r\nX-Later:3\r\n"), std::string::npos);
}

// A response's parts, or an IOException where it has none; a body only for 200 with some content.
TEST_F(HttpConnectionTest, ResponsesBecomeResultsOrIOExceptions) {
  // Replies are handed out in order, one for each case. A connection that sent twice would take
  // the next case's reply and shift all that follow.
  LoopbackHttpServer server(httpcases::replies());
  routeTo(server.port());
  for (const httpcases::Response& c : httpcases::RESPONSES) {
    SCOPED_TRACE(c.what);
    Object* connection = open("http://skarnfell.test/r");
    Http* h = http(connection);
    // The first getter sends the request; the getters after it answer from the same response.
    EXPECT_EQ(h->getResponseCode(), c.status);
    // A null want stands for an expected IOException. The check also clears it, so one getter's
    // exception is not counted against the next.
    auto textOrIOException = [](String* got, const char* want) {
      if (want) {
        EXPECT_FALSE(ioException());
        EXPECT_EQ(text(got), want);
      } else {
        EXPECT_TRUE(ioException());
      }
    };
    textOrIOException(h->getResponseMessage(), c.reason);
    textOrIOException(h->getHeaderField(str("X-A")), c.xa);
    java_io_DataInputStream* in = h->openDataInputStream();
    // A 200 with an empty body goes to the other branch: it raises and gives no stream, as any
    // other status does.
    if (c.status == 200 && !c.body.empty()) {
      ASSERT_FALSE(ioException());
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(h->getLength(), static_cast<int64_t>(c.body.size()));
      collect();  // the stream keeps its bytes
      EXPECT_EQ(readAll(in), c.body);
    } else {
      EXPECT_TRUE(ioException());
      EXPECT_EQ(in, nullptr);
    }
    // The type is fetched before the exception is looked at, since it is this call that raises
    // when the response names none.
    String* type = h->getType();
    EXPECT_EQ(ioException(), c.type == nullptr);
    EXPECT_EQ(text(type), c.type ? c.type : "<null>");
    h->close();
  }
  EXPECT_EQ(server.requests().size(), httpcases::RESPONSES.size()) << "one request per connection";
}

TEST_F(HttpConnectionTest, OneRequestUntilTheMethodOrAPropertyChangesAndOnlyGetIsSent) {
  // Each reply has its own status, so the code shows which request it came from: 200 for the
  // first, 201 after the new property, 202 after the return to GET.
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\n1", "HTTP/1.0 201 Made\r\nContent-Length: 1\r\n\r\n2",
                             "HTTP/1.0 202 Taken\r\nContent-Length: 1\r\n\r\n3"});
  routeTo(server.port());
  Object* connection = open("http://skarnfell.test/count");
  Http* c = http(connection);
  EXPECT_EQ(c->getResponseCode(), 200);
  EXPECT_EQ(c->getResponseCode(), 200);
  EXPECT_EQ(text(c->getResponseMessage()), "OK");
  // The connection must come through a collection with its state intact and still be able to send.
  collect();
  c->setRequestProperty(str("X-Round"), str("2"));
  EXPECT_EQ(c->getResponseCode(), 201);
  // The method is stored and can be read back, but a request goes out only for GET. Until then the
  // code is -1, the length 0 and the stream null.
  c->setRequestMethod(str("POST"));
  EXPECT_EQ(text(c->getRequestMethod()), "POST");
  EXPECT_EQ(c->getResponseCode(), -1) << "nothing sent, and the last GET's answer is not this one's";
  EXPECT_EQ(c->getLength(), 0);
  EXPECT_EQ(c->openInputStream(), nullptr);
  EXPECT_TRUE(ioException());
  // A null method does not fall back to GET.
  c->setRequestMethod(nullptr);
  EXPECT_EQ(c->getResponseCode(), -1);
  // Lower case counts as GET too, and the change of method brings the third and last request.
  c->setRequestMethod(str("get"));
  EXPECT_EQ(c->getResponseCode(), 202);
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HttpConnectionTest, RedirectsAreFollowedOnHttpOnly) {
  // The first two replies serve /start and its redirect target; the other two serve /ftp and
  // /file, which end after one request each. That makes the four requests counted below.
  LoopbackHttpServer server({"HTTP/1.0 302 Found\r\nLocation: http://skarnfell.test/next\r\nX-A: first\r\n\r\n",
                             "HTTP/1.0 200 OK\r\nX-A: final\r\nContent-Length: 4\r\n\r\ndone",
                             "HTTP/1.0 302 Found\r\nLocation: ftp://skarnfell.test/x\r\n\r\n",
                             "HTTP/1.0 301 Moved\r\nLocation: file:///etc/passwd\r\n\r\n"});
  routeTo(server.port());
  Object* followed = open("http://skarnfell.test/start");
  Http* c = http(followed);
  ASSERT_EQ(c->getResponseCode(), 200);
  // Both responses carry X-A, so the value tells which one was kept. The lookup in lower case
  // shows that header names match without regard to case.
  EXPECT_EQ(text(c->getHeaderField(str("x-a"))), "final") << "headers of the final response only";
  EXPECT_EQ(readAll(c->openInputStream()), "done");
  for (const char* name : {"http://skarnfell.test/ftp", "http://skarnfell.test/file"}) {
    Object* refused = open(name);
    // A redirect to another scheme is a failed request: the code is -1 and not the 302 or 301 that
    // came in.
    EXPECT_EQ(http(refused)->getResponseCode(), -1) << name;
  }
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].rfind("GET /next HTTP/1.0\r\n", 0), 0u);
}

TEST_F(HttpConnectionTest, LineBreaksAndNulsInTheUrlOrAHeaderSendNothing) {
  // The single reply is meant for the last request; none of the earlier ones may reach the server.
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"});
  routeTo(server.port());
  // The length of 25 keeps the NUL and the "b" after it. Without it the string would end at the
  // NUL and be an ordinary URL.
  for (const std::u16string& name : {std::u16string(u"http://skarnfell.test/a?x=1\r\nInjected: 1"),
                                     std::u16string(u"http://skarnfell.test/a\nb"),
                                     std::u16string(u"http://skarnfell.test/a\0b", 25)}) {
    Object* connection = javax_microedition_io_Connector::open(String::fromUtf16(name), 1, false);
    // Opening such a name works; it is the request that fails.
    EXPECT_EQ(http(connection)->getResponseCode(), -1);
  }
  for (const std::u16string& value : {std::u16string(u"a\r\nInjected: 1"), std::u16string(u"a\0b", 3)}) {
    Object* connection = open("http://skarnfell.test/h");
    Http* c = http(connection);
    c->setRequestProperty(str("X-Evil"), String::fromUtf16(value));
    EXPECT_EQ(c->getResponseCode(), -1);
  }
  // A plain request over the same route succeeds, so the -1 answers came from the text and not
  // from an unreachable server.
  Object* clean = open("http://skarnfell.test/clean");
  EXPECT_EQ(http(clean)->getResponseCode(), 200);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /clean HTTP/1.0\r\n", 0), 0u);
}

TEST_F(HttpConnectionTest, TheDataConnectionMayTakeTwoAttempts) {
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nyes"});
  routeTo(server.port());
  // One forced failure leaves the second attempt to succeed, while two use up both and the request
  // fails.
  platform::failConnectionAttempts(1);
  Object* second = open("http://skarnfell.test/");
  // Opening the stream sends the request by itself; no getter has to come first.
  EXPECT_EQ(readAll(http(second)->openInputStream()), "yes");
  platform::failConnectionAttempts(2);
  Object* none = open("http://skarnfell.test/");
  EXPECT_EQ(http(none)->getResponseCode(), -1);
  EXPECT_EQ(http(none)->openInputStream(), nullptr);
  EXPECT_TRUE(ioException());
  EXPECT_EQ(server.requests().size(), 1u);
  http(second)->close();
  // The connection that failed was not closed, yet it holds nothing open in the platform.
  EXPECT_EQ(platform::openConnections(), 0);
}

TEST_F(HttpConnectionTest, HttpsNeedsATrustedCertificateForTheUrlsHost) {
  TlsTestServer tls;
  const int port = tls.start(3);
  ASSERT_NE(port, 0);
  // Both hosts lead to the same server and so to the same certificate; only the name asked for
  // differs.
  const std::string target = ":443:127.0.0.1:" + std::to_string(port);
  platform::setHttpConnectTo({"skarnfell.test" + target, "wrong.test" + target});

  // This case must run before the bundle is set, as the server's certificate has no known issuer
  // until then.
  Object* unknownCa = open("https://skarnfell.test/");
  EXPECT_EQ(http(unknownCa)->getResponseCode(), -1);
  platform::setHttpCaBundle(TlsTestServer::ca());
  Object* good = open("https://skarnfell.test/");
  EXPECT_EQ(http(good)->getResponseCode(), 200);
  EXPECT_EQ(text(http(good)->getProtocol()), "http");
  // The bundle is still in place, so only the host name can make this one fail.
  Object* wrongName = open("https://wrong.test/");
  EXPECT_EQ(http(wrongName)->getResponseCode(), -1);
}

TEST_F(HttpConnectionTest, ParseConnectionUrlGivesStringParts) {
  std::vector<httpcases::Url> cases = httpcases::URLS;
  // With no name, each string comes back null and the port 0.
  cases.push_back({nullptr, nullptr, nullptr, 0, nullptr, nullptr});  // no name at all
  for (const httpcases::Url& c : cases) {
    SCOPED_TRACE(c.name ? httpcases::ascii(c.name) : "null");
    // The log check at the end is about this case alone, so entries of earlier cases must go.
    m_log.clear();
    // Every output starts with a value that no case expects, "old" or -7, so one that the splitter
    // leaves unwritten shows up.
    String* protocol = str("old");
    String* host = protocol;
    String* file = protocol;
    String* query = protocol;
    String* ref = protocol;
    int32_t port = -7;
    ParseConnectionURL(c.name ? String::fromUtf16(c.name) : nullptr, &protocol, &host, &port, &file, &query, &ref);
    auto same = [](String* got, const char16_t* want) { return text(got) == (want ? httpcases::ascii(want) : "<null>"); };
    EXPECT_TRUE(same(protocol, c.protocol)) << text(protocol);
    EXPECT_TRUE(same(host, c.host)) << text(host);
    EXPECT_EQ(port, c.port);
    EXPECT_TRUE(same(file, c.file)) << text(file);
    EXPECT_TRUE(same(query, c.query)) << text(query);
    EXPECT_EQ(ref, nullptr);
    // The splitter logs exactly when it finds no protocol, that is when the name could not be
    // split.
    EXPECT_EQ(m_log.contains("ParseConnectionURL"), c.protocol == nullptr);
  }
}

}  // namespace
