/*
 * Checks the runtime's String and StringBuffer against fixed texts, from creation and decoding
 * through searching, editing and number formatting to behaviour on bad input. The stored form
 * carries a zero terminator that counts in m_storedLength, and several results (hash, comparison,
 * region matching) depend on it. Characters live either inside the String or in a data heap whose
 * blocks can move, so some tests force a collection and compaction and then read the text again.
 * Texts are mostly compared after conversion to std strings, while storage rules are checked on
 * the raw fields. Refused operations are recognised by unchanged or empty results, in places
 * together with the captured log.
 */
#include "runtime/JavaArray.h"
#include "runtime/MemoryManager.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"
#include "tests/support/RuntimeFixture.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Fixture with the helpers the tests share: forcing blocks to move, building arrays from literal
// values, and copying arrays and buffers into std containers so that a failed comparison prints
// readable values.
class StringTest : public RuntimeTest {
 protected:
  // Frees what is unreachable, then moves every movable block that can go lower: a payload pointer
  // without its owner slot reads poison afterwards.
  void collectAndCompact() {
    // The collection has to come first: the blocks it frees leave the gaps that compaction then
    // closes.
    collect();
    app()->m_dataHeap->compact();
  }

  // Keeps a 2 KB block of the data heap alive in keep[0] until the caller drops it. Out of line, so
  // that no stack slot of the caller keeps it alive after that.
  __attribute__((noinline)) static void pad(ObjectArray* keep) {
    ObjectArray::set(keep, 0, StringBuffer::create(1024));
  }

  // The values are int32_t so that bytes from 0x80 up can be written as plain literals, although
  // the array's elements are signed.
  static ByteArray* bytesOf(std::initializer_list<int32_t> values) {
    return ByteArray::initElements(ByteArray::create(static_cast<int32_t>(values.size())), values);
  }

  static CharArray* charsOf(std::initializer_list<int32_t> values) {
    return CharArray::initElements(CharArray::create(static_cast<int32_t>(values.size())), values);
  }

  // Goes through uint8_t because the elements are signed: a stored 0xC0 would otherwise come out
  // as -64 and not match the expected 192.
  static std::vector<int> bytesIn(ByteArray* array) {
    std::vector<int> out;
    for (int32_t i = 0; i < array->m_length; ++i) out.push_back(static_cast<uint8_t>(array->data()[i]));
    return out;
  }

  // Takes the length from m_length instead of looking for a terminator, so zeros inside the text
  // are kept and a completely full buffer can be read too.
  static std::u16string textOf(StringBuffer* sb) { return std::u16string(sb->m_chars, static_cast<size_t>(sb->m_length)); }
};

// The terminator takes up room as well: fourteen characters give a stored length of 15, which
// still fits inside the object, while fifteen give 16 and go to the data heap.
TEST_F(StringTest, FourteenCharactersStayInsideFifteenGoToTheDataHeap) {
  struct Case {
    const char* text;
    bool inlined;
  } cases[] = {{"", true}, {"abcdefghijklmn", true}, {"abcdefghijklmno", false}};
  for (const Case& c : cases) {
    String* s = String::fromCString(c.text);
    const int32_t n = static_cast<int32_t>(strlen(c.text));
    EXPECT_EQ(s->length(), n) << c.text;
    EXPECT_EQ(s->m_storedLength, n + 1) << c.text;
    // A String with inline text points m_chars at its own m_inline, so comparing the two pointers
    // tells which storage is in use. The next check confirms it from the heap's side.
    EXPECT_EQ(s->m_chars == s->m_inline, c.inlined) << c.text;
    EXPECT_EQ(app()->m_dataHeap->contains(s->m_chars), !c.inlined) << c.text;
    EXPECT_EQ(s->m_chars[n], 0) << c.text;
    EXPECT_EQ(s->toStdUtf8(), c.text);
  }
}

// Builds the empty String in three ways, by initEmpty, from a C string and by copying, because
// each must end in the same state: one stored terminator and nothing else.
TEST_F(StringTest, EmptyStringHasStoredLengthOneAndHashZero) {
  String* a = newDefault<String>(ID_String);
  a->initEmpty();
  String* b = String::fromCString("");
  String* c = newDefault<String>(ID_String);
  c->copyFrom(b);
  for (String* s : {a, b, c}) {
    EXPECT_EQ(s->m_storedLength, 1);
    EXPECT_EQ(s->hashCode(), 0);
    EXPECT_EQ(s->m_chars[0], 0);
  }
  EXPECT_TRUE(a->equals(b));
  EXPECT_TRUE(c->equals(a));
  EXPECT_EQ(a->compareTo(b), 0);
}

// The hash runs over the stored length, so the closing zero adds one more multiplication by 31.
// For "ab" that is 97, then 31 * 97 + 98 = 3105, then 31 * 3105 + 0 = 96255. The empty String
// hashes only its zero and stays at 0. The last expected value is multiplied as unsigned, since
// signed overflow is undefined in C++.
TEST_F(StringTest, HashCodeCountsTheTerminator) {
  struct Case {
    const char* text;
    int32_t hash;
  } cases[] = {
      {"", 0},
      {"a", 31 * 97},
      {"ab", 31 * (31 * 97 + 98)},
      // Wraps like Java's int arithmetic.
      {"abcdefghijklmnopqrstuvwxyz", static_cast<int32_t>(31u * static_cast<uint32_t>(958031277))},
  };
  for (const Case& c : cases) EXPECT_EQ(String::fromCString(c.text)->hashCode(), c.hash) << c.text;
}

