/*
 * Builds the sample promotion file in memory, drawing its pictures from a glyph table. Drawing
 * works on arrays of one palette index per pixel, which SampleGameData::palettePng turns into PNG
 * bytes. writer() gathers header, texts, font and pictures under entry numbers 0 to 8 and file()
 * returns the bytes, while properties() supplies the links beside the file. Codes, texts, pictures
 * and property keys belong together by position or name, so a new game or list row touches several
 * methods.
 */
#include "tools/datakit/SamplePromoData.h"

#include "tools/datakit/SampleGameData.h"

#include <algorithm>

namespace datakit {

namespace {

constexpr int32_t CELLS_PER_ROW = 20;
// Glyphs are 5 x 7 dots, so they cover 10 x 14 pixels here. GLYPH_WIDTH and GLYPH_HEIGHT assume
// this scale; a larger one would make font() draw into neighbouring cells.
constexpr int32_t SCALE = 2;

// Palette images: a PNG image is a byte string of at most 65535 bytes, stored without compression.
using Indices = std::vector<uint8_t>;

void put(Indices& p, int32_t w, int32_t x, int32_t y, uint8_t index) {
  // The height comes from the array's size, so p has to hold whole rows of w pixels. Points
  // outside the picture are dropped.
  const int32_t h = static_cast<int32_t>(p.size()) / w;
  if (x >= 0 && y >= 0 && x < w && y < h) p[static_cast<size_t>(y * w + x)] = index;
}

// The label in the glyph table at scale 2, centred; nothing when it does not fit.
void label(Indices& p, int32_t w, int32_t h, const std::u16string& text, uint8_t index) {
  const int32_t advance = 6 * SCALE;
  // The last glyph needs no gap after it: 16 characters take 16 * 12 - 2 = 190 pixels. An empty
  // text gives -2, passes the size test below and draws nothing.
  const int32_t width = static_cast<int32_t>(text.size()) * advance - SCALE;
  if (width > w - 4 || 7 * SCALE > h - 4) return;
  const int32_t x0 = (w - width) / 2, y0 = (h - 7 * SCALE) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u' ') continue;
    const std::vector<uint8_t> g = SampleGameData::glyphPixels(text[i], SCALE);
    for (int32_t y = 0; y < 7 * SCALE; ++y)
      for (int32_t x = 0; x < 5 * SCALE; ++x)
        if (g[static_cast<size_t>(y * 5 * SCALE + x)]) put(p, w, x0 + static_cast<int32_t>(i) * advance + x, y0 + y, index);
  }
}

// A triangle pointing left or right on a transparent ground.
std::vector<uint8_t> arrow(int32_t w, int32_t h, bool right, uint32_t rgb) {
  Indices p(static_cast<size_t>(w * h), 0);
  for (int32_t y = 0; y < h; ++y) {
    // Row length grows towards the middle: for 24 x 40, row 0 gives 24 - 39 * 24 / 40 = 1 pixel
    // and rows 19 and 20 give 24. Dividing before multiplying would give 0 to subtract in every
    // row, and so a rectangle.
    const int32_t reach = w - std::abs(2 * y - (h - 1)) * w / h;
    for (int32_t x = 0; x < reach; ++x) put(p, w, right ? x : w - 1 - x, y, 1);
  }
  return SampleGameData::palettePng(w, h, {0xFF00FF, rgb}, 0, p);
}

std::vector<uint8_t> box(int32_t w, int32_t h, uint32_t rgb) {
  return SampleGameData::palettePng(w, h, {rgb}, -1, Indices(static_cast<size_t>(w * h), 0));
}

std::vector<uint8_t> labelled(int32_t w, int32_t h, uint32_t fill, const std::u16string& text) {
  return SamplePromoData::picture(w, h, fill, text);
}

}  // namespace

