/*
 * Covers both halves of ConstantsWriter: encoding added texts to bytes, and parsing a texts file
 * into the list of texts. The encoded form is a four-byte count, then each text as a two-byte
 * length and its bytes. The length counts encoded bytes, so U+0000 and U+00E9, at two bytes each,
 * give 4.
 */
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/DataError.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::ConstantsWriter;
using datakit::DataError;

TEST(ConstantsWriterTest, CountThenEachTextInTheReadUtfForm) {
  struct Case {
    std::vector<std::u16string> texts;
    std::vector<uint8_t> expected;
  } cases[] = {
      {{}, bytesOf({0x00, 0x00, 0x00, 0x00})},
      {{u"", u"A", std::u16string(1, u'\0') + u"\u00E9"},
       bytesOf({0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 'A', 0x00, 0x04, 0xC0, 0x80, 0xC3, 0xA9})},
      {{std::u16string(300, u'x')}, [] {
         // Count 1, then length 300 = 0x012C, which needs both length bytes.
         std::vector<uint8_t> b = bytesOf({0x00, 0x00, 0x00, 0x01, 0x01, 0x2C});
         b.insert(b.end(), 300, 'x');
         return b;
       }()},
  };
  for (const Case& c : cases) {
    ConstantsWriter writer;
    for (const std::u16string& text : c.texts) writer.add(text);
    EXPECT_EQ(writer.count(), c.texts.size());
    EXPECT_EQ(writer.bytes(), c.expected);
  }
  ConstantsWriter writer;
  EXPECT_THROW(writer.add(std::u16string(65536, u'x')), DataError);
  // The count is still zero, so the refused text was not half added.
  EXPECT_EQ(writer.bytes(), bytesOf({0x00, 0x00, 0x00, 0x00}));
}

TEST(ConstantsWriterTest, TextsFileOneConstantPerLine) {
  struct Case {
    std::string file;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"", {}},
      {"a", {u"a"}},
      {"a\n", {u"a"}},
      {"\n", {u""}},
      {"a\n\nb\n", {u"a", u"", u"b"}},
      {"two\\nlines\n", {u"two\nlines"}},
      {"\\\\\n", {u"\\"}},
      {"ends in a space:\\s\n", {u"ends in a space: "}},
      {"kept trailing space \n", {u"kept trailing space "}},
      {"\t\xC3\xA9\xF0\x9F\x98\x80\n", {u"\t\u00E9\U0001F600"}},
  };
  // A line feed ends a line and does not open another: "a" and "a\n" both give one text, "\n"
  // gives one empty text and an empty file gives none.
  for (const Case& c : cases) EXPECT_EQ(ConstantsWriter::parseTexts(c.file), c.texts) << c.file;
}

TEST(ConstantsWriterTest, TextsFileFaultsNameTheirLine) {
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {"ok\nbad \\q\n", "line 2: unknown escape"},
      {"ok\n\nends in \\", "line 3: backslash at the end"},
      {"crlf\r\n", "line 1: carriage return"},
      {"ok\n\xC0\x80\n", "line 2: invalid UTF-8"},
  };
  for (const Case& c : cases) {
    try {
      ConstantsWriter::parseTexts(c.file);
      // Reached only when parseTexts throws nothing, so an accepted faulty file fails the test.
      ADD_FAILURE() << "accepted " << c.file;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
