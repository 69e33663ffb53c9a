/*
 * Checks that the writer turns properties into "key: value" lines in the order they are added, and
 * that it refuses properties a reader would split or trim differently. Accepted lines build up in
 * one writer; a refused one must leave it as it was.
 */
#include "tools/datakit/DataError.h"
#include "tools/datakit/JadWriter.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::DataError;
using datakit::JadWriter;

TEST(JadWriterTest, OneLinePerPropertyOneBytePerCharacter) {
  JadWriter jad;
  EXPECT_TRUE(jad.bytes().empty());
  jad.add(u"MIDlet-Name", u"Skarnfell");
  jad.add(u"Link", u"http://example.test:8080/a b");  // further ':' and inner spaces stay in the value
  jad.add(u"Caf\u00E9", u"\u00FF");                     // Latin-1, one byte each
  jad.add(u"Empty", u"");
  jad.add(u"Link", u"later");                           // the reader keeps the later line
  EXPECT_EQ(jad.bytes(), bytesOf("MIDlet-Name: Skarnfell\n"
                                 "Link: http://example.test:8080/a b\n"
                                 "Caf\xE9: \xFF\n"
                                 "Empty: \n"
                                 "Link: later\n"));
}

TEST(JadWriterTest, PropertiesThatWouldNotReadBackAreRefused) {
  // Each pair breaks one rule: an empty key, a colon in the key, white space at an outer edge, a
  // line break, or a character above U+00FF, which has no single byte.
  struct Case {
    std::u16string key;
    std::u16string value;
  } cases[] = {
      {u"", u"v"},           {u"a:b", u"v"},         {u" key", u"v"},     {u"key\t", u"v"},
      {u"key", u" v"},       {u"key", u"v\n"},       {u"key", u"a\nb"},   {u"key", u"a\rb"},
      {u"k\ney", u"v"},      {u"key", u"\u0100"},    {u"\u20AC", u"v"},
  };
  for (const Case& c : cases) {
    // A new writer per case, so the emptiness check below sees only this refusal and no part of a
    // line can stay behind.
    JadWriter jad;
    EXPECT_THROW(jad.add(c.key, c.value), DataError) << c.key.size() << " " << c.value.size();
    EXPECT_TRUE(jad.bytes().empty());
  }
}
