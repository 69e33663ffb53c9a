#include "tools/datakit/SampleGameData.h"

#include "tools/datakit/DataError.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/LevelRules.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SampleArt.h"
#include "tools/datakit/SampleLevels.h"
#include "tools/datakit/SampleManifest.h"
#include "tools/datakit/SpriteWriter.h"
#include "tools/datakit/TypedValueWriter.h"
#include "tools/datakit/Utf8.h"

#include "game/world/check/PackTables.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

namespace datakit {

namespace {

// ---- little writers ----

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put32be(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void putText(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::vector<uint8_t> utf8(const std::u16string& text) {
  const std::string bytes = utf8FromUtf16(text);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::u16string u16(std::string_view text) { return std::u16string(text.begin(), text.end()); }

ArchiveEntries packEntries(const std::u16string& name, const PackWriter& pack) {
  ArchiveEntries out;
  std::vector<std::vector<uint8_t>> parts = pack.parts();
  for (size_t p = 0; p < parts.size(); ++p)
    out.push_back({PackWriter::partName(name, static_cast<int>(p)), std::move(parts[p])});
  return out;
}

// ---- programmer art: sprites made of filled rectangles ----

struct Box {
  int32_t x, y, w, h;
  uint32_t colour;  // ARGB
};
using Frame = std::vector<Box>;

// A vertical gradient of bands from top to bottom colour.
Frame gradient(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t top, uint32_t bottom, int32_t bands = 12) {
  Frame f;
  for (int32_t i = 0; i < bands; ++i) {
    auto mix = [&](int shift) {
      const int32_t a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      return static_cast<uint32_t>(a + (b - a) * i / std::max(1, bands - 1)) << shift;
    };
    const int32_t y0 = y + h * i / bands, y1 = y + h * (i + 1) / bands;
    f.push_back({x, y0, w, y1 - y0, 0xFF000000u | mix(16) | mix(8) | mix(0)});
  }
  return f;
}

Frame operator+(Frame a, const Frame& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Frames of boxes; palettes (two colours each) give the sprite its palette count. The one image
// module (1 x 1, transparent) carries the palettes.
SpriteModel boxSprite(const std::vector<Frame>& frames, int32_t paletteCount = 1) {
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  SpriteModule carrier;
  carrier.width = carrier.height = 1;
  carrier.pixels = {0};
  s.modules.push_back(carrier);
  for (const Frame& frame : frames) {
    SpriteFrame f;
    f.firstModule = static_cast<int32_t>(s.frameModules.size());
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const Box& b : frame) {
      SpriteModule m;
      m.kindByte = 0xFE;
      m.colour = b.colour;
      m.width = b.w;
      m.height = b.h;
      s.modules.push_back(m);
      s.frameModules.push_back({static_cast<int32_t>(s.modules.size() - 1), b.x, b.y, 0, 0});
      if (first || b.x < minX) minX = b.x;
      if (first || b.y < minY) minY = b.y;
      if (first || b.x + b.w > maxX) maxX = b.x + b.w;
      if (first || b.y + b.h > maxY) maxY = b.y + b.h;
      first = false;
    }
    f.moduleCount = static_cast<int32_t>(frame.size());
    f.x = minX;
    f.y = minY;
    f.width = maxX - minX;
    f.height = maxY - minY;
    s.frames.push_back(f);
  }
  for (int32_t p = 0; p < paletteCount; ++p) s.palettes.push_back({0x00FF00FFu, 0xFF000000u | (0x203040u * (p + 1))});
  s.paletteFormat = 0x8888;
  s.pixelFormat = 0x5602;
  return s;
}

// Frames 0..n-1, where the listed ones are drawn and the others are a small grey square.
std::vector<Frame> framesUpTo(int32_t n, const std::map<int32_t, Frame>& drawn) {
  std::vector<Frame> frames;
  for (int32_t i = 0; i < n; ++i) {
    auto it = drawn.find(i);
    frames.push_back(it != drawn.end() ? it->second : Frame{{0, 0, 8, 8, 0xFF808080u}});
  }
  return frames;
}

// The border of a w x h rectangle, `t` thick, without a fill.
Frame outline(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, uint32_t colour) {
  return {{x, y, w, t, colour}, {x, y + h - t, w, t, colour}, {x, y + t, t, h - 2 * t, colour},
          {x + w - t, y + t, t, h - 2 * t, colour}};
}

// A framed panel: border colour around a fill.
Frame panel(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t border, uint32_t fill) {
  return {{x, y, w, h, border}, {x + 3, y + 3, w - 6, h - 6, fill}};
}


// Sprites of image modules, for the sprites the game paints scaled from frame index images (those are
// built from image modules only). Each frame is one module of w x h palette indices: 1 the fill,
// 2 a two-pixel border, 3 a diagonal stripe every 8 pixels; index 0 is transparent. Palette p tints
// the fill; every animation a steps through `perAnim` frames starting at frame a.
struct Tile {
  int32_t w, h, x, y;  // size and the module's offset from the frame's origin
};

// Appends one frame per tile (one image module each) and `anims` animations to s; palettes shorter
// than four entries are extended, so the fills of existing frames keep their colours.
void addImageFrames(SpriteModel& s, const std::vector<Tile>& tiles, int32_t anims, int32_t perAnim) {
  const int32_t first = static_cast<int32_t>(s.frames.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    SpriteModule m;
    m.width = t.w;
    m.height = t.h;
    for (int32_t y = 0; y < t.h; ++y)
      for (int32_t x = 0; x < t.w; ++x) {
        const bool border = x < 2 || y < 2 || x >= t.w - 2 || y >= t.h - 2;
        m.pixels.push_back(border ? 2 : ((x + y + static_cast<int32_t>(i)) % 8 == 0 ? 3 : 1));
      }
    s.modules.push_back(m);
    const int32_t fm = static_cast<int32_t>(s.frameModules.size());
    s.frameModules.push_back({static_cast<int32_t>(s.modules.size() - 1), t.x, t.y, 0, 0});
    s.frames.push_back({fm, 1, 0, t.x, t.y, t.w, t.h});
  }
  const int32_t n = static_cast<int32_t>(tiles.size());
  for (int32_t a = 0; a < anims; ++a) {
    s.anims.push_back({static_cast<int32_t>(s.animFrames.size()), perAnim});
    for (int32_t k = 0; k < perAnim; ++k) s.animFrames.push_back({first + (a + k) % n, 2, 0, 0, 0});
  }
  for (std::vector<uint32_t>& palette : s.palettes)
    while (palette.size() < 4) palette.push_back(palette.size() == 2 ? 0xFF101010u : 0xFFE0E0E0u);
}

SpriteModel imageSprite(const std::vector<Tile>& tiles, int32_t paletteCount, uint32_t fill, int32_t anims = 0,
                        int32_t perAnim = 1) {
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  for (int32_t p = 0; p < paletteCount; ++p) {
    const uint32_t tint = (fill & 0xFFFFFF) ^ (0x302010u * static_cast<uint32_t>(p));
    s.palettes.push_back({0x00FF00FFu, 0xFF000000u | tint, 0xFF101010u, 0xFFE0E0E0u});
  }
  addImageFrames(s, tiles, anims, perAnim);
  s.paletteFormat = 0x8888;
  s.pixelFormat = 0x5602;
  return s;
}

// n tiles of one size, centred on the origin in x and standing on it in y (actors stand on their point).
std::vector<Tile> standing(int32_t n, int32_t w, int32_t h) { return std::vector<Tile>(static_cast<size_t>(n), {w, h, -w / 2, -h}); }

// ---- the glyph table: 5 x 7, one byte per row, bit 4 the left column ----

struct Glyph {
  char16_t c;
  std::array<uint8_t, 7> rows;
};

const Glyph GLYPHS[] = {
    {u'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {u'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {u'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {u'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {u'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {u'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {u'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {u'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {u'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {u'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {u'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {u'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {u'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {u'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {u'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {u'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {u'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {u'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {u'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {u'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {u'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {u'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {u'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {u'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {u'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {u'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {u'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {u'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {u'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {u'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {u'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {u'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {u'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {u'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {u'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {u'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {u'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {u',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {u'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {u'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {u'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {u':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {u'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {u'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {u'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {u'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {u')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {u'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {u'"', {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}}, {u'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {u'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}}, {u'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
};

const std::array<uint8_t, 7>* glyphRows(char16_t c) {
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  for (const Glyph& g : GLYPHS)
    if (g.c == c) return &g.rows;
  return nullptr;
}

}  // namespace

// Every character the sample texts and the painters use.
std::u16string SampleGameData::fontCharacters() {
  std::u16string chars;
  for (const Glyph& g : GLYPHS) chars += g.c;
  for (char16_t c = u'a'; c <= u'z'; ++c) chars += c;
  return chars;
}

namespace {

// A font of the glyph table at `scale`; `lineHeight` and `gap` (the font's line spacing and the height
// added between lines) are 9 and 2 glyph pixels unless given.
FontData sampleFont(int32_t scale, const std::vector<uint32_t>& inks, int32_t lineHeight = 0, int32_t gap = 0) {
  FontSpec spec;
  spec.chars = SampleGameData::fontCharacters();
  spec.buckets = 16;
  spec.glyphWidth = 5 * scale;
  spec.glyphHeight = 7 * scale;
  spec.advance = 6 * scale;
  spec.spaceAdvance = 4 * scale;
  spec.y0 = -7 * scale;
  spec.y1 = spec.y0 + (lineHeight > 0 ? lineHeight : 9 * scale);
  spec.y2 = spec.y1 + (gap > 0 ? gap : 2 * scale);
  spec.glyph = [scale](char16_t c) { return SampleGameData::glyphPixels(c, scale); };
  FontData font = buildFont(spec);
  font.sprite.palettes.clear();
  for (uint32_t ink : inks) font.sprite.palettes.push_back({0x00FF00FFu, ink});
  return font;
}

// Text of the glyph table as boxes, its top-left corner at (x, y): each glyph pixel `sx` wide and
// `sy` high, a row's neighbouring pixels one box, glyphs 6 pixels apart. Mirrored, the boxes are laid
// so that the text reads right when the frame is drawn flipped across its origin within `width`.
Frame glyphText(std::u16string_view text, int32_t x, int32_t y, int32_t sx, int32_t sy, uint32_t ink,
                bool mirrored = false, int32_t width = 0) {
  Frame f;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::array<uint8_t, 7>* rows = glyphRows(text[i]);
    if (!rows) continue;
    const int32_t left = x + static_cast<int32_t>(i) * 6 * sx;
    for (int32_t row = 0; row < 7; ++row)
      for (int32_t col = 0; col < 5;) {
        if (!(((*rows)[row] >> (4 - col)) & 1)) {
          ++col;
          continue;
        }
        int32_t end = col;
        while (end < 5 && (((*rows)[row] >> (4 - end)) & 1)) ++end;
        const int32_t bx = left + col * sx, bw = (end - col) * sx;
        f.push_back({mirrored ? width - bx - bw : bx, y + row * sy, bw, sy, ink});
        col = end;
      }
  }
  return f;
}

// The width of a glyph text at horizontal scale sx.
int32_t glyphTextWidth(std::u16string_view text, int32_t sx) {
  return text.empty() ? 0 : (static_cast<int32_t>(text.size()) * 6 - 1) * sx;
}

// A framed w x h button with a label centred in it: which key it stands for.
Frame labelledButton(int32_t w, int32_t h, uint32_t border, uint32_t fill, std::u16string_view label, uint32_t ink) {
  return panel(0, 0, w, h, border, fill) +
         glyphText(label, (w - glyphTextWidth(label, 2)) / 2, (h - 14) / 2, 2, 2, ink);
}

// A digit of the glyph table in a dark tile 9 x 16: each glyph pixel 1 wide and 2 high.
Frame digitTile(char16_t digit, uint32_t ink) {
  return Frame{{0, 0, 9, 16, 0xFF101010u}} + glyphText(std::u16string_view(&digit, 1), 2, 1, 1, 2, ink);
}

// Sprite 73, the touch buttons (palette 1 dims them): frames 0-10 the direction pad and the small
// buttons (72 x 72), 11 and 12 the prompt icon's blink; the action button at (530, 310): 13, held 14,
// highlighted 17 and highlighted held 18 (140 x 140); the second button at (630, 160): 19, held 20
// (120 x 110); the ammunition digits 0-9 (23-32, 10 apart at (758, 413)); the pause button 33 and
// pressed 34 (80 x 80, drawn mirrored from the screen's right edge); the held look 35 of button 1 at
// (700, 402).
constexpr int32_t TOUCH_BUTTON_FRAMES = 36;

std::map<int32_t, Frame> touchButtonFrames() {
  std::map<int32_t, Frame> f;
  for (int32_t i = 0; i < 11; ++i) f[i] = panel(0, 0, 72, 72, 0xFFC0C0C0u, 0xFF000000u | (0x141c28u * (i % 5 + 1)));
  f[11] = panel(0, 0, 64, 64, 0xFFFFFFFFu, 0xFFD08020u);
  f[12] = panel(0, 0, 64, 64, 0xFFFFD040u, 0xFF804010u);
  // Held looks are lighter; highlighted ones have a gold border.
  f[13] = panel(0, 0, 140, 140, 0xFFC0C0C0u, 0xFF803020u);
  f[14] = panel(0, 0, 140, 140, 0xFFFFFFFFu, 0xFFC05040u);
  f[17] = panel(0, 0, 140, 140, 0xFFFFD040u, 0xFF803020u);
  f[18] = panel(0, 0, 140, 140, 0xFFFFD040u, 0xFFC05040u);
  f[19] = panel(0, 0, 120, 110, 0xFFC0C0C0u, 0xFF205080u);
  f[20] = panel(0, 0, 120, 110, 0xFFFFFFFFu, 0xFF4080C0u);
  for (int32_t d = 0; d < 10; ++d) f[23 + d] = digitTile(static_cast<char16_t>(u'0' + d), 0xFFFFFFFFu);
  // The pause sign: two bars over the key the button stands for, the left soft key F1 (laid mirrored:
  // the button is drawn flipped).
  const Frame sign = Frame{{26, 12, 10, 32, 0xFFE0E0E0u}, {44, 12, 10, 32, 0xFFE0E0E0u}} +
                     glyphText(u"F1", (80 - glyphTextWidth(u"F1", 2)) / 2, 54, 2, 2, 0xFFFFD040u, true, 80);
  f[33] = panel(0, 0, 80, 80, 0xFFC0C0C0u, 0xFF303840u) + sign;
  f[34] = panel(0, 0, 80, 80, 0xFFFFFFFFu, 0xFF607080u) + sign;
  // Button 1 held: lighter, with a star of two crossing bars.
  f[35] = panel(0, 0, 72, 72, 0xFFFFFFFFu, 0xFF506080u) +
          Frame{{32, 14, 8, 44, 0xFFFFD040u}, {14, 32, 44, 8, 0xFFFFD040u}, {24, 24, 24, 24, 0xFFFFD040u}};
  return f;
}

// Sprite 63's frames of the level-end screen and the page viewer: the screen's background (17), the
// points panel (26), the level pips (30 owned, 31 bought, 32 empty), the tab panel's 10 x 10 tiles
// (45-55), the page panel (105), the page title plate (18) and the help pages' arrows (108, 109).
std::map<int32_t, Frame> levelEndFrames() {
  constexpr uint32_t EDGE = 0xFF90B0D0u, INSIDE = 0xFF183048u;
  std::map<int32_t, Frame> f;
  f[17] = gradient(0, 0, 800, 480, 0xFF101828u, 0xFF283850u);
  f[18] = panel(0, -35, 128, 30, 0xFFE0C060u, 0xFF403018u);
  f[26] = panel(-90, -30, 180, 44, 0xFFE0C060u, 0xFF302010u);
  f[30] = panel(0, 0, 12, 12, 0xFFFFFFFFu, 0xFF40A040u);
  f[31] = panel(0, 0, 12, 12, 0xFFFFFFFFu, 0xFFE0C040u);
  f[32] = panel(0, 0, 12, 12, 0xFF808080u, 0xFF202020u);
  // Corners and edges: the border on their outer sides; the steps a border across the middle.
  f[45] = {{0, 0, 10, 10, EDGE}, {3, 3, 7, 7, INSIDE}};
  f[46] = {{0, 0, 10, 10, EDGE}, {3, 0, 7, 7, INSIDE}};
  f[47] = {{0, 0, 10, 10, EDGE}, {0, 3, 7, 7, INSIDE}};
  f[48] = {{0, 0, 10, 10, EDGE}, {0, 0, 7, 7, INSIDE}};
  f[49] = {{0, 0, 10, 3, EDGE}, {0, 3, 10, 7, INSIDE}};
  f[50] = {{0, 7, 10, 3, EDGE}, {0, 0, 10, 7, INSIDE}};
  f[51] = {{0, 0, 3, 10, EDGE}, {3, 0, 7, 10, INSIDE}};
  f[52] = {{7, 0, 3, 10, EDGE}, {0, 0, 7, 10, INSIDE}};
  f[53] = {{0, 0, 10, 10, INSIDE}};
  f[54] = {{0, 0, 3, 10, EDGE}, {0, 0, 10, 3, EDGE}, {3, 3, 7, 7, INSIDE}};
  f[55] = {{0, 7, 10, 3, EDGE}, {7, 0, 3, 10, EDGE}, {0, 0, 7, 7, INSIDE}};
  // The page panel, centred on the screen, within the clip of the pages over the level-end screen (794
  // wide).
  f[105] = panel(-352, -110, 784, 340, 0xFF8090A0u, 0xFF101C28u);
  f[108] = panel(0, -20, 24, 40, 0xFFE0E0E0u, 0xFF4070B0u);
  f[109] = panel(0, -20, 24, 40, 0xFFE0E0E0u, 0xFF4070B0u);
  return f;
}

}  // namespace

// ---- packs ----

ArchiveEntries SampleGameData::bootPack() {
  std::vector<int32_t> cosines;
  for (int32_t i = 0; i <= 64; ++i) cosines.push_back(static_cast<int32_t>(std::lround(256.0 * std::cos(2.0 * M_PI * i / 256.0))));
  TypedValue table = TypedValue::ints(cosines);
  table.width = 2;
  PackWriter pack;
  pack.addPlain(0, writeTypedValue(table));
  pack.addPlain(0, writeTypedValue(TypedValue::ints({0, 1, 2, 3})));
  return packEntries(BOOT_PACK, pack);
}

ArchiveEntries SampleGameData::splashPack() {
  // Frames are centred on their origin where the screens draw them at the screen's centre.
  const SpriteModel logo = boxSprite({panel(-200, -60, 400, 120, 0xFF204080u, 0xFFE0E8F0u) +
                                      Frame{{-180, -20, 360, 40, 0xFF3060A0u}}});
  // The level loading screen's overlay: bars at the top and bottom and an open frame around every text
  // of the screen (caption and level name on the right, the hint across the middle, progress and the
  // invitation to tap at the bottom), open so that the level's picture drawn before it shows.
  const SpriteModel overlay = boxSprite({Frame{{0, 0, 800, 6, 0xFF6080A0u}, {0, 474, 800, 6, 0xFF6080A0u}} +
                                         outline(10, 50, 780, 390, 3, 0xFF6080A0u)});
  const SpriteModel backgrounds =
      boxSprite({gradient(-400, -240, 800, 480, 0xFF000000u, 0xFF202838u), gradient(-400, -240, 800, 480, 0xFF101820u, 0xFF304860u)});
  // The soft keys and corner buttons, each labelled with the key it stands for: the right corner
  // button 0 (keypad 9), the left one 2 (keypad 7), the right soft key 4 and 8 (F2), the left one 12
  // (F1); the frame after each is its held look, lighter.
  std::map<int32_t, Frame> icons;
  for (const auto& [f, label] : std::initializer_list<std::pair<int32_t, std::u16string_view>>{
           {0, u"9"}, {2, u"7"}, {4, u"F2"}, {8, u"F2"}, {12, u"F1"}}) {
    icons[f] = labelledButton(40, 32, 0xFFC0C0C0u, 0xFF203040u, label, 0xFFFFFFFFu);
    icons[f + 1] = labelledButton(40, 32, 0xFFFFFFFFu, 0xFF4080C0u, label, 0xFFFFFFFFu);
  }
  // The level-end screen's up and down buttons (14, 16) and their held looks (15, 17).
  for (int32_t f : {14, 15, 16, 17})
    icons[f] = panel(0, 0, 50, 50, f % 2 ? 0xFFFFFFFFu : 0xFFA0A0A0u, f % 2 ? 0xFF4080C0u : 0xFF203040u) +
               Frame{{20, f < 16 ? 10 : 30, 10, 10, 0xFFE0E0E0u}};
  PackWriter pack;
  for (const SpriteModel* s : {&logo, &overlay, &backgrounds})
    pack.addPlain(0, writeSprite(*s));
  pack.addPlain(0, writeSprite(boxSprite(framesUpTo(18, icons))));
  return packEntries(SPLASH_PACK, pack);
}

ArchiveEntries SampleGameData::fontPack() {
  // The painters draw the selected row or answer in palette 0 (menus, the sound question) or 3
  // (buttons, in-level questions) and the others in 1 or 4: the selected ink is the bright yellow,
  // the others plain white. 2 is the dimmed ink.
  const FontData menu = sampleFont(3, {0xFFFFD040u, 0xFFFFFFFFu, 0xFF909090u, 0xFFFFC030u, 0xFFE0E8F0u});
  // The small font's line is as high as its glyphs and its lines 25 apart (the pitch of the help
  // pages' text column): a box sized as its lines' pitch times their count less one line height, plus
  // a margin, then holds its last line (the level-end screen's info box).
  const FontData small = sampleFont(2, {0xFFFFFFFFu, 0xFF90C0FFu, 0xFFFFD040u}, 14, 11);
  PackWriter pack;
  // One character set, so the map fits both fonts.
  pack.addPlain(0, writeTypedValue(menu.charMapValue()));
  pack.addPlain(0, writeSprite(menu.sprite));
  pack.addPlain(0, writeSprite(small.sprite));
  return packEntries(FONT_PACK, pack);
}

namespace {

// Uniform art is mostly small numbers rising frame by frame: no literal or position context helps it.
LzmaOptions uniformPacking() {
  LzmaOptions o;
  o.lc = o.lp = o.pb = 0;
  o.preset = 9;
  return o;
}

ArchiveEntries makeSpritePack() {
  std::map<int32_t, SpriteModel> sprites;
  std::map<int32_t, Frame> hints;
  for (int32_t f : {1, 6, 10}) hints[f] = panel(0, 0, 160, 90, 0xFFA0A0A0u, 0xFF000000u | (0x203010u * (f % 5 + 1)));
  // Frames 0-10 the loading screen's hints; frames 11-15 and animations 0-10 the item of sprite 29
  // (a level item's animation chooses its look; the item's own states ask for up to 10), painted
  // scaled from index images.
  sprites[29] = boxSprite(framesUpTo(11, hints));
  addImageFrames(sprites[29], standing(5, 36, 36), 11, 2);
  // The pictures of the pages by number (0-8), frame 8 also the level's picture on its loading screen:
  // drawn at (5, 160) on a page, below its title's plate and left of it; at (10, 145) on the loading
  // screen, left of the hint.
  std::map<int32_t, Frame> pictures;
  for (int32_t f = 0; f < 9; ++f) {
    const std::u16string number(1, static_cast<char16_t>(u'0' + f));
    pictures[f] = panel(10, 10, 100, 120, 0xFF8090A0u, 0xFF000000u | (0x182830u * (f % 4 + 1))) +
                  glyphText(number, 10 + (100 - glyphTextWidth(number, 4)) / 2, 10 + (120 - 28) / 2, 4, 4, 0xFFE0E8F0u);
  }
  sprites[51] = boxSprite(framesUpTo(9, pictures));
  sprites[59] = boxSprite(framesUpTo(5, {{0, gradient(0, 0, 800, 481, 0xFF081018u, 0xFF183040u)},
                                         {1, gradient(0, 0, 800, 481, 0xFF000008u, 0xFF102848u)},
                                         {4, panel(220, 40, 360, 140, 0xFFC0A040u, 0xFF302010u)}}),
                          2);
  // Frame 0 is the header strip across the screen (its width also places the menu background), the
  // game's name at its left end: the menus centre their titles right of it (at x 425), and the mode
  // choice, which has no title, shows the name alone. Frames 2 and 1 are the row bar and its highlight,
  // wide enough for a label. The lists place a bar 28 (the highlight 25) above the row's line, where
  // the label's middle is: both bars start 8 rows into their frames, so that each is centred on its
  // label, the highlight 3 pixels inside the bar, and the bonus levels' score line, drawn 50 below a
  // row, keeps clear of the next row's bar 90 below.
  sprites[60] = boxSprite(framesUpTo(7, {{0, panel(0, 0, 800, 84, 0xFF6080A0u, 0xFF182838u) +
                                                 glyphText(u"SKARNFELL", 16, 35, 2, 2, 0xFFE0C060u)},
                                         {1, panel(0, 8, 334, 34, 0xFFE0E8F0u, 0xFF2060A0u)},
                                         {2, panel(0, 8, 340, 40, 0xFFA0A0A0u, 0xFF304050u)},
                                         {6, panel(0, 0, 32, 32, 0xFFE0C060u, 0xFF503010u)}}));
  sprites[61] = boxSprite(framesUpTo(7, {{3, panel(0, 0, 300, 60, 0xFFE0E0E0u, 0xFF2060A0u)},
                                         {6, panel(0, 0, 24, 24, 0xFFE0E0E0u, 0xFF802020u)}}));
  sprites[62] = boxSprite(framesUpTo(8, {}));
  // Sprite 63, the panels of the pause menus and of the level-end screen. For the pause menus frames
  // 3-5 and 6-8 are the left, middle and right pieces of a highlighted and a plain button (one row
  // tall, placed 25 above the row's centre); frame 11 is the panel drawn at (177, -100), whose visible
  // part lies 150 below its origin and is centred on the screen.
  std::map<int32_t, Frame> panels = levelEndFrames();
  // The highlighted button is dark inside a wide gold edge: its label is drawn in the selected row's
  // yellow.
  panels[3] = {{0, 0, 10, 50, 0xFFF0C040u}, {5, 5, 5, 40, 0xFF502810u}};
  panels[4] = {{0, 0, 20, 50, 0xFFF0C040u}, {0, 5, 20, 40, 0xFF502810u}};
  panels[5] = {{0, 0, 10, 50, 0xFFF0C040u}, {0, 5, 5, 40, 0xFF502810u}};
  panels[6] = {{0, 0, 10, 50, 0xFF406070u}};
  panels[7] = {{0, 0, 20, 50, 0xFF406070u}};
  panels[8] = {{0, 0, 10, 50, 0xFF406070u}};
  panels[11] = panel(-57, 150, 560, 420, 0xFFC0C8D0u, 0xFF182028u);
  // The play screens: the ticker's background 107 and the level result panel 110. The ticker paints
  // its background at y 104 and its text line at y 79: the panel reaches up around the line.
  panels.try_emplace(107, panel(-180, -49, 360, 48, 0xFF6080A0u, 0xFF102030u));
  panels.try_emplace(110, panel(-250, -110, 500, 220, 0xFFE0C060u, 0xFF182838u));
  sprites[63] = boxSprite(framesUpTo(112, panels));
  sprites[71] = boxSprite({panel(250, 60, 300, 100, 0xFFFFFFFFu, 0xFF4070B0u)});
  // The splash picture, its frame reaching down around the caption drawn centred at (400, 340).
  sprites[72] = boxSprite({panel(-200, -100, 400, 230, 0xFFE0E0E0u, 0xFF406080u) +
                           gradient(-150, -90, 300, 180, 0xFF80A0C0u, 0xFF204060u, 8)});

  // The HUD (68): the base image 0, the health bar 1, the gauge 2, the digits 0-9 as frames 3-12.
  std::map<int32_t, Frame> hud = {{0, panel(0, 0, 260, 84, 0xFF6080A0u, 0xFF182838u)},
                                  {1, {{0, 0, 180, 16, 0xFFD03030u}}},
                                  {2, gradient(0, 0, 64, 72, 0xFF40E0FFu, 0xFF2040A0u, 6)}};
  for (int32_t d = 0; d < 10; ++d) hud[3 + d] = panel(0, 0, 14, 22, 0xFFFFFFFFu, 0xFF000000u | (0x181818u * (d + 1)));
  sprites[68] = boxSprite(framesUpTo(13, hud));
  // The prompt gauge (69): the fill 0 and its frame 1.
  sprites[69] = boxSprite({{{0, 0, 120, 16, 0xFFFFD040u}}, panel(0, 0, 136, 28, 0xFFE0E0E0u, 0xFF202020u)});
  sprites[73] = boxSprite(framesUpTo(TOUCH_BUTTON_FRAMES, touchButtonFrames()), 2);

  PackWriter pack;
  for (const ManifestItem& item : SampleManifest::packItems(PackTables::SPRITE_PACK)) {
    const int32_t id = item.item;
    const SampleArt::SpriteItem art = SampleArt::spriteItem(id);
    if (item.kind == ManifestItem::Kind::Empty) {
      pack.addEmpty();
    } else if (item.kind == ManifestItem::Kind::ModuleMap) {
      // The box onto itself: the palettes, not the modules, tell the looks apart.
      pack.addPlain(0, moduleMapItem({{0, 0}}));
    } else if (art.art == SampleArt::Art::HandLaid) {
      auto it = sprites.find(id);
      if (it == sprites.end()) throw DataError("sample sprites: no picture laid for sprite " + std::to_string(id));
      pack.addPlain(0, writeSprite(it->second));
    } else {
      const SpriteModel sprite = SampleArt::uniformSprite(id, art.role, std::max(1, item.palettes), true);
      pack.addCompressed(0, writeSprite(sprite), uniformPacking());
    }
  }
  return packEntries(SampleGameData::SPRITE_PACK, pack);
}

ArchiveEntries makeSharedPack() {
  PackWriter pack;
  for (const ManifestItem& item : SampleManifest::packItems(PackTables::SHARED_PACK)) {
    if (item.kind == ManifestItem::Kind::Empty)
      pack.addEmpty();
    else
      pack.addCompressed(0, writeSprite(SampleArt::uniformSprite(item.item, SampleArt::Role::Tile, 1)),
                         uniformPacking());
  }
  return packEntries(SampleGameData::SHARED_PACK, pack);
}

}  // namespace

// Compressing the uniform art is the slow part of the sample set, and it comes out the same each time.
ArchiveEntries SampleGameData::spritePack() {
  static const ArchiveEntries entries = makeSpritePack();
  return entries;
}

ArchiveEntries SampleGameData::sharedPack() {
  static const ArchiveEntries entries = makeSharedPack();
  return entries;
}

IdCatalogue SampleGameData::catalogue() {
  const std::vector<std::u16string> all = texts();
  return {
      [all](int32_t id) {
        return id >= 0 && static_cast<size_t>(id) < all.size() && !all[static_cast<size_t>(id)].empty();
      },
      [sprites = SampleManifest::packItems(PackTables::SPRITE_PACK)](int32_t id) {
        return id >= 0 && static_cast<size_t>(id) < sprites.size() &&
               sprites[static_cast<size_t>(id)].kind == ManifestItem::Kind::Sprite;
      },
      [](int32_t id) { return id >= 0 && id < PackTables::SOUND_COUNT; },
  };
}

ArchiveEntries SampleGameData::levelPack() {
  const GeometryModel geometry = SampleLevels::geometry();
  const IdCatalogue ids = catalogue();
  PackWriter pack;
  for (int32_t n = 0; n < SampleLevels::COUNT; ++n) {
    const LevelModel level = SampleLevels::level(n).model;
    checkNamedIds(level, ids);
    pack.addPlain(0, writeLevelPair(level, geometry).level);
  }
  pack.addPlain(0, writeGeometry(geometry));
  return packEntries(LEVEL_PACK, pack);
}

ArchiveEntries SampleGameData::surfacePack() {
  // Sky images stand on the ground line (frame 0 spans x -400..400 and y -H..0): hills of boxes.
  auto hills = [](uint32_t near, uint32_t far) {
    Frame f;
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t h = 40 + (i * 37) % 80;
      f.push_back({-400 + i * 100, -h, 100, h, i % 2 ? near : far});
    }
    f.push_back({-400, -SKY_HEIGHT, 1, SKY_HEIGHT, far});  // sets the image's height
    return f;
  };
  std::map<int32_t, SpriteModel> sprites;
  sprites[0] = boxSprite({hills(0xFF403828u, 0xFF302840u)});
  sprites[1] = boxSprite({hills(0xFF6080A0u, 0xFF7090B0u)});
  sprites[5] = boxSprite({hills(0xFFA0B0C0u, 0xFFB0C0D0u)});
  sprites[3] = boxSprite({gradient(-600, -160, 1200, 160, 0xFF405060u, 0xFF203040u, 8)});  // far layer
  sprites[18] = boxSprite({gradient(-400, -200, 800, 200, 0xFF101010u, 0xFF302820u, 8)});  // cover
  for (int32_t id : {6, 9, 16}) sprites[id] = boxSprite({panel(0, 0, 64, 64, 0xFF604830u, 0xFF806040u)});  // ground
  for (int32_t id : {7, 8, 11, 17}) sprites[id] = boxSprite({panel(0, 0, 64, 64, 0xFF505050u, 0xFFD2A900u)});  // quads
  for (int32_t id : {10, 12})  // strip tiles
    sprites[id] = imageSprite({{STRIP_TILE_WIDTH, STRIP_TILE_HEIGHT, 0, -STRIP_TILE_HEIGHT}}, 1, 0x507030u, 1, 1);
  PackWriter pack;
  for (const ManifestItem& item : SampleManifest::packItems(PackTables::SURFACE_PACK)) {
    auto it = sprites.find(item.item);
    if (item.kind == ManifestItem::Kind::Empty)
      pack.addEmpty();
    else if (it == sprites.end())
      throw DataError("sample surfaces: no picture for surface sprite " + std::to_string(item.item));
    else
      pack.addPlain(0, writeSprite(it->second));
  }
  return packEntries(SURFACE_PACK, pack);
}

ArchiveEntries SampleGameData::stringTable() {
  const char* types[] = {"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"};
  std::vector<uint8_t> out = {static_cast<uint8_t>(std::size(types))};
  for (const char* t : types) {
    const std::string_view s(t);
    out.push_back(static_cast<uint8_t>(s.size()));
    putText(out, s);
  }
  return {{STRING_TABLE, out}};
}

ArchiveEntries SampleGameData::soundPack() {
  constexpr uint8_t WAVE = 0, MIDI = 2;
  PackWriter pack;
  for (const ManifestItem& item : SampleManifest::packItems(PackTables::SOUND_PACK)) {
    const int32_t id = item.item;
    if (id == 0 || id == 1 || id == 2 || id == 4 || id == 6 || id == 8)
      pack.addPlain(MIDI, midiLoop({60 + id, 64 + id, 67 + id, 72 + id}));
    else
      pack.addPlain(WAVE, waveTone(330 + 40 * id, 120));
  }
  return packEntries(SOUND_PACK, pack);
}

ArchiveEntries SampleGameData::promoPack() {
  constexpr int32_t SIZE = 24;
  std::vector<uint32_t> rgba;
  for (int32_t y = 0; y < SIZE; ++y)
    for (int32_t x = 0; x < SIZE; ++x) {
      const bool edge = x < 2 || y < 2 || x >= SIZE - 2 || y >= SIZE - 2;
      rgba.push_back(edge ? 0xFFFFFFFFu : 0xD02020FFu);
    }
  PackWriter pack;
  pack.addPlain(0, png(SIZE, SIZE, rgba));
  return packEntries(PROMO_PACK, pack);
}

namespace {

// Sample wording of the texts the game shows, one entry per id: the first use named beside it where
// an id serves two places. Upper case and the characters of the glyph table only.
const SampleGameData::NamedText NAMED_TEXTS[] = {
    // Loading hints (8-15; 12-14 also the help page's picture rows).
    {8, "HINT: HOLD FIRE TO CHARGE."},
    {9, "HINT: SWIPE TO DODGE."},
    {10, "HINT: CHANGE FORM WITH *."},
    {11, "HINT: TAP THE PROMPT IN TIME."},
    {12, "HINT: THE FIRST FORM IS QUICK."},
    {13, "HINT: THE SECOND FORM IS STRONG."},
    {14, "HINT: THE THIRD FORM CAN FLY."},
    {15, "HINT: CHECKPOINTS SAVE YOUR WAY."},
    // Play: the checkpoint message, the level-failed prompt (18; 207 on a scored level, with its
    // score), the level-complete panel.
    {17, "CHECKPOINT"},
    {18, "LEVEL FAILED. TRY AGAIN OR GO BACK."},
    {19, "LEVEL COMPLETE"},
    {207, "LEVEL OVER. SCORE: %s0"},
    // Dialog answers and soft-key labels.
    {20, "YES"},
    {21, "NO"},
    {22, "QUIT"},
    {23, "BACK"},
    {25, "CONTINUE"},
    // Start-up screens and dialogs.
    {39, "ENABLE SOUND?"},
    {40, "LOADING"},
    // A space at each end: the page viewer's left soft key draws it from the screen's left edge, the
    // other screens centre it.
    {42, " TAP TO CONTINUE "},
    {43, "EXIT THE GAME?"},
    {45, "GO ON TO THE NEXT LEVEL?"},
    {47, "SKARNFELL %s0 - SAMPLE DATA"},
    {175, "SAMPLE DATA - PROGRAMMER ART"},
    {177, "NEXT LEVEL"},
    {229, "SAMPLE DATA: THIS IS NOT THE GAME'S OWN ART OR TEXT."},
    // Level names (57-62, 202-204) and the level captions of the loading screen.
    {57, "LEVEL 1"},
    {58, "LEVEL 2"},
    {59, "LEVEL 3"},
    {60, "LEVEL 4"},
    {61, "LEVEL 5"},
    {62, "LEVEL 6"},
    {202, "BONUS 1"},
    {203, "BONUS 2"},
    {204, "BONUS 3"},
    // The places of the loading screen's caption: levels 0 and 1 lie in the first, 2 and 3 in the
    // second, 4 and 5 in the third.
    {178, "THE LOWLANDS"},
    {179, "THE CAVES"},
    {181, "THE SUMMIT"},
    // Level hints on the loading screen, each naming its level's place (98 levels 0 and 1, 100-103
    // levels 2-5; 98 also the sample level's event text).
    {98, "THE FIRST ROAD ACROSS THE LOWLANDS."},
    {100, "THE STONE BRIDGE INTO THE CAVES."},
    {101, "THE DEEPEST OF THE CAVES."},
    {102, "THE FROZEN PASS BELOW THE SUMMIT."},
    {103, "THE SUMMIT."},
    // Menus: main menu, pause menu, options, level lists; 65 the main menu's title and the pause menu's
    // way back to it; 72 the about entry and its scrolling text's title, 97 that text's body (%s0 the
    // version).
    {65, "MAIN MENU"},
    {66, "NEW GAME"},
    {67, "MORE GAMES"},
    {69, "OPTIONS"},
    {70, "HELP"},
    {72, "ABOUT"},
    {74, "EXIT"},
    {76, "LEVEL SELECT"},
    {79, "RESET PROGRESS"},
    {82, "MUSIC"},
    {83, "SOUND EFFECTS"},
    {84, "ON"},
    {85, "OFF"},
    {86, "RESET ALL PROGRESS?"},
    {87, "PROGRESS RESET."},
    {92, "CONTINUE"},
    {93, "RESUME"},
    {94, "RESTART LEVEL"},
    {95, "QUIT TO THE MAIN MENU?"},
    {97, "SKARNFELL VERSION %s0. SAMPLE DATA: PROGRAMMER ART, TONES AND TEXTS THAT LET THE GAME RUN FROM END "
         "TO END. NONE OF IT COMES FROM THE GAME."},
    {176, "BONUS LEVELS"},
    {209, "BACK TO GAMES"},
    {210, "MORE GAMES"},
    {211, "MORE GAMES"},
    {226, "CHOOSE A MODE FOR THE LEVEL. (SAMPLE DATA)"},
    {227, "BEST: %s0"},
    {242, "RESTART THE LEVEL?"},
    // The level-end screen: tabs, items, the info box's titles and labels (short: the box is 108
    // pixels wide), title and hint.
    {154, "BODY"},
    {155, "HEALTH"},
    {156, "POWER"},
    {157, "GAUGE"},
    {158, "SHOT"},
    {159, "WEAPONS"},
    {160, "RECHARGE"},
    {161, "RATE"},
    {162, "DMG"},
    {163, "GAUGE"},
    {164, "HEALTH"},
    {165, "UPGRADES"},
    {212, "LEFT AND RIGHT SELL AND BUY, SELECT GOES ON. (SAMPLE DATA)"},
    {218, "AIMED SHOT"},
    {219, "AIMED"},
    // Page titles by picture (166-174). 169 and 171 are also the mode choice's two entries, so their
    // titles name the modes.
    {166, "THE FELL"},
    {167, "THE FORMS"},
    {168, "THE ENEMIES"},
    {169, "STANDARD MODE"},
    {170, "THE PROMPTS"},
    {171, "ALTERNATE MODE"},
    {172, "THE BOSSES"},
    {173, "THE SECRETS"},
    {174, "UPGRADES"},
    // Help pages (8-15 above, 200, 201) and the upgrade screen's explanation pages (213-216, bodies
    // with %s0 the version).
    {200, "HINT: COLLECT ITEMS TO EARN UPGRADE POINTS, THEN SPEND THEM ON THE UPGRADE SCREEN AFTER EACH LEVEL."},
    {201, "HINT: PAUSE WITH THE LEFT SOFT KEY."},
    {213, "COLLECTED ITEMS EARN UPGRADE POINTS. (SAMPLE DATA, VERSION %s0)"},
    {214, "SPEND THE POINTS HERE AFTER EACH LEVEL, IN THREE GROUPS OF UPGRADES."},
    {215, "AN UPGRADE BOUGHT HERE CAN BE SOLD BACK UNTIL YOU GO ON."},
    {216, "TAP TO TURN THE PAGE, THE RIGHT SOFT KEY SKIPS THEM ALL."},
    // The promotion module's pages.
    {223, "THANK YOU FOR PLAYING. (SAMPLE DATA)"},
    {241, "YOU HAVE FINISHED THE STORY. (SAMPLE DATA)"},
    // Soft-key labels of play (2 back, 5 retry, shown as their keys' icons) and short words beside them.
    {0, "OK"},
    {1, "MENU"},
    {2, "BACK"},
    {3, "SELECT"},
    {4, "NEXT"},
    {5, "RETRY"},
    {6, "PLAY"},
    {7, "PAUSE"},
    {16, "GET READY!"},
    {24, "SKIP"},
    {26, "RETRY"},
    {27, "PAUSED"},
    {28, "SCORE"},
    {29, "TIME"},
    {30, "BEST"},
    {31, "LEVEL"},
    {32, "HEALTH"},
    {33, "POINTS"},
    {34, "AMMO"},
    {35, "LOCKED"},
    {36, "NEW!"},
    {37, "DONE"},
    {38, "READY"},
    {41, "PLEASE WAIT"},
    {44, "GAME SAVED."},
    {46, "SETTINGS SAVED."},
    {63, "LOCKED"},
    {64, "UNLOCKED!"},
    {68, "SOUND"},
    {71, "CREDITS"},
    {73, "LANGUAGE"},
    {75, "HIGH SCORES"},
    {77, "CHOOSE A LEVEL"},
    {78, "FINISH THE LEVEL BEFORE IT TO OPEN THIS ONE."},
    {80, "VIBRATION"},
    {81, "CONTROLS"},
    {88, "PROGRESS SAVED."},
    {89, "SAVING..."},
    {90, "NO UPGRADE POINTS LEFT."},
    {91, "THIS UPGRADE IS COMPLETE."},
    {96, "LEAVE THE LEVEL?"},
    {99, "THE OLD ROAD CLIMBS THE FELL."},
    {205, "BONUS LEVEL LOCKED"},
    {206, "FINISH THE STORY TO OPEN THE BONUS LEVELS."},
    {208, "A NEW BEST SCORE!"},
    {217, "UPGRADE BOUGHT."},
    {220, "SCORE"},
    {221, "SKIP"},
    {222, "TIME"},
    {224, "PLAY AGAIN"},
    {225, "THE END"},
    {228, "ENEMIES LEFT"},
    // Messages the sample levels show on the ticker (one line, no placeholders: the ticker does not
    // format its text), first those of every level, then of the scored levels.
    {48, "WELCOME TO THE FELL."},
    {49, "FOLLOW THE ROAD."},
    {50, "THE WAY AHEAD IS OPEN."},
    {51, "THE WAY IS BLOCKED."},
    {52, "A LOCKED DOOR."},
    {53, "THE DOOR OPENS."},
    {54, "A SWITCH CLICKS."},
    {55, "THE BRIDGE IS DOWN."},
    {56, "THE GROUND SHAKES!"},
    {104, "WATCH YOUR STEP."},
    {105, "ENEMIES AHEAD!"},
    {106, "TAKE COVER!"},
    {107, "AN AMBUSH!"},
    {108, "THEY ARE LURKING."},
    {109, "THE AREA IS CLEAR."},
    {110, "JUMP THE GAP!"},
    {111, "LIFT IT!"},
    {112, "PRESS THE PROMPTED KEY!"},
    {113, "TOO LATE!"},
    {114, "WELL DONE!"},
    {115, "A NEW FORM!"},
    {116, "THE SECOND FORM: STRONG AND SLOW."},
    {117, "THE THIRD FORM: TAKE TO THE AIR."},
    {118, "BACK TO THE FIRST FORM."},
    {119, "THE CAVE GOES DEEPER."},
    {120, "THE AIR GROWS COLD."},
    {121, "THE PASS IS FROZEN."},
    {122, "HOLD ON!"},
    {123, "A RIDER COMES!"},
    {124, "THE LIFT IS MOVING."},
    {125, "SOMETHING WATCHES YOU."},
    {126, "DON'T LET IT GET AWAY!"},
    {127, "IT GOT AWAY."},
    {128, "YOU CAUGHT UP."},
    {129, "A GUARDIAN BLOCKS THE WAY."},
    {130, "THE GUARDIAN FALLS."},
    {131, "THE BOSS IS HERE!"},
    {132, "HIT ITS WEAK SPOT!"},
    {133, "THE BOSS IS WEAKENED!"},
    {134, "THE BOSS FALLS!"},
    {135, "ALMOST THERE."},
    {136, "THE SUMMIT IS NEAR."},
    {137, "THE END OF THE ROAD."},
    {138, "HEALTH RESTORED."},
    {139, "AMMUNITION FOUND."},
    {140, "A SECRET!"},
    {141, "THE CAMERA TURNS."},
    {142, "LOOK UP!"},
    {143, "LOOK OUT BEHIND YOU!"},
    {144, "SURVIVE!"},
    {145, "DEFEAT EVERY ENEMY."},
    {146, "A NEW WAVE!"},
    {147, "THE LAST WAVE!"},
    {148, "STRONGER ENEMIES!"},
    {149, "CLEAR THE AREA!"},
    {150, "AREA CLEARED."},
    {151, "KEEP GOING!"},
    {152, "TIME IS RUNNING OUT!"},
    {153, "BONUS!"},
    // Pages the sample levels show (bodies formatted with the version as %s0): the story, level by
    // level, and its ending after the last level.
    {180, "THE FELL IS RESTLESS. FIND THE OLD ROAD AND FOLLOW IT TO THE SUMMIT."},
    {182, "ITEMS LIE ALONG THE ROAD. COLLECT THEM: THEY EARN UPGRADE POINTS."},
    {183, "SOME BLOCKS GIVE COVER, SOME CAN BE PUSHED, SOME BREAK AND LEAVE ITEMS BEHIND."},
    {184, "ENEMIES WAIT IN AMBUSH HERE. KEEP TO COVER AND STRIKE WHEN THEY SHOW."},
    {185, "YOUR SECOND FORM IS STRONG. IT CAN LIFT WHAT THE FIRST ONE CANNOT."},
    {186, "THE CAVES ARE DARK AND DEEP. WATCH THE DISTANCE TO WHAT YOU CHASE."},
    {187, "YOUR THIRD FORM FLIES. THE PASS CAN ONLY BE CROSSED IN THE AIR."},
    {188, "RIDERS GUARD THE HIGH ROAD. BRING THEM DOWN BEFORE THEY REACH YOU."},
    {189, "THE SUMMIT. TWO GUARDIANS STAND BETWEEN YOU AND THE END OF THE ROAD."},
    {190, "THE GUARDIANS HAVE FALLEN. THE FELL IS QUIET AGAIN."},
    {191, "THE STORY ENDS HERE. THANK YOU FOR PLAYING SKARNFELL %s0. (SAMPLE DATA)"},
    {192, "BONUS LEVELS ARE OPEN: HOW LONG CAN YOU LAST?"},
    {193, "SCORED LEVEL: DEFEAT AS MANY ENEMIES AS YOU CAN."},
    {194, "SCORED LEVEL: THE ENEMIES GROW STRONGER WITH EVERY WAVE."},
    // 195-197 are never shown as pages: the level script skips them.
    {195, "A NOTE OF THE LEVEL."},
    {196, "A NOTE OF THE LEVEL."},
    {197, "A NOTE OF THE LEVEL."},
    {198, "A PAGE OF THE SAMPLE LEVELS. (VERSION %s0)"},
    {199, "ANOTHER PAGE OF THE SAMPLE LEVELS. (VERSION %s0)"},
    // The rest, free for the levels' messages.
    {230, "STAGE CLEAR!"},
    {231, "CHECKPOINT AHEAD."},
    {232, "GO LEFT."},
    {233, "GO RIGHT."},
    {234, "GO ON."},
    {235, "WAIT HERE."},
    {236, "LISTEN..."},
    {237, "SILENCE."},
    {238, "A DISTANT ROAR."},
    {239, "THE LIGHTS GO OUT."},
    {240, "THE LIGHTS COME ON."},
    {243, "THE ROAD SPLITS."},
    {244, "A DEAD END."},
    {245, "BACK THE WAY YOU CAME."},
    {246, "THE WIND RISES."},
    {247, "THE SNOW FALLS."},
    {248, "THE ICE CRACKS!"},
    {249, "THE ROCKS FALL!"},
    {250, "THE LAST STRETCH."},
};

}  // namespace

std::vector<SampleGameData::NamedText> SampleGameData::namedTexts() {
  return {std::begin(NAMED_TEXTS), std::end(NAMED_TEXTS)};
}

std::vector<std::u16string> SampleGameData::texts() {
  std::vector<std::u16string> t(TEXT_COUNT);
  for (size_t i = 0; i < t.size(); ++i) t[i] = u16("TEXT " + std::to_string(i));
  std::vector<bool> named(t.size());
  for (const NamedText& n : NAMED_TEXTS) {
    if (n.id < 0 || n.id >= TEXT_COUNT) throw DataError("sample texts: text " + std::to_string(n.id) + " out of range");
    // A second wording of an id would silently replace the first.
    if (named[static_cast<size_t>(n.id)]) throw DataError("sample texts: text " + std::to_string(n.id) + " named twice");
    named[static_cast<size_t>(n.id)] = true;
    t[static_cast<size_t>(n.id)] = u16(n.text);
  }
  return t;
}

ArchiveEntries SampleGameData::textPack() {
  PackWriter pack;
  pack.addPlain(0, textPackage(texts()));
  return packEntries(TEXT_PACK, pack);
}

ArchiveEntries SampleGameData::all() {
  ArchiveEntries out;
  for (ArchiveEntries part : {bootPack(), splashPack(), fontPack(), spritePack(), stringTable(), soundPack(),
                              promoPack(), textPack(), levelPack(), surfacePack(), sharedPack()})
    for (auto& entry : part) out.push_back(std::move(entry));
  return out;
}

// ---- formats ----

std::vector<uint8_t> SampleGameData::textPackage(const std::vector<std::u16string>& texts) {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> ends;
  for (const std::u16string& t : texts) {
    const std::vector<uint8_t> b = utf8(t);
    bytes.insert(bytes.end(), b.begin(), b.end());
    ends.push_back(static_cast<uint32_t>(bytes.size()));
  }
  std::vector<uint8_t> out;
  put32(out, static_cast<uint32_t>(texts.size()));
  for (uint32_t e : ends) put32(out, e);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::vector<uint8_t> SampleGameData::waveTone(int32_t frequency, int32_t milliseconds) {
  constexpr uint32_t RATE = 8000;
  const uint32_t samples = RATE * static_cast<uint32_t>(milliseconds) / 1000;
  std::vector<uint8_t> out;
  putText(out, "RIFF");
  put32(out, 36 + samples);
  putText(out, "WAVEfmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, RATE);
  put32(out, RATE);
  put16(out, 1);
  put16(out, 8);
  putText(out, "data");
  put32(out, samples);
  const uint32_t half = RATE / (2 * static_cast<uint32_t>(std::max(1, frequency)));
  for (uint32_t i = 0; i < samples; ++i) out.push_back((i / std::max(1u, half)) % 2 ? 0x60 : 0xA0);
  return out;
}

std::vector<uint8_t> SampleGameData::midiLoop(const std::vector<int32_t>& notes) {
  std::vector<uint8_t> track;
  for (int32_t note : notes) {
    if (note < 0 || note > 127) throw DataError("midi: note out of range");
    const uint8_t n = static_cast<uint8_t>(note);
    track.insert(track.end(), {0x00, 0x90, n, 0x7F, 0x60, 0x80, n, 0x00});  // on at full velocity, 96 ticks, off
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out;
  putText(out, "MThd");
  put32be(out, 6);
  out.insert(out.end(), {0x00, 0x00, 0x00, 0x01, 0x00, 0x60});  // format 0, one track, 96 per beat
  putText(out, "MTrk");
  put32be(out, static_cast<uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

namespace {

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32be(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, crc32(body.data(), body.size()));
}

}  // namespace

namespace {

// A PNG of filtered rows (a filter byte of 0 before each) in one IDAT of stored deflate blocks.
std::vector<uint8_t> pngOfRows(int32_t width, int32_t height, uint8_t colourType, const std::vector<uint8_t>& raw,
                               const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
  // zlib stream of stored deflate blocks.
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z.push_back(last ? 1 : 0);
    put16(z, static_cast<uint32_t>(n));
    put16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(pos), raw.begin() + static_cast<ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32be(z, (b << 16) | a);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  put32be(header, static_cast<uint32_t>(width));
  put32be(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits
  pngChunk(out, "IHDR", header);
  for (const auto& [type, data] : chunks) pngChunk(out, type, data);
  pngChunk(out, "IDAT", z);
  pngChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<uint8_t> SampleGameData::png(int32_t width, int32_t height, const std::vector<uint32_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw DataError("png: pixel count does not match the size");
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = rgba[static_cast<size_t>(y * width + x)];
      for (int s = 24; s >= 0; s -= 8) raw.push_back(static_cast<uint8_t>(p >> s));
    }
  }
  return pngOfRows(width, height, 6, raw, {});
}

std::vector<uint8_t> SampleGameData::palettePng(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                                                int32_t transparent, const std::vector<uint8_t>& indices) {
  if (width <= 0 || height <= 0 || indices.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw DataError("png: pixel count does not match the size");
  if (palette.empty() || palette.size() > 256) throw DataError("png: a palette holds 1 to 256 colours");
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t index = indices[static_cast<size_t>(y * width + x)];
      if (index >= palette.size()) throw DataError("png: an index outside the palette");
      raw.push_back(index);
    }
  }
  std::vector<uint8_t> plte;
  for (uint32_t rgb : palette)
    for (int s = 16; s >= 0; s -= 8) plte.push_back(static_cast<uint8_t>(rgb >> s));
  std::vector<std::pair<const char*, std::vector<uint8_t>>> chunks = {{"PLTE", plte}};
  if (transparent >= 0 && static_cast<size_t>(transparent) < palette.size()) {
    std::vector<uint8_t> alphas(static_cast<size_t>(transparent) + 1, 0xFF);
    alphas[static_cast<size_t>(transparent)] = 0;
    chunks.push_back({"tRNS", alphas});
  }
  return pngOfRows(width, height, 3, raw, chunks);
}

std::vector<uint8_t> SampleGameData::glyphPixels(char16_t c, int32_t scale) {
  const int32_t w = 5 * scale, h = 7 * scale;
  std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
  const std::array<uint8_t, 7>* rows = glyphRows(c);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool ink =
          rows ? ((*rows)[y / scale] >> (4 - x / scale)) & 1 : (x == 0 || y == 0 || x == w - 1 || y == h - 1);
      px[static_cast<size_t>(y * w + x)] = ink ? 1 : 0;
    }
  return px;
}

}  // namespace datakit
