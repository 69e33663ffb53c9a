// The constant holders as the class start-up leaves them, and the little-endian operations.
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "game/world/Util.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tests/game/support/GameTestSupport.h"

#include <vector>

namespace {

using gametest::GameTest;

// A null array comes back as an empty vector, so a table that start-up never made fails the
// comparison instead of crashing the test.
std::vector<int32_t> ints(IntArray* a) { return a ? std::vector<int32_t>(a->data(), a->data() + a->m_length) : std::vector<int32_t>{}; }

// Takes the bytes as 0 to 255 so the cases can be written in hex. The cast keeps the bit pattern:
// 0xFF is stored as -1.
ByteArray* bytes(std::vector<int> values) {
  ByteArray* a = newArray<ByteArray>(static_cast<int64_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int8_t>(values[i]);
  return a;
}

TEST_F(GameTest, MenuBottomFollowsTheScreenHeightTheGameInitialiserSet) {
  EXPECT_EQ(statics().cGame_screenHeight, 480);
  EXPECT_EQ(statics().IMenus_MENU_BOTTOM_Y, 450);
  ObjectArray* values = statics().IMenus_UPGRADE_LEVEL_VALUES;
  ASSERT_NE(values, nullptr);
  // A fatal check, because the row at index 3 is read next.
  ASSERT_EQ(values->m_length, 6);
  EXPECT_EQ(ints(static_cast<IntArray*>(values->data()[3])), (std::vector<int32_t>{32, 25, 20, 15}));
  EXPECT_EQ(ints(statics().IMenus_UPGRADE_TEXTS).size(), 6u);
}

TEST_F(GameTest, KeysAndUtilConstantsAreSetAtStartUp) {
  EXPECT_EQ(statics().IKeys_FRAME_CONSTANT, 38400);
  EXPECT_EQ(ints(statics().IKeys_QUAD_COLOURS),
            (std::vector<int32_t>{0x482637, 0x482637, 0x60C0F0, 0x482637, 0x482637, 0x482637}));
  ObjectArray* strings = statics().Util_UTIL_STRINGS;
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->m_length, 19);
  EXPECT_EQ(static_cast<String*>(strings->data()[0])->toStdUtf8(), "u1");
  EXPECT_EQ(static_cast<String*>(strings->data()[18])->toStdUtf8(), "u19");
  EXPECT_EQ(statics().Util_UTIL_QUARTER, 512);
  // The two constants belong together: four quarters of 512 make 2048, and masking with 2047 wraps
  // a value into that range, so 2050 becomes 2.
  EXPECT_EQ(statics().Util_UTIL_MASK, 2047);
}

TEST_F(GameTest, MainMenuHasAZoneForEachOfItsSevenRows) {
  std::vector<int32_t> zones = ints(statics().IDefines_TOUCH_MAIN_MENU);
  // The table is flat with five numbers to a zone, so the first ten values below are two whole
  // zones and the last five are the closing one.
  ASSERT_EQ(zones.size(), 9u * 5);
  EXPECT_EQ(std::vector<int32_t>(zones.begin(), zones.begin() + 10),
            (std::vector<int32_t>{10, 390, 80, 80, 13, 705, 390, 80, 80, 15}));
  EXPECT_EQ(std::vector<int32_t>(zones.end() - 5, zones.end()), (std::vector<int32_t>{0, 0, 0, 0, -1}));
  EXPECT_EQ(ints(statics().IDefines_TOUCH_PLAY).size(), 13u * 5);
}

TEST_F(GameTest, LittleEndianReadsAndWrites) {
  struct Case {
    std::vector<int> bytes;
    int32_t shortValue;
  };
  // The low byte comes first and the result is signed: 0x00, 0x80 makes 0x8000, which reads as
  // -32768.
  for (const Case& c : {Case{{0xFF, 0x7F}, 32767}, Case{{0x00, 0x80}, -32768}, Case{{0xFF, 0xFF}, -1},
                        Case{{0x34, 0x12}, 0x1234}})
    EXPECT_EQ(Util::readShortLE(bytes(c.bytes), 0), c.shortValue);
  EXPECT_EQ(Util::readIntLE(bytes({0x78, 0x56, 0x34, 0x12}), 0), 0x12345678);
  EXPECT_EQ(Util::readIntLE(bytes({0, 0, 0, 0x80}), 0), INT32_MIN);

  ByteArray* b = bytes({0, 0, 0, 0, 0, 0});
  // A write returns the offset just past what it wrote, here 0 + 2 = 2, which is where the next
  // write starts.
  EXPECT_EQ(Util::writeShortLE(b, 0, -2), 2);
  EXPECT_EQ(Util::writeIntLE(b, 2, 0x01020304), 6);
  EXPECT_EQ(Util::readShortLE(b, 0), -2);
  EXPECT_EQ(Util::readIntLE(b, 2), 0x01020304);
  // Outside the array: nothing written, 0 read, the offset still advances.
  EXPECT_EQ(Util::writeIntLE(b, 4, -1), 8);
  // The int at 2 covers bytes 2 to 5, so it shares bytes 4 and 5 with the failed write. A partly
  // done write would change its upper half.
  EXPECT_EQ(Util::readIntLE(b, 2), 0x01020304);
  // Byte 5 holds 1 and is the last one, so a read that used only the byte it could reach would
  // give 1, not 0.
  EXPECT_EQ(Util::readShortLE(b, 5), 0);
  EXPECT_EQ(Util::readShortLE(nullptr, 0), 0);
}

TEST_F(GameTest, ImagePoolsAreMadeWithTheSizesOfTheGameInitialiser) {
  EXPECT_EQ(ints(statics().cGame_imagePoolSizes), (std::vector<int32_t>{40, 30, 30}));
  cGame::initImagePools();
  ASSERT_NE(statics().ASprite_poolSize, nullptr);
  EXPECT_EQ(std::vector<int32_t>(statics().ASprite_poolSize->data(), statics().ASprite_poolSize->data() + 3),
            (std::vector<int32_t>{40, 30, 30}));
  ObjectArray* names = statics().cGame_packBaseNames;
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->m_length, 15);
  // This compares pointers: the table must hold the very string object the constant pool hands
  // out, not just equal text.
  EXPECT_EQ(names->data()[7], StaticClass::getConstantString(69));
  EXPECT_EQ(names->data()[14], StaticClass::getConstantString(233));
}


}  // namespace
