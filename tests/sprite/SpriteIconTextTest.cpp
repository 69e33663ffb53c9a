// Texts with key icons: wrapping with the icon table, pages with icons drawn between the text, and a
// page of wrapped text with icons compared with the committed picture
// tests/sprite/fixtures/icon_page.txt (one character per pixel).
#include "runtime/String.h"
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/IconBuilder.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace spritetest;

namespace {

class SpriteIconTextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    data = datakit::buildFont();
    data.sprite.palettes.push_back({0x00FF00FFu, 0xFFFF0000u});
  }
  ASpriteEx* font() {
    ASpriteEx* f = load(data.sprite);
    ShortArray* map = ShortArray::create(static_cast<int32_t>(data.charMap.size()));
    for (size_t i = 0; i < data.charMap.size(); ++i) map->data()[i] = static_cast<int16_t>(data.charMap[i]);
    f->setCharMap(map);
    return f;
  }
  static ASpriteEx* icons() { return load(datakit::buildIconSprite()); }
  static String* str(std::u16string_view s) { return String::fromUtf16(s); }
  static std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
  // The line table and icon table after a wrap, each cut to its count.
  static std::pair<std::vector<int32_t>, std::vector<int32_t>> tables(ShortArray* lines) {
    IntArray* layout = ASpriteEx::getIconLayout();
    std::vector<int32_t> l(lines->data(), lines->data() + 1 + 3 * lines->data()[0]);
    return {l, ints(layout, 1 + 4 * layout->data()[0])};
  }
  datakit::FontData data;
};

// Glyphs advance 6, a space 4, an icon 4 + 8; line style words are palette | 0x1000 bold.
TEST_F(SpriteIconTextTest, IconsWrapWithTheTextAfterThem) {
  ASpriteEx* f = font();
  ASpriteEx* iconSprite = icons();
  struct Case {
    std::u16string text;
    int32_t width;
    std::vector<int32_t> lines;  // count, then end, width, style per line
    std::vector<int32_t> icons;  // count, then line, x, frame, tilde index per icon
  };
  const std::vector<Case> cases = {
      {u"A ~AB", 99, {1, 5, 28, 0}, {1, 0, 10, 1, 2}},
      // An icon that does not fit moves, with the text after it, to the next line at x 0.
      {u"AB ~AB", 20, {2, 3, 16, 0, 6, 18, 0}, {1, 1, 0, 1, 3}},
      // Text after the icon overflows: the line breaks at the space and the icon is recorded once.
      {u"A ~ABBB", 26, {2, 2, 6, 0, 7, 30, 0}, {1, 1, 0, 1, 2}},
      {u"A\n~F", 99, {2, 1, 6, 0, 4, 12, 0}, {1, 1, 0, 3, 2}},
      // An icon wider than the line stays on a line of its own.
      {u"~A~T", 5, {2, 2, 12, 0, 4, 12, 0}, {2, 0, 0, 1, 0, 1, 0, 2, 2}},
      // The style reached before an icon goes on after the icon's break.
      {u"A \\1~AB", 20, {2, 4, 10, 0, 7, 18, 1}, {1, 1, 0, 1, 4}},
      // Tildes at the end or before a character that names no icon are text.
      {u"A~", 99, {1, 2, 12, 0}, {0}},
      {u"~Z", 99, {1, 2, 12, 0}, {0}},
      {u"~5", 99, {1, 2, 12, 0}, {0}},
      {u"~~A", 99, {1, 3, 18, 0}, {1, 0, 6, 1, 1}},
  };
  for (const Case& c : cases) {
    const auto [lines, layout] = tables(ASpriteEx::wrapTextWithIcons(f, str(c.text), c.width, 0, iconSprite));
    EXPECT_EQ(lines, c.lines) << narrow(c.text) << " " << c.width;
    EXPECT_EQ(layout, c.icons) << narrow(c.text) << " " << c.width;
  }
  // The table holds 66 icons; further tildes are text.
  std::u16string many;
  for (int i = 0; i < 67; ++i) many += u"~A";
  const auto [lines, layout] = tables(ASpriteEx::wrapTextWithIcons(f, str(many), 9999, 0, iconSprite));
  EXPECT_EQ(layout.size(), 1u + 4 * 66);
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 134, 66 * 12 + 12, 0}));
  // Icons of lines past the line table's 266 are left out with their lines.
  std::u16string tall;
  for (int i = 0; i < 265; ++i) tall += u"A\n";
  tall += u"~A\n~A";
  const auto [tallLines, tallIcons] = tables(ASpriteEx::wrapTextWithIcons(f, str(tall), 99, 0, iconSprite));
  EXPECT_EQ(tallLines[0], 266);
  EXPECT_EQ(tallIcons, (std::vector<int32_t>{1, 265, 0, 1, 530}));
  // The default form wraps with the icon sprite that was set; without one, icons are a space wide.
  ASpriteEx::setIconSprite(iconSprite);
  EXPECT_EQ(tables(ASpriteEx::wrapTextWithDefaultIcons(f, str(u"A ~AB"), 99, 0)).first,
            (std::vector<int32_t>{1, 5, 28, 0}));
  ASpriteEx::setIconSprite(nullptr);
  EXPECT_EQ(tables(ASpriteEx::wrapTextWithDefaultIcons(f, str(u"A ~AB"), 99, 0)).first,
            (std::vector<int32_t>{1, 5, 20, 0}));
}

