/*
 * Runs WinInetHttpClient against a loopback server with prepared replies, and checks both what the
 * client reports and the raw request text the server received. Each test first installs a route,
 * so that a connection to the made-up host name ends at the server's port on 127.0.0.1. The route
 * and the number of connection attempts to fail are settings of the platform layer, not of a
 * client. The fixture therefore resets them after each test, or one test's settings would reach
 * the next.
 */
#include "runtime/host/net/WinInetHttpClient.h"

#include "platform/ConnectionManager.h"
#include "platform/Messages.h"
#include "tests/platform/support/HttpCases.h"
#include "tests/platform/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class WinInetHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy variable set on the developer's machine could send the requests to that proxy
    // instead of the loopback server. Environment names are case-sensitive here, so both spellings
    // go.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    platform::setHttpConnectTo({});
    platform::failConnectionAttempts(0);
    // The test body's locals are already destroyed at this point, so a count above zero means that
    // a client kept its connection.
    EXPECT_EQ(platform::openConnections(), 0);
  }
  static void routeTo(const LoopbackHttpServer& server) {
    platform::setHttpConnectTo({"skarnfell.test:80:127.0.0.1:" + std::to_string(server.port())});
  }
};

std::u16string header(WinInetHttpClient& client, const char16_t* name) {
  char16_t buffer[64];
  return client.GetResponseHeader(name, buffer, 64) ? std::u16string(buffer) : u"<none>";
}

// Widens char by char, which is right for ASCII only. Callers test for null first.
std::u16string wide(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

TEST_F(WinInetHttpClientTest, ResponsesAreReadAsTheirHeadersSay) {
  LoopbackHttpServer server(httpcases::replies());
  routeTo(server);
  for (const httpcases::Response& c : httpcases::RESPONSES) {
    SCOPED_TRACE(c.what);
    WinInetHttpClient client;
    ASSERT_EQ(client.Connect(u"http://skarnfell.test/x"), 1);
    EXPECT_EQ(client.SendByGet(u"/x", nullptr), c.status);
    EXPECT_EQ(client.GetStatusCode(), c.status);
    char16_t text[32];
    if (c.reason) {
      ASSERT_EQ(client.GetStatusText(text, 32), 1);
      EXPECT_EQ(std::u16string(text), wide(c.reason));
      // The size passed equals the text length, so a two-character "OK" would need 3.
      // GetStatusText then reports 0, while GetResponseHeader cuts the value and still reports 1.
      EXPECT_EQ(client.GetStatusText(text, static_cast<int32_t>(wide(c.reason).size())), 0)
          << "no room for the terminator";
    } else {
      EXPECT_EQ(client.GetStatusText(text, 32), 0);
    }
    // A status of -1 means that the send failed, so there are no headers or body to compare.
    if (c.status == -1) continue;
    EXPECT_EQ(header(client, u"X-A"), c.xa ? wide(c.xa) : u"<none>");
    EXPECT_EQ(header(client, u"Content-Type"), c.type ? wide(c.type) : u"<none>");
    EXPECT_EQ(client.GetContentLength(), static_cast<int>(c.body.size()));
    std::string body(c.body.size(), '\0');
    if (!body.empty()) {
      EXPECT_EQ(client.GetContent(reinterpret_cast<uint8_t*>(body.data()), static_cast<int32_t>(body.size())), 1);
    }
    EXPECT_EQ(body, c.body);
  }
  EXPECT_EQ(server.requests().size(), httpcases::RESPONSES.size());
}

TEST_F(WinInetHttpClientTest, HeadersAreCutTextBodiesEndWithAZeroAndRequestsFollowTheAcceptRule) {
  struct Progress : HttpProgress {
    void progress(int32_t received, int32_t capacity) override {
      calls.emplace_back(received, capacity);
    }
    // Declared ahead of the client, so it outlives the client that is given its address.
    std::vector<std::pair<int32_t, int32_t>> calls;
  } progress;
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Type: TEXT\r\nContent-Length: 4\r\n\r\nbody"});
  routeTo(server);
  WinInetHttpClient client;
  // The URL names port 8080 while the route is for port 80, and the request is still expected to
  // arrive.
  ASSERT_EQ(client.Connect(u"http://skarnfell.test:8080/a/b"), 1);
  client.setUserData(&progress);
  client.SetRequestHeader(u"Accept", u"image/png");
  client.SetRequestHeader(u"X-Mine", u"first");
  // Same name in another case: the first value stays, and "second" must not show up in the
  // request.
  client.SetRequestHeader(u"x-mine", u"second");
  client.SetRequestHeader(u"X-Empty", u"");
  EXPECT_EQ(client.SendByGet(u"/a/b", u"?x=1"), 200);
  char16_t cut[3];
  EXPECT_EQ(client.GetResponseHeader(u"content-type", cut, 3), 1);
  EXPECT_EQ(std::u16string(cut), u"TE") << "cut, and terminated";
  // The '#' filling proves that the zero after "body" was written by GetContent.
  uint8_t body[5] = {'#', '#', '#', '#', '#'};
  EXPECT_EQ(client.GetContent(body, 5), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(body)), "body");
  EXPECT_EQ(client.GetContent(body, 3), 0);
  ASSERT_FALSE(progress.calls.empty());
  EXPECT_EQ(progress.calls.back().first, 4);

  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& request = requests[0];
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(request.rfind("GET /a/b?x=1 HTTP/1.0\r\n", 0), 0u);
  EXPECT_NE(request.find("\r\nAccept: image/png\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nX-Mine:first\r\n"), std::string::npos);
  EXPECT_EQ(request.find("second"), std::string::npos);
  EXPECT_EQ(request.find("X-Empty"), std::string::npos);
  for (const std::string& line : httpcases::FIXED_REQUEST_HEADERS) EXPECT_NE(request.find(line), std::string::npos) << line;
}

TEST_F(WinInetHttpClientTest, LineBreaksAndFailingDataConnectionsFailTheRequest) {
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"});
  routeTo(server);
  {
    WinInetHttpClient client;
    ASSERT_EQ(client.Connect(u"http://skarnfell.test/"), 1);
    // The CR LF would begin a header line of its own, so the send fails and nothing goes to the
    // server.
    client.SetRequestHeader(u"X-Evil", u"a\r\nInjected: 1");
    EXPECT_EQ(client.SendByGet(u"/", nullptr), -1);
    EXPECT_EQ(client.lastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  }
  {
    WinInetHttpClient client;
    platform::failConnectionAttempts(1);  // the second attempt connects
    ASSERT_EQ(client.Connect(u"http://skarnfell.test/"), 1);
    EXPECT_EQ(client.SendByGet(nullptr, nullptr), 200);
  }
  {
    WinInetHttpClient client;
    // Connect makes two attempts, so two failures use them up.
    platform::failConnectionAttempts(2);
    EXPECT_EQ(client.Connect(u"http://skarnfell.test/"), 0);
    EXPECT_EQ(client.lastError(), static_cast<uint32_t>(ERROR_TIMEOUT));
    EXPECT_EQ(client.SendByGet(u"/", nullptr), -1);
  }
  const std::vector<std::string> requests = server.requests();
  // Only the second client got through, and its null path went out as "/".
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET / HTTP/1.0\r\n", 0), 0u);
}

}  // namespace
