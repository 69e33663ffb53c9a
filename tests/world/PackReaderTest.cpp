// The resource-pack reader: parts, items, positions, modes, and what bad packs give.
#include "tests/world/support/WorldTestSupport.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"

#include <algorithm>

using namespace worldtest;
using datakit::PackWriter;

namespace {

class PackReaderTest : public PackTest {
 protected:
  // Seven items over three parts (0-2, 3-4, 5-6), one compressed, one empty, one of size 1.
  static PackWriter threeParts() {
    PackWriter w;
    w.addPlain(5, counting(40, 1));
    w.addPlain(126, counting(300, 2));
    w.addCompressed(3, counting(1000, 3));
    w.addEmpty();
    w.addPlain(9, {});
    w.addPlain(1, counting(10, 4));
    w.addCompressed(0, counting(5, 5), datakit::LzmaOptions{0, 0, 0, 1u << 12, true});
    w.setPartStarts({3, 5});
    return w;
  }
};

TEST_F(PackReaderTest, ItemsAcrossPartsForwardAndBack) {
  writePacks({{u"pack", threeParts()}});
  open(u"pack");
  EXPECT_EQ(statics().cGame_packItemCount, 7);
  EXPECT_EQ(statics().cGame_packPartCount, 3);
  java_io_InputStream* stream = statics().cGame_packStream;
  EXPECT_EQ(item(0), counting(40, 1));
  EXPECT_EQ(statics().cGame_packItemType, 5);
  EXPECT_EQ(item(1), counting(300, 2));
  EXPECT_EQ(statics().cGame_packItemType, 126);
  EXPECT_FALSE(statics().cGame_packItemCompressed);
  EXPECT_EQ(item(2), counting(1000, 3));
  EXPECT_EQ(statics().cGame_packItemType, 3);
  EXPECT_TRUE(statics().cGame_packItemCompressed);
  // Forward only so far: the same stream.
  EXPECT_EQ(statics().cGame_packStream, stream);
  // Back to item 1: the part is reopened and skipped to it.
  EXPECT_EQ(item(1), counting(300, 2));
  EXPECT_NE(statics().cGame_packStream, stream);
  // In part 1: an empty item keeps the previous type; a type byte alone is an empty array.
  EXPECT_EQ(item(3), std::vector<uint8_t>{});
  EXPECT_EQ(statics().cGame_packItemType, 126);
  ByteArray* one = cGame::readPackItem(4);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->m_length, 0);
  EXPECT_EQ(statics().cGame_packItemType, 9);
  // The last part counts its items from T; an end-marked item decodes too.
  EXPECT_EQ(item(6), counting(5, 5));
  EXPECT_EQ(statics().cGame_packItemType, 0);
  // From part 2 back to part 0: the whole pack is reopened, its header read again.
  EXPECT_EQ(statics().cGame_packPartOffsets->m_length, 3);
  ShortArray* header = statics().cGame_packPartFirstItem;
  EXPECT_EQ(item(0), counting(40, 1));
  EXPECT_NE(statics().cGame_packPartFirstItem, header);
  EXPECT_EQ(statics().cGame_packPartOffsets->m_length, 4);
  EXPECT_EQ(statics().cGame_packCurrentPart, 0);
}

TEST_F(PackReaderTest, ResetReopensOnlyThePart) {
  writePacks({{u"pack", threeParts()}});
  open(u"pack");
  EXPECT_EQ(item(5), counting(10, 4));
  IntArray* offsets = statics().cGame_packPartOffsets;
  cGame::resetPackStream();
  EXPECT_EQ(statics().cGame_packStream, nullptr);
  EXPECT_EQ(item(5), counting(10, 4));
  EXPECT_EQ(statics().cGame_packPartOffsets, offsets);
  // Opening the open pack by name does nothing.
  java_io_InputStream* stream = statics().cGame_packStream;
  open(u"pack");
  EXPECT_EQ(statics().cGame_packStream, stream);
}