TEST_F(SpriteIconTextTest, PagesDrawTextAroundIconsOnTheGamesGraphics) {
  ASpriteEx* f = font();
  ASpriteEx* iconSprite = icons();
  String* text = str(u"A ~AB~TC\nD");
  ShortArray* table = ASpriteEx::wrapTextWithIcons(f, text, 99, 0, iconSprite);
  IntArray* layout = ASpriteEx::getIconLayout();
  Graphics* page = canvas(64, 48);
  Graphics* pageIcons = canvas(64, 48);
  statics().cGame_graphics = pageIcons;
  f->m_iconBold = 1;
  f->drawPageWithIcons(page, text, table, layout, 3, 10, 0, -1, 0, -1, iconSprite, 14);
  // By hand: text up to each icon, the icon centred on the line's top, text on after the icon's width;
  // lines 3 + max(9, 14) apart.
  Graphics* text1 = canvas(64, 48);
  Graphics* icons1 = canvas(64, 48);
  f->drawStringAnchored(text1, str(u"A "), 3, 10, 0, false);
  iconSprite->paintFrame(icons1, 1, 3 + 10, 10 - 4, 0, 0, 0);
  f->drawStringAnchored(text1, str(u"B"), 3 + 10 + 8, 10, 0, false);
  iconSprite->paintFrame(icons1, 2, 3 + 28, 10 - 4, 0, 0, 0);
  f->drawStringAnchored(text1, str(u"C"), 3 + 28 + 8, 10, 0, false);
  f->drawStringAnchored(text1, str(u"D"), 3, 10 + 17, 0, false);
  EXPECT_EQ(pixels(page), pixels(text1));
  EXPECT_EQ(pixels(pageIcons), pixels(icons1));
  EXPECT_EQ(statics().ASprite_textStart, -1);
  EXPECT_EQ(statics().ASprite_textEnd, -1);
  EXPECT_EQ(statics().ASprite_textCharLimit, -1);
  EXPECT_EQ(f->m_iconBold, 1);
  // Right-anchored lines move by their stored width, unscaled.
  String* plain = str(u"AB");
  table = f->wrapText(plain, 99, 0, false);
  f->m_textScale = 0x200;
  Graphics* right = canvas(64, 48);
  f->drawPageWithIcons(right, plain, table, ASpriteEx::getIconLayout(), 40, 10, 0, -1, 8, -1, iconSprite, 0);
  Graphics* scaled = canvas(64, 48);
  f->drawPage(scaled, plain, table, 40 + 12, 10, 0, -1, 8, -1);
  EXPECT_EQ(pixels(right), pixels(scaled));
}

