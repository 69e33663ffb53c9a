// Sprite-font text: the character map, metrics, measuring with inline codes and drawing at anchors.
#include "runtime/String.h"
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tools/datakit/FontBuilder.h"

using namespace spritetest;

namespace {

class SpriteTextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    data = datakit::buildFont();
  }
  static ShortArray* shortArray(const std::vector<int32_t>& v) {
    ShortArray* a = ShortArray::create(static_cast<int32_t>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) a->data()[i] = static_cast<int16_t>(v[i]);
    return a;
  }
  ASpriteEx* font() {
    ASpriteEx* f = load(data.sprite);
    f->setCharMap(shortArray(data.charMap));
    return f;
  }
  static String* str(std::u16string_view s) { return String::fromUtf16(s); }
  // The size the font measures for a text.
  std::pair<int32_t, int32_t> measure(ASpriteEx* f, std::u16string_view s) {
    f->updateStringSize(str(s), nullptr);
    return {statics().ASprite_textWidth, statics().ASprite_textHeight};
  }
  std::vector<int32_t> drawn(ASpriteEx* f, std::u16string_view s, int32_t x, int32_t anchor) {
    Graphics* g = canvas(60, 40);
    f->drawStringAnchored(g, str(s), x, 2, anchor, false);
    return pixels(g);
  }
  datakit::FontData data;
};

TEST_F(SpriteTextTest, CharactersMapToTheirFrames) {
  ASpriteEx* f = font();
  for (auto [c, frame] : data.frames) EXPECT_EQ(f->getCharFrame(c), frame) << static_cast<int>(c);
  EXPECT_EQ(f->getCharFrame(u'Z'), 1);
  EXPECT_EQ(newSprite()->getCharFrame(u'A'), 0);
  EXPECT_EQ(f->m_baseline, 7);
  EXPECT_EQ(f->getLineSpacing(), 9);
  EXPECT_EQ(f->getFontHeight(), 3);
  EXPECT_EQ(f->getSpaceWidth(), 4);
  f->m_textScale = 0x180;
  EXPECT_EQ(f->getLineSpacing(), 13);
  // Maps that cannot be read: no buckets, first pairs past the end, runs for no bucket or past the end.
  struct Case {
    const char* name;
    std::vector<int32_t> map;
    char16_t c;
    int32_t frame;
  };
  const std::vector<Case> cases = {
      {"no buckets", {0, 65, 3}, u'A', 0},
      {"first pairs past the end", {3, 65, 3}, u'A', 0},
      {"a run for no bucket", {1, 65, 3, 7, 1, 66, 4}, u'B', 1},
      {"a run past the end is cut", {1, 65, 3, 0, 5, 66, 4, 67}, u'B', 4},
      {"negative chars compare as stored", {1, -2, 9}, u'\uFFFE', 9},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = load(data.sprite);
    s->setCharMap(shortArray(c.map));
    EXPECT_EQ(s->getCharFrame(c.c), c.frame) << c.name;
  }
}

TEST_F(SpriteTextTest, TextsMeasureByTheirLinesAndCodes) {
  ASpriteEx* f = font();
  const int32_t missing = f->getCharAdvance(1);
  struct Case {
    std::u16string text;
    int32_t spacing, width, height;
  };
  const std::vector<Case> cases = {
      {u"A", 0, 6, 9},
      {u"AB", 2, 14, 9},
      {u"A\nBC", 0, 12, 21},
      {u"A B", 0, 16, 9},
      {u"\\^AB", 0, 14, 9},
      {u"A\\1B\\_", 0, 12, 9},
      {std::u16string(u"A\x01\x05" u"B"), 0, 12, 9},
      {std::u16string(u"\x02\x05"), 0, 6, 9},
      // A frame the sprite lacks measures nothing; codes at the end read nothing further.
      {std::u16string(u"A\x02\x7F"), 0, 6, 9},
      {std::u16string(u"A\x02"), 0, 6, 9},
      {u"Z", 0, missing, 9},
      {u"", 0, 0, 9},
  };
  for (const Case& c : cases) {
    f->m_charSpacing = c.spacing;
    EXPECT_EQ(measure(f, c.text), std::make_pair(c.width, c.height)) << std::string(c.text.begin(), c.text.end());
  }
  f->m_charSpacing = 0;
  statics().ASprite_textStart = 1;
  statics().ASprite_textEnd = 99;
  EXPECT_EQ(measure(f, u"ABC").first, 12);
  statics().ASprite_textStart = statics().ASprite_textEnd = -1;
  EXPECT_EQ(ASpriteEx::getStringWidth(str(u"AB"), f), 12);
}

