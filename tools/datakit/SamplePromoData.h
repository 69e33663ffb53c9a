// The sample device's promotion data: the promotion file (PromoWriter.h) and the application
// properties that give its links, all labelled as sample data and linking to example.com.
//
// Three games (codes G1-G3), the banner, list A (A1, A2 and its last row), list B (B1 and its last
// row) and the boxed site link; one language ("en"); narrow glyph records. Links come without a
// template: "Plinq-Game-" + code, "Plinq-Banner-Link", "Plinq-Site", "Plinq-ListA-" + code and
// "Plinq-ListA" (the last row), the same for list B.
#pragma once

#include "tools/datakit/PromoWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

struct SamplePromoData {
  // The archive entry: string constant 20 without its leading "/".
  static constexpr char16_t FILE_NAME[] = u"plinq.dat";
  static constexpr int32_t GAMES = 3;
  // The font: 5 x 7 glyphs at scale 2 in cells of GLYPH_WIDTH x GLYPH_HEIGHT, the space's record
  // LINE_HEIGHT high; palette entry 0 transparent, entry 1 (the ink) white.
  static constexpr int32_t GLYPH_WIDTH = 12;
  static constexpr int32_t GLYPH_HEIGHT = 14;
  static constexpr int32_t SPACE_WIDTH = 8;
  static constexpr int32_t LINE_HEIGHT = 16;
  static constexpr uint32_t INK = 0xFFFFFF;

  static PromoHeader header();
  // The texts of language 0, by text number.
  static std::vector<std::u16string> texts();
  // Every character of the glyph table and the space.
  static PromoFont font(bool wide = false, uint32_t ink = INK);
  // The 14 interface images: 4/5 left arrow (flashing, normal), 6/7 right arrow, 8 the soft key's
  // icon, 9 the left soft-key icon, 10 the title, 11 a list's last row, 12/13 the soft key (pressed).
  static std::vector<std::vector<uint8_t>> interfaceImages();
  // A w x h palette picture of one colour (0xRRGGBB) with a light border and the label in the middle.
  static std::vector<uint8_t> picture(int32_t w, int32_t h, uint32_t fill, const std::u16string& label);
  // The entries 0-8 of the file.
  static PromoWriter writer();
  static std::vector<uint8_t> file();
  // The application properties of the links (key, value).
  static std::vector<std::pair<std::u16string, std::u16string>> properties();
};

}  // namespace datakit