TEST_F(SpriteIconTextTest, StaleIconTablesDrawOnlyWhatExists) {
  ASpriteEx* f = font();
  ASpriteEx* iconSprite = icons();
  String* text = str(u"AB");
  ShortArray* table = f->wrapText(text, 99, 0, false);
  // A tilde index past the line, a frame the sprite lacks at an index before it, and a count past the
  // table's end.
  IntArray* layout = IntArray::create(9);
  const std::vector<int32_t> entries = {1000, 0, 0, 1, 9999, 0, 5, 77, -3};
  for (size_t i = 0; i < entries.size(); ++i) layout->data()[i] = entries[i];
  Graphics* page = canvas(32, 24);
  Graphics* pageIcons = canvas(32, 24);
  statics().cGame_graphics = pageIcons;
  f->drawPageWithIcons(page, text, table, layout, 2, 8, 0, -1, 0, -1, iconSprite, 0);
  Graphics* whole = canvas(32, 24);
  f->drawStringAnchored(whole, text, 2, 8, 0, false);
  Graphics* icon = canvas(32, 24);
  iconSprite->paintFrame(icon, 1, 2, 8 - 4, 0, 0, 0);
  EXPECT_EQ(pixels(page), pixels(whole));
  EXPECT_EQ(pixels(pageIcons), pixels(icon));
  // Without an icon sprite the text is drawn and no icon is.
  Graphics* noSprite = canvas(32, 24);
  Graphics* noIcons = canvas(32, 24);
  statics().cGame_graphics = noIcons;
  f->drawPageWithIcons(noSprite, text, table, layout, 2, 8, 0, -1, 0, -1, nullptr, 0);
  EXPECT_EQ(pixels(noSprite), pixels(whole));
  EXPECT_EQ(pixels(noIcons), pixels(canvas(32, 24)));
}

TEST_F(SpriteIconTextTest, DefaultPagesUseTheIconSpriteAndTheFontsSpacing) {
  ASpriteEx* f = font();
  ASpriteEx* iconSprite = icons();
  ASpriteEx::setIconSprite(iconSprite);
  String* text = str(u"AB ~F\nC");
  ShortArray* table = ASpriteEx::wrapTextWithDefaultIcons(f, text, 99, 0);
  IntArray* layout = ASpriteEx::getIconLayout();
  Graphics* byDefault = canvas(48, 64);
  statics().cGame_graphics = byDefault;
  f->drawPageWithDefaultIcons(byDefault, text, table, layout, 2, 6, 0, -1, 0);
  Graphics* full = canvas(48, 64);
  statics().cGame_graphics = full;
  f->drawPageWithIcons(full, text, table, layout, 2, 6, 0, -1, 0, -1, iconSprite, 25);
  EXPECT_EQ(pixels(byDefault), pixels(full));
  // A budget counts characters from the page's first line.
  Graphics* budget = canvas(48, 64);
  statics().cGame_graphics = nullptr;
  f->drawPageWithIcons(budget, text, table, layout, 2, 6, 0, -1, 0, 2, iconSprite, 25);
  Graphics* two = canvas(48, 64);
  f->drawStringAnchored(two, str(u"AB"), 2, 6, 0, false);
  EXPECT_EQ(pixels(budget), pixels(two));
}

std::string picture(const std::vector<int32_t>& px, int32_t w, int32_t h) {
  const std::map<uint32_t, char> names = {{0xFF000000u, '.'}, {0xFFFF0000u, 'R'}, {0xFF00FF00u, 'G'},
                                          {0xFF0000FFu, 'B'}, {0xFFFFFF00u, 'Y'}, {0xFFFFFFFFu, 'W'}};
  std::string out;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      auto it = names.find(static_cast<uint32_t>(px[static_cast<size_t>(y * w + x)]));
      out += it == names.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

TEST_F(SpriteIconTextTest, WrappedPageWithIconsMatchesItsPicture) {
  constexpr int32_t W = 72, H = 40;
  ASpriteEx* f = font();
  ASpriteEx::setIconSprite(icons());
  String* text = str(u"Ab ~A c1 ~F~T\\1abc 2 ~M\n~1 0");
  ShortArray* table = ASpriteEx::wrapTextWithDefaultIcons(f, text, 60, 0);
  Graphics* g = canvas(W, H);
  statics().cGame_graphics = g;
  f->m_iconSpacing = 10;
  f->drawPageWithDefaultIcons(g, text, table, ASpriteEx::getIconLayout(), 2, 5, 0, -1, 0);
  const std::string got = picture(pixels(g), W, H);
  std::ifstream in(testpaths::sourceDir() + "/tests/sprite/fixtures/icon_page.txt");
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(got, golden.str()) << got;
}

}  // namespace
