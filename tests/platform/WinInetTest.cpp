/*
 * Drives the WinInet HTTP calls against a loopback server with prepared responses and checks the
 * bytes sent, the response kept and the error left by each failure. The fixture maps the test host
 * name to the server's port, and get() then opens session, connection and request, sends, reads
 * headers and body, and closes the handles in reverse order. Responses are listed in the order the
 * requests will arrive, so adding or moving a call means changing that list too. URL splitting
 * needs no server and is tested without the fixture.
 */
#include "platform/WinInet.h"

#include "tests/platform/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every request goes to the test's own server: the host name below is mapped to it.
constexpr char16_t kHost[] = u"skarnfell.test";

class WinInetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy named in the environment could take the requests away from the test server. The
    // variables stay unset for the rest of the process.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
  }
  // The mapping is process-wide and would otherwise send a later test to a port whose server is
  // gone.
  void TearDown() override { platform::setHttpConnectTo({}); }

  static void routeTo(const LoopbackHttpServer& server) {
    // An entry reads host:port:address:port. Requests still name skarnfell.test and port 80, and
    // only the connection goes elsewhere, which is why the Host header can be checked below.
    platform::setHttpConnectTo({"skarnfell.test:80:127.0.0.1:" + std::to_string(server.port())});
  }

  // On success error is 0 and headers and body are filled; on failure both strings stay empty.
  struct Result {
    BOOL sent = FALSE;
    DWORD error = 0;
    std::u16string headers;
    std::string body;
  };

  // One GET through the whole chain of handles.
  static Result get(const char16_t* object, const char16_t* accept = nullptr, const char16_t* extra = nullptr) {
    Result result;
    HINTERNET session = InternetOpenW(u"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET server = InternetConnectW(session, kHost, 80, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
    // The accept list ends with a null pointer. Without a type, a null list is passed instead of
    // an empty one.
    const WCHAR* types[] = {accept, nullptr};
    HINTERNET request = HttpOpenRequestW(server, u"GET", object, u"HTTP/1.0", nullptr, accept ? types : nullptr,
                                         INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION |
                                             INTERNET_FLAG_PRAGMA_NOCACHE,
                                         0);
    // A bad request part may be refused here or only when sending; both ways end in result.error,
    // so callers need not know which. The error is read before the handles are closed, since later
    // calls may replace it.
    if (request == nullptr) {
      result.error = GetLastError();
    } else {
      // A length of -1 means the extra headers are null-terminated and their length is to be
      // measured.
      result.sent = HttpSendRequestW(request, extra, static_cast<DWORD>(-1), nullptr, 0);
      result.error = result.sent ? 0 : GetLastError();
      if (result.sent) {
        // Sizes are in bytes, so 4 is room for two UTF-16 units. The failing call leaves the
        // needed size here, the buffer grows to size / 2 units, and the second call sets size to
        // the length of the text without its terminator.
        DWORD size = 4;  // too small on purpose
        std::u16string buffer(2, u'\0');
        EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        buffer.assign(size / 2, u'\0');
        EXPECT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr));
        result.headers.assign(buffer.data(), size / 2);
        DWORD available = 0;
        // The body is read in whatever pieces are available; success with 0 available marks its
        // end. Appending only the count actually read keeps unused bytes of the chunk out of the
        // body.
        while (InternetQueryDataAvailable(request, &available, 0, 0) && available > 0) {
          std::string chunk(available, '\0');
          DWORD read = 0;
          EXPECT_TRUE(InternetReadFile(request, chunk.data(), available, &read));
          result.body.append(chunk.data(), read);
        }
      }
      EXPECT_TRUE(InternetCloseHandle(request));
    }
    EXPECT_TRUE(InternetCloseHandle(server));
    EXPECT_TRUE(InternetCloseHandle(session));
    return result;
  }
};