// A shorter text that is a prefix sorts first because its terminator meets a real character. "b"
// against "abc" shows that the first difference decides, not the length.
TEST_F(StringTest, CompareToUsesStoredLengthsAndTerminators) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"ab", "abc", -1}, {"abc", "ab", 1}, {"abc", "abc", 0}, {"", "a", -1},
               {"b", "abc", 1},   {"abcdefghijklmnopq", "abcdefghijklmnopq", 0}};
  for (const Case& c : cases) {
    String* a = String::fromCString(c.a);
    String* b = String::fromCString(c.b);
    int result = a->compareTo(b);
    // compareTo answers a difference, not just -1, 0 or 1, so the result is reduced to its sign
    // before comparing.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(a->equals(b), c.sign == 0) << c.a << " vs " << c.b;
  }
  String* s = String::fromCString("ab");
  // At index 2 the terminator of "ab" meets 'c', so the result is 0 - 99 = -99, where a comparison
  // of lengths would give -1.
  EXPECT_EQ(s->compareTo(String::fromCString("abc")), -'c');
  EXPECT_FALSE(s->equals(nullptr));
  // The buffer holds the same characters, but equals also demands that the other object is a
  // String.
  EXPECT_FALSE(s->equals(StringBuffer::create(4)->appendCString("ab")));
}

// The C string is read as one character per byte, so \xE9 and \xC9 are the Latin-1 letters 0xE9
// and 0xC9 and match when case is ignored. "ISO" against a longer name and "abc" against a shorter
// one make sure that a common prefix does not pass as equality in either direction.
TEST_F(StringTest, CStringComparisons) {
  struct Case {
    const char* text;
    const char* other;
    bool equal;
    bool equalIgnoringCase;
  } cases[] = {
      {"ISO", "ISO-8859-1", false, false},
      {"utf-8", "UTF-8", false, true},
      {"UTF-8", "UTF-8", true, true},
      {"", "", true, true},
      {"abc", "ab", false, false},
      {"\xE9t\xE9", "\xC9T\xC9", false, true},
  };
  for (const Case& c : cases) {
    String* s = String::fromCString(c.text);
    EXPECT_EQ(s->equalsCString(c.other), c.equal) << c.text << " / " << c.other;
    EXPECT_EQ(s->equalsIgnoreCaseCString(c.other), c.equalIgnoringCase) << c.text << " / " << c.other;
    EXPECT_EQ(s->equalsIgnoreCase(String::fromCString(c.other)), c.equalIgnoringCase) << c.text;
  }
  // A null C string is not treated as an empty one.
  EXPECT_FALSE(String::fromCString("")->equalsCString(nullptr));
}

