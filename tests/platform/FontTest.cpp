/*
 * Checks how fonts, text measurement and text drawing behave through the GDI calls. Fonts come
 * from one small factory and are handed to a DC wrapper that owns them, so a test compares several
 * measurements against one selected font. Measuring tests compare extents with each other instead
 * of with fixed pixel widths, which keeps them independent of the exact glyph shapes. Drawing
 * tests render into an in-memory bitmap and then scan its pixels.
 */
#include "platform/Gdi.h"

#include "tests/platform/support/GdiHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// A negative height asks for that em height and a positive one for that cell height. The caller
// owns the handle, which is null when the font cannot be made.
HFONT makeFont(LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  return CreateFontIndirectW(&lf);
}

// A memory DC with a font selected; the font is deleted with it.
class FontDc {
 public:
  // Takes ownership of the font. The object that was selected before is kept so that the
  // destructor can put it back.
  explicit FontDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font) { old_ = SelectObject(dc_, font_); }
  // The order matters: the font has to leave the DC before it is deleted, and the DC has to exist
  // for that.
  ~FontDc() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  int width(const std::u16string& text) const {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size));
    return size.cx;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

TEST(FontTest, MetricsOfTheBundledFontAreSane) {
  struct Case {
    LONG height;
    LONG minCell, maxCell;
  };
  // An em height of 16 leaves up to 4 pixels for internal leading, so the cell may be 16 to 20
  // high; a positive 20 is the cell height itself and must match exactly.
  const Case cases[] = {{-16, 16, 20}, {-32, 32, 40}, {20, 20, 20}};
  for (const Case& c : cases) {
    FontDc f(makeFont(c.height));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(f.dc(), &tm)) << c.height;
    EXPECT_GE(tm.tmHeight, c.minCell);
    EXPECT_LE(tm.tmHeight, c.maxCell);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    if (c.height < 0) {
      // Internal leading is the cell height less the em height: a cell of 19 for height -16 gives
      // 19 - 16 = 3.
      EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + c.height);
    }
    EXPECT_GE(tm.tmExternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, tm.tmHeight / 5);
    EXPECT_LT(tm.tmAveCharWidth, tm.tmHeight);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  }
  // The system font, as a fresh memory DC has it.
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_GE(tm.tmHeight, 16);
  EXPECT_LE(tm.tmHeight, 20);
  DeleteDC(dc);

  // An absurd height is refused with null, so there is no font to delete here.
  EXPECT_EQ(makeFont(-100000), nullptr);
}