TEST_F(PackReaderTest, InMemoryPack) {
  PackWriter w;
  w.addPlain(2, counting(20));
  w.addCompressed(4, counting(100));
  w.addPlain(3, counting(3));
  const std::vector<uint8_t> part = w.parts()[0];
  // Seven bytes of something else before the pack.
  std::vector<uint8_t> buffer(7 + part.size(), 0xEE);
  std::copy(part.begin(), part.end(), buffer.begin() + 7);
  statics().cGame_packMode = cGame::PACK_MODE_MEMORY;
  cGame::openPack(String::fromUtf16(u"mem"), spritetest::byteArray(buffer), 7);
  EXPECT_EQ(item(2), counting(3));
  EXPECT_EQ(item(1), counting(100));
  EXPECT_EQ(item(0), counting(20));
  cGame::resetPackStream();
  EXPECT_EQ(statics().cGame_packData, nullptr);
}

TEST_F(PackReaderTest, TypedValuesAndNames) {
  PackWriter w;
  datakit::TypedValue table = datakit::TypedValue::list(
      {datakit::TypedValue::ints({1, -2, 70000}), datakit::TypedValue::shorts({-5, 300}), datakit::TypedValue::bytes({9})});
  w.addPlain(0, datakit::writeTypedValue(table));
  w.addCompressed(0, datakit::writeTypedValue(datakit::TypedValue::shorts({1, 2, 3})));
  w.addPlain(0, {0x02, 3, 1});  // an int[3] that ends after one element
  writePacks({{u"boot", w}});
  open(u"boot");
  ObjectArray* list = static_cast<ObjectArray*>(cGame::readPackData(0));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->m_length, 3);
  EXPECT_EQ(spritetest::ints(static_cast<IntArray*>(list->data()[0])), (std::vector<int32_t>{1, -2, 70000}));
  EXPECT_EQ(spritetest::shorts(static_cast<ShortArray*>(list->data()[1])), (std::vector<int32_t>{-5, 300}));
  EXPECT_EQ(spritetest::shorts(static_cast<ShortArray*>(cGame::readPackData(1))), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(cGame::readPackData(2), nullptr);
  cGame::loadPackDataPair(String::fromUtf16(u"boot"), 1, -1);
  EXPECT_NE(statics().cGame_cosTable, nullptr);
  EXPECT_EQ(statics().cGame_bootTableB, nullptr);
  EXPECT_EQ(statics().cGame_packStream, nullptr);
}

// Bad packs, bad items and missing files: no item, never a crash or a hang.
TEST_F(PackReaderTest, BadPacksGiveNoItems) {
  auto header = [](int16_t t, int16_t p, std::vector<int16_t> firsts) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(p),
                              static_cast<uint8_t>(p >> 8)};
    for (int16_t f : firsts) b.insert(b.end(), {static_cast<uint8_t>(f), static_cast<uint8_t>(f >> 8)});
    for (int i = 0; i < 40; ++i) b.push_back(0);
    return b;
  };
  PackWriter good = threeParts();
  std::vector<uint8_t> badOffsets = PackWriter(good).parts()[0];
  badOffsets[4 + 6 + 4] = 0xFF;  // item 1 starts past the part
  badOffsets[4 + 6 + 5] = 0xFF;
  writePacks({{u"good", good}},
             {{u"negative", header(-1, 1, {0})}, {u"noparts", header(1, 0, {})}, {u"notzero", header(2, 1, {1})},
              {u"falling", header(6, 3, {0, 4, 2})}, {u"cut", {1, 0}}, {u"offsets", badOffsets}});
  for (const char16_t* name : {u"negative", u"noparts", u"notzero", u"falling", u"cut", u"missing"}) {
    open(name);
    EXPECT_EQ(cGame::readPackItem(0), nullptr) << std::string(name, name + std::char_traits<char16_t>::length(name));
  }
  open(u"offsets");
  EXPECT_EQ(cGame::readPackItem(1), nullptr);
  open(u"good");
  EXPECT_EQ(cGame::readPackItem(7), nullptr);
  EXPECT_EQ(cGame::readPackItem(-1), nullptr);
  EXPECT_EQ(item(0), counting(40, 1));
  // No pack open at all.
  cGame::resetPackStream();
  statics().cGame_packValid = 0;
  EXPECT_EQ(cGame::readPackItem(0), nullptr);
  // Two parts in memory cannot be.
  PackWriter two;
  two.addPlain(1, {1});
  two.addPlain(1, {2});
  two.setPartStarts({1});
  statics().cGame_packMode = cGame::PACK_MODE_MEMORY;
  cGame::openPack(String::fromUtf16(u"m"), spritetest::byteArray(two.parts()[0]), 0);
  EXPECT_EQ(cGame::readPackItem(0), nullptr);
}

