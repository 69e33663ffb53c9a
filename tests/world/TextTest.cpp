// The string table, the text package, the package's UTF-8 decoder and the text formatting.
#include "tests/world/support/GameDataTestSupport.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "runtime/StringBuffer.h"

using namespace gamedatatest;
using worldtest::bytesOf;

namespace {

// Stands for a null String in the expected values, so that a missing text and an empty one compare
// as different.
constexpr const char* NUL = "<null>";

std::string text(String* s) { return s ? s->toStdUtf8() : NUL; }

java_io_InputStream* streamOf(const std::vector<uint8_t>& bytes) {
  auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  in->init(spritetest::byteArray(bytes));
  return in;
}

// A null entry stays a null element of the array, which lets a case hand formatText an argument
// that is there but null.
ObjectArray* args(const std::vector<const char*>& values) {
  ObjectArray* a = ObjectArray::create(ID_String, static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a->data()[i] = values[i] ? String::fromCString(values[i]) : nullptr;
  return a;
}

// Reads from index -1 up to and including n. Called with n equal to the text count, it puts one
// out-of-range probe at each end, so the result has n + 2 entries, and the outer two are expected
// to be null.
std::vector<std::string> allTexts(int32_t n) {
  std::vector<std::string> out;
  for (int32_t i = -1; i <= n; ++i) out.push_back(text(cGame::getText(i)));
  return out;
}

class TextTest : public GameDataTest {};

TEST_F(TextTest, DecoderTakesThreeAndTwoByteFormsAndEmptiesMalformedTexts) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string expected;  // UTF-8 of the result; "" is the empty text
  };
  // An unreadable byte empties the whole text, not just its own place: "ab" before a lone C3 is
  // lost too. The F0 case works out as low bits 0 from F0, then 0x1F << 6 = 0x7C0 from 9F, plus
  // 0x18 from 98, which is U+07D8.
  const Case cases[] = {
      {{'H', 'i'}, "Hi"},
      {{0xE2, 0x82, 0xAC}, "\xE2\x82\xAC"},               // U+20AC
      {{'a', 0xE2, 0x82}, "a\xC2\x82"},                    // cut three-byte form read as two: U+0082
      {{0xC3, 0xA9}, "\xC3\xA9"},                          // U+00E9
      {{0xF0, 0x9F, 0x98}, "\xDF\x98"},                    // F0 led as a three-byte form: U+07D8
      {{0x80}, ""},                                        // lone continuation byte
      {{'a', 'b', 0xC3}, ""},                              // lead at the end
      {{0xE2, 0x41, 0x41}, ""},                            // lead without continuation
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    // Placed after a stray byte that must not be read.
    std::vector<uint8_t> padded{0x80};
    padded.insert(padded.end(), c.bytes.begin(), c.bytes.end());
    // Offset 1 skips the stray 0x80. Were it read, even the well-formed cases would come out
    // empty, since a lone continuation byte spoils the text.
    String* s = cGame::decodeUtf8(spritetest::byteArray(padded), 1, static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(text(s), c.expected);
  }
  // A range outside the bytes is the empty text.
  ByteArray* three = spritetest::byteArray({'a', 'b', 'c'});
  // Bytes 2 to 3 are asked for, but the last index is 2. The next two calls cover a negative start
  // and a null array with a length of zero.
  EXPECT_EQ(text(cGame::decodeUtf8(three, 2, 2)), "");
  EXPECT_EQ(text(cGame::decodeUtf8(three, -1, 1)), "");
  EXPECT_EQ(text(cGame::decodeUtf8(nullptr, 0, 0)), "");
}

TEST_F(TextTest, PackageTextsAreTheSameBeforeAndAfterCaching) {
  const std::vector<uint8_t> package =
      datakit::writeTextPackage({"Start", "", "\xE2\x82\xAC 5", "\x80", "last"});
  std::vector<uint8_t> withTail = package;
  withTail.push_back(0x55);  // bytes after the package are not part of it
  // The result is the number of bytes the package takes up, so the extra tail byte must not be
  // counted.
  EXPECT_EQ(cGame::loadTextPackage(streamOf(withTail)), static_cast<int32_t>(package.size()));
  EXPECT_EQ(statics().cGame_textCount, 5);
  // The two kinds of emptiness differ: the text stored with no bytes (index 1) comes back as null,
  // while the malformed one (index 3) comes back as an empty string. Caching has to keep that
  // difference.
  const std::vector<std::string> expected = {NUL, "Start", NUL, "\xE2\x82\xAC 5", "", "last", NUL};
  EXPECT_EQ(allTexts(5), expected);
  cGame::cacheAllTexts();
  // Caching gives up the offsets and the raw bytes, so the second round of reads below has to be
  // answered from the cache.
  EXPECT_EQ(statics().cGame_textOffsets, nullptr);
  EXPECT_EQ(statics().cGame_textBytes, nullptr);
  ASSERT_NE(statics().cGame_textCache, nullptr);
  EXPECT_EQ(allTexts(5), expected);
  cGame::unloadTextPackage();
  EXPECT_EQ(statics().cGame_textCount, 0);
  EXPECT_EQ(text(cGame::getText(0)), NUL);
}

TEST_F(TextTest, BadPackagesLeaveAnEmptyPackage) {
  // Builds a package by hand: little-endian 32-bit words, first the count and then the offsets,
  // followed by the text bytes. This allows headers that contradict their contents, such as a last
  // offset of 9 with four text bytes behind it.
  auto u32 = [](std::vector<uint32_t> words, std::string tail) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  struct Case {
    const char* title;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"no bytes", {}},
      {"count cut short", {1, 0, 0}},
      {"negative count", u32({0xFFFFFFFFu}, "")},
      {"count beyond the bytes", u32({1000}, "abcd")},
      {"offsets falling back", u32({2, 3, 2}, "abc")},
      {"text bytes cut short", u32({2, 2, 9}, "abcd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A good package first: a bad one replaces it with nothing.
    cGame::loadTextPackage(streamOf(datakit::writeTextPackage({"old"})));
    // Zero marks a failed load. It cannot be confused with a valid package of no texts, which
    // still takes up the four bytes of its count, as the last check shows.
    EXPECT_EQ(cGame::loadTextPackage(streamOf(c.bytes)), 0);
    EXPECT_EQ(statics().cGame_textCount, 0);
    EXPECT_EQ(text(cGame::getText(0)), NUL);
    // Caching after a failed load must be harmless and must not bring back the text "old".
    cGame::cacheAllTexts();
    EXPECT_EQ(text(cGame::getText(0)), NUL);
  }
  // An empty package is a package of no texts.
  EXPECT_EQ(cGame::loadTextPackage(streamOf(u32({0}, ""))), 4);
}

TEST_F(TextTest, PackageFromPackPlainCompressedOrEmptyEndsCached) {
  datakit::PackWriter pack;
  pack.addPlain(0, datakit::writeTextPackage({"one", "", "three"}));
  pack.addCompressed(0, datakit::writeTextPackage({"zwei", "drei"}));
  pack.addEmpty();
  pack.addPlain(0, datakit::writeTextPackage({}));
  writePacks({{u"texts", pack}});

  cGame::loadTextPackageFromPack(String::fromUtf16(u"texts"), 0);
  EXPECT_EQ(allTexts(3), (std::vector<std::string>{NUL, "one", NUL, "three", NUL}));
  EXPECT_NE(statics().cGame_textCache, nullptr);
  // The load must not leave its pack stream behind in the shared state.
  EXPECT_EQ(statics().cGame_packStream, nullptr);

  // Another language: the previous texts go.
  cGame::loadTextPackageFromPack(String::fromUtf16(u"texts"), 1);
  EXPECT_EQ(allTexts(2), (std::vector<std::string>{NUL, "zwei", "drei", NUL}));

  // Item 2 has no bytes, item 3 is a package with a count of zero, and item 9 lies past the four
  // items written. Each replaces the texts of the load before it and still ends with a cache,
  // though one without texts.
  for (int32_t item : {2, 3, 9}) {
    SCOPED_TRACE(item);
    cGame::loadTextPackageFromPack(String::fromUtf16(u"texts"), item);
    EXPECT_EQ(statics().cGame_textCount, 0);
    EXPECT_NE(statics().cGame_textCache, nullptr);
    EXPECT_EQ(text(cGame::getText(0)), NUL);
  }
}

TEST_F(TextTest, OtherEncodingsGoThroughTheStringClass) {
  cGame::loadTextPackage(streamOf(datakit::writeTextPackage({"caf\xE9"})));
  EXPECT_EQ(text(cGame::getText(0)), "");  // malformed for the own decoder
  // The encoding is switched without loading the package again: until the texts are cached,
  // getText decodes the stored bytes on each call. E9 is a lead byte with nothing after it in
  // UTF-8, but é in ISO-8859-1.
  statics().cGame_textEncoding = String::fromCString("ISO-8859-1");
  EXPECT_EQ(text(cGame::getText(0)), "caf\xC3\xA9");
}

TEST_F(TextTest, FormatTextSubstitutesOnlyPlaceholdersWithArguments) {
  struct Case {
    const char* text;
    std::vector<const char*> args;
    const char* expected;
  };
  // A placeholder is %s followed by the argument's index. One without an index, or with an index
  // past the arguments, stays as written. A doubled percent sign is no escape: in "%%s0" the first
  // sign is kept and the rest is replaced.
  const Case cases[] = {
      {"%s1 of %s0", {"a", "b"}, "b of a"},
      {"100%", {}, "100%"},
      {"%x", {"a"}, "%x"},
      {"ends in %s", {"a"}, "ends in %s"},
      {"a%s0", {"b"}, "ab"},
      {"%s0%s0", {"x"}, "xx"},
      {"%s5 and %s0", {"a"}, "%s5 and a"},
      {"%%s0", {"a"}, "%a"},
      {"[%s0]", {nullptr}, "[null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text(cGame::formatText(String::fromCString(c.text), args(c.args))), c.expected);
  }
  String* plain = String::fromCString("no placeholders");
  // This compares pointers: a text without placeholders comes back as the same String object, even
  // with a null argument array.
  EXPECT_EQ(cGame::formatText(plain, nullptr), plain);
  EXPECT_EQ(text(cGame::formatText(String::fromCString("%s0"), nullptr)), "%s0");
  EXPECT_EQ(cGame::formatText(nullptr, args({"a"})), nullptr);
}

TEST_F(TextTest, NumbersGetTheSeparatorOfTheirLanguage) {
  struct Case {
    int32_t value;
    int32_t language;
    const char* separator;
    const char* expected;
  };
  // Languages 0, 8 and 9 get a comma and 1 and 11 a dot even when an apostrophe is passed, whereas
  // language 3 uses the separator passed and does not group when it is null. Languages 2, 14 and
  // 20 leave 5000 whole, though 15000 in language 2 is grouped. Negative 5000 stays ungrouped. The
  // 1005 cases check the padding: the lower group is 5 and must be written as 005.
  const Case cases[] = {
      {999, 0, ",", "999"},           {999, 3, ",", "999"},         {-5000, 0, ",", "-5000"},
      {5000, 2, ",", "5000"},         {15000, 2, ",", "15,000"},    {5000, 20, ",", "5000"},
      {1234567, 0, "'", "1,234,567"}, {1000000, 8, "'", "1,000,000"}, {1005, 0, "'", "1,005"},
      {1005, 1, "'", "1.005"},        {15000, 11, "'", "15.000"},   {5000, 14, "'", "5000"},
      {5000, 3, " ", "5 000"},        {5000, 3, nullptr, "5000"},   {2000000000, 9, "'", "2,000,000,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in language " + std::to_string(c.language));
    String* sep = c.separator ? String::fromCString(c.separator) : nullptr;
    EXPECT_EQ(text(cGame::formatNumberWithSeparators(c.value, c.language, sep)), c.expected);
  }
}

TEST_F(TextTest, StringTableLoadsOnceAndLeavesThePackStreamAlone) {
  datakit::PackWriter pack;
  pack.addPlain(1, {1, 2, 3});
  pack.addPlain(2, {4, 5});
  writePacks({{u"pack", pack}},
             {{u"strings", datakit::writeStringTable({"audio/x-wav", "audio/ogg", "", "audio/amr"})},
              {u"other", datakit::writeStringTable({"x"})},
              {u"short", {3, 1, 'a', 5, 'b'}}});
  open(u"pack");
  EXPECT_EQ(item(0), (std::vector<uint8_t>{1, 2, 3}));
  // Stream and position are noted in the middle of the pack, after item 0. Loading the table must
  // not disturb them, or the read of item 1 below would start in the wrong place.
  java_io_InputStream* stream = statics().cGame_packStream;
  const int32_t position = statics().cGame_packPosition;

  cGame::loadStringTable(String::fromUtf16(u"strings"));
  EXPECT_EQ(statics().cGame_packStream, stream);
  EXPECT_EQ(statics().cGame_packPosition, position);
  EXPECT_EQ(item(1), (std::vector<uint8_t>{4, 5}));
  ASSERT_NE(statics().cGame_stringTable, nullptr);
  EXPECT_EQ(text(cGame::getPackString(1)), "audio/ogg");
  // Index 2 is stored empty, 4 is one past the last entry and -1 lies before the first. All three
  // give an empty string, where getText would give null.
  EXPECT_EQ(text(cGame::getPackString(2)), "");
  EXPECT_EQ(text(cGame::getPackString(4)), "");
  EXPECT_EQ(text(cGame::getPackString(-1)), "");
  // A table is already loaded, so this call changes nothing and entry 0 is still the one from the
  // first file.
  cGame::loadStringTable(String::fromUtf16(u"other"));
  EXPECT_EQ(text(cGame::getPackString(0)), "audio/x-wav");

  for (const char16_t* name : {u"short", u"missing"}) {
    // The table has to be cleared first, because a load is skipped while one is present and the
    // failure would go untested. A failed load leaves the field null, and lookups then give the
    // empty string.
    statics().cGame_stringTable = nullptr;
    cGame::loadStringTable(String::fromUtf16(name));
    EXPECT_EQ(statics().cGame_stringTable, nullptr);
    EXPECT_EQ(text(cGame::getPackString(0)), "");
  }
}

}  // namespace
