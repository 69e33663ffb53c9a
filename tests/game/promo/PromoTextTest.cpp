// The promotion module's bitmap text on the sample font (glyph cells 12 x 14, the space 8 wide and 16
// high, so letters are followed by -1 pixel): ink colours, letter spacing by line height, line
// breaks, anchors, the word wrap with soft breaks and its bounds, and the shaping of the banner.
#include "tests/game/promo/support/PromoModuleSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using datakit::PromoFont;
using datakit::PromoWriter;
using datakit::SamplePromoData;
using promotest::PromoModuleTest;

String* str(const char* s) { return String::fromCString(s); }
// The UTF-16 form serves texts with characters such as U+FF0C.
String* str(const std::u16string& s) { return String::fromUtf16(s); }

// The text functions use the font, line height and letter spacing of the module's static state, so
// each test starts with the sample file loaded and a screen open. A test that loads another file
// has to open the screen again before it measures or draws.
class PromoTextTest : public PromoModuleTest {
 protected:
  void SetUp() override {
    PromoModuleTest::SetUp();
    load(promotest::sampleFile());
    // A failed assertion in SetUp keeps the test body from running on a module without its font.
    ASSERT_TRUE(openScreen());
  }
  // Columns (x) of the ink in rows y0 .. y1 - 1, first and last; -1 when none.
  static std::pair<int32_t, int32_t> inkColumns(Image* image, int32_t y0, int32_t y1) {
    int32_t first = -1, last = -1;
    // A column holds ink when fewer than all of its pixels in the rows are black. Ink within 12 of
    // black in every channel would go unseen.
    for (int32_t x = 0; x < image->getWidth(); ++x)
      if (count(image, 0x000000, x, y0, 1, y1 - y0) < y1 - y0) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
  static int32_t firstInkRow(Image* image) {
    for (int32_t y = 0; y < image->getHeight(); ++y)
      if (count(image, 0x000000, 0, y, image->getWidth(), 1) < image->getWidth()) return y;
    return -1;
  }
  // Element 0 of the table is the number of lines. A pair follows for each line, the index where
  // it ends and its width, so line k has its end at 2k - 1 and its width at 2k.
  static std::vector<int32_t> breaks(ShortArray* table) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= 2 * table->data()[0]; ++i) out.push_back(table->data()[i]);
    return out;
  }
};

TEST_F(PromoTextTest, TheThreeColoursAreTheStoredInkBlueAndRed) {
  const uint32_t ink[] = {SamplePromoData::INK, 0x00B4EF, 0xFF0000};
  Image* image = canvas(200, 40);
  for (int32_t colour = 0; colour < 3; ++colour) {
    SCOPED_TRACE(colour);
    // Set for each text, since drawing puts the colour back to 1.
    s().Plinq_fontColour = colour;
    const int32_t x = 10 + 40 * colour;
    Plinq::drawText(str("A"), image->getGraphics(), 0, x, 10, 0);
    EXPECT_EQ(s().Plinq_fontColour, 1) << "back to 1 after each drawn text";
    // 'A': the top row inked in its three middle columns, the fourth row across.
    EXPECT_TRUE(promotest::near(pixel(image, x + 4, 10), ink[colour])) << std::hex << pixel(image, x + 4, 10);
    EXPECT_TRUE(promotest::near(pixel(image, x + 1, 16), ink[colour]));
    EXPECT_EQ(pixel(image, x, 10), 0u) << "the glyph's ground stays transparent";
  }
}

TEST_F(PromoTextTest, ALineHeightOf13MeansNoLetterSpacing) {
  // Two glyphs 12 wide make 24 without spacing and 23 with -1, which counts once, between the
  // letters. The heights 12 and 16 lie on either side of 13, so the spacing of 0 belongs to that
  // one value.
  const struct {
    int32_t spaceHeight, spacing, width;
  } cases[] = {{13, 0, 24}, {16, -1, 23}, {12, -1, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spaceHeight);
    PromoFont font = SamplePromoData::font();
    for (auto& glyph : font.glyphs)
      if (glyph.code == u' ') glyph.height = c.spaceHeight;
    load(promotest::sampleWith({{2, PromoWriter().font(font)}}));
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(s().Plinq_lineHeight, c.spaceHeight);
    EXPECT_EQ(s().Plinq_letterSpacing, c.spacing);
    Plinq::measureText(str("AB"));
    EXPECT_EQ(s().Plinq_textWidth, c.width);
    EXPECT_EQ(s().Plinq_textHeight, c.spaceHeight);
  }
}