// Palette entry 0 is the fill, 1 the 2-pixel border and 2 the text. A label that does not fit is
// left out without an error.
std::vector<uint8_t> SamplePromoData::picture(int32_t w, int32_t h, uint32_t fill, const std::u16string& text) {
  Indices p(static_cast<size_t>(w * h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) put(p, w, x, y, 1);
  label(p, w, h, text, 2);
  return SampleGameData::palettePng(w, h, {fill, 0xE0E0E0, 0xFFFFFF}, -1, p);
}

// The last code of each list, A3 and B2, stands for its closing row. The counts have to agree with
// the game pages and list rows in texts().
PromoHeader SamplePromoData::header() {
  PromoHeader h;
  h.identification = u"SAMPLE DATA";
  h.languages = {u"en"};
  h.games = {u"G1", u"G2", u"G3"};
  h.listA = {u"A1", u"A2", u"A3"};
  h.listB = {u"B1", u"B2"};
  return h;
}

// Texts are found by position, so the ones not shown must stay: removing one would shift the
// numbers after it.
std::vector<std::u16string> SamplePromoData::texts() {
  return {
      // 0-2: the games' pages
      u"SAMPLE GAME ONE\nSAMPLE DATA: A FIRST PROMOTED GAME, ITS PAGE TEXT WRAPPED TO THE SCREEN.",
      u"SAMPLE GAME TWO\nSAMPLE DATA: A SECOND PROMOTED GAME.",
      u"SAMPLE GAME THREE\nSAMPLE DATA: A THIRD PROMOTED GAME.",
      // 3-6: banner, list A, list B, boxed site link
      u"SAMPLE BANNER",
      u"SAMPLE LIST A",
      u"SAMPLE LIST B",
      u"SAMPLE DATA: VISIT THE SAMPLE SITE",
      // 7-8: the extra item (not in this file's mode)
      u"SAMPLE EXTRA",
      u"SAMPLE EXTRA PAGE",
      // 9-12: not shown
      u"SAMPLE 9",
      u"SAMPLE 10",
      u"SAMPLE 11",
      u"SAMPLE 12",
      // 13-16: OK, Back, the select button elsewhere and on a game's page
      u"OK",
      u"BACK",
      u"OPEN",
      u"GET IT",
      // 17-19: not shown
      u"SAMPLE 17",
      u"SAMPLE 18",
      u"SAMPLE 19",
      // 20-22: list A's rows, 23-24: list B's
      u"SAMPLE LINK A1",
      u"SAMPLE LINK A2",
      u"MORE SAMPLES",
      u"SAMPLE LINK B1",
      u"ALL SAMPLES",
      // 25-26: not shown
      u"SAMPLE 25",
      u"SAMPLE 26",
  };
}

// Lays the characters out 20 to a row, adds one cell for the space and records where each lies.
// wide is only passed on in the result; the sheet is the same either way.
PromoFont SamplePromoData::font(bool wide, uint32_t ink) {
  const std::u16string chars = SampleGameData::fontCharacters();
  const int32_t cells = static_cast<int32_t>(chars.size()) + 1;
  const int32_t rows = (cells + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
  const int32_t w = CELLS_PER_ROW * GLYPH_WIDTH;
  // The space's record is 2 pixels higher than a cell and lies in the last row, so the sheet needs
  // 2 more pixel rows. With 40 characters there are 41 cells in 3 rows: h is 3 * 14 + 2 = 44, and
  // the space spans y 28 to 44.
  const int32_t h = rows * GLYPH_HEIGHT + (LINE_HEIGHT - GLYPH_HEIGHT);
  std::vector<uint8_t> indices(static_cast<size_t>(w * h), 0);
  PromoFont f;
  f.wide = wide;
  for (int32_t i = 0; i < static_cast<int32_t>(chars.size()); ++i) {
    const int32_t cx = i % CELLS_PER_ROW * GLYPH_WIDTH, cy = i / CELLS_PER_ROW * GLYPH_HEIGHT;
    const std::vector<uint8_t> g = SampleGameData::glyphPixels(chars[static_cast<size_t>(i)], SCALE);
    for (int32_t y = 0; y < 7 * SCALE; ++y)
      for (int32_t x = 0; x < 5 * SCALE; ++x)
        indices[static_cast<size_t>((cy + y) * w + cx + x)] = g[static_cast<size_t>(y * 5 * SCALE + x)];
    f.glyphs.push_back({chars[static_cast<size_t>(i)], cx, cy, GLYPH_WIDTH, GLYPH_HEIGHT});
  }
  const int32_t space = static_cast<int32_t>(chars.size());
  f.glyphs.push_back(
      {u' ', space % CELLS_PER_ROW * GLYPH_WIDTH, space / CELLS_PER_ROW * GLYPH_HEIGHT, SPACE_WIDTH, LINE_HEIGHT});
  f.png = SampleGameData::palettePng(w, h, {0xFF00FF, ink}, 0, indices);
  return f;
}

std::vector<std::vector<uint8_t>> SamplePromoData::interfaceImages() {
  return {
      box(8, 8, 0x808080),
      box(8, 8, 0x808080),
      box(8, 8, 0x808080),
      box(8, 8, 0x808080),
      arrow(24, 40, false, 0xFC7704),
      arrow(24, 40, false, 0x00B4EF),
      arrow(24, 40, true, 0xFC7704),
      arrow(24, 40, true, 0x00B4EF),
      labelled(28, 20, 0x203060, u"X"),
      box(28, 20, 0x203060),
      labelled(320, 40, 0x00B4EF, u"SAMPLE PROMOTION"),
      labelled(32, 32, 0xFC7704, u"+"),
      box(96, 44, 0x203060),
      box(96, 44, 0x00B4EF),
  };
}

PromoWriter SamplePromoData::writer() {
  PromoWriter w;
  w.entry(0, w.header(header()));
  PromoTextBlock block;
  block.texts = texts();
  w.entry(1, w.texts({block}));
  w.entry(2, w.font(font()));
  w.entry(3, w.images(interfaceImages()));
  w.entry(4, w.images({labelled(300, 140, 0x2E7D32, u"SAMPLE GAME 1"), labelled(300, 140, 0x1565C0, u"SAMPLE GAME 2"),
                       labelled(300, 140, 0x6A1B9A, u"SAMPLE GAME 3")}));
  w.entry(5, w.images({labelled(300, 100, 0x37474F, u"SAMPLE BANNER"), labelled(40, 24, 0xC62828, u"EN")}));
  // List A gets two icons for three rows, and list B below one for two, because a list's last row
  // uses interface image 11.
  w.entry(6, w.images({labelled(32, 32, 0x2E7D32, u"1"), labelled(32, 32, 0x1565C0, u"2")}));
  w.entry(7, w.images({labelled(32, 32, 0x6A1B9A, u"1")}));
  // The boxed page draws its text over the middle of this image.
  w.entry(8, w.images({labelled(320, 120, 0x37474F, u"")}));
  return w;
}

std::vector<uint8_t> SamplePromoData::file() { return writer().bytes(); }

// The link keys of games and rows end in the codes from header(), so both must change together. A3
// and B2 have no key of their own: closing rows use the list's key without a code.
std::vector<std::pair<std::u16string, std::u16string>> SamplePromoData::properties() {
  return {
      {u"Plinq-Game-G1", u"http://example.com/sample/game1"},
      {u"Plinq-Game-G2", u"http://example.com/sample/game2"},
      {u"Plinq-Game-G3", u"http://example.com/sample/game3"},
      {u"Plinq-Banner-Link", u"http://example.com/sample/banner"},
      {u"Plinq-Banner", u"SAMPLE DATA"},
      {u"Plinq-Site", u"http://example.com/"},
      {u"Plinq-ListA-A1", u"http://example.com/sample/a1"},
      {u"Plinq-ListA-A2", u"http://example.com/sample/a2"},
      {u"Plinq-ListA", u"http://example.com/sample/a"},
      {u"Plinq-ListB-B1", u"http://example.com/sample/b1"},
      {u"Plinq-ListB", u"http://example.com/sample/b"},
  };
}

}  // namespace datakit
