// libFuzzer target for wrapping and drawing texts: a header of 8 bytes picks the width, the flags and
// the page to draw, the rest is the text (a byte below 0xC0 is a character of a small alphabet rich in
// spaces, newlines, codes and tildes; 0xC0 and above takes the next two bytes as one UTF-16 unit). The
// text is wrapped plainly or with icons and drawn as a page, plainly and with icons. The tables must be
// well formed and the text statics and font state must come back; nothing may fault. How to build and
// run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "runtime/String.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/IconBuilder.h"

#include <string>
#include <vector>

namespace {

struct Fixtures {
  std::vector<uint8_t> font, icons;
  std::vector<int32_t> charMap;
};

const Fixtures& fixtures() {
  static const Fixtures f = [] {
    datakit::FontSpec spec;
    spec.chars = u"ABCabc012~";
    datakit::FontData font = datakit::buildFont(spec);
    font.sprite.palettes.push_back({0x00FF00FFu, 0xFFFF0000u});
    return Fixtures{datakit::writeSprite(font.sprite), datakit::writeSprite(datakit::buildIconSprite()),
                    font.charMap};
  }();
  return f;
}

ASpriteEx* sprite(const std::vector<uint8_t>& blob) {
  ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
  s->init();
  s->loadFromData(fuzzgame::bytes(blob.data(), blob.size()), 0);
  return s;
}

std::u16string textOf(const uint8_t* data, size_t size) {
  static const std::u16string alphabet = u"AB Cabc 012~~AFMT1234 6789\\^_\\1\n\n\x01\x02\x05  ~Z";
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0xC0) {
      text += alphabet[data[i] % alphabet.size()];
    } else if (i + 2 < size) {
      text += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 2;
    }
  }
  return text;
}

// Line ends rise within the text; icons lie on stored lines, inside them, at a tilde.
void checkTables(ShortArray* table, IntArray* icons, const std::u16string& text, bool withIcons) {
  const int32_t lines = table->data()[0];
  if (lines < 0 || lines > ASprite::MAX_LINES) __builtin_trap();
  const int32_t n = static_cast<int32_t>(text.size());
  for (int32_t j = 0, previous = 0; j < lines; ++j) {
    const int32_t end = table->data()[1 + 3 * j];
    if (end < previous || end > n) __builtin_trap();
    previous = end;
  }
  if (!withIcons) return;
  const int32_t count = icons->data()[0];
  if (count < 0 || count > ASpriteEx::MAX_ICONS) __builtin_trap();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t* e = icons->data() + 1 + 4 * k;
    const int32_t line = e[0], index = e[3];
    if (line < 0 || line >= lines || index < 0 || index + 1 >= n || text[static_cast<size_t>(index)] != u'~')
      __builtin_trap();
    const int32_t start = line == 0 ? 0 : table->data()[1 + 3 * (line - 1)];
    if (index < start || index >= table->data()[1 + 3 * line]) __builtin_trap();
    if (ASpriteEx::getIconFrame(text[static_cast<size_t>(index) + 1]) != e[2]) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size < 8 || size > 1 << 16) return 0;
  const uint8_t flags = data[0];
  const int32_t width = static_cast<int16_t>(data[1] | data[2] << 8);
  const int32_t first = static_cast<int8_t>(data[3]), count = static_cast<int8_t>(data[4]);
  const int32_t budget = static_cast<int8_t>(data[5]), spacing = data[6] & 31, anchor = data[7] & 0x2B;
  const std::u16string chars = textOf(data + 8, size - 8);
  const Fixtures& fx = fixtures();
  ASpriteEx* font = sprite(fx.font);
  ShortArray* map = ShortArray::create(static_cast<int32_t>(fx.charMap.size()));
  for (size_t i = 0; i < fx.charMap.size(); ++i) map->data()[i] = static_cast<int16_t>(fx.charMap[i]);
  font->setCharMap(map);
  ASpriteEx* icons = (flags & 0x40) ? nullptr : sprite(fx.icons);
  font->m_bold = (flags >> 2) & 1;
  font->m_underline = (flags >> 3) & 1;
  font->m_iconBold = (flags >> 4) & 1;
  font->m_charSpacing = (flags & 0x80) ? 1 : 0;
  GameStatics& s = gameStatics();
  s.ASprite_skipCharEnabled = (flags >> 5) & 1;
  s.ASprite_skipChar = u'C';
  String* text = String::fromUtf16(chars);
  const bool withIcons = flags & 2;
  ShortArray* table = withIcons ? ASpriteEx::wrapTextWithIcons(font, text, width, 0, icons)
                                : font->wrapText(text, width, 0, flags & 1);
  IntArray* layout = ASpriteEx::getIconLayout();
  checkTables(table, layout, chars, withIcons);
  auto* image = javax_microedition_lcdui_Image::createMutableImage(64, 64);
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  s.cGame_graphics = g;
  const int32_t palette = font->m_currentPalette, bold = font->m_bold, underline = font->m_underline;
  const int32_t iconBold = font->m_iconBold;
  font->drawPage(g, text, table, 20, 30, first, count, anchor, budget);
  font->drawPageWithIcons(g, text, table, layout, 20, 30, first, count, anchor, budget, icons, spacing);
  if (s.ASprite_textStart != -1 || s.ASprite_textEnd != -1 || s.ASprite_textCharLimit != -1) __builtin_trap();
  if (font->m_currentPalette != palette || font->m_bold != bold || font->m_underline != underline ||
      font->m_iconBold != iconBold)
    __builtin_trap();
  s.cGame_graphics = nullptr;
  s.ASprite_skipCharEnabled = 0;
  Application::clearPendingException();
  return 0;
}
