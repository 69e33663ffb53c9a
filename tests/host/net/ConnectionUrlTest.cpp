#include "runtime/host/net/ConnectionUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConnectionUrlTest, NamesSplitIntoTheirParts) {
  struct Case {
    const char16_t* url;
    const char16_t* protocol;
    const char16_t* host;
    int32_t port;
    const char16_t* file;
    const char16_t* query;  // null: none
  } cases[] = {
      {u"http://host:8080/a/b?x=1", u"http", u"host", 8080, u"/a/b", u"?x=1"},
      {u"http://host", u"http", u"host", 0, u"", nullptr},
      {u"http://host/a:b", u"http", u"host", 0, u"/a:b", nullptr},  // the ':' lies after the '/'
      {u"socket://127.0.0.1:7", u"socket", u"127.0.0.1", 7, u"", nullptr},
      {u"socket://h:65535", u"socket", u"h", 65535, u"", nullptr},
      {u"socket://h:0", u"socket", u"h", 0, u"", nullptr},
      {u"socket://h:65536", u"socket", u"h", 0, u"", nullptr},
      {u"socket://h:99999999999", u"socket", u"h", 0, u"", nullptr},
      {u"socket://h:abc", u"socket", u"h", 0, u"", nullptr},
      {u"socket://h:-1", u"socket", u"h", 0, u"", nullptr},
      {u"socket://h:", u"socket", u"h", 0, u"", nullptr},
      {u"http://h?q/x", u"http", u"h?q", 0, u"/x", nullptr},  // no '/' before the '?': part of the host
      {u"http://h/p?", u"http", u"h", 0, u"/p", u"?"},
      {u"://", u"", u"", 0, u"", nullptr},
  };
  for (const Case& c : cases) {
    const std::u16string url = c.url;
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    ConnectionUrlParts parts;
    ASSERT_TRUE(splitConnectionUrl(url, &parts));
    EXPECT_EQ(parts.protocol, c.protocol);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.file, c.file);
    EXPECT_EQ(parts.hasQuery, c.query != nullptr);
    if (c.query) {
      EXPECT_EQ(parts.query, c.query);
    }
  }
  for (const char16_t* bad : {u"", u"http:/host", u"host:80/x", u"sms:+123"}) {
    ConnectionUrlParts parts;
    parts.port = 42;
    EXPECT_FALSE(splitConnectionUrl(bad, &parts));
    EXPECT_EQ(parts.port, 42);  // left alone
  }
}

}  // namespace