TEST_F(PromoTextTest, TenLinesAtMostLaterBreaksAreLettersOfTheTenth) {
  for (const char* separator : {"\n", "\\N"}) {
    SCOPED_TRACE(separator);
    std::string text = "A";
    // Twelve separators make thirteen pieces. Nine fill the first nine lines and four letters are
    // left for the tenth, with the separators between them, so its width has to exceed 3 * 11 =
    // 33.
    for (int i = 0; i < 12; ++i) text += std::string(separator) + "A";
    Plinq::measureText(str(text.c_str()));
    EXPECT_EQ(s().Plinq_textHeight, 10 * SamplePromoData::LINE_HEIGHT);
    ASSERT_EQ(s().Plinq_lineWidths->m_length, Plinq::LINE_WIDTHS);
    EXPECT_EQ(s().Plinq_lineWidths->data()[0], 12);
    EXPECT_GT(s().Plinq_lineWidths->data()[9], 3 * 11) << "the tenth line holds the last letters";
    Image* image = canvas(100, 200);
    Plinq::drawText(str(text.c_str()), image->getGraphics(), 0, 0, 0, 0);
  }
}

TEST_F(PromoTextTest, EachLineIsAlignedByItsOwnWidth) {
  Image* image = canvas(800, 100);
  Plinq::drawText(str("AA\nA"), image->getGraphics(), 0, 400, 0, Graphics::RIGHT | Graphics::TOP);
  const auto first = inkColumns(image, 0, 14), second = inkColumns(image, 16, 30);
  EXPECT_EQ(first.second, second.second) << "right-anchored lines end together";
  EXPECT_LT(first.second, 400);
  EXPECT_GE(first.second, 396);

  image = canvas(800, 100);
  Plinq::drawText(str("AA\nA"), image->getGraphics(), 0, 400, 0, Graphics::HCENTER | Graphics::TOP);
  const auto a = inkColumns(image, 0, 14), b = inkColumns(image, 16, 30);
  // First plus last column is twice the middle, so a difference of 2 allows the middles to be one
  // pixel apart.
  EXPECT_LE(std::abs((a.first + a.second) - (b.first + b.second)), 2) << "centred lines share their middle";

  // Two lines of 16 make a block 32 high. Anchored at y = 60 it starts at 60, 28 or 44, and since
  // the letter A has ink in its top row, the first inked row is the block's top.
  const struct {
    int32_t anchor, top;
  } vertical[] = {{Graphics::TOP, 60}, {Graphics::BOTTOM, 60 - 32}, {Graphics::VCENTER, 60 - 16}};
  for (const auto& v : vertical) {
    SCOPED_TRACE(v.anchor);
    image = canvas(200, 100);
    Plinq::drawText(str("A\nA"), image->getGraphics(), 0, 10, 60, v.anchor);
    EXPECT_EQ(firstInkRow(image), v.top);
  }
}

// The table counts the space in the line's end but not in its width: "AB " ends at index 3, and 30
// less the space's 8 is 22.
TEST_F(PromoTextTest, TrailingSpacesComeOffByTheSpaceWidth) {
  // A, B: 11 each; the space 8; C overflows 40: the line ends after the space, 22 wide.
  EXPECT_EQ(breaks(Plinq::computeLineBreaks(str("AB CD"), 40, false)), (std::vector<int32_t>{3, 22, 5, 22}));
  EXPECT_EQ(promotest::text(Plinq::wrapText(str("AB CD"), 40, 3, false)), "AB\nCD");
  // With one line allowed, the text after the first break is dropped, not joined to the line.
  EXPECT_EQ(promotest::text(Plinq::wrapText(str("AB CD"), 40, 1, false)), "AB");
  EXPECT_EQ(promotest::text(Plinq::wrapText(str("ABCDEFG"), 40, 3, false)), "ABCDEFG") << "a word stays whole";
}

// Widths add up as A 11, space 19, B 30, space 38, and C would make 49, over 40. Breaking at the
// second space would leave C alone. Breaking at the first ends line one at index 2 with width 11,
// and "B C" takes 11 + 8 + 11 = 30.
TEST_F(PromoTextTest, TheLastCharacterKeepsTheLastWordCompany) {
  // "A B C": the second space is next to last and C would not fit after it: the line ends at the
  // first space, so that B and C start the next line together (not C alone).
  EXPECT_EQ(breaks(Plinq::computeLineBreaks(str("A B C"), 40, false)), (std::vector<int32_t>{2, 11, 5, 30}));
}

TEST_F(PromoTextTest, SoftBreaksForTextsWithoutSpaces) {
  PromoWriter w = SamplePromoData::writer();
  datakit::PromoHeader h = SamplePromoData::header();
  h.languages = {u"en", u"zh"};
  w.entry(0, w.header(h));
  datakit::PromoTextBlock block;
  block.texts = SamplePromoData::texts();
  // The header now names two languages, so the text block is written twice, one for each. The
  // screen is then opened in language 1.
  w.entry(1, w.texts({block, block}));
  load(w.bytes());
  ASSERT_TRUE(openScreen(1));
  // Six letters are split into threes and five stay whole. A space, or a line feed turned into
  // one, leaves the text without marks. U+0008 is replaced by a mark, while U+FF0C is kept and
  // followed by one.
  const struct {
    std::u16string text, want;
  } cases[] = {
      {u"ABCDEF", u"ABC|DEF"},
      {u"ABCDE", u"ABCDE"},
      {u"ABC DEF", u"ABC DEF"},
      {u"AB\nCDEF", u"AB CDEF"},
      {u"A\x0008" u"B", u"A|B"},
      {u"A\xFF0C" u"B", u"A\xFF0C|B"},
  };
  for (const auto& c : cases) EXPECT_EQ(Plinq::prepareSoftBreaks(str(c.text))->toUtf16(), c.want);
  // Each half is 4 * 11 = 44 wide and fits in 60. The mark stays at the end of its line until
  // stripSoftBreaks takes it out.
  EXPECT_EQ(promotest::text(Plinq::wrapText(str("ABCDEFGH"), 60, 3, true)), "ABCD|\nEFGH");
  EXPECT_EQ(promotest::text(Plinq::stripSoftBreaks(Plinq::wrapText(str("ABCDEFGH"), 60, 3, true))), "ABCD\nEFGH");
  s().Plinq_language = 0;
  EXPECT_EQ(Plinq::prepareSoftBreaks(str("ABCDEF"))->toUtf16(), u"ABCDEF") << "only in the language of constant 86";
}

