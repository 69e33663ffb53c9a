/*
 * Covers both directions of text conversion. The encoder writes each UTF-16 unit separately,
 * optionally behind a two-byte length, while the decoder accepts only standard UTF-8. The two are
 * not inverses: the encoder's forms for NUL and for surrogates are among the inputs the decoder
 * must refuse.
 */
#include "tools/datakit/DataError.h"
#include "tools/datakit/ModifiedUtf8.h"
#include "tools/datakit/Utf8.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::DataError;
using datakit::ModifiedUtf8;

TEST(ModifiedUtf8Test, EncodesEachUtf16UnitOnItsOwn) {
  // The cases sit on the size limits: one byte up to U+007F, two up to U+07FF, three above. NUL is
  // the exception with two. U+00E9 splits into 00011 and 101001, giving C3 A9.
  struct Case {
    std::u16string text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {u"", {}},
      {u"Az~", bytesOf({0x41, 0x7A, 0x7E})},
      {std::u16string(1, u'\0'), bytesOf({0xC0, 0x80})},
      {u"\u007F\u0080", bytesOf({0x7F, 0xC2, 0x80})},
      {u"\u00E9\u07FF", bytesOf({0xC3, 0xA9, 0xDF, 0xBF})},
      {u"\u0800\uFFFF", bytesOf({0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF})},
      // U+1F600 is the surrogate pair D83D DE00, each written in 3 bytes (not the 4-byte UTF-8 form).
      {u"\U0001F600", bytesOf({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
      {std::u16string(1, char16_t(0xDC00)), bytesOf({0xED, 0xB0, 0x80})},
  };
  for (const Case& c : cases) EXPECT_EQ(ModifiedUtf8::encode(c.text), c.bytes) << c.bytes.size();
}

TEST(ModifiedUtf8Test, LengthIsBigEndianAndAtMost65535Bytes) {
  // The byte already there must survive, as the call appends. The length 3 counts encoded bytes,
  // not the two characters.
  std::vector<uint8_t> out = bytesOf({0x99});
  ModifiedUtf8::appendWithLength(out, std::u16string(1, u'\0') + u"A");
  EXPECT_EQ(out, bytesOf({0x99, 0x00, 0x03, 0xC0, 0x80, 0x41}));

  struct Case {
    std::u16string text;
    bool fits;
  } cases[] = {
      {std::u16string(65535, u'a'), true},
      {std::u16string(65536, u'a'), false},
      {std::u16string(21845, u'\u0800'), true},    // 65535 bytes
      {std::u16string(21846, u'\u0800'), false},   // 65538 bytes from 21846 characters
      {std::u16string(32768, u'\0'), false},       // every NUL takes two bytes
  };
  // Both fitting texts encode to exactly 65535 bytes, so one size check serves them. 32768 NULs
  // make 65536, one too many.
  for (const Case& c : cases) {
    std::vector<uint8_t> written;
    if (c.fits) {
      ModifiedUtf8::appendWithLength(written, c.text);
      ASSERT_EQ(written.size(), 2u + 65535u);
      EXPECT_EQ(written[0], 0xFF);
      EXPECT_EQ(written[1], 0xFF);
    } else {
      EXPECT_THROW(ModifiedUtf8::appendWithLength(written, c.text), DataError) << c.text.size();
      // The length has to be checked before anything is appended, or a refused text would leave
      // stray bytes.
      EXPECT_TRUE(written.empty());
    }
  }
}

TEST(ModifiedUtf8Test, InputUtf8IsDecodedStrictly) {
  EXPECT_EQ(datakit::utf16FromUtf8("a\xC3\xA9\xE0\xA0\x80\xF0\x9F\x98\x80"), u"a\u00E9\u0800\U0001F600");
  const char* bad[] = {
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // an encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xC3",              // cut short
      "\x80",              // a stray continuation byte
      "a\xC3(",            // a lead byte without its continuation
      "\xFF",
  };
  for (const char* text : bad) EXPECT_THROW(datakit::utf16FromUtf8(text), DataError) << text;
}
