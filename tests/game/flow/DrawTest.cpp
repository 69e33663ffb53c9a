// Drawing helpers and pixel utilities: the calls they make on the Graphics natives (recorded through the
// test seam) and what they leave on a small image.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/String.h"
#include "tests/game/support/GameTestSupport.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/SpriteWriter.h"

#include <array>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// One recorded drawRGB call without its target. The rgb pointer is kept as passed, so a test can
// tell by identity whether the source array, the scratch buffer or the tint tile was drawn.
struct BlockCall {
  IntArray* rgb;
  int32_t offset, scan, x, y, w, h;
  bool alpha;
};

// The recorders are plain function pointers and carry no state of their own, so the calls collect
// in these globals, which SetUp empties.
std::vector<std::array<int32_t, 6>> g_triangles;
std::vector<BlockCall> g_blocks;

// Stands in for the native and paints nothing; a test that looks at pixels has to put the real
// native back first.
void recordTriangle(Graphics*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  g_triangles.push_back({x1, y1, x2, y2, x3, y3});
}
void recordBlock(Graphics*, IntArray* rgb, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w, int32_t h,
                 bool alpha) {
  g_blocks.push_back({rgb, offset, scan, x, y, w, h, alpha});
}

// Swaps the two Graphics primitives for recorders and makes an 800 x 480 target the current
// screen. Tests then check either the recorded calls or, with the real native put back, the pixels
// of a small image.
class DrawTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_triangles.clear();
    g_blocks.clear();
    cGame::s_fillTrianglePrimitive = recordTriangle;
    cGame::s_drawRGBPrimitive = recordBlock;
    screen = canvas(800, 480);
    // One object serves as both statics, so handing a different Graphics to a helper shows how it
    // treats a target that is not the screen.
    statics().cGame_screenGraphics = screen;
    statics().cGame_graphics = screen;
  }
  // The primitives are statics that outlive the test, so the natives go back in before the base
  // class tears down.
  void TearDown() override {
    cGame::s_fillTrianglePrimitive = Graphics::fillTriangle;
    cGame::s_drawRGBPrimitive = Graphics::drawRGB;
    GameTest::TearDown();
  }
  // Only the Graphics is returned; its image stays reachable through m_target, which the pixel
  // checks read.
  static Graphics* canvas(int32_t w, int32_t h) { return Image::createMutableImage(w, h)->getGraphics(); }
  static std::array<int32_t, 4> clip(Graphics* g) {
    return {Graphics::getClipX(g), Graphics::getClipY(g), Graphics::getClipWidth(g), Graphics::getClipHeight(g)};
  }
  // Each pixel holds its own index, so a value tells where it came from: in a block 10 wide, 37 is
  // column 7 of row 3.
  static IntArray* block(int32_t n) {
    IntArray* a = newArray<IntArray>(n);
    for (int32_t i = 0; i < n; ++i) a->data()[i] = i;
    return a;
  }
  Graphics* screen = nullptr;
};

// The clip is the part of the rectangle on the 800 x 480 screen, and all zeros when no part is
// left.
TEST_F(DrawTest, ClipOnScreen) {
  struct Case {
    std::array<int32_t, 4> in, out;
  };
  // From -10, a width of 30 ends at 20, so 20 columns stay. In the last case 100 + INT32_MAX does
  // not fit 32 bits; the width must still come out as 800 - 100 = 700.
  const Case cases[] = {
      {{-10, -10, 30, 30}, {0, 0, 20, 20}},
      {{790, 470, 50, 50}, {790, 470, 10, 10}},
      {{801, 0, 10, 10}, {0, 0, 0, 0}},
      {{0, 481, 10, 10}, {0, 0, 0, 0}},
      {{-20, 0, 10, 10}, {0, 0, 0, 0}},
      {{100, 50, INT32_MAX, 10}, {100, 50, 700, 10}},
  };
  // The same Graphics is used throughout without a reset, so each call must replace the previous
  // clip: intersecting with the first result, 20 x 20 at the origin, would leave the second case
  // empty.
  for (const Case& c : cases) {
    cGame::setClipOnScreen(c.in[0], c.in[1], c.in[2], c.in[3], screen);
    EXPECT_EQ(clip(screen), c.out) << c.in[0] << "," << c.in[1];
  }
}