TEST_F(PromoTextTest, AfterTwentyFourLinesTheRestJoinsTheLast) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += i ? " AB" : "AB";
  ShortArray* table = Plinq::computeLineBreaks(str(text.c_str()), 30, false);
  ASSERT_EQ(table->data()[0], Plinq::MAX_BREAK_LINES);
  EXPECT_EQ(table->data()[2 * Plinq::MAX_BREAK_LINES - 1], static_cast<int16_t>(text.size()));
  const std::string wrapped = promotest::text(Plinq::wrapText(str(text.c_str()), 30, 100, false));
  // The limit of 100 lines passed to wrapText doesn't lift the table's own 24, which are joined by
  // 23 line feeds.
  EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 23);
  EXPECT_EQ(wrapped.substr(wrapped.rfind('\n') + 1).size(), 17 * 3 - 1u) << "the last 17 words on the 24th line";
}

TEST_F(PromoTextTest, TheBannerIsUpperCaseAtMostTwoLinesAndOnlyPlainCharacters) {
  const std::string wide = std::string(40, 'A') + " " + std::string(40, 'B');
  // A banner that is discarded becomes null, which text() shows as "<null>". The 67 letters sit
  // just over the limit: 66 * 12 = 792 is below the screen's 800, 67 * 12 = 804 is not.
  const struct {
    const char* what;
    std::string banner;
    std::string want;
  } cases[] = {
      {"upper case", "sample data", "SAMPLE DATA"},
      {"empty", "", "<null>"},
      {"a brace", "A{B", "<null>"},
      {"three lines", "ONE\nTWO\nTHREE", "<null>"},
      {"backslash and n", "ONE\\nTWO", "ONE\nTWO"},
      {"a leading line feed", "\nONE", "ONE"},
      {"wider than the screen: broken at the space", wide, std::string(40, 'A') + "\n" + std::string(40, 'B')},
      {"wider than the screen without a space", std::string(80, 'A'), "<null>"},
      {"a special value", "none", "<null>"},
      // Glyphs 12 wide, the space 8, the screen 800: the 67th letter of a line without a space
      // reaches it. The last space is remembered past a line feed and past a wrap.
      {"a line feed, then a line too wide without a space: broken at the first line's space",
       "ONE TWO\n" + std::string(67, 'C'), "ONE\nTWO\n" + std::string(67, 'C')},
      {"a wrapped line too wide again: broken at the same space once more, its text unchanged",
       std::string(40, 'A') + " " + std::string(67, 'B'), std::string(40, 'A') + "\n" + std::string(67, 'B')},
      {"a wrapped line too wide a third time: discarded", std::string(40, 'A') + " " + std::string(108, 'B'),
       "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Plinq_bannerText is both input and result: shapeBannerText replaces it in place.
    s().Plinq_bannerText = str(c.banner.c_str());
    Plinq::shapeBannerText();
    EXPECT_EQ(promotest::text(s().Plinq_bannerText), c.want);
  }
}

// The line separator may be a backslash and "N": a space broken a second time keeps it whole.
TEST_F(PromoTextTest, ABannerBrokenTwiceAtOneSpaceKeepsATwoCharacterSeparatorWhole) {
  ObjectArray* constants = g_GetStaticClass()->m_constants;
  // The old separator is held in a local, where the collector sees it, while the table no longer
  // refers to it.
  String* separator = static_cast<String*>(constants->data()[Plinq::LINE_SEPARATOR_TEXT]);
  ObjectArray::set(constants, Plinq::LINE_SEPARATOR_TEXT, str("\\N"));
  s().Plinq_bannerText = str((std::string(40, 'A') + " " + std::string(67, 'B')).c_str());
  Plinq::shapeBannerText();
  EXPECT_EQ(promotest::text(s().Plinq_bannerText), std::string(40, 'A') + "\\N" + std::string(67, 'B'));
  // The constants outlive this test's banner, so the entry is put back. The check above is an
  // EXPECT, so a failure there still reaches this line.
  ObjectArray::set(constants, Plinq::LINE_SEPARATOR_TEXT, separator);
}

}  // namespace