TEST(FontTest, ExtentsFollowTheGlyphs) {
  FontDc regular(makeFont(-16));
  FontDc bold(makeFont(-16, FW_BOLD));
  EXPECT_GT(regular.width(u"W"), regular.width(u"i"));
  EXPECT_GT(bold.width(u"WWWW"), regular.width(u"WWWW"));
  EXPECT_EQ(regular.width(u"Wi"), regular.width(u"W") + regular.width(u"i"));  // no kerning
  EXPECT_EQ(regular.width(u""), 0);

  TEXTMETRICW tm{};
  GetTextMetricsW(regular.dc(), &tm);
  const std::u16string text = u"Hello world";
  // Entry i receives the width of the text up to and including unit i, so the last entry equals
  // the whole extent.
  int dx[11] = {};
  int fit = -1;
  SIZE size{};
  // Used as the limit below: a text exactly as wide as the limit still fits, giving 5 units, while
  // one pixel less gives 4.
  const int hello = regular.width(u"Hello");
  ASSERT_TRUE(GetTextExtentExPointW(regular.dc(), text.c_str(), 11, hello, &fit, dx, &size));
  EXPECT_EQ(fit, 5);
  EXPECT_EQ(dx[4], hello);
  EXPECT_EQ(dx[10], size.cx);
  EXPECT_EQ(size.cx, regular.width(text));
  EXPECT_EQ(size.cy, tm.tmHeight);
  // Strictly increasing means that each character, the space included, has a positive advance.
  for (int i = 1; i < 11; ++i) EXPECT_GT(dx[i], dx[i - 1]);
  ASSERT_TRUE(GetTextExtentExPointW(regular.dc(), text.c_str(), 11, hello - 1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 4);
  // A negative limit is no error: the call succeeds and reports that nothing fits.
  ASSERT_TRUE(GetTextExtentExPointW(regular.dc(), text.c_str(), 11, -1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 0);
}

TEST(FontTest, SurrogatePairIsOneCharacter) {
  FontDc f(makeFont(-16));
  const std::u16string text = u"a\U0001F600b";
  ASSERT_EQ(text.size(), 4u);
  int dx[4] = {};
  int fit = -1;
  SIZE size{};
  // Without a fit pointer the limit of 0 is ignored, and the widths of all four units are filled
  // in.
  ASSERT_TRUE(GetTextExtentExPointW(f.dc(), text.c_str(), 4, 0, nullptr, dx, &size));
  EXPECT_EQ(dx[1], dx[2]);  // both units end where the character ends
  // The next limit is one pixel short of the pair's end; the pair must be wider than one pixel for
  // that limit to lie beyond "a".
  ASSERT_GT(dx[1] - dx[0], 1);
  // Room for "a" and part of the character: the pair is not split.
  ASSERT_TRUE(GetTextExtentExPointW(f.dc(), text.c_str(), 4, dx[1] - 1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 1);
  ASSERT_TRUE(GetTextExtentExPointW(f.dc(), text.c_str(), 4, dx[1], &fit, nullptr, &size));
  EXPECT_EQ(fit, 3);
}

TEST(FontTest, DrawTextCalcRectMeasuresWithoutDrawing) {
  FontDc f(makeFont(-16));
  TEXTMETRICW tm{};
  GetTextMetricsW(f.dc(), &tm);
  struct Case {
    std::u16string text;
    UINT format;
    LONG width;  // of the rectangle given
    int lines;
    LONG resultWidth;
  };
  // Two spare pixels let "one two" fit on a line but not "three" after it, so the word-break case
  // gives two lines and the wider one sets the width.
  const LONG oneTwo = f.width(u"one two");
  // Both "\n" and "\r\n" end a line unless DT_SINGLELINE is given. A word wider than the rectangle
  // is not broken: it stays on one line and the result grows past the width of 5.
  const Case cases[] = {
      {u"one two three", DT_SINGLELINE, 10, 1, f.width(u"one two three")},
      {u"ab\ncd\r\nefg", 0, 10, 3, f.width(u"efg")},
      {u"ab\ncd", DT_SINGLELINE, 10, 1, f.width(u"ab\ncd")},
      {u"one two three", DT_WORDBREAK, oneTwo + 2, 2, std::max(oneTwo, f.width(u"three"))},
      {u"unbreakable", DT_WORDBREAK, 5, 1, f.width(u"unbreakable")},
  };
  for (const Case& c : cases) {
    // The bottom of 30 is a placeholder that the call replaces with 20 plus the text height; left
    // and top must stay put.
    RECT r{10, 20, 10 + c.width, 30};
    const int height = DrawTextW(f.dc(), c.text.c_str(), -1, &r, c.format | DT_CALCRECT);
    const std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(height, c.lines * tm.tmHeight) << name;
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 20 + height);
    EXPECT_EQ(r.right - r.left, c.resultWidth) << name;
  }
  // The bitmap starts as zeros and a new DC paints a white background behind text, so any drawing
  // would leave nonzero pixels.
  TestDib dib(200, 100, 32);
  RECT r{0, 0, 200, 100};
  EXPECT_GT(DrawTextW(dib.dc(), u"measure only", -1, &r, DT_CALCRECT), 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(dib.at(x, y), 0u);
}

// Text pixels are the text colour or the background, never a blend of the two.
TEST(FontTest, TextPixelsArePureColours) {
  for (int bits : {32, 16}) {
    TestDib dib(120, 24, bits);
    // A COLORREF holds blue, green, red from the top byte down: red 0, green 0xF8, blue 0x1F. In
    // 565 that is green 62 and blue 3, so (62 << 5) | 3 = 0x07C3.
    const uint32_t key = bits == 32 ? 0x0000F81Fu : 0x07C3u;  // COLORREF 0x1FF800
    const uint32_t red = bits == 32 ? 0x00FF0000u : 0xF800u;
    SetTextColor(dib.dc(), RGB(255, 0, 0));
    SetBkColor(dib.dc(), 0x1FF800);
    RECT r{0, 0, 120, 24};
    ASSERT_GT(DrawTextW(dib.dc(), u"Wig@&%", -1, &r, 0), 0);
    std::set<uint32_t> colours;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x) colours.insert(dib.at(x, y));
    // The cell box is background; past the text's width the DIB keeps its zeros.
    EXPECT_EQ(colours, (std::set<uint32_t>{0u, key, red})) << bits;

    TestDib clear(120, 24, bits);
    // With a fill that is neither zero nor red, a background painted in spite of TRANSPARENT would
    // show up as an extra colour.
    clear.fillAll(0x1234);
    SetTextColor(clear.dc(), RGB(255, 0, 0));
    SetBkMode(clear.dc(), TRANSPARENT);
    ASSERT_TRUE(ExtTextOutW(clear.dc(), 2, 2, 0, nullptr, u"Wig", 3, nullptr));
    colours.clear();
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x) colours.insert(clear.at(x, y));
    EXPECT_EQ(colours, (std::set<uint32_t>{0x1234u, red})) << bits;
  }
}

TEST(FontTest, ExtTextOutOpaqueFillsAndClips) {
  TestDib dib(60, 30, 32);
  SetBkColor(dib.dc(), RGB(0, 0, 255));
  SetTextColor(dib.dc(), RGB(255, 255, 255));
  // ETO_OPAQUE fills the box with the background colour even in this mode, which concerns the area
  // behind the glyphs alone.
  SetBkMode(dib.dc(), TRANSPARENT);
  const RECT box{5, 5, 15, 25};
  ASSERT_TRUE(ExtTextOutW(dib.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, u"WWWWWW", 6, nullptr));
  int text = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      // The right and bottom edges are exclusive, so the box covers columns 5 to 14 and rows 5 to
      // 24.
      const bool inside = x >= 5 && x < 15 && y >= 5 && y < 25;
      const uint32_t p = dib.at(x, y);
      if (!inside) {
        ASSERT_EQ(p, 0u) << x << "," << y;
      } else {
        ASSERT_TRUE(p == 0x0000FFu || p == 0xFFFFFFu) << x << "," << y;
        text += p == 0xFFFFFFu;
      }
    }
  }
  EXPECT_GT(text, 0);
}

TEST(FontTest, DrawTextCentresTheLine) {
  TestDib dib(200, 30, 32);
  SetBkMode(dib.dc(), TRANSPARENT);
  SetTextColor(dib.dc(), RGB(255, 255, 255));
  RECT r{0, 0, 200, 30};
  ASSERT_GT(DrawTextW(dib.dc(), u"Please wait", -1, &r, DT_CENTER), 0);
  // Starting values that no pixel can produce: if nothing is drawn, right stays below left and the
  // assertion after the scan fails.
  int left = 200, right = -1;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (dib.at(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, left);
  // Columns run from 0 to 199, so a perfectly centred run has left + right = 199. The tolerance of
  // 4 allows about two pixels of offset for rounding and the blank sides of the glyphs.
  EXPECT_NEAR(left + right, 199, 4);
}

}  // namespace