// The number of fills follows from the shape left after the cut: one corner beyond a side leaves a
// quadrilateral (2 triangles), two leave a triangle (1), one beyond each side leaves a pentagon
// (3). A corner at x = 800 still counts as inside.
TEST_F(DrawTest, TrianglesAreSplitAtTheScreenSides) {
  struct Case {
    const char* name;
    std::array<int32_t, 6> v;
    size_t fills;
  };
  const Case cases[] = {
      {"inside", {0, 0, 800, 0, 400, 479}, 1},
      {"wholly right", {801, 0, 900, 10, 850, 400}, 0},
      {"wholly left", {-1, 0, -90, 10, -50, 400}, 0},
      {"one right", {700, 0, 900, 200, 700, 400}, 2},
      {"two right", {700, 200, 900, 0, 950, 400}, 1},
      {"one left", {-100, 200, 100, 0, 100, 400}, 2},
      {"two left", {-100, 200, -50, 0, 100, 400}, 1},
      {"one each side", {-100, 200, 400, 0, 900, 400}, 3},
      {"far off", {-2000000000, 0, 2000000000, 100, 400, 479}, 3},
  };
  for (const Case& c : cases) {
    g_triangles.clear();
    cGame::fillTriangleClipped(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], screen);
    EXPECT_EQ(g_triangles.size(), c.fills) << c.name;
    for (const auto& t : g_triangles)
      for (int k = 0; k < 6; k += 2) {
        EXPECT_GE(t[k], 0) << c.name;
        EXPECT_LE(t[k], 800) << c.name;
        EXPECT_GE(t[k + 1], 0) << c.name;
        EXPECT_LE(t[k + 1], 479) << c.name;
      }
  }
  // The far-off edge crosses x = 800 half-way up (100 - 49.99998, truncated): no wrapped products.
  g_triangles.clear();
  // The edge is 4000000000 wide, more than a signed 32-bit value holds. Measured from its right
  // end, the rise is 1999999200 * 100 / 4000000000 = 49.99998, cut to 49, and 100 - 49 gives the
  // 51 below; measuring from the left end would give 50.
  cGame::fillTriangleClipped(-2000000000, 0, 2000000000, 100, 400, 479, screen);
  ASSERT_FALSE(g_triangles.empty());
  EXPECT_EQ(g_triangles[0][0], 800);
  EXPECT_EQ(g_triangles[0][1], 51);
}

TEST_F(DrawTest, TrianglesReallyFilledStayInsideTheScreenColumns) {
  cGame::s_fillTrianglePrimitive = Graphics::fillTriangle;
  // A wider target shows anything drawn beyond the sides: the screen sits at x = 100 in it.
  Graphics* wide = canvas(1000, 100);
  Graphics::translate(wide, 100, 0);
  Graphics::setColor(wide, 0xFFFFFF);
  // With the shift of 100 the uncut triangle would span columns -200 to 1300 and so colour both
  // margins of the 1000 wide image.
  cGame::fillTriangleClipped(-300, 10, 1200, 50, 400, 90, wide);
  Image* image = wide->m_target;
  IntArray* row = newArray<IntArray>(1000);
  // Guards against passing on an empty image, where no margin pixel would be lit either.
  bool inside = false;
  for (int32_t y = 0; y < 100; ++y) {
    Image::getRGB(image, row, 0, 1000, 0, y, 1000, 1);
    for (int32_t x = 0; x < 1000; ++x) {
      const bool lit = (row->data()[x] & 0xFFFFFF) != 0;
      // Column 900 is screen x 800, which the cut allows as the right end, so the margin starts at
      // 901.
      if (x < 100 || x > 900) {
        EXPECT_FALSE(lit) << x << "," << y;
      }
      inside = inside || lit;
    }
  }
  EXPECT_TRUE(inside);
}