TEST_F(SpriteTextTest, DrawingFollowsAnchorsLimitsAndStyles) {
  ASpriteEx* f = font();
  // Right-anchored lines all start at x minus the widest line.
  EXPECT_EQ(drawn(f, u"A\nBC", 30, 8), drawn(f, u"A\nBC", 18, 0));
  EXPECT_EQ(drawn(f, u"AB", 30, 1), drawn(f, u"AB", 24, 0));
  EXPECT_NE(drawn(f, u"AB", 0, 0), drawn(f, u"", 0, 0));
  // A limit of 3 draws three characters but measures all five.
  statics().ASprite_textCharLimit = 3;
  const auto limited = drawn(f, u"ABCab", 0, 0);
  EXPECT_EQ(statics().ASprite_textWidth, 30);
  statics().ASprite_textCharLimit = -1;
  EXPECT_EQ(limited, drawn(f, u"ABC", 0, 0));
  // Bold stays on for later texts until toggled back.
  const auto plain = drawn(f, u"A", 0, 0);
  drawn(f, u"\\^", 0, 0);
  EXPECT_TRUE(f->m_bold);
  const auto bold = drawn(f, u"A", 0, 0);
  EXPECT_NE(bold, plain);
  EXPECT_EQ(measure(f, u"A").first, 7);
  drawn(f, u"\\^", 0, 0);
  EXPECT_EQ(drawn(f, u"A", 0, 0), plain);
  // Underline adds the underscore glyph under characters and spaces.
  EXPECT_NE(drawn(f, u"\\_A", 0, 0), plain);
  EXPECT_NE(drawn(f, u" ", 0, 0), drawn(f, u"", 0, 0));
  drawn(f, u"\\_", 0, 0);
  EXPECT_EQ(drawn(f, u" ", 0, 0), drawn(f, u"", 0, 0));
}

TEST_F(SpriteTextTest, KeptPalettesComeBack) {
  data.sprite.palettes.push_back({0x00FF00FFu, 0xFFFF0000u});
  ASpriteEx* f = font();
  Graphics* g = canvas(10, 10);
  f->drawStringAnchored(g, str(u"\\1A"), 0, 0, 0, true);
  EXPECT_EQ(f->getPalette(), 0);
  f->drawStringAnchored(g, str(u"\\1A"), 0, 0, 0, false);
  EXPECT_EQ(f->getPalette(), 1);
  f->drawStringAnchored(g, str(std::u16string(u"\\0A\x01\xFF")), 0, 0, 0, true);
  EXPECT_EQ(f->getPalette(), 1);
  // Code 1 with 255 goes back to the palette the last keeping call saved.
  f->drawStringAnchored(g, str(u"\\0"), 0, 0, 0, false);
  f->drawStringAnchored(g, str(std::u16string(u"\x01\xFF")), 0, 0, 0, false);
  EXPECT_EQ(f->getPalette(), 1);
}

