// Drawing into ARGB int buffers inside the line clip window, and raw true-colour module pixels.
#include "tests/sprite/support/SpriteTestSupport.h"

using namespace spritetest;

namespace {

// Checks fills, lines, outlines, blits and copies on small int arrays by comparing whole pixel
// lists, then the decoding of raw module bytes into ARGB arrays. The fills, lines, outlines and
// blits depend on a clip window held in shared statics, so a test sets it before expecting pixels.
// The helpers convert between unsigned colours and the signed ints that IntArray holds.
class SpriteArgbTest : public SpriteTest {
 protected:
  // Sets the window for the drawing calls that follow; it stays in force until the next call
  // within the test.
  static void clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    statics().ASprite_lineClipX = x;
    statics().ASprite_lineClipY = y;
    statics().ASprite_lineClipWidth = w;
    statics().ASprite_lineClipHeight = h;
  }
  static IntArray* buffer(std::vector<uint32_t> v) {
    IntArray* a = IntArray::create(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<int32_t>(v[i]);
    return a;
  }
  static std::vector<uint32_t> u(IntArray* a) {
    std::vector<uint32_t> out;
    for (int32_t v : ints(a)) out.push_back(static_cast<uint32_t>(v));
    return out;
  }
};

TEST_F(SpriteArgbTest, ColoursCompositeByTheirAlphaAndTheDestinations) {
  struct Case {
    const char* name;
    bool destHasAlpha;
    uint32_t dest, colour, expected;
  };
  // In the last case the source gives alpha 128 and the destination keeps 63 of its 128, together
  // 191 (0xBF). Red is then 255 * 128 / 191 = 170 (0xAA) and blue 255 * 63 / 191 = 84 (0x54).
  // Without destination alpha the result stays opaque.
  const std::vector<Case> cases = {
      {"opaque colour", false, 0xFF000000u, 0xFF123456u, 0xFF123456u},
      {"clear colour draws nothing", false, 0xFF000000u, 0x00FFFFFFu, 0xFF000000u},
      {"half over opaque", false, 0xFF000000u, 0x80FF0000u, 0xFF7F0000u},
      {"half over a clear destination", true, 0x00000000u, 0x80FF0000u, 0x80FF0000u},
      {"half over an opaque destination", true, 0xFF0000FFu, 0x80FF0000u, 0xFF7F007Fu},
      {"half over half", true, 0x800000FFu, 0x80FF0000u, 0xBFAA0054u},
  };
  clip(0, 0, 100, 100);
  for (const Case& c : cases) {
    IntArray* b = buffer({c.dest});
    ASprite::fillRectRGB(b, 1, 1, c.destHasAlpha, 0, 0, 1, 1, static_cast<int32_t>(c.colour));
    EXPECT_EQ(u(b)[0], c.expected) << c.name;
    IntArray* l = buffer({c.dest});
    // A line whose two ends coincide still draws one pixel, so it must blend just as the 1 x 1
    // fill does.
    ASprite::drawLineRGB(l, 1, 1, c.destHasAlpha, 0, 0, 0, 0, static_cast<int32_t>(c.colour));
    EXPECT_EQ(u(l)[0], c.expected) << c.name;
  }
}

TEST_F(SpriteArgbTest, NothingIsDrawnOutsideTheLineClip) {
  IntArray* b = buffer(std::vector<uint32_t>(9, 0));
  IntArray* src = buffer(std::vector<uint32_t>(9, 0xFFFFFFFFu));
  // The clip starts empty.
  ASprite::fillRectRGB(b, 3, 3, false, 0, 0, 3, 3, -1);
  ASprite::drawRectRGB(b, 3, 3, false, 0, 0, 2, 2, -1);
  ASprite::blitRGB(b, 3, 3, false, 0, 0, src, 3, 3, 1, 0);
  EXPECT_EQ(u(b), std::vector<uint32_t>(9, 0));
  clip(1, 1, 5, 5);
  ASprite::fillRectRGB(b, 3, 3, false, -100, -100, 1000, 1000, -1);
  const uint32_t W = 0xFFFFFFFFu;
  // The window runs past the 3 x 3 buffer, so what remains is columns 1 to 2 of rows 1 to 2:
  // indices 4, 5, 7 and 8.
  EXPECT_EQ(u(b), (std::vector<uint32_t>{0, 0, 0, 0, W, W, 0, W, W}));
  // Sizes the array cannot hold draw nothing.
  ASprite::fillRectRGB(b, 4, 3, false, 0, 0, 3, 3, 0xFF0000FF);
  EXPECT_EQ(u(b)[4], W);
}

TEST_F(SpriteArgbTest, LinesAndOutlines) {
  clip(0, 0, 5, 3);
  IntArray* b = buffer(std::vector<uint32_t>(15, 0));
  ASprite::drawLineRGB(b, 5, 3, false, 0, 0, 4, 2, -1);
  const uint32_t W = 0xFFFFFFFFu;
  // The line drops one row per two columns. At x = 1 and x = 3 it lies halfway between rows and
  // keeps the upper one.
  EXPECT_EQ(u(b), (std::vector<uint32_t>{W, W, 0, 0, 0, 0, 0, W, W, 0, 0, 0, 0, 0, W}));
  // End points far outside cost only the window's width.
  clip(1, 0, 3, 3);
  IntArray* far = buffer(std::vector<uint32_t>(15, 0));
  // The ends are 4000000000 apart, more than an int32_t holds, yet row 1 is filled exactly across
  // columns 1 to 3.
  ASprite::drawLineRGB(far, 5, 3, false, -2000000000, 1, 2000000000, 1, -1);
  EXPECT_EQ(u(far), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, W, W, W, 0, 0, 0, 0, 0, 0}));
  clip(0, 0, 5, 3);
  IntArray* r = buffer(std::vector<uint32_t>(15, 0));
  ASprite::drawRectRGB(r, 5, 3, false, 1, 0, 2, 2, -1);
  // Width and height are distances to the far edges, so 2 by 2 covers three columns and three
  // rows, with the middle pixel untouched.
  EXPECT_EQ(u(r), (std::vector<uint32_t>{0, W, W, W, 0, 0, W, 0, W, 0, 0, W, W, W, 0}));
}