// A block for the screen graphics is trimmed to the 800 x 480 area, and its source offset moves
// along with the trimmed left and top edges.
TEST_F(DrawTest, ScreenBlocksAreCutOthersPassUncut) {
  IntArray* rgb = block(100 * 100);
  struct Case {
    const char* name;
    int32_t srcX, srcY, x, y, w, h;
    bool drawn;
    BlockCall out;
  };
  // Left: 10 columns fall off, so the offset is 5 + 10 = 15 and the width 50 - 10 = 40. Above: 3
  // rows fall off after source row 2, so the offset is (2 + 3) * 100 = 500 and the height 7.
  // Unlike a triangle corner, a block starting at x = 800 is already outside.
  const Case cases[] = {
      {"left", 5, 0, -10, 20, 50, 10, true, {rgb, 15, 100, 0, 20, 40, 10, true}},
      {"right of the clip", 0, 0, 800, 0, 10, 10, false, {}},
      {"ends at 0", 0, 0, -10, 0, 10, 10, false, {}},
      {"past the right", 0, 0, 790, 0, 20, 5, true, {rgb, 0, 100, 790, 0, 10, 5, true}},
      {"above", 0, 2, 0, -3, 10, 10, true, {rgb, 500, 100, 0, 0, 10, 7, true}},
      {"past the bottom", 0, 0, 0, 475, 10, 10, true, {rgb, 0, 100, 0, 475, 10, 5, true}},
  };
  for (const Case& c : cases) {
    g_blocks.clear();
    cGame::drawRGBClipped(screen, 800, 480, rgb, 100, c.srcX, c.srcY, c.x, c.y, c.w, c.h, true);
    ASSERT_EQ(g_blocks.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    const BlockCall& b = g_blocks[0];
    EXPECT_EQ((std::array<int32_t, 6>{b.offset, b.scan, b.x, b.y, b.w, b.h}),
              (std::array<int32_t, 6>{c.out.offset, c.out.scan, c.out.x, c.out.y, c.out.w, c.out.h}))
        << c.name;
  }
  g_blocks.clear();
  // The same numbers as the "left" case but on another target: offset, position and width go
  // through unchanged, although the size passed is still 800 x 480.
  cGame::drawRGBClipped(canvas(10, 10), 800, 480, rgb, 100, 5, 0, -10, 20, 50, 10, false);
  ASSERT_EQ(g_blocks.size(), 1u);
  EXPECT_EQ((std::array<int32_t, 4>{g_blocks[0].offset, g_blocks[0].x, g_blocks[0].w, g_blocks[0].h}),
            (std::array<int32_t, 4>{5, -10, 50, 10}));
}

// A transformed region is first rearranged into another buffer and drawn from there; transform 4
// turns the 10 x 20 source into a 20 x 10 block with a scan of 20.
TEST_F(DrawTest, RegionTransformsThroughTheScratchBuffer) {
  IntArray* rgb = block(10 * 20);
  cGame::drawRegion(screen, rgb, 0, 10, 100, 100, 10, 20, true, 0, 4);
  ASSERT_EQ(g_blocks.size(), 1u);
  const BlockCall& b = g_blocks[0];
  EXPECT_EQ((std::array<int32_t, 5>{b.x, b.y, b.w, b.h, b.scan}), (std::array<int32_t, 5>{100, 100, 20, 10, 20}));
  // The source must not be rearranged in place. The first pixel of the result is (19 - 0) * 10 + 0
  // = 190, the start of the source's last row.
  ASSERT_NE(b.rgb, rgb);
  // Transform 4 maps (x, y) of the result to (y, w - 1 - x) of the source, 10 wide.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(b.rgb->data()[y * 20 + x], (19 - x) * 10 + y);

  // Blocks the scratch buffer cannot hold, or that are not whole, draw nothing.
  g_blocks.clear();
  IntArray* big = newArray<IntArray>(400 * 200);
  cGame::drawRegion(screen, big, 0, 400, 0, 0, 400, 200, true, 0, 1);
  // This block reads 10 + 10 * 10 = 110 of the 200 values, so it is not refused for running past
  // the end of its source.
  cGame::drawRegion(screen, rgb, 10, 10, 0, 0, 10, 10, true, 0, 2);
  EXPECT_TRUE(g_blocks.empty());
  // An empty call list alone would not show that a refusal is reported; the log must name the
  // function at least once.
  EXPECT_TRUE(m_log.contains("cGame::drawRegion"));
}

TEST_F(DrawTest, TranslucentFillsTileTheClippedRectangle) {
  cGame::setTintTileColor(0x80FF0000);
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    std::vector<std::array<int32_t, 5>> calls;  // x, y, w, h, scan
  };
  // A rectangle below 16 on both sides goes out as one block of its own size. The larger ones send
  // whole 16 x 16 tiles, top to bottom and then left to right, even where one column is needed: 17
  // x 16 sends two tiles and leaves the excess to the clip.
  const Case cases[] = {
      {"15 x 15", 10, 10, 15, 15, {{10, 10, 15, 15, 15}}},
      {"16 x 16", 10, 10, 16, 16, {{10, 10, 16, 16, 16}}},
      {"17 x 16", 10, 10, 17, 16, {{10, 10, 16, 16, 16}, {26, 10, 16, 16, 16}}},
      {"32 x 17 column by column",
       0,
       0,
       32,
       17,
       {{0, 0, 16, 16, 16}, {0, 16, 16, 16, 16}, {16, 0, 16, 16, 16}, {16, 16, 16, 16, 16}}},
      {"cut by the clip", 190, 190, 30, 5, {{190, 190, 10, 5, 10}}},
      {"outside the clip", 300, 300, 20, 20, {}},
  };
  for (const Case& c : cases) {
    g_blocks.clear();
    // Set again for each case, because the fill narrows the clip while it draws and must put this
    // one back, as the last check of the loop verifies.
    Graphics::setClip(screen, 0, 0, 200, 200);
    cGame::fillTranslucentRect(screen, c.x, c.y, c.w, c.h);
    std::vector<std::array<int32_t, 5>> calls;
    for (const BlockCall& b : g_blocks) {
      calls.push_back({b.x, b.y, b.w, b.h, b.scan});
      EXPECT_EQ(b.rgb, statics().cGame_tintTile);
      EXPECT_TRUE(b.alpha);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(clip(screen), (std::array<int32_t, 4>{0, 0, 200, 200})) << c.name;
  }
  // The last row and column are trimmed by the clip the fill sets, on a real target.
  cGame::s_drawRGBPrimitive = Graphics::drawRGB;
  Graphics* g = canvas(40, 40);
  cGame::setTintTileColor(static_cast<int32_t>(0xFFFFFFFF));
  // The two tiles cover columns 0 to 31, but only 0 to 16 belong to the rectangle: column 16 must
  // be lit and column 17 dark.
  cGame::fillTranslucentRect(g, 0, 0, 17, 16);
  IntArray* px = newArray<IntArray>(40);
  Image::getRGB(g->m_target, px, 0, 40, 0, 0, 40, 1);
  EXPECT_NE(px->data()[16] & 0xFFFFFF, 0);
  EXPECT_EQ(px->data()[17] & 0xFFFFFF, 0);
  Image::getRGB(g->m_target, px, 0, 40, 0, 16, 40, 1);
  EXPECT_EQ(px->data()[0] & 0xFFFFFF, 0);
}

TEST_F(DrawTest, TintTileIsRefilledOnlyOnAChangeAndFillsNeedIt) {
  // No colour has been set yet, so there is no tile to draw from and the fill must do nothing.
  cGame::fillTranslucentRect(screen, 0, 0, 50, 50);
  EXPECT_TRUE(g_blocks.empty());
  cGame::setTintTileColor(0x11223344);
  IntArray* tile = statics().cGame_tintTile;
  ASSERT_NE(tile, nullptr);
  ASSERT_EQ(tile->m_length, 256);
  EXPECT_EQ(tile->data()[255], 0x11223344);
  // A marker in the tile: it survives setting the same colour again and disappears with a new one,
  // which shows when the 256 pixels are rewritten. The array itself is kept and refilled in place.
  tile->data()[7] = 5;
  cGame::setTintTileColor(0x11223344);
  EXPECT_EQ(tile->data()[7], 5);
  cGame::setTintTileColor(0x55667788);
  EXPECT_EQ(statics().cGame_tintTile, tile);
  EXPECT_EQ(tile->data()[7], 0x55667788);
}

// The return value tells the caller what is left to do: the block itself if the caller must still
// draw it, null if nothing remains to be drawn.
TEST_F(DrawTest, EffectHookReturnsDrawsOrScales) {
  IntArray* rgb = block(4 * 2);
  ObjectArray* params = newObjectArray(12);
  statics().cGame_effectParams = params;
  IntArray* row = newArray<IntArray>(3);
  // The row sits in slot 11, matching bit 11 of the effect flags, the 0x800 set further down.
  params->data()[11] = row;
  auto setRow = [&](int32_t mode, int32_t percent, int32_t value) {
    row->data()[0] = mode;
    row->data()[1] = percent;
    row->data()[2] = value;
  };
  // No scale bit: nothing to draw, the result statics hold the (swapped) size.
  statics().cGame_effectFlags = 0x80;
  // Transform 4 turns the 4 x 2 block on its side, hence a result width of 2 and a height of 4.
  EXPECT_EQ(cGame::drawRGBWithEffect(screen, rgb, 0, 0, 4, 2, 4, true, false), nullptr);
  EXPECT_EQ(statics().cGame_effectResultWidth, 2);
  EXPECT_EQ(statics().cGame_effectResultHeight, 4);
  EXPECT_EQ(statics().cGame_effectResultAlpha, 1);
  // Scale 100 without a value: the block comes back for the caller to draw.
  statics().cGame_effectFlags = 0x800;
  setRow(0, 100, -1);
  EXPECT_EQ(cGame::drawRGBWithEffect(screen, rgb, 0, 0, 4, 2, 0, false, false), rgb);
  EXPECT_TRUE(g_blocks.empty());
  // Scale 200 with alpha 0x40: a 9 x 5 block in one strip, drawn with alpha.
  setRow(1, 200, 0x40);
  // Doubling gives one pixel more than twice each side: 4 * 2 + 1 = 9 and 2 * 2 + 1 = 5.
  EXPECT_EQ(cGame::drawRGBWithEffect(screen, rgb, 30, 40, 4, 2, 0, false, false), nullptr);
  ASSERT_EQ(g_blocks.size(), 1u);
  EXPECT_EQ((std::array<int32_t, 4>{g_blocks[0].x, g_blocks[0].y, g_blocks[0].w, g_blocks[0].h}),
            (std::array<int32_t, 4>{30, 40, 9, 5}));
  EXPECT_TRUE(g_blocks[0].alpha);
  // The first source pixel is 0, so only the alpha from the row, 0x40 in the top byte, remains.
  EXPECT_EQ(static_cast<uint32_t>(g_blocks[0].rgb->data()[0]), 0x40000000u);
  // A row longer than the scratch buffer draws nothing.
  g_blocks.clear();
  // The factor is 1000000, so a row of 4 pixels would need about 4000000. Null comes back here
  // too, so the caller does not draw the unscaled block instead.
  setRow(1, 100000000, 0x40);
  EXPECT_EQ(cGame::drawRGBWithEffect(screen, rgb, 0, 0, 4, 2, 0, false, false), nullptr);
  EXPECT_TRUE(g_blocks.empty());
}

// Paints text bars from a tiny three-colour sprite onto a target one pixel high, so a whole bar
// can be compared as a string of colour letters.
class TextBarTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Has to follow the base SetUp, which installs the recorder; these tests read real pixels.
    cGame::s_drawRGBPrimitive = Graphics::drawRGB;
    // Frames 0, 1, 2: one-row modules of 5, 10 and 6 pixels in colours 1, 2, 3.
    datakit::SpriteModel model;
    model.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    const int32_t widths[] = {5, 10, 6};
    for (int32_t i = 0; i < 3; ++i) {
      datakit::SpriteModule m;
      m.width = widths[i];
      m.height = 1;
      m.pixels.assign(static_cast<size_t>(widths[i]), static_cast<uint8_t>(i + 1));
      model.modules.push_back(m);
      model.frameModules.push_back({i, 0, 0, 0, 0});
      model.frames.push_back({i, 1, 0, 0, 0, widths[i], 1});
    }
    // Module i is filled with index i + 1, so index 0 stays unused and the frames come out red,
    // green and blue, the colours row() turns into letters.
    model.palettes = {{0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}};
    model.paletteFormat = 0x8888;
    model.pixelFormat = 0x5602;
    ASpriteEx* bar = load(datakit::writeSprite(model));
    ObjectArray* table = newObjectArray(75);
    // The bar is found by its slot here, the 40 passed to paintTextBar. The same sprite also fills
    // slot 1 of the other table, which the empty-text tests pass as their font.
    table->data()[40] = bar;
    statics().cGame_spriteTable = table;
    ObjectArray* sprites = newObjectArray(27);
    statics().cGame_sprites = sprites;
    sprites->data()[1] = bar;
    target = canvas(100, 1);
    // Replaces the 800 x 480 target as the current graphics only; the screen graphics static keeps
    // the one from the base class.
    statics().cGame_graphics = target;
  }
  static ASpriteEx* load(const std::vector<uint8_t>& blob) {
    ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
    s->init();
    ByteArray* a = newArray<ByteArray>(static_cast<int64_t>(blob.size()));
    for (size_t i = 0; i < blob.size(); ++i) a->data()[i] = static_cast<int8_t>(blob[i]);
    s->loadFromData(a, 0);
    return s;
  }
  // The row as colour letters: r, g, b, or '.'.
  std::string row() {
    IntArray* px = newArray<IntArray>(100);
    Image::getRGB(target->m_target, px, 0, 100, 0, 0, 100, 1);
    std::string s;
    // Only the first 40 of the 100 columns are returned, so whatever a test looks for must lie
    // within them.
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t c = static_cast<uint32_t>(px->data()[x]) & 0xFFFFFF;
      s += c == 0xFF0000 ? 'r' : c == 0x00FF00 ? 'g' : c == 0x0000FF ? 'b' : '.';
    }
    return s;
  }
  Graphics* target = nullptr;
};

