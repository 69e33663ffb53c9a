// A uniform sample sprite as the game reads and paints it: the box in its id's colour, the animation
// and frame numbers in digits, the notch on the side the sprite faces.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tools/datakit/SampleArt.h"
#include "tools/datakit/SampleGameData.h"

#include <cstdlib>
#include <vector>

using namespace actortest;
using datakit::SampleArt;

namespace {

class SampleArtLookTest : public ActorPaintFixture {
 protected:
  // Actor sprite 5 as the level loader leaves it for scaled painting: module index images built.
  void SetUp() override {
    ActorPaintFixture::SetUp();
    m_sprite = sprite(SampleArt::uniformSprite(5, SampleArt::Role::Actor, 1));
    m_sprite->buildAllFrameIndexImages();
    m_sprite->computeBounds();
  }
  // Clears the canvas and paints animation frame k of animation a 1:1 with its point at (400, 300).
  void paint(int32_t a, int32_t k, int32_t flags) {
    javax_microedition_lcdui_Graphics::setColor(m_g, 0);
    javax_microedition_lcdui_Graphics::fillRect(m_g, 0, 0, 800, 480);
    m_sprite->paintAnimFrameScaled(a, k, 256, 256, X, Y, flags, 0, 255, 0);
  }
  uint32_t at(int32_t x, int32_t y) const {
    IntArray* out = newArray<IntArray>(1);
    javax_microedition_lcdui_Image::getRGB(m_g->m_target, out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(out->data()[0]) & 0xFFFFFF;
  }
  static bool near(uint32_t a, uint32_t b) {
    for (int s : {16, 8, 0})
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 8) return false;
    return true;
  }
  bool ink(int32_t x, int32_t y) const { return near(at(x, y), 0xF0F0F0); }
  // Whether the glyph of `digit` is painted on the plate at (x, y): its light pixels exactly where the
  // glyph table has ink, one pixel in from the plate's corner (give or take the painter's rounding).
  bool drawnAt(char16_t digit, int32_t x, int32_t y) const {
    const std::vector<uint8_t> glyph = datakit::SampleGameData::glyphPixels(digit, 1);
    for (int32_t dy = 0; dy <= 2; ++dy)
      for (int32_t dx = 0; dx <= 2; ++dx) {
        bool same = true;
        for (int32_t r = 0; r < 7 && same; ++r)
          for (int32_t c = 0; c < 5 && same; ++c)
            same = ink(x + dx + c, y + dy + r) == (glyph[static_cast<size_t>(r * 5 + c)] != 0);
        if (same) return true;
      }
    return false;
  }

  static constexpr int32_t X = 400, Y = 300;
  // The 32 x 48 actor box stands on the point; the digit plates (7 x 9, 7 apart) start 3 pixels inside
  // its top left corner, the frame number's line 10 pixels below the animation's.
  static constexpr int32_t LEFT = X - 16, TOP = Y - 48, LINE1 = TOP + 3, LINE2 = TOP + 13, COLUMN = LEFT + 3;
  ASpriteEx* m_sprite = nullptr;
};

TEST_F(SampleArtLookTest, TheBoxShowsItsAnimationAndFrameNumbersInDigits) {
  paint(42, 1, 0);
  // The box in sprite 5's colour below the digits.
  EXPECT_TRUE(near(at(X, Y - 6), SampleArt::uniformSprite(5, SampleArt::Role::Actor, 1).palettes[0][1] & 0xFFFFFF))
      << std::hex << at(X, Y - 6);
  // "42" on the first line, "1" on the second.
  EXPECT_TRUE(drawnAt(u'4', COLUMN, LINE1));
  EXPECT_TRUE(drawnAt(u'2', COLUMN + 7, LINE1));
  EXPECT_TRUE(drawnAt(u'1', COLUMN, LINE2));
  EXPECT_FALSE(drawnAt(u'2', COLUMN, LINE2));
  // The next animation frame changes the second line only.
  paint(42, 2, 0);
  EXPECT_TRUE(drawnAt(u'4', COLUMN, LINE1));
  EXPECT_TRUE(drawnAt(u'2', COLUMN, LINE2));
}

TEST_F(SampleArtLookTest, TheNotchIsOnTheSideTheSpriteFaces) {
  // Halfway down, below the digits: the only light pixels of the row are the notch's, on the right.
  paint(0, 0, 0);
  const int32_t row = TOP + 26;
  int32_t left = 0, right = 0;
  for (int32_t x = LEFT; x < LEFT + 32; ++x)
    if (ink(x, row)) (x < X ? left : right)++;
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 0);
  // Facing the other way (an actor turned round), the sprite is drawn mirrored: the notch on the left.
  paint(0, 0, 1);
  left = right = 0;
  for (int32_t x = LEFT; x < LEFT + 32; ++x)
    if (ink(x, row)) (x < X ? left : right)++;
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);
}

}  // namespace