TEST_F(SpriteArgbTest, BlitsTurnAndCopy) {
  clip(0, 0, 10, 10);
  // A 2 x 1 source: flipped in x, rotated, and copied by mode 1 only where its alpha is not 0.
  IntArray* src = buffer({0xFF000001u, 0x00000002u});
  struct Case {
    int32_t mode, flags, w, h;
    std::vector<uint32_t> expected;
  };
  const uint32_t D = 0xFF0000FFu;
  // The second source pixel has alpha 0, so D shows through where it lands. Flag 4 turns the 2 x 1
  // source into 1 x 2, hence the swapped w and h.
  const std::vector<Case> cases = {
      {1, 0, 2, 1, {0xFF000001u, D}},
      {1, 1, 2, 1, {D, 0xFF000001u}},
      {1, 4, 1, 2, {0xFF000001u, D}},
      {1, 6, 1, 2, {0xFF000001u, D}},
      {0, 1, 2, 1, {D, 0xFF000001u}},
  };
  for (const Case& c : cases) {
    IntArray* b = buffer({D, D});
    ASprite::blitRGB(b, c.w, c.h, false, 0, 0, src, 2, 1, c.mode, c.flags);
    EXPECT_EQ(u(b), c.expected) << c.mode << " " << c.flags;
  }
  // Copies: the rectangle's corner lands at the offset, the part outside the source is left out.
  IntArray* s = buffer({1, 2, 3, 4});
  IntArray* d = buffer(std::vector<uint32_t>(6, 9));
  // Source column 1 holds 2 and 4. They land at offset 1 and, one stride of 3 later, at index 4;
  // column 2 lies outside the source, so its places keep 9.
  ASprite::copyRectRGB(s, 2, 2, d, 1, 3, 1, 0, 2, 2);
  EXPECT_EQ(u(d), (std::vector<uint32_t>{9, 2, 9, 9, 4, 9}));
  // Writes past the destination are dropped.
  IntArray* small = buffer({9});
  ASprite::copyRectRGB(s, 2, 2, small, 0, 1, 0, 0, 2, 2);
  EXPECT_EQ(u(small), std::vector<uint32_t>{1});
}

TEST_F(SpriteArgbTest, RawModulePixels) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    std::vector<std::vector<uint32_t>> modules;
    int32_t end;
    bool transparency, partial;
  };
  // After four format bytes, each of the two modules has a little-endian byte length and then its
  // pixels. In the first case 4 + 4 + 6 + 4 + 4 gives the end 22; magenta becomes clear, and the
  // odd byte 7 makes no pixel. The last case decodes nothing, yet both alpha flags are set, so
  // they don't depend on decoded pixels there.
  const std::vector<Case> cases = {
      {"RGB with magenta",
       {0x08, 0x88, 0, 0, 6, 0, 0, 0, 0xFF, 0, 0xFF, 0x10, 0x20, 0x30, 4, 0, 0, 0, 1, 2, 3, 7},
       {{0x00FF00FFu, 0xFF102030u}, {0xFF010203u}},
       22, true, false},
      {"4444 nibbles widened",
       {0x44, 0x44, 0, 0, 4, 0, 0, 0, 0x8A, 0xBC, 0xF1, 0x23, 0, 0, 0, 0},
       {{0x88AABBCCu, 0xFF112233u}, {}},
       16, true, true},
      {"ARGB", {0x88, 0x88, 0, 0, 4, 0, 0, 0, 0x7F, 1, 2, 3, 0, 0, 0, 0}, {{0x7F010203u}, {}}, 16, true, true},
      {"a length past the data", {0x88, 0x88, 0, 0, 100, 0, 0, 0, 1, 2, 3, 4}, {{}, {}}, 12, true, true},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = newSprite();
    // The module count has to be set before reading, since the data itself carries no count.
    s->m_moduleCount = 2;
    EXPECT_EQ(s->readRawModulePixels(0, byteArray(c.data)), c.end) << c.name;
    auto* row = static_cast<ObjectArray*>(s->m_pixelCache->data()[0]);
    for (int32_t m = 0; m < 2; ++m)
      EXPECT_EQ(u(static_cast<IntArray*>(row->data()[m])), c.modules[static_cast<size_t>(m)]) << c.name << " " << m;
    EXPECT_EQ(s->m_hasTransparency != 0, c.transparency) << c.name;
    EXPECT_EQ(s->m_hasPartialAlpha != 0, c.partial) << c.name;
  }
}

}  // namespace