TEST_F(SpriteTextTest, TextsWrapAtSpacesOrAnywhere) {
  ASpriteEx* f = font();
  struct Case {
    std::u16string text;
    int32_t width;
    bool anywhere;
    std::vector<int32_t> table;  // count, then end, width, style per line
  };
  const std::vector<Case> cases = {
      {u"AB CD", 20, false, {2, 3, 12, 0, 5, 12, 0}},
      {u"ABCD", 10, false, {1, 4, 24, 0}},
      {u"ABCD", 10, true, {4, 1, 6, 0, 2, 6, 0, 3, 6, 0, 4, 6, 0}},
      {u"A\nB", 99, false, {2, 1, 6, 0, 3, 6, 0}},
      {u"\\^AB CD", 20, false, {2, 5, 14, 0, 7, 14, 0x1000}},
      {u"AB  CD", 13, false, {2, 4, 12, 0, 6, 12, 0}},
      {u"", 10, false, {1, 0, 0, 0}},
      // A glyph wider than the line stays on a line of its own, one per line, and the wrap ends.
      {u"AB", 3, true, {2, 1, 6, 0, 2, 6, 0}},
      {u"AB", 3, false, {1, 2, 12, 0}},
  };
  for (const Case& c : cases) {
    ShortArray* table = f->wrapText(str(c.text), c.width, 0, c.anywhere);
    std::vector<int32_t> got(table->data(), table->data() + c.table.size());
    EXPECT_EQ(got, c.table) << std::string(c.text.begin(), c.text.end()) << " " << c.width;
  }
  // The table holds 266 lines; the rest of the text is left out.
  std::u16string many;
  for (int i = 0; i < 300; ++i) many += u"A\n";
  EXPECT_EQ(f->wrapText(str(many), 99, 0, false)->data()[0], 266);
}

TEST_F(SpriteTextTest, PagesDrawTheirLinesOneStepApart) {
  ASpriteEx* f = font();
  String* text = str(u"AB CD");
  ShortArray* table = f->wrapText(text, 20, 0, false);
  Graphics* page = canvas(60, 40);
  f->drawPage(page, text, table, 3, 2, 0, -1, 0, -1);
  Graphics* byHand = canvas(60, 40);
  f->drawStringAnchored(byHand, str(u"AB"), 3, 2, 0, false);
  f->drawStringAnchored(byHand, str(u"CD"), 3, 2 + 12, 0, false);
  EXPECT_EQ(pixels(page), pixels(byHand));
  EXPECT_EQ(statics().ASprite_textStart, -1);
  EXPECT_EQ(statics().ASprite_textEnd, -1);
  // The second line alone, and a budget of one character.
  Graphics* second = canvas(60, 40);
  f->drawPage(second, text, table, 3, 2, 1, 1, 0, 1);
  Graphics* c = canvas(60, 40);
  f->drawStringAnchored(c, str(u"C"), 3, 2, 0, false);
  EXPECT_EQ(pixels(second), pixels(c));
  EXPECT_EQ(statics().ASprite_textCharLimit, -1);
  // Lines the table lacks, or offsets past a shorter text, draw only what exists.
  Graphics* none = canvas(60, 40);
  f->drawPage(none, text, table, 3, 2, 5, 3, 0, -1);
  f->drawPage(none, text, table, 3, 2, -4, 2, 0, -1);
  EXPECT_EQ(pixels(none), pixels(canvas(60, 40)));
  Graphics* stale = canvas(60, 40);
  f->drawPage(stale, str(u"AB"), table, 3, 2, 0, -1, 0, -1);
  Graphics* ab = canvas(60, 40);
  f->drawStringAnchored(ab, str(u"AB"), 3, 2, 0, false);
  EXPECT_EQ(pixels(stale), pixels(ab));
}

TEST_F(SpriteTextTest, MultilineTextsAndSplitting) {
  ASpriteEx* f = font();
  String* text = str(u"AB\nC\n");
  IntArray* out = IntArray::create(4);
  EXPECT_EQ(f->findSeparators(text, 0, 5, u'\n', out), 3);
  EXPECT_EQ(ints(out), (std::vector<int32_t>{-1, 2, 4, 5}));
  // Each segment is anchored on its own.
  Graphics* multi = canvas(60, 40);
  f->drawMultilineString(multi, text, 30, 2, 8, 0, 4);
  Graphics* byHand = canvas(60, 40);
  f->drawStringAnchored(byHand, str(u"AB"), 30, 2, 8, false);
  f->drawStringAnchored(byHand, str(u"C"), 30, 14, 8, false);
  EXPECT_EQ(pixels(multi), pixels(byHand));
  EXPECT_EQ(statics().ASprite_textStart, -1);
  const std::u16string split = ASprite::splitText(f, str(u"AB CD\nA"), 20)->toUtf16();
  EXPECT_EQ(split, u"AB \nCD\nA");
}

}  // namespace
