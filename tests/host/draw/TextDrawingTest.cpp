/*
 * Checks text measuring, anchoring and drawing without relying on exact glyph shapes. Drawn images
 * become rows of characters, '#' for ink and '.' for none, and are compared with a picture of the
 * same text drawn at the top-left of a fresh image. Widths are compared with each other rather
 * than with fixed numbers. The remaining tests feed ranges, nulls and coordinates that must draw
 * nothing or be cut, and look at the log, the ink count or the pixels around the image.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"
#include "runtime/String.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/display/ScreenImage.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <climits>

using Font = javax_microedition_lcdui_Font;

namespace {
constexpr uint32_t RED = 0xFF0000;
// RED as a stored pixel: the top five bits of 0xFF are 31, and 31 << 11 is 0xF800.
constexpr uint16_t RED_565 = 0xF800;
constexpr uint16_t WHITE = 0xFFFF;
}  // namespace

class TextDrawingTest : public DrawingTest {
 protected:
  static String* text(const char* s) { return String::fromCString(s); }
  static Graphics* redGraphics(int width, int height) {
    Graphics* g = Image::createMutableImage(width, height)->getGraphics();
    Graphics::setColor(g, RED);
    return g;
  }
  // The ink of a text drawn at the top-left of a fresh image, as the reference placements compare to.
  static std::vector<std::string> reference(const char* s, int width, int height) {
    Graphics* g = redGraphics(width, height);
    Graphics::drawString(g, text(s), 0, 0, Graphics::TOP | Graphics::LEFT);
    return picture(g->m_target, RED_565);
  }
  // True when the picture is the reference moved by (dx, dy), cut at the edges.
  static bool isShifted(const std::vector<std::string>& drawn, const std::vector<std::string>& ref, int dx, int dy) {
    // Both pictures need at least one row, since the widths are taken from row 0. The reference
    // must also hold the whole text: ink lost at its edge would be expected blank here.
    const int height = static_cast<int>(drawn.size());
    const int width = static_cast<int>(drawn[0].size());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Maps a drawn pixel back to the reference. With dx = 10, x = 12 is compared with column
        // 2, while x = 9 gives -1, lies outside and must be blank.
        const int rx = x - dx;
        const int ry = y - dy;
        const bool inside = rx >= 0 && ry >= 0 && ry < static_cast<int>(ref.size()) &&
                            rx < static_cast<int>(ref[0].size());
        const char want = inside ? ref[ry][rx] : '.';
        if (drawn[y][x] != want) return false;
      }
    return true;
  }
  static int ink(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows)
      for (char c : row) n += c == '#';
    return n;
  }
};

TEST_F(TextDrawingTest, WidthsMeasureWithTheSystemFont) {
  Font* font = Font::getDefaultFont();
  String* hello = text("Hello");
  const int32_t width = Font::stringWidth(font, hello);
  EXPECT_GT(width, 0);
  int32_t sum = 0;
  // No kerning or extra spacing: the width of a string is exactly the sum of its characters.
  for (char c : std::string("Hello")) sum += Font::charWidth(font, static_cast<char16_t>(c));
  EXPECT_EQ(width, sum);
  // The same numbers mean different things in the two calls: substringWidth takes the first and
  // last index, both included, while charsWidth takes an offset and a length. Both select "ell"
  // here.
  EXPECT_EQ(Font::substringWidth(font, hello, 1, 3), Font::stringWidth(font, text("ell")));
  CharArray* chars = hello->toCharArray();
  EXPECT_EQ(Font::charsWidth(font, chars, 1, 3), Font::stringWidth(font, text("ell")));
  EXPECT_EQ(Font::charsWidth(font, chars, 0, 0), 0);
  // Every Font measures alike.
  Font* large = Font::getFont(Font::FACE_MONOSPACE, Font::STYLE_BOLD, Font::SIZE_LARGE);
  EXPECT_EQ(Font::stringWidth(large, hello), width);

  EXPECT_EQ(Font::stringWidth(font, text("")), 0);
  EXPECT_EQ(Font::substringWidth(font, hello, 3, 2), 0);  // first greater than last
  // "Hello" has indices 0 to 4, so a last index of 5 is already outside.
  const struct {
    int32_t first, last;
  } outside[] = {{-1, 2}, {0, 5}, {INT_MIN, INT_MAX}};
  for (const auto& r : outside) {
    // Cleared each round, so the message found must come from this call and not from an earlier
    // one.
    m_log.clear();
    EXPECT_EQ(Font::substringWidth(font, hello, r.first, r.last), 0);
    EXPECT_TRUE(m_log.contains("substringWidth")) << r.first << ".." << r.last;
  }
  // {3, 3} would end at 6, past the five characters. INT_MAX + INT_MAX wraps to -2 in 32 bits,
  // which a plain "offset + length <= size" check would let through.
  const struct {
    int32_t offset, length;
  } badChars[] = {{-1, 2}, {0, -1}, {3, 3}, {INT_MAX, INT_MAX}};
  for (const auto& r : badChars) {
    m_log.clear();
    EXPECT_EQ(Font::charsWidth(font, chars, r.offset, r.length), 0);
    EXPECT_TRUE(m_log.contains("charsWidth")) << r.offset << "+" << r.length;
  }
}

TEST_F(TextDrawingTest, AnchorsAppliedInOrder) {
  const int32_t L = Graphics::LEFT, T = Graphics::TOP, R = Graphics::RIGHT, B = Graphics::BOTTOM,
                H = Graphics::HCENTER, V = Graphics::VCENTER, BL = Graphics::BASELINE;
  // For a text 21 wide and 10 high with its baseline at 8. Without any flag the point is kept, but
  // once a flag is given, an axis with no effective flag of its own goes to 0: TOP alone gives x =
  // 0, and VCENTER leaves y at 0. When flags compete, RIGHT beats LEFT, HCENTER beats RIGHT (100 -
  // 21 / 2 = 90), and BASELINE beats TOP and BOTTOM (50 - 8 = 42).
  const struct {
    int32_t anchor;
    int64_t x, y;
  } cases[] = {
      {0, 100, 50},           {T | L, 100, 50},       {T, 0, 50},           {L, 100, 0},
      {R | B, 100 - 21, 50 - 10}, {H | T, 100 - 10, 50}, {L | R, 100 - 21, 0},  {R | H, 100 - 10, 0},
      {BL | L, 100, 50 - 8},  {T | BL, 0, 50 - 8}, {V | L, 100, 0},      {B | BL, 0, 50 - 8},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a coordinate left unwritten fails.
    int64_t x = -1;
    int64_t y = -1;
    Graphics::textAnchor(21, 10, 8, c.anchor, 100, 50, &x, &y);
    EXPECT_EQ(x, c.x) << "anchor " << c.anchor;
    EXPECT_EQ(y, c.y) << "anchor " << c.anchor;
  }
  int64_t x = 0;
  int64_t y = 0;
  // The result, -4294967295, does not fit in 32 bits, which is why the outputs are 64-bit.
  Graphics::textAnchor(INT_MAX, INT_MAX, 0, R | B, INT_MIN, INT_MIN, &x, &y);
  EXPECT_EQ(x, int64_t{INT_MIN} - INT_MAX);
}

// Text is placed in target pixels: the translation and the clip do not apply.
TEST_F(TextDrawingTest, PlacementIgnoresTranslationAndClip) {
  Font* font = Font::getDefaultFont();
  const int32_t w = Font::stringWidth(font, text("Ag"));
  const int32_t h = font->getHeight();
  const int32_t baseline = font->getBaselinePosition();
  const std::vector<std::string> ref = reference("Ag", 80, 40);
  // With a blank reference, blank drawings would match at every shift.
  ASSERT_GT(ink(ref), 0);
  const struct {
    int32_t x, y, anchor;
    int dx, dy;
  } cases[] = {
      {10, 20, Graphics::TOP | Graphics::LEFT, 10, 20},
      {10, 20, Graphics::TOP, 0, 20},
      {10, 30, Graphics::BASELINE | Graphics::LEFT, 10, 30 - baseline},
      {70, 35, Graphics::RIGHT | Graphics::BOTTOM, 70 - w, 35 - h},
      {40, 5, Graphics::HCENTER | Graphics::TOP, 40 - w / 2, 5},
      {75, 35, Graphics::TOP | Graphics::LEFT, 75, 35},  // cut at the right and bottom edges
      {-3, -4, Graphics::TOP | Graphics::LEFT, -3, -4},  // and at the left and top
  };
  for (const auto& c : cases) {
    Graphics* g = redGraphics(80, 40);
    // If these applied, the ink would move by (7, 9) and the clip would leave a single pixel at
    // most.
    Graphics::translate(g, 7, 9);
    Graphics::setClip(g, 0, 0, 1, 1);
    Graphics::drawString(g, text("Ag"), c.x, c.y, c.anchor);
    EXPECT_TRUE(isShifted(picture(g->m_target, RED_565), ref, c.dx, c.dy))
        << c.x << "," << c.y << " anchor " << c.anchor;
  }
}

TEST_F(TextDrawingTest, TextIsOpaqueInTheColourAndLeavesTheBackground) {
  Graphics* g = redGraphics(60, 40);
  Graphics::setColor(g, 0xFFFFFF);
  Graphics::fillRect(g, 0, 0, 60, 40);
  // Set directly rather than through setColor, so that the stored colour has a zero top byte.
  g->m_colour = static_cast<int32_t>(RED);  // alpha 0: text ignores it
  Graphics::drawString(g, text("W\nW"), 2, 2, 0);  // the line break leaves part of the bitmap undrawn
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const uint16_t p = pixel(g->m_target, x, y);
      // A blended glyph edge or a filled box behind the text would show up as a third value.
      EXPECT_TRUE(p == WHITE || p == RED_565) << x << "," << y << ": " << std::hex << p;
      red += p == RED_565;
    }
  EXPECT_GT(red, 0);
}

TEST_F(TextDrawingTest, SubstringsCharsAndRejectedRanges) {
  const std::vector<std::string> ref = reference("ell", 60, 30);
  Graphics* g = redGraphics(60, 30);
  // Offset and length here, unlike the first and last index of substringWidth. Anchor 0 places the
  // text like TOP | LEFT, so the reference fits unshifted.
  Graphics::drawSubstring(g, text("Hello"), 1, 3, 0, 0, 0);
  EXPECT_EQ(picture(g->m_target, RED_565), ref);

  g = redGraphics(60, 30);
  CharArray* chars = text("Hello")->toCharArray();
  Graphics::drawChars(g, chars, 1, 3, 0, 0, 0);
  EXPECT_EQ(picture(g->m_target, RED_565), ref);

  g = redGraphics(60, 30);
  Graphics::drawChar(g, u'e', 0, 0, 0);
  EXPECT_EQ(picture(g->m_target, RED_565), reference("e", 60, 30));

  // {0, 0} is a valid but empty range; the others reach outside the five characters or have a
  // negative length.
  const struct {
    int32_t offset, length;
  } rejected[] = {{-1, 3}, {1, -1}, {3, 3}, {0, 0}, {INT_MAX, INT_MAX}, {1, INT_MIN}};
  for (const auto& r : rejected) {
    g = redGraphics(60, 30);
    // Both calls draw on one image, so ink from either fails the check.
    Graphics::drawSubstring(g, text("Hello"), r.offset, r.length, 0, 0, 0);
    Graphics::drawChars(g, chars, r.offset, r.length, 0, 0, 0);
    EXPECT_EQ(ink(picture(g->m_target, RED_565)), 0) << r.offset << "+" << r.length;
  }
  g = redGraphics(60, 30);
  Graphics::drawString(g, nullptr, 0, 0, 0);
  Graphics::drawString(g, text(""), 0, 0, 0);
  Graphics::drawChars(g, nullptr, 0, 1, 0, 0, 0);
  EXPECT_EQ(ink(picture(g->m_target, RED_565)), 0);
}

// The screen image sits inside a guard buffer: text reaching past every edge is cut at the image.
TEST_F(TextDrawingTest, TextIsCutAtTheEdgesOfTheScreenImage) {
  constexpr int WIDTH = 31;
  constexpr int HEIGHT = 12;
  // One guard pixel ends each row. create is given no row length, so this layout relies on an
  // image 31 pixels wide using rows of 32.
  constexpr int ROW = WIDTH + 1;
  constexpr size_t GUARD = 256;
  constexpr uint16_t GUARD_VALUE = 0xA5C3;
  std::vector<uint16_t> buffer(GUARD + size_t{ROW} * HEIGHT + GUARD, GUARD_VALUE);
  uint16_t* pixels = buffer.data() + GUARD;
  // Clears only the image's own pixels; the last one of each row keeps the guard value.
  for (int y = 0; y < HEIGHT; ++y) std::fill(pixels + y * ROW, pixels + y * ROW + WIDTH, 0);
  ScreenImage* screen = ScreenImage::create(WIDTH, HEIGHT, pixels);
  Graphics* g = screen->getGraphics();
  Graphics::setColor(g, RED);
  // The first four overlap the corners, the fifth starts far to the left, and the last tries
  // coordinates where adding a glyph offset could overflow.
  const std::pair<int, int> places[] = {{-5, -6}, {20, -6}, {-5, 4}, {20, 4}, {-2000, 0}, {INT_MAX, INT_MIN}};
  for (auto [x, y] : places) Graphics::drawString(g, text("MMMM gggg"), x, y, 0);
  // Without ink the guard checks below would pass for a draw that did nothing.
  EXPECT_GT(ink(picture(screen, RED_565)), 0);
  for (size_t i = 0; i < GUARD; ++i) {
    EXPECT_EQ(buffer[i], GUARD_VALUE);
    EXPECT_EQ(buffer[buffer.size() - 1 - i], GUARD_VALUE);
  }
  // A write one pixel past the right edge lands here, not in the outer guards.
  for (int y = 0; y < HEIGHT; ++y) EXPECT_EQ(pixels[y * ROW + WIDTH], GUARD_VALUE) << y;
}