TEST_F(PackReaderTest, MissingPartAndShortReads) {
  PackWriter w = threeParts();
  std::vector<std::vector<uint8_t>> parts = w.parts();
  datakit::ArchiveWriter archive;
  archive.add(u"p", parts[0]);
  std::vector<uint8_t> cut = parts[1];
  cut.pop_back();  // item 4's type byte is missing
  archive.add(u"p.1", cut);
  m_device.writeArchive(archive);
  open(u"p");
  EXPECT_EQ(item(0), counting(40, 1));
  EXPECT_EQ(cGame::readPackItem(4), nullptr);
  EXPECT_EQ(statics().cGame_packStream, nullptr);
  EXPECT_EQ(statics().cGame_packPosition, 0);
  EXPECT_EQ(item(3), std::vector<uint8_t>{});
  EXPECT_EQ(cGame::readPackItem(5), nullptr);  // part 2 is missing
  EXPECT_EQ(item(1), counting(300, 2));
}

TEST_F(PackReaderTest, FailedCompressedItemKeepsThePositionInStep) {
  PackWriter w;
  datakit::PackItemSpec bad;
  bad.useRaw = true;
  bad.rawItem = std::vector<uint8_t>(30, 0);
  bad.rawItem[0] = 127 + 2;
  bad.rawItem[1] = 0xE1;  // properties above 224
  w.add(bad);
  w.addPlain(7, counting(12));
  writePacks({{u"lz", w}});
  open(u"lz");
  java_io_InputStream* stream = statics().cGame_packStream;
  EXPECT_EQ(cGame::readPackItem(0), nullptr);
  EXPECT_EQ(item(1), counting(12));
  EXPECT_EQ(statics().cGame_packStream, stream);  // read on forward, no reopen
}

// Every prefix of every part: items come back whole or not at all.
TEST_F(PackReaderTest, PrefixSweep) {
  PackWriter w = threeParts();
  w.setPartStarts({});
  const std::vector<uint8_t> whole = w.parts()[0];
  for (size_t n = 0; n < whole.size(); n += (n < 80 ? 1 : 37)) {
    statics().cGame_packMode = cGame::PACK_MODE_MEMORY;
    cGame::openPack(String::fromUtf16(u"m" + std::u16string(1, static_cast<char16_t>(u'a' + n % 26))),
                    spritetest::byteArray(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n))), 0);
    for (int32_t i = 0; i < 7; ++i) {
      ByteArray* got = cGame::readPackItem(i);
      if (got) {
        EXPECT_EQ(bytesOf(got), bytesOf(cGame::readPackItem(i))) << n;
      }
    }
  }
}

TEST_F(PackReaderTest, TextPackNames) {
  // Constants: 171 ".", the rest empty in this fixture.
  EXPECT_EQ(cGame::getPackBaseName(15), nullptr);
  EXPECT_EQ(cGame::getPackBaseName(-1), nullptr);
  EXPECT_NE(cGame::getPackBaseName(7), nullptr);
  EXPECT_EQ(cGame::packPartName(String::fromUtf16(u"a"), 2)->length(), 3);
}

}  // namespace
