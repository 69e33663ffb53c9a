// HTTPS through the HTTP calls against a TLS server on 127.0.0.1 with the committed test CA's
// certificate. The server is OpenSSL's s_server, started here and stopping by itself after the
// connections the test makes.
#include "platform/WinInet.h"
#include "tests/platform/support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class WinInetTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    m_ca = TlsTestServer::ca();
    ASSERT_FALSE(m_ca.empty()) << "the test CA's certificate";
  }

  void TearDown() override {
    platform::setHttpCaBundle("");
    platform::setHttpConnectTo({});
  }

  int startServer(int connections) { return m_tls.start(connections); }

  // A GET of "/" over TLS to `host`; the error, or 0 with the response's header block.
  static DWORD get(const char16_t* host, std::u16string* headers) {
    HINTERNET session = InternetOpenW(u"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET server = InternetConnectW(session, host, INTERNET_DEFAULT_HTTPS_PORT, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(server, u"GET", u"/", u"HTTP/1.0", nullptr, nullptr,
                                         INTERNET_FLAG_SECURE | INTERNET_FLAG_PRAGMA_NOCACHE, 0);
    DWORD error = 0;
    if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
      error = GetLastError();
    } else {
      std::u16string buffer(4096, u'\0');
      DWORD size = static_cast<DWORD>(buffer.size() * 2);
      EXPECT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr));
      headers->assign(buffer.data(), size / 2);
    }
    InternetCloseHandle(request);
    InternetCloseHandle(server);
    InternetCloseHandle(session);
    return error;
  }

  TlsTestServer m_tls;
  std::string m_ca;
};

TEST_F(WinInetTlsTest, OnlyACertificateOfATrustedCaForTheUrlsHostPasses) {
  const int port = startServer(3);
  ASSERT_NE(port, 0);
  const std::string target = ":443:127.0.0.1:" + std::to_string(port);
  platform::setHttpConnectTo({"skarnfell.test" + target, "wrong.test" + target});

  std::u16string headers;
  EXPECT_EQ(get(u"skarnfell.test", &headers), ERROR_INTERNET_SEC_INVALID_CERT) << "unknown CA";
  platform::setHttpCaBundle(m_ca);
  ASSERT_EQ(get(u"skarnfell.test", &headers), 0u);
  EXPECT_EQ(headers.rfind(u"HTTP/1.0 200", 0), 0u);
  EXPECT_EQ(get(u"wrong.test", &headers), ERROR_INTERNET_SEC_INVALID_CERT) << "another name";
}

}  // namespace