// Covers the edges of the one-, two- and three-byte forms. The zero character takes two bytes,
// 0xC0 0x80, so the output holds no zero byte. For 0x20AC the bits split into 0010, 000010 and
// 101100, which gives 0xE2, 0x82, 0xAC.
TEST_F(StringTest, ModifiedUtf8Encoding) {
  struct Case {
    std::u16string text;
    std::vector<int> bytes;
  } cases[] = {
      {{0}, {0xC0, 0x80}},
      {{0x20AC}, {0xE2, 0x82, 0xAC}},
      {u"A", {0x41}},
      {{0x80}, {0xC2, 0x80}},
      {{0x7FF}, {0xDF, 0xBF}},
      {{0xFFFF}, {0xEF, 0xBF, 0xBF}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    String* s = String::fromUtf16(c.text);
    EXPECT_EQ(bytesIn(s->toUtf8()), c.bytes);
    // The lower-case name must select the same encoder as toUtf8.
    EXPECT_EQ(bytesIn(s->getBytesEncoding(String::fromCString("utf-8"))), c.bytes);
    // The decoder reads back what the encoder wrote.
    ByteArray* encoded = s->toUtf8();
    String* back = newDefault<String>(ID_String);
    back->initFromUtf8(encoded, 0, encoded->m_length);
    EXPECT_EQ(back->toUtf16(), c.text);
  }
  // This name is accepted for decoding but not here: the answer is null, so callers cannot count
  // on getting an array for each encoding name that the decoders know.
  EXPECT_EQ(String::fromCString("a")->getBytesEncoding(String::fromCString("ISO-8859-1")), nullptr);
}

// Bytes that cannot start a character are skipped one at a time: in 41 F0 BF 42 both middle bytes
// go and the 42 is still decoded. A sequence cut off by the range is dropped whole, so 41 E2 82 AC
// with count 3 gives just "A". The SJIS decoder does not translate to Unicode: it packs a lead
// byte and its follower into one unit, 82 A0 becoming 0x82A0, while 0xB1 and 0xDF stand alone.
TEST_F(StringTest, DecodersSkipBadBytesAndNeverReadPastTheRange) {
  enum Kind { UTF8, SJIS };
  struct Case {
    Kind kind;
    std::vector<int> bytes;
    int32_t count;  // the range is [0, count); the bytes after it must not be read
    std::u16string text;
  } cases[] = {
      {UTF8, {0x41, 0x80, 0x42}, 3, u"AB"},
      {UTF8, {0x41, 0xF0, 0xBF, 0x42}, 4, u"AB"},
      {UTF8, {0xC3, 0xA9}, 2, {0xE9}},
      {UTF8, {0x41, 0xC3, 0xA9}, 2, u"A"},
      {UTF8, {0x41, 0xE2, 0x82, 0xAC}, 3, u"A"},
      {UTF8, {0x41, 0xE2, 0x82, 0xAC}, 2, u"A"},
      {UTF8, {0xC0, 0x80}, 2, {0}},
      {SJIS, {0x82, 0xA0, 0x41}, 3, {0x82A0, 0x41}},
      {SJIS, {0xB1}, 1, {0xB1}},
      {SJIS, {0x41, 0x82, 0xA0}, 2, u"A"},
      {SJIS, {0xE0, 0x40, 0xDF}, 3, {0xE040, 0xDF}},
  };
  for (const Case& c : cases) {
    // The array receives the bytes beyond count as well. Where they would complete a cut sequence,
    // reading too far shows up as an extra character instead of passing unnoticed.
    ByteArray* bytes = ByteArray::create(static_cast<int32_t>(c.bytes.size()));
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes->data()[i] = static_cast<int8_t>(c.bytes[i]);
    String* s = newDefault<String>(ID_String);
    if (c.kind == UTF8) s->initFromUtf8(bytes, 0, c.count);
    else s->initFromSjis(bytes, 0, c.count);
    EXPECT_EQ(s->toUtf16(), c.text) << "case with " << c.bytes.size() << " bytes, count " << c.count;
    // Dropped bytes make the text shorter than the input, so the terminator must follow the
    // decoded length, not the byte count.
    EXPECT_EQ(s->m_chars[s->length()], 0);
  }
  // The C string's own end cuts the sequence here, and the incomplete character is dropped in the
  // same way.
  EXPECT_EQ(String::fromUtf8("\x41\xE2\x82")->toUtf16(), u"A");
}

// One input of four bytes separates the decoders: byte by byte it gives four characters, as UTF-8
// one, as SJIS three.
TEST_F(StringTest, EncodingNamesSelectTheDecoder) {
  struct Case {
    const char* name;  // null: no name
    std::u16string text;
    bool logged;
  } cases[] = {
      {nullptr, {0xC3, 0xA9, 0x82, 0xA0}, false},
      {"ISO-8859-1", {0xC3, 0xA9, 0x82, 0xA0}, false},
      {"uTf8", {0xE9}, false},  // 0x82 and 0xA0 are no lead bytes: skipped
      {"UTF-8", {0xE9}, false},
      {"SJIS", {0xC3, 0xA9, 0x82A0}, false},  // 0xA0-0xDF stand alone
      // The last two names are case-sensitive; unknown names give the empty String.
      {"sjis", u"", true},
      {"iso-8859-1", u"", true},
      {"KOI8-R", u"", true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a message from an earlier name cannot satisfy or spoil the
    // log check below.
    m_log.clear();
    ByteArray* bytes = bytesOf({0xC3, 0xA9, 0x82, 0xA0});
    String* name = c.name ? String::fromCString(c.name) : nullptr;
    String* s = newDefault<String>(ID_String);
    s->initFromBytesWithEncoding(bytes, name);
    EXPECT_EQ(s->toUtf16(), c.text) << (c.name ? c.name : "(none)");
    // Holds for unknown names too, where the empty result must still have its terminator counted:
    // a stored length of 1.
    EXPECT_EQ(s->m_storedLength, s->length() + 1);
    EXPECT_EQ(m_log.contains("unsupported encoding"), c.logged) << (c.name ? c.name : "(none)");
  }
}

// Upper-casing subtracts 0x20 throughout 0xE0 to 0xFE, which also turns 0xF7 into 0xD7 although
// neither is a letter. 0xFF and 0xDF stay as they are, having no capital within Latin-1.
// Characters above that range, such as 0x0161, pass through unchanged.
TEST_F(StringTest, CaseMappingKnowsLatin1Only) {
  String* s = String::fromUtf16(std::u16string{0x61, 0xE9, 0x0161, 0xF7, 0xFF, 0x5A});
  EXPECT_EQ(s->toUpperCase()->toUtf16(), (std::u16string{0x41, 0xC9, 0x0161, 0xD7, 0xFF, 0x5A}));
  EXPECT_EQ(s->toLowerCase()->toUtf16(), (std::u16string{0x61, 0xE9, 0x0161, 0xF7, 0xFF, 0x7A}));
  struct Case {
    char16_t ch, upper, lower;
  } cases[] = {{0x60, 0x60, 0x60}, {0x7B, 0x7B, 0x7B}, {0x40, 0x40, 0x40}, {0xDF, 0xDF, 0xDF},
               {0xE0, 0xC0, 0xE0}, {0xFE, 0xDE, 0xFE}, {0xC0, 0xC0, 0xE0}, {0x1E0, 0x1E0, 0x1E0}};
  // The cases sit on the edges of the ranges: 0x60 and 0x7B enclose the small letters, 0x40 lies
  // just before the capitals. 0x1E0 has the low byte of a letter and must not be mapped, so the
  // whole 16-bit value has to be tested.
  for (const Case& c : cases) {
    EXPECT_EQ(String::toUpperCaseChar(c.ch), c.upper) << std::hex << int(c.ch);
    EXPECT_EQ(String::toLowerCaseChar(c.ch), c.lower) << std::hex << int(c.ch);
  }
}

// Start positions outside the text are mostly clamped by the index searches but refused by
// startsWithAt; the cases below keep the two behaviours apart.
TEST_F(StringTest, SearchesAndPrefixes) {
  String* s = String::fromCString("abcabc");
  auto str = [](const char* t) { return String::fromCString(t); };
  EXPECT_EQ(s->indexOf('c', 0), 2);
  EXPECT_EQ(s->indexOf('c', 3), 5);
  EXPECT_EQ(s->indexOf('c', -5), 2);
  EXPECT_EQ(s->indexOf('c', 6), -1);
  // The code is 0x10063; cut to 16 bits it would be 'c' and be found at 2, so the value must be
  // compared at full width.
  EXPECT_EQ(s->indexOf('c' + 0x10000, 0), -1);
  EXPECT_EQ(s->lastIndexOf('a'), 3);
  EXPECT_EQ(s->lastIndexOf(0), 6);  // the search starts on the terminator
  // The search runs backwards from index 2, over 'c' and 'b', to the 'a' at 0. A start past the
  // end is pulled back to the text, while a negative one finds nothing.
  EXPECT_EQ(s->lastIndexOfFrom('a', 2), 0);
  EXPECT_EQ(s->lastIndexOfFrom('a', 100), 3);
  EXPECT_EQ(s->lastIndexOfFrom('a', -1), -1);
  EXPECT_EQ(s->indexOfStr(str("ca")), 2);
  EXPECT_EQ(s->indexOfString(str("bc"), 2), 4);
  EXPECT_EQ(s->indexOfString(str("bc"), 5), -1);
  EXPECT_EQ(s->indexOfString(str("c"), 3), 5);
  EXPECT_EQ(s->indexOfString(str(""), 4), 4);
  // The start 99 is clamped to the length, and the empty text is found there, at 6.
  EXPECT_EQ(s->indexOfString(str(""), 99), 6);
  EXPECT_EQ(s->indexOfString(str("abcabcx"), 0), -1);
  EXPECT_TRUE(s->startsWith(str("abc")));
  EXPECT_TRUE(s->startsWith(str("")));
  EXPECT_FALSE(s->startsWith(str("abcabca")));
  EXPECT_FALSE(s->startsWith(nullptr));
  EXPECT_TRUE(s->startsWithAt(str("ca"), 2));
  EXPECT_TRUE(s->startsWithAt(str(""), 6));
  // Unlike indexOfString, this does not clamp: offset 6 is the last one at which the empty prefix
  // matches.
  EXPECT_FALSE(s->startsWithAt(str(""), 7));
  EXPECT_FALSE(s->startsWithAt(str("c"), -1));
  EXPECT_FALSE(s->startsWithAt(str("bcd"), 4));
  EXPECT_TRUE(s->endsWith(str("cabc")));
  EXPECT_TRUE(s->endsWith(str("")));
  EXPECT_FALSE(s->endsWith(str("xabcabc")));
  EXPECT_FALSE(s->endsWith(nullptr));
}

// The bounds are the stored lengths, 12 and 7. From offsets 6 and 1, a length of 6 ends exactly on
// both (6 + 6 and 1 + 6) and takes in the terminators, which match; a length of 7 runs past them
// and fails. Negative offsets fail even when the length is 1.
TEST_F(StringTest, RegionMatches) {
  String* s = String::fromCString("Hello World");
  String* other = String::fromCString("xWORLD");
  struct Case {
    bool ignoreCase;
    int32_t toffset, ooffset, len;
    bool matches;
  } cases[] = {
      {false, 6, 1, 5, false}, {true, 6, 1, 5, true}, {true, 6, 1, 6, true},  // both terminators
      {true, 6, 1, 7, false},  {true, -1, 1, 1, false}, {true, 6, -1, 1, false}, {false, 0, 0, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->regionMatches(c.ignoreCase, c.toffset, other, c.ooffset, c.len), c.matches)
        << c.toffset << "," << c.ooffset << "," << c.len;
}

TEST_F(StringTest, DerivedStringsShareNothingAndReturnThisWhenUnchanged) {
  String* s = String::fromCString("  hello  ");
  String* empty = String::fromCString("");
  // Pointers are compared here: with nothing to change, the same object comes back, without a
  // copy. Replacing a character by itself counts as no change.
  EXPECT_EQ(s->concat(empty), s);
  EXPECT_EQ(s->replace('x', 'y'), s);
  EXPECT_EQ(s->replace('l', 'l'), s);
  EXPECT_EQ(s->replace('l', 'L')->toStdUtf8(), "  heLLo  ");
  EXPECT_EQ(s->trim()->toStdUtf8(), "hello");
  EXPECT_EQ(String::fromCString(" \t\n ")->trim()->length(), 0);
  EXPECT_EQ(String::fromCString("x")->trim()->toStdUtf8(), "x");
  EXPECT_EQ(s->concat(String::fromCString("world!"))->toStdUtf8(), "  hello  world!");
  // The source must still hold its first text after all the derivations above.
  EXPECT_EQ(s->toStdUtf8(), "  hello  ");
  CharArray* chars = s->toCharArray();
  EXPECT_EQ(chars->m_length, 9);
  EXPECT_EQ(chars->data()[2], u'h');
  // getBytes keeps the low 8 bits of each character, so 0x141 becomes 0x41. It adds no terminator,
  // while toCString on the next line does.
  EXPECT_EQ(bytesIn(String::fromUtf16(std::u16string{0x141, 0x41})->getBytes()), (std::vector<int>{0x41, 0x41}));
  EXPECT_EQ(bytesIn(String::fromCString("ab")->toCString()), (std::vector<int>{0x61, 0x62, 0}));
}

// The conversions differ in where they stop: some take the given count, zeros included, others end
// at the first zero. The input has a zero in the middle to tell them apart.
TEST_F(StringTest, StringsFromArraysAndBuffers) {
  CharArray* chars = charsOf({'h', 'i', 0x20AC, 0, 'x'});
  EXPECT_EQ(String::fromChars(chars, 1, 2)->toUtf16(), (std::u16string{u'i', 0x20AC}));
  String* all = newDefault<String>(ID_String);
  all->initFromCharArrayAll(chars);
  // All five characters are kept, including the zero and the 'x' after it, whereas toString on the
  // same array stops before the zero.
  EXPECT_EQ(all->length(), 5);
  EXPECT_EQ(chars->toString()->toUtf16(), (std::u16string{u'h', u'i', 0x20AC}));
  // Low 8 bits, ending at the first zero.
  EXPECT_EQ(String::valueOfChars(charsOf({0x141, 0x42, 0x100, 0x43}), 0, 4)->toUtf16(), (std::u16string{0x41, 0x42}));
  String* latin = newDefault<String>(ID_String);
  // The arguments are offset and count. The bytes must be widened as unsigned: a signed 0xE9 would
  // become 0xFFE9.
  latin->initFromBytesRange(bytesOf({0x41, 0xE9, 0xFF}), 1, 2);
  EXPECT_EQ(latin->toUtf16(), (std::u16string{0xE9, 0xFF}));
  StringBuffer* sb = StringBuffer::create(2);
  sb->appendCString("from a buffer");
  String* fromBuffer = newDefault<String>(ID_String);
  fromBuffer->initFromStringBuffer(sb);
  EXPECT_EQ(fromBuffer->toStdUtf8(), "from a buffer");
  EXPECT_EQ(String::valueOfChar(0x20AC)->toUtf16(), std::u16string(1, 0x20AC));
  EXPECT_EQ(String::valueOfObject(nullptr)->toStdUtf8(), "null");
  // A String is answered as itself, not copied; the null reference before it gives the text
  // "null".
  EXPECT_EQ(String::valueOfObject(fromBuffer), fromBuffer);
}

// fromCString would keep these five characters inside the object, but copyFrom puts them in the
// data heap. They can therefore move, and the String's m_chars has to follow them.
TEST_F(StringTest, CopyKeepsShortTextInTheDataHeapAndSurvivesCompaction) {
  String* source = String::fromCString("short");
  String* copy = newDefault<String>(ID_String);
  // A hole below the copy, so that compaction moves it.
  void* hole = om()->allocData(64);
  // The copy must be made while the hole is still occupied. Freed earlier, the hole could take the
  // copy itself, and compaction would have nothing to move.
  copy->copyFrom(source);
  om()->freeData(hole);
  EXPECT_TRUE(app()->m_dataHeap->contains(copy->m_chars));
  // Kept only as an address to compare with; after the compaction it must not be read through.
  char16_t* before = copy->m_chars;
  collectAndCompact();
  EXPECT_NE(copy->m_chars, before);
  EXPECT_TRUE(copy->equals(source));
  EXPECT_EQ(copy->hashCode(), source->hashCode());
  EXPECT_EQ(copy->toStdUtf8(), "short");
}

// An insert needs length + count + 1 units, the last for the terminator. If that exceeds the
// capacity, the new one is the larger of twice the old and the need. With capacity 16, 14 filled
// and 1 added need 16 and fit; 15 filled need 17 and give 32. With capacity 4, ten characters need
// 11, which beats 8.
TEST_F(StringTest, BufferGrowsToAtLeastTwiceItsCapacity) {
  struct Case {
    int32_t capacity, filled, appended, grown;
  } cases[] = {{0, 0, 1, 2}, {16, 16, 1, 32}, {16, 15, 1, 32}, {16, 14, 1, 16}, {4, 0, 10, 11}};
  for (const Case& c : cases) {
    StringBuffer* sb = StringBuffer::create(c.capacity);
    EXPECT_EQ(sb->m_capacity, c.capacity);
    // A buffer of capacity 0 has no block at all, so m_chars is null until the first growth.
    EXPECT_EQ(sb->m_chars == nullptr, c.capacity == 0);
    // Filled through setLength: appends alone grow before the buffer is full.
    sb->setLength(c.filled);
    for (int i = 0; i < c.filled; ++i) sb->m_chars[i] = u'a';
    std::u16string more(static_cast<size_t>(c.appended), u'b');
    sb->insertChars(sb->length(), more.data(), c.appended);
    EXPECT_EQ(sb->m_capacity, c.grown) << c.capacity << "/" << c.filled;
    EXPECT_EQ(textOf(sb), std::u16string(c.filled, u'a') + more);
    // A buffer may be full to its last unit and then has no terminator; reading one
    // unconditionally would go past the block.
    if (sb->m_capacity > sb->m_length) {
      EXPECT_EQ(sb->m_chars[sb->m_length], 0);
    }
  }
  StringBuffer* sb = StringBuffer::create(10);
  // The same rule without an insert: 12 is above 10 and gives max(20, 12) = 20, then 50 beats 40.
  // A smaller request never shrinks the buffer.
  sb->ensureCapacity(12);
  EXPECT_EQ(sb->m_capacity, 20);
  sb->ensureCapacity(50);
  EXPECT_EQ(sb->m_capacity, 50);
  sb->ensureCapacity(3);
  EXPECT_EQ(sb->m_capacity, 50);
  StringBuffer* fromString = newDefault<StringBuffer>(ID_StringBuffer);
  fromString->initFromString(String::fromCString("abc"));
  // Three characters and the terminator, with no spare room, so the next append has to grow the
  // buffer.
  EXPECT_EQ(fromString->m_capacity, 4);
  EXPECT_EQ(textOf(fromString), u"abc");
}

TEST_F(StringTest, SetLengthClearsWhatAShrinkLeaves) {
  StringBuffer* sb = StringBuffer::create(8);
  sb->appendCString("abcdef");
  sb->setLength(2);
  EXPECT_EQ(textOf(sb), u"ab");
  // Growing again within the capacity must show zeros, not the old "cdef".
  sb->setLength(6);
  EXPECT_EQ(textOf(sb), (std::u16string{u'a', u'b', 0, 0, 0, 0}));
  sb->setLength(9);  // beyond the capacity: max(2 x 8, 9)
  EXPECT_EQ(sb->m_capacity, 16);
  EXPECT_EQ(textOf(sb), (std::u16string{u'a', u'b', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sb->toString()->length(), 9);
  // A negative length is ignored and leaves the buffer as it was.
  sb->setLength(-1);
  EXPECT_EQ(sb->length(), 9);
}

TEST_F(StringTest, BufferEditing) {
  StringBuffer* sb = StringBuffer::create(0);
  // The edits return the buffer, so they can be chained. Starting from capacity 0 makes the first
  // append allocate the block.
  sb->appendString(String::fromCString("world"))->insertCString(0, "hello ")->appendChar(u'!');
  EXPECT_EQ(textOf(sb), u"hello world!");
  // The end is exclusive: indices 5 to 10 go, which is " world", and the '!' at 11 moves down.
  sb->deleteRange(5, 11);
  EXPECT_EQ(textOf(sb), u"hello!");
  // What a delete gives up reads as zero.
  EXPECT_EQ(std::u16string(sb->m_chars + 6, static_cast<size_t>(sb->m_capacity - 6)),
            std::u16string(static_cast<size_t>(sb->m_capacity - 6), 0));
  sb->deleteRange(4, 100);  // the end is clamped to the length
  EXPECT_EQ(textOf(sb), u"hell");
  sb->deleteCharAt(0);
  // Null references are written as "null". "ell" becomes "enullll" after the insert at 1, then
  // "enullllnull", and last the "<" goes in front.
  sb->insertString(1, nullptr)->appendObject(nullptr)->insertObject(0, String::fromCString("<"));
  EXPECT_EQ(textOf(sb), u"<enullllnull");
  sb->reverse();
  EXPECT_EQ(textOf(sb), u"llunllllune<");
  EXPECT_EQ(sb->charAt(0), u'l');
  StringBuffer* own = newDefault<StringBuffer>(ID_StringBuffer);
  own->initFromString(String::fromCString("abcdefghijklmnopqrstuvwxyz"));
  // The source pointer lies in the block that growth replaces: 26 + 3 + 1 = 30 exceeds the
  // capacity of 27, so it becomes 54. The three characters must be carried over before the old
  // block is given up or its text shifted.
  own->insertChars(0, own->m_chars + 23, 3);  // its own characters, while it grows
  EXPECT_EQ(own->m_capacity, 54);
  EXPECT_EQ(textOf(own), u"xyzabcdefghijklmnopqrstuvwxyz");
  CharArray* dst = CharArray::create(4);
  // Copies indices 1 and 2 to position 2 onwards; the first two elements keep the zeros they were
  // created with.
  own->getChars(1, 3, dst, 2);
  EXPECT_EQ(std::u16string(dst->data(), 4), (std::u16string{0, 0, u'y', u'z'}));
}

// Each value is formatted both by valueOf and by append, and the two must agree. Floating-point
// texts have six decimals and no exponent, even for 1e20. The smallest integers are included
// because negating them overflows.
TEST_F(StringTest, NumberAndBooleanTexts) {
  struct Case {
    std::function<String*()> make;
    std::function<void(StringBuffer*)> append;
    const char* text;
  } cases[] = {
      {[] { return String::valueOfFloat(1.5f); }, [](StringBuffer* b) { b->appendFloat(1.5f); }, "1.500000"},
      {[] { return String::valueOfDouble(-0.25); }, [](StringBuffer* b) { b->appendDouble(-0.25); }, "-0.250000"},
      {[] { return String::valueOfDouble(2.0 / 3); }, [](StringBuffer* b) { b->appendDouble(2.0 / 3); }, "0.666667"},
      {[] { return String::valueOfDouble(1e20); }, [](StringBuffer* b) { b->appendDouble(1e20); },
       "100000000000000000000.000000"},
      {[] { return String::valueOfDouble(NAN); }, [](StringBuffer* b) { b->appendDouble(NAN); }, "NaN"},
      {[] { return String::valueOfFloat(-INFINITY); }, [](StringBuffer* b) { b->appendFloat(-INFINITY); }, "-Infinity"},
      {[] { return String::valueOfDouble(INFINITY); }, [](StringBuffer* b) { b->appendDouble(INFINITY); }, "Infinity"},
      {[] { return String::valueOfLong(int64_t{1} << 40); }, [](StringBuffer* b) { b->appendLong(int64_t{1} << 40); },
       "1099511627776"},
      {[] { return String::valueOfLong(INT64_MIN); }, [](StringBuffer* b) { b->appendLong(INT64_MIN); },
       "-9223372036854775808"},
      {[] { return String::valueOfInt(INT32_MIN); }, [](StringBuffer* b) { b->appendInt(INT32_MIN); }, "-2147483648"},
      {[] { return String::valueOfBoolean(true); }, [](StringBuffer* b) { b->appendBoolean(true); }, "true"},
      {[] { return String::valueOfBoolean(false); }, [](StringBuffer* b) { b->appendBoolean(false); }, "false"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.make()->toStdUtf8(), c.text);
    StringBuffer* sb = StringBuffer::create(0);
    // The brackets show that an append continues after existing text and leaves the length right
    // for what follows, with no stray terminator in between.
    sb->appendChar(u'[');
    c.append(sb);
    sb->appendChar(u']');
    EXPECT_EQ(sb->toString()->toStdUtf8(), std::string("[") + c.text + "]");
  }
  StringBuffer* sb = StringBuffer::create(0);
  // Traced step by step: "ab", "a-7b", "5a-7b", "false5a-7b", and then the double goes in front.
  sb->appendCString("ab")->insertInt(1, -7)->insertLong(0, 5)->insertBoolean(0, false)->insertDouble(0, 0.5);
  EXPECT_EQ(textOf(sb), u"0.500000false5a-7b");
}

// The German locale writes a decimal comma, which would show up in these texts if the formatting
// used the process-wide setting.
TEST_F(StringTest, NumberTextsIgnoreTheProcessLocale) {
  const char* saved = setlocale(LC_NUMERIC, nullptr);
  // Copied into a std::string because later setlocale calls may overwrite the text the returned
  // pointer refers to.
  std::string restore = saved ? saved : "C";
  const char* german = nullptr;
  // Names for the locale differ between systems, so several are tried. A failed setlocale changes
  // nothing, which is why the skip below needs no restoring.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"})
    if ((german = setlocale(LC_NUMERIC, name)) != nullptr) break;
  if (!german) GTEST_SKIP() << "no German locale installed";
  String* value = String::valueOfFloat(1.5f);
  StringBuffer* sb = StringBuffer::create(0);
  sb->appendDouble(-2.25)->appendFloat(0.5f);
  // Restored once both texts are made and before they are checked, since the setting applies to
  // the whole process and would reach later tests.
  setlocale(LC_NUMERIC, restore.c_str());
  EXPECT_EQ(value->toStdUtf8(), "1.500000");
  EXPECT_EQ(textOf(sb), u"-2.2500000.500000");
}

// Bad offsets must neither crash nor write. substring clamps (-3 to 0, 99 to 6) and gives the
// empty String when nothing remains, while copies and buffer edits are refused as a whole.
TEST_F(StringTest, OutOfRangeOffsetsAreRefusedOrClampedAndLogged) {
  String* s = String::fromCString("abcdef");
  struct Range {
    int32_t begin, end;
    const char* text;
  } ranges[] = {{2, 4, "cd"}, {-3, 2, "ab"}, {4, 99, "ef"}, {5, 2, ""}, {7, 9, ""}, {6, 6, ""}};
  for (const Range& r : ranges) EXPECT_EQ(s->substring(r.begin, r.end)->toStdUtf8(), r.text) << r.begin << ".." << r.end;
  EXPECT_EQ(s->substringFrom(-1)->toStdUtf8(), "abcdef");
  EXPECT_TRUE(m_log.contains("StringIndexOutOfBounds"));

  m_log.clear();
  // The known letters act as a marker: a refused copy that still wrote something would change
  // them. For {0, 2, 2} the first character would fit, so an intact 'z' proves that nothing is
  // copied in part.
  CharArray* dst = CharArray::initElements(CharArray::create(3), {'x', 'y', 'z'});
  struct Copy {
    int32_t srcBegin, srcEnd, dstBegin;
  } copies[] = {{0, 4, 0}, {-1, 1, 0}, {3, 2, 0}, {0, 7, 0}, {0, 2, 2}, {0, 1, -1}};
  for (const Copy& c : copies) {
    s->getChars(c.srcBegin, c.srcEnd, dst, c.dstBegin);
    // The same ranges go through the StringBuffer's getChars, which must refuse them alike.
    StringBuffer::create(0)->appendString(s)->getChars(c.srcBegin, c.srcEnd, dst, c.dstBegin);
  }
  EXPECT_EQ(std::u16string(dst->data(), 3), u"xyz");
  s->getChars(0, 1, nullptr, 0);
  EXPECT_TRUE(m_log.contains("NullPointer"));
  // Index 6 is the length: the answer is 0, as it is for a negative index and for a null String.
  EXPECT_EQ(String::charAt(s, 6), 0);
  EXPECT_EQ(String::charAt(s, -1), 0);
  EXPECT_EQ(String::charAt(s, 5), u'f');
  EXPECT_EQ(String::charAt(nullptr, 0), 0);

  StringBuffer* sb = StringBuffer::create(4);
  sb->appendCString("abc");
  sb->deleteRange(2, 1);
  sb->deleteRange(-1, 2);
  sb->deleteCharAt(5);
  // The length is 3, so 3 would be the last valid position, an insert at the end; 4 is refused.
  sb->insertCString(4, "x");
  sb->insertChar(-1, u'x');
  sb->insertChars(0, u"x", -2);
  EXPECT_EQ(textOf(sb), u"abc");
  EXPECT_EQ(sb->charAt(3), 0);

  // Bad ranges on arrays give the empty String.
  ByteArray* bytes = bytesOf({0x41, 0x42});
  CharArray* chars = charsOf({'a', 'b'});
  std::function<void(String*)> inits[] = {
      [&](String* t) { t->initFromUtf8(bytes, 1, 2); },       [&](String* t) { t->initFromSjis(bytes, -1, 1); },
      [&](String* t) { t->initFromLatin1(bytes, 0, 3); },     [&](String* t) { t->initFromCharArray(chars, 2, 1); },
      [&](String* t) { t->initFromCharArray(chars, 0, -1); }, [&](String* t) { t->initFromUtf8(nullptr, 0, 0); },
      [&](String* t) { t->initFromChars(u"ab", -1, 1); },     [&](String* t) { t->initCapacity(-4); },
  };
  // Each call works on a new String with an empty log, so each must log for itself. The object
  // must also end up as a proper empty String with its terminator, because callers go on using it
  // after a refusal.
  for (auto& init : inits) {
    m_log.clear();
    String* t = newDefault<String>(ID_String);
    init(t);
    EXPECT_EQ(t->m_storedLength, 1);
    EXPECT_EQ(t->m_chars[0], 0);
    EXPECT_FALSE(m_log.lines().empty());
  }
  EXPECT_EQ(String::valueOfChars(chars, 1, 5)->length(), 0);
}

// Under the stress build every allocation collects and compacts. Each step below drops a padding
// block that lies under characters allocated after it and then allocates, so those characters move
// while a native is working on them: a character pointer kept across the allocation reads poison.
TEST_F(StringTest, LongTextsSurviveManyAllocations) {
  // A single slot that holds the current padding block; overwriting it with null is what makes
  // that block garbage.
  ObjectArray* keep = ObjectArray::create(ID_Object, 1);
  String* text = String::fromCString("");
  String* comma = String::fromCString(",");
  StringBuffer* all = StringBuffer::create(0);
  std::u16string expected;
  // Mismatches are counted and checked once after the loop, so a fault does not print up to 200
  // messages.
  int wrongCopies = 0;
  for (int i = 0; i < 200; ++i) {
    pad(keep);
    String* number = String::valueOfInt(i);
    // The result is allocated while the padding is alive. Once the slot is cleared, the next
    // concat allocates while reading these characters, which is when they may move.
    String* grown = text->concat(number);
    ObjectArray::set(keep, 0, nullptr);
    text = grown->concat(comma);
    all->appendString(number)->appendChar(u';');
    for (char c : std::to_string(i)) expected.push_back(static_cast<char16_t>(c));
    expected.push_back(u',');

    pad(keep);
    // Long enough for the data heap; a text of up to fourteen characters would stay inside the
    // String and have no movable block of its own.
    String* word = String::fromCString("more than fifteen characters");
    StringBuffer* sb = StringBuffer::create(0);
    ObjectArray::set(keep, 0, nullptr);
    sb->appendString(word);
    if (!sb->toString()->equals(word)) ++wrongCopies;
    // Happens at i = 0, 50, 100 and 150, so blocks get the chance to move even in a build where
    // allocations alone do not compact.
    if (i % 50 == 0) collectAndCompact();
  }
  EXPECT_EQ(wrongCopies, 0);
  String* fromBuffer = all->toString();
  String* copied = newDefault<String>(ID_String);
  copied->copyFrom(text);
  // Digits and commas have no upper case, so the replacement alone makes the difference, and the
  // result must equal the text that the buffer built with semicolons.
  String* upper = text->toUpperCase()->replace(u',', u';');
  collectAndCompact();
  EXPECT_EQ(text->toUtf16(), expected);
  EXPECT_EQ(copied->toUtf16(), expected);
  std::u16string semicolons = expected;
  for (char16_t& c : semicolons)
    if (c == u',') c = u';';
  EXPECT_EQ(fromBuffer->toUtf16(), semicolons);
  EXPECT_EQ(upper->toUtf16(), semicolons);
  EXPECT_TRUE(upper->equals(fromBuffer));
  // substring takes begin and end, substr takes position and count, hence 30 here and 20 there.
  EXPECT_EQ(text->substring(10, 30)->toUtf16(), expected.substr(10, 20));
  // The text ends in a comma. The numbers 0 to 199 have 10 + 180 + 300 = 490 digits, with 200
  // commas that makes 690 characters, so the index is 689.
  EXPECT_EQ(text->lastIndexOf(u','), static_cast<int32_t>(expected.size()) - 1);
}
