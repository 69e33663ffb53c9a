// BitmapFont: glyph pixels, widths and the three ways of drawing, with the glyph-image cache.
#include "game/sprite/BitmapFont.h"
#include "runtime/Class.h"
#include "runtime/String.h"
#include "tests/sprite/support/SpriteTestSupport.h"

using namespace spritetest;

namespace {

class BitmapFontTest : public SpriteTest {
 protected:
  // "AB": A is 4 x 1 of 2-bit pixels in the byte 0x1B, B is 2 x 1 in 0x05; outline colour set.
  static BitmapFont* font() {
    auto* f = static_cast<BitmapFont*>(Class::newInstanceOf(ID_BitmapFont));
    f->init();
    f->m_charset = String::fromCString("AB");
    f->m_widths = byteArray({4, 2});
    f->m_bits = byteArray({0x1B, 0x05});
    IntArray* offsets = IntArray::create(2);
    offsets->data()[0] = 0;
    offsets->data()[1] = 1;
    f->m_glyphOffsets = offsets;
    f->m_byteShift = 2;
    f->m_pixelMask = 3;
    f->m_valueMask = 3;
    f->m_bitShift = 1;
    f->m_glyphHeight = 1;
    f->m_spaceWidth = 3;
    f->m_glyphBuffer = IntArray::create(16);
    f->setColor(0x00FF0000);
    f->setOutlineColor(0x0000FF00);
    f->m_enabled = 1;
    return f;
  }
};

constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u), GREEN = static_cast<int32_t>(0xFF00FF00u);
constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000u);

TEST_F(BitmapFontTest, PixelsFillBytesFromTheLowBits) {
  BitmapFont* f = font();
  IntArray* out = IntArray::create(4);
  ASSERT_TRUE(f->unpackGlyph(0, out));
  // 0x1B holds 3, 2, 1, 0 from its low bits up.
  EXPECT_EQ(ints(out), (std::vector<int32_t>{GREEN, GREEN, RED, 0}));
  f->m_outlined = 0;
  ASSERT_TRUE(f->unpackGlyph(0, out));
  EXPECT_EQ(ints(out), (std::vector<int32_t>{0, 0, RED, 0}));
  // A block too small or a glyph past the tables unpacks nothing.
  EXPECT_FALSE(f->unpackGlyph(0, IntArray::create(3)));
  EXPECT_FALSE(f->unpackGlyph(2, out));
}

TEST_F(BitmapFontTest, WidthsAndCharactersWithoutGlyphs) {
  BitmapFont* f = font();
  Graphics* g = canvas(8, 2);
  const std::vector<std::pair<char16_t, int32_t>> cases = {{u'A', 4}, {u'B', 2}, {u' ', 3}, {u'|', 0}, {u'C', 0}};
  for (auto [c, w] : cases) {
    EXPECT_EQ(f->getCharWidth(c), w) << static_cast<int>(c);
    EXPECT_EQ(f->drawChar(g, c, 0, 0), w) << static_cast<int>(c);
  }
  EXPECT_EQ(f->drawCharPixels(g, u'C', 0, 0), 0);
  EXPECT_EQ(f->drawCharCached(g, u'C', 0, 0), 0);
  f->m_enabled = 0;
  EXPECT_EQ(f->drawCharBlock(g, u'A', 0, 0), 0);
  // Every new font is numbered.
  EXPECT_EQ(font()->m_id, f->m_id + 1);
}

TEST_F(BitmapFontTest, TheThreeWaysDrawTheSamePixels) {
  using Draw = int32_t (BitmapFont::*)(Graphics*, char16_t, int32_t, int32_t);
  const std::vector<int32_t> expected = {BLACK, GREEN, GREEN, RED, BLACK, BLACK, BLACK, BLACK};
  for (int32_t cache : {0, 1}) {
    BitmapFont::setCacheSize(cache);
    for (Draw draw : {&BitmapFont::drawCharBlock, &BitmapFont::drawCharPixels, &BitmapFont::drawCharCached}) {
      BitmapFont* f = font();
      Graphics* g = canvas(8, 1);
      Graphics::setColor(g, 0x123456);
      EXPECT_EQ((f->*draw)(g, u'A', 1, 0), 4);
      EXPECT_EQ(pixels(g), expected) << cache;
      EXPECT_EQ(Graphics::getColor(g) & 0xFFFFFF, 0x123456);
    }
  }
}

TEST_F(BitmapFontTest, CacheSlotsAreKeyedByFontAndReusedInTurn) {
  BitmapFont::setCacheSize(2);
  BitmapFont* f = font();
  BitmapFont* other = font();
  other->setColor(0x0000FF);
  Graphics* g = canvas(4, 1);
  f->drawCharCached(g, u'A', 0, 0);
  Object* cached = statics().BitmapFont_cacheImages->data()[1];
  ASSERT_NE(cached, nullptr);
  // A hit draws the same Image; another font's A takes the other slot, then B evicts the first.
  f->drawCharCached(g, u'A', 0, 0);
  EXPECT_EQ(statics().BitmapFont_cacheNext, 1);
  other->drawCharCached(g, u'A', 0, 0);
  EXPECT_EQ(statics().BitmapFont_cacheNext, 0);
  EXPECT_EQ(pixel(g, 2, 0), static_cast<int32_t>(0xFF0000FFu));
  f->drawCharCached(g, u'B', 0, 0);
  EXPECT_EQ(statics().BitmapFont_cacheNext, 1);
  EXPECT_NE(statics().BitmapFont_cacheImages->data()[1], cached);
  f->drawCharCached(g, u'A', 0, 0);
  EXPECT_EQ(statics().BitmapFont_cacheNext, 0);
  EXPECT_EQ(pixel(g, 2, 0), RED);
}

}  // namespace