TEST_F(WinInetTest, GetSendsAnHttp10RequestAndKeepsTheResponse) {
  LoopbackHttpServer server({
      "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\nhello",
      "HTTP/1.0 404 Not Found\r\n\r\n",
  });
  routeTo(server);
  Result ok = get(u"/a/b?x=1", nullptr, u"X-Test: yes\r\n");
  ASSERT_TRUE(ok.sent) << ok.error;
  EXPECT_EQ(ok.headers, u"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\n");
  EXPECT_EQ(ok.body, "hello");
  Result missing = get(u"/png", u"image/png");
  ASSERT_TRUE(missing.sent);
  // The status line with its CRLF is 24 characters long; whatever headers follow are not compared.
  EXPECT_EQ(missing.headers.substr(0, 24), u"HTTP/1.0 404 Not Found\r\n");

  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(requests[0].rfind("GET /a/b?x=1 HTTP/1.0\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nHost: skarnfell.test\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nUser-Agent: CeHttp\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nPragma: no-cache\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nX-Test: yes\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].find("Accept"), std::string::npos);  // no accept type given: none sent
  EXPECT_NE(requests[1].find("\r\nAccept: image/png\r\n"), std::string::npos);
}

TEST_F(WinInetTest, RedirectsKeepOnlyTheFinalResponseAndStayOnHttp) {
  LoopbackHttpServer server({
      "HTTP/1.0 302 Found\r\nLocation: http://skarnfell.test/next\r\nX-First: 1\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok",
      "HTTP/1.0 302 Found\r\nLocation: ftp://skarnfell.test/file\r\n\r\n",
      "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n",
  });
  routeTo(server);
  Result followed = get(u"/start");
  ASSERT_TRUE(followed.sent) << followed.error;
  // The exact comparison also proves that X-First from the 302 response was dropped.
  EXPECT_EQ(followed.headers, u"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(followed.body, "ok");
  // The first get() used up two responses, the redirect and its target, so these two calls receive
  // the ftp and file redirects in that order.
  for (const char16_t* object : {u"/to-ftp", u"/to-file"}) {
    Result refused = get(object);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.error, ERROR_HTTP_REDIRECT_FAILED);
  }
  const std::vector<std::string> requests = server.requests();
  // Two requests for the followed redirect and one for each refused one.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].rfind("GET /next HTTP/1.0\r\n", 0), 0u);
}

TEST_F(WinInetTest, LineBreaksInRequestPartsAreRefusedBeforeAnythingIsSent) {
  // The object may hold no line break at all. Extra headers may use CRLF between lines, as X-Test
  // does above, but a lone LF or a lone CR makes the whole call fail.
  struct Case {
    const char16_t* object;
    const char16_t* extra;
  } cases[] = {
      {u"/a\r\nX-Evil: 1", nullptr},
      {u"/a\nb", nullptr},
      {u"/a", u"X-Ok: 1\r\nX-Evil: 1\nInjected: 2\r\n"},
      {u"/a", u"X-Evil: a\rb\r\n"},
  };
  for (const Case& c : cases) {
    Result refused = get(c.object, nullptr, c.extra);
    EXPECT_FALSE(refused.sent);
    // No server is mapped in this test, so the exact code matters: it tells a refused argument
    // from a failed connection.
    EXPECT_EQ(refused.error, ERROR_INVALID_PARAMETER);
  }
  const WCHAR* types[] = {u"text/plain\r\nX-Evil: 1", nullptr};
  HINTERNET session = InternetOpenW(u"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(session, kHost, 80, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
  // Accept types are checked when the request is opened, so no handle comes back. The next call
  // shows that POST is turned down at the same point.
  EXPECT_EQ(HttpOpenRequestW(connection, u"GET", u"/", u"HTTP/1.0", nullptr, types, 0, 0), nullptr);
  EXPECT_EQ(HttpOpenRequestW(connection, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0), nullptr);
  EXPECT_TRUE(InternetCloseHandle(connection));
  EXPECT_TRUE(InternetCloseHandle(session));
  // The first close ended the handle, so a second one must fail and not succeed silently.
  EXPECT_FALSE(InternetCloseHandle(session));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WinInetTest, AnUnansweredPortFailsToConnect) {
  // A bound socket that does not listen holds a port on which every connection is refused.
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so bind picks a free one, and getsockname then writes it into the same
  // structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  platform::setHttpConnectTo({"skarnfell.test:80:127.0.0.1:" + std::to_string(ntohs(address.sin_port))});
  // The holder stays open until the request has failed; closed earlier, its port could be taken by
  // another process that answers.
  Result refused = get(u"/");
  ::close(holder);
  EXPECT_FALSE(refused.sent);
  EXPECT_EQ(refused.error, ERROR_INTERNET_CANNOT_CONNECT);
}

TEST(WinInetCrackTest, HostSchemeAndDefaultPort) {
  struct Case {
    const char16_t* url;
    bool ok;
    const char16_t* host;
    INTERNET_SCHEME scheme;
    INTERNET_PORT port;
  } cases[] = {
      {u"http://www.example.com/a?b", true, u"www.example.com", INTERNET_SCHEME_HTTP, 80},
      {u"HTTPS://host:8443", true, u"host", INTERNET_SCHEME_HTTPS, 443},
      {u"http://user@host:8080/x", true, u"host", INTERNET_SCHEME_HTTP, 80},
      {u"ftp://host/", true, u"host", INTERNET_SCHEME_UNKNOWN, 80},
      {u"no-scheme", false, u"", INTERNET_SCHEME_UNKNOWN, 0},
      {u"http:///path", false, u"", INTERNET_SCHEME_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    WCHAR host[64] = {};
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = 64;
    // The failure message reads ten units of the URL, so a new case needs at least nine characters
    // before its terminator; "no-scheme" has exactly nine.
    EXPECT_EQ(InternetCrackUrlW(c.url, 0, 0, &parts) != FALSE, c.ok) << std::string(c.url, c.url + 10);
    if (!c.ok) continue;
    EXPECT_EQ(std::u16string(host), c.host);
    EXPECT_EQ(parts.nScheme, c.scheme);
    EXPECT_EQ(parts.nPort, c.port);
  }
  // "long-host" needs nine characters and a terminator, but only four units are offered.
  WCHAR small[4];
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = small;
  parts.dwHostNameLength = 4;
  EXPECT_FALSE(InternetCrackUrlW(u"http://long-host/", 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
