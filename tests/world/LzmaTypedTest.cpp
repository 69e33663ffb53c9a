// LZMA items and typed values read from bytes.
#include "tests/world/support/WorldTestSupport.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "tools/datakit/LzmaItemWriter.h"

#include <random>

using namespace worldtest;

namespace {

// Feeds byte arrays built in memory to cGame's LZMA decoder and typed-value reader and checks what
// comes back. The generators below make repeatable data of different shapes, datakit encodes it,
// and decode, decodes and typed wrap the bytes in Java-style arrays and streams for the calls.
// Good input must return exactly what was encoded; damaged input must give null or, where damage
// can go unnoticed, no more bytes than the header declares.
class LzmaTypedTest : public PackTest {
 protected:
  static std::vector<uint8_t> decode(const std::vector<uint8_t>& item) {
    ByteArray* out = cGame::lzmaDecodeBytes(spritetest::byteArray(item), 0, static_cast<int32_t>(item.size()));
    // Null becomes a two-byte marker, so a refused item fails the comparison and stays distinct
    // from a valid empty result, which the size 0 case expects.
    return out ? bytesOf(out) : std::vector<uint8_t>{0xDE, 0xAD};
  }
  static bool decodes(const std::vector<uint8_t>& item) {
    return cGame::lzmaDecodeBytes(spritetest::byteArray(item), 0, static_cast<int32_t>(item.size())) != nullptr;
  }
  static Object* typed(const std::vector<uint8_t>& bytes) {
    auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
    in->init(spritetest::byteArray(bytes));
    return cGame::readTypedArray(in);
  }
};

// Blocks of 64 bytes: every third, starting with the first, holds random values 0 to 3, the others
// a ramp modulo 251. Byte 300 is in block 4, so it is 300 % 251 = 49. The fixed seed matters:
// tests call this again to get the expected bytes.
std::vector<uint8_t> mixed(size_t n) {
  std::mt19937 rng(3);
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = (i / 64) % 3 == 0 ? static_cast<uint8_t>(rng() % 4) : static_cast<uint8_t>(i % 251);
  return v;
}

// Words in sentences: many short matches at all distances.
std::vector<uint8_t> words(size_t n) {
  static const char* const WORDS[] = {"gate", "of", "the", "north", "tower", "opens", "at", "dawn", "and", "dusk"};
  std::mt19937 rng(5);
  std::vector<uint8_t> v;
  while (v.size() < n) {
    for (const char* c = WORDS[rng() % 10]; *c; ++c) v.push_back(static_cast<uint8_t>(*c));
    v.push_back(rng() % 9 ? ' ' : '\n');
  }
  // The last word usually overshoots n, so it is cut to the exact size.
  v.resize(n);
  return v;
}

// Runs whose period is 1 to 11 bytes (copies that overlap the bytes they write, and ones just far
// enough not to), a run to the very end.
std::vector<uint8_t> runs(size_t n) {
  std::mt19937 rng(7);
  std::vector<uint8_t> v;
  while (v.size() < n) {
    const size_t period = 1 + rng() % 11;
    // The length counts the seed bytes too; at 20 or more it exceeds the longest period, 11, so
    // each run repeats before the final cut.
    const size_t length = 20 + rng() % 300;
    const size_t start = v.size();
    for (size_t i = 0; i < period; ++i) v.push_back(static_cast<uint8_t>(rng()));
    while (v.size() < start + length) v.push_back(v[v.size() - period]);
  }
  v.resize(n);
  return v;
}

// Random over the full byte range, so there is almost nothing to match and the decoder works
// mostly through literals.
std::vector<uint8_t> noise(size_t n) {
  std::mt19937 rng(9);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST_F(LzmaTypedTest, RoundTrips) {
  struct Case {
    int lc, lp, pb;
    size_t size;
    bool endMarker;
    std::vector<uint8_t> (*data)(size_t);
  };
  // liblzma writes lc + lp <= 4 only.
  const std::vector<Case> cases = {
      {3, 0, 2, 0, false, mixed},      {3, 0, 2, 1, false, mixed},     {3, 0, 2, 65536, false, mixed},
      {3, 0, 2, 65536, true, mixed},   {0, 2, 0, 5000, false, mixed},  {4, 0, 4, 3000, true, mixed},
      {1, 3, 1, 4096, false, mixed},   {0, 4, 4, 777, true, mixed},    {3, 0, 2, 40000, false, words},
      {0, 0, 0, 9000, true, words},    {3, 0, 2, 50000, false, runs},  {2, 2, 1, 3001, false, runs},
      {3, 0, 2, 20000, false, noise},  {3, 0, 2, 300, false, runs}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> data = c.data(c.size);
    const std::vector<uint8_t> item = datakit::lzmaItem(data, {c.lc, c.lp, c.pb, 1u << 16, c.endMarker});
    EXPECT_EQ(decode(item), data) << c.lc << c.lp << c.pb << " size " << c.size << " marker " << c.endMarker;
  }
  // Bytes 9..12 of the size are ignored.
  std::vector<uint8_t> item = datakit::lzmaItem(mixed(100));
  // Only bytes 5 to 8 carry the size, as a little-endian 32-bit value.
  for (int i = 9; i < 13; ++i) item[static_cast<size_t>(i)] = 0xFF;
  EXPECT_EQ(decode(item), mixed(100));
  // A size smaller than the data: decoding stops there, a match cut short.
  item = datakit::lzmaItem(std::vector<uint8_t>(500, 'a'));
  // The low size bytes become 3 and 1: 3 + 1 * 256 = 259, while the stream still holds 500.
  item[5] = 3;
  item[6] = 1;
  EXPECT_EQ(decode(item), std::vector<uint8_t>(259, 'a'));
}

TEST_F(LzmaTypedTest, BadItemsGiveNull) {
  const std::vector<uint8_t> good = datakit::lzmaItem(mixed(2000));
  std::vector<uint8_t> props = good;
  // The properties byte is (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225 is
  // the first invalid value.
  props[0] = 225;
  std::vector<uint8_t> negative = good;
  // Byte 8 is the top byte of the size: 0x80 sets the sign bit, while 0x7F below keeps it positive
  // but above two billion.
  negative[8] = 0x80;
  std::vector<uint8_t> huge = good;
  huge[8] = 0x7F;
  // The 13 header bytes and 27 of the stream: input runs out long before 2000 bytes are produced.
  // The 12-byte item below lacks even a full header.
  std::vector<uint8_t> exhausted(good.begin(), good.begin() + 40);
  for (const auto& item : {props, negative, huge, exhausted, std::vector<uint8_t>(good.begin(), good.begin() + 12)})
    EXPECT_FALSE(decodes(item));
  // A first operation that is a match has a distance before the start.
  std::vector<uint8_t> match = {0x5D, 0, 0, 1, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // After the 13-byte header and the range coder's leading zero, the 0xFF bytes put its code at
  // the maximum, so the first decision bit reads as 1, a match.
  EXPECT_FALSE(decodes(match));
  // Every prefix and every flipped byte past the header: null or at most the 2000 bytes the header
  // declares, never a fault.
  auto nullOrDeclared = [](const std::vector<uint8_t>& item) -> ::testing::AssertionResult {
    ByteArray* out = cGame::lzmaDecodeBytes(spritetest::byteArray(item), 0, static_cast<int32_t>(item.size()));
    if (!out || out->m_length <= 2000) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << out->m_length << " bytes";
  };
  for (size_t n = 0; n < good.size(); n += 7)
    EXPECT_TRUE(nullOrDeclared(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)))) << "prefix " << n;
  // Starting at 13 leaves the declared size intact. A flip may still decode to wrong bytes, so
  // only the length is checked.
  for (size_t i = 13; i < good.size(); i += 5) {
    std::vector<uint8_t> flipped = good;
    flipped[i] ^= 0x5A;
    EXPECT_TRUE(nullOrDeclared(flipped)) << "flipped byte " << i;
  }
  // The refused items before this must leave nothing behind that spoils a good one.
  EXPECT_EQ(decode(good), mixed(2000));
}

TEST_F(LzmaTypedTest, TypedValues) {
  using datakit::TypedValue;
  // 300 elements: a count too large for a single byte.
  TypedValue wide = TypedValue::bytes(std::vector<int32_t>(300, 7));
  // 1000 needs more than 8 bits, the next value's elements fit in 8, and 1 << 20 further down
  // needs more than 16. All must come back as int arrays with their signs kept.
  TypedValue i1 = TypedValue::ints({-3, 1000});
  TypedValue i0 = TypedValue::ints({-3, 100});
  TypedValue s0 = TypedValue::shorts({-1, 5});
  TypedValue nested = TypedValue::list({TypedValue::list({TypedValue::shorts({30000})}), TypedValue::bytes({})});
  nested.items[0].listKind = 7;
  EXPECT_EQ(static_cast<ByteArray*>(typed(datakit::writeTypedValue(wide)))->m_length, 300);
  EXPECT_EQ(spritetest::ints(static_cast<IntArray*>(typed(datakit::writeTypedValue(i1)))), (std::vector<int32_t>{-3, 1000}));
  EXPECT_EQ(spritetest::ints(static_cast<IntArray*>(typed(datakit::writeTypedValue(i0)))), (std::vector<int32_t>{-3, 100}));
  EXPECT_EQ(spritetest::ints(static_cast<IntArray*>(typed(datakit::writeTypedValue(TypedValue::ints({1 << 20}))))),
            (std::vector<int32_t>{1 << 20}));
  EXPECT_EQ(spritetest::shorts(static_cast<ShortArray*>(typed(datakit::writeTypedValue(s0)))), (std::vector<int32_t>{-1, 5}));
  ObjectArray* n = static_cast<ObjectArray*>(typed(datakit::writeTypedValue(nested)));
  ASSERT_NE(n, nullptr);
  ObjectArray* inner = static_cast<ObjectArray*>(n->data()[0]);
  EXPECT_EQ(spritetest::shorts(static_cast<ShortArray*>(inner->data()[0])), (std::vector<int32_t>{30000}));
  // Cut anywhere: null. Nested past the bound: null.
  const std::vector<uint8_t> bytes = datakit::writeTypedValue(nested);
  // k stays below the full size, so each input lacks at least its last byte; k = 0 is an empty
  // stream.
  for (size_t k = 0; k < bytes.size(); ++k)
    EXPECT_EQ(typed(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(k))), nullptr) << k;
  std::vector<uint8_t> deep;
  // Forty one-element lists inside each other around an empty innermost value. The bytes are
  // complete, so the depth alone is what gets them refused.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x03, 1});
  deep.insert(deep.end(), {0x00, 0});
  EXPECT_EQ(typed(deep), nullptr);
  EXPECT_EQ(statics().cGame_streamBytesRead > 0, true);
  // Refusals are reported by null alone; no Java exception may stay pending after the cut and too
  // deep inputs.
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

}  // namespace