TEST_F(TextBarTest, EmptyTextGetsTheEndsAndWhatTheMarginsNeed) {
  // n = (2 * 10 + 0 - 5 - 6) / 10 + 1 = 1: left at 10, middle at 14, right at 24.
  cGame::paintTextBar(1, 40, String::fromUtf8(""), 20, 0, 10, 0, 1, 2);
  // The left frame covers 10 to 14, but the middle one starts at 14 and paints over its last
  // column, so four r remain before ten g and six b.
  EXPECT_EQ(row(), "..........rrrrggggggggggbbbbbb..........");
}

TEST_F(TextBarTest, MiddleFrameWithoutWidthLeavesTheEndsOnly) {
  // n = 0: the right frame follows the left one, overlapping its last column.
  cGame::paintTextBar(1, 40, String::fromUtf8(""), 20, 0, 10, 0, 9, 2);
  EXPECT_EQ(row(), "..........rrrrbbbbbb....................");
}

TEST_F(TextBarTest, LongerTextGetsMoreMiddleFrames) {
  datakit::FontData font = datakit::buildFont();
  ASpriteEx* f = load(datakit::writeSprite(font.sprite));
  ShortArray* map = newArray<ShortArray>(static_cast<int64_t>(font.charMap.size()));
  for (size_t i = 0; i < font.charMap.size(); ++i) map->data()[i] = static_cast<int16_t>(font.charMap[i]);
  f->setCharMap(map);
  // Slot 2 is the font number given to paintTextBar below; slot 1 keeps the bar sprite.
  statics().cGame_sprites->data()[2] = f;
  String* text = String::fromUtf8("AAAAAA");
  // The measured width is left in a static, so it is read right after the call, before painting
  // can measure again.
  f->updateStringSize(text, nullptr);
  const int32_t width = statics().ASprite_textWidth;
  ASSERT_GT(width, 0);
  cGame::paintTextBar(2, 40, text, 5, 0, 0, 0, 1, 2);
  // The same count with no margins: a width of 30 would give 19 / 10 + 1 = 2 middle frames and the
  // first b at 5 + 5 + 20 - 1 = 29. The text must stay at or below 40 pixels, or the right frame
  // starts beyond the columns row() returns.
  const int32_t n = (width - 11) / 10 + 1;
  const std::string r = row();
  EXPECT_EQ(r.substr(5, 4), "rrrr");
  EXPECT_EQ(r.find('b'), static_cast<size_t>(5 + 5 + n * 10 - 1));
}

}  // namespace

namespace {

// The sprite code reaches these helpers through a table of function pointers, where a mix-up of
// two functions with the same signature would still compile; comparing addresses catches it
// without drawing.
TEST_F(DrawTest, SpritePaintersDrawThroughTheGamesHelpers) {
  const SpriteHooks& hooks = spriteHooks();
  EXPECT_EQ(hooks.drawRect, &cGame::drawRect);
  EXPECT_EQ(hooks.fillRectangle, &cGame::fillRectangle);
  EXPECT_EQ(hooks.setTintTileColor, &cGame::setTintTileColor);
  EXPECT_EQ(hooks.fillTranslucentRect, &cGame::fillTranslucentRect);
  EXPECT_EQ(hooks.getRGB, &cGame::getRGB);
  EXPECT_EQ(hooks.drawRGB, &cGame::drawRGB);
  EXPECT_EQ(hooks.drawRegion, &cGame::drawRegion);
  EXPECT_EQ(hooks.drawRGBWithEffect, &cGame::drawRGBWithEffect);
}

}  // namespace
