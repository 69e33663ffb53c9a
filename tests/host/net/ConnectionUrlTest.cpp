/*
 * Runs splitConnectionUrl over a shared table of names and compares each part with the expected
 * one, or expects a refusal where the table gives no protocol.
 */
#include "runtime/host/net/ConnectionUrl.h"

#include "tests/platform/support/HttpCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConnectionUrlTest, NamesSplitIntoTheirParts) {
  for (const httpcases::Url& c : httpcases::URLS) {
    SCOPED_TRACE(httpcases::ascii(c.name));
    ConnectionUrlParts parts;
    // A marker value: a refused name must leave the port at 42.
    parts.port = 42;
    if (!c.protocol) {
      EXPECT_FALSE(splitConnectionUrl(c.name, &parts));
      EXPECT_EQ(parts.port, 42);  // left alone
      continue;
    }
    ASSERT_TRUE(splitConnectionUrl(c.name, &parts));
    EXPECT_EQ(parts.protocol, c.protocol);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.file, c.file);
    EXPECT_EQ(parts.hasQuery, c.query != nullptr);
    if (c.query) {
      EXPECT_EQ(parts.query, c.query);
    }
  }
}

}  // namespace
