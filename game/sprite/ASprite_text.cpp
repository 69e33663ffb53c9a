// ASprite: sprite-font text. Characters map to glyph frames through a small hash table; texts are
// measured into the shared text statics and drawn at an anchor, reading inline codes for palettes,
// inline frames, underline and bold. Long texts wrap into the shared line table and draw as pages of
// lines, optionally with key icons ("~" and a key character) recorded in the icon table.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteData.h"
#include "game/sprite/SpriteHooks.h"
#include "game/support/UsageRecorder.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using namespace spritedata;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// A text given as a String or as a char array, the String winning; read afresh at every index, since
// painting may allocate.
struct Text {
  String* string;
  CharArray* chars;
  int32_t length() const { return string ? string->length() : chars ? chars->m_length : 0; }
  char16_t at(int32_t i) const {
    if (i < 0 || i >= length()) return 0;
    return string ? String::charAt(string, i) : static_cast<char16_t>(chars->data()[i]);
  }
};

// The index range of the text statics, cut to the text.
void range(const Text& t, int32_t& first, int32_t& end) {
  const GameStatics& s = spriteStatics();
  const int32_t n = t.length();
  first = std::clamp(s.ASprite_textStart, 0, n);
  end = s.ASprite_textEnd < 0 ? n : std::min(s.ASprite_textEnd, n);
}

}  // namespace

void ASprite::setCharMap(ShortArray* map) {
  const int32_t n = s16(map, 0);
  const int32_t len = length(map);
  if (n <= 0 || 1 + 2 * int64_t{n} > len) {
    g_DebugLog("ASprite::setCharMap: %d buckets do not fit a map of %d", n, len);
    m_charMap = nullptr;
    m_charMapBuckets = 0;
    return;
  }
  ObjectArray* buckets = newObjectArray(n, ID_ShortArray);
  if (!buckets) return;
  m_charMap = buckets;
  m_charMapBuckets = static_cast<int16_t>(n);
  for (int32_t b = 0; b < n; ++b) {
    ShortArray* pair = newArray<ShortArray>(2);
    if (!pair || !has(m_charMap, b)) return;
    pair->data()[0] = static_cast<int16_t>(s16(map, 1 + 2 * b));
    pair->data()[1] = static_cast<int16_t>(s16(map, 2 + 2 * b));
    m_charMap->data()[b] = pair;
  }
  for (int64_t k = 1 + 2 * int64_t{n}; k + 1 < len;) {
    const int32_t b = s16(map, k);
    int64_t m = s16(map, k + 1);
    k += 2;
    if (m < 0) break;
    m = std::min<int64_t>(m, (len - k) / 2);
    if (b >= 0 && b < n) {
      ShortArray* grown = newArray<ShortArray>(2 + 2 * m);
      if (!grown) return;
      auto* old = static_cast<ShortArray*>(ref(m_charMap, b));
      grown->data()[0] = static_cast<int16_t>(s16(old, 0));
      grown->data()[1] = static_cast<int16_t>(s16(old, 1));
      for (int64_t i = 0; i < 2 * m; ++i) grown->data()[2 + i] = static_cast<int16_t>(s16(map, k + i));
      if (has(m_charMap, b)) m_charMap->data()[b] = grown;
    }
    k += 2 * m;
  }
  initFontMetrics();
}

int32_t ASprite::getCharFrame(char16_t c) {
  if (!m_charMap || m_charMapBuckets <= 0) return 0;
  auto* bucket = static_cast<ShortArray*>(ref(m_charMap, c % m_charMapBuckets));
  const int16_t ch = static_cast<int16_t>(c);
  for (int32_t i = 0; i + 1 < length(bucket); i += 2)
    if (bucket->data()[i] == ch) {
      if (UsageRecorder::on()) reportUsage(UsageRequest::CHARACTER, c, -1, true);
      return bucket->data()[i + 1];
    }
  // A character the font lacks shows as its frame 1.
  if (UsageRecorder::on()) reportUsage(UsageRequest::CHARACTER, c, -1, false);
  return 1;
}

void ASprite::initFontMetrics() {
  const int32_t y0 = getFrameModuleY(0, 0), y1 = getFrameModuleY(0, 1), y2 = getFrameModuleY(0, 2);
  m_baseline = -y0;
  m_lineSpacing = y1 - y0;
  m_fontHeight = y2 - y1;
  m_spaceWidth = getFrameModuleX(getCharFrame(u' '), 0);
}

int32_t ASprite::getFontHeight() { return scaleMetric(m_fontHeight); }
int32_t ASprite::getLineSpacing() { return scaleMetric(m_lineSpacing); }
int32_t ASprite::getSpaceWidth() { return scaleMetric(m_spaceWidth); }
int32_t ASprite::getCharSpacing() { return scaleMetric(m_charSpacing); }

void ASprite::updateStringSize(String* text, CharArray* chars) {
  if (!text && !chars) return;
  const Text t{text, chars};
  int32_t widest = 0, line = 0, height = getLineSpacing();
  bool bold = m_bold;
  int32_t first = 0, end = 0;
  range(t, first, end);
  for (int32_t i = first; i < end; ++i) {
    const char16_t c = t.at(i);
    const GameStatics& s = spriteStatics();
    if (s.ASprite_skipCharEnabled && c == s.ASprite_skipChar) continue;
    if (c == 10) {
      widest = std::max(widest, line);
      height += getFontHeight() + getLineSpacing();
      line = 0;
    } else if (c == 32) {
      line += getSpaceWidth();
    } else if (c == 1) {
      ++i;
    } else if (c == 2) {
      if (++i >= end) break;
      const int32_t f = t.at(i);
      // A frame the sprite lacks measures nothing.
      if (f < getFrameCount()) line += getCharAdvance(f) + (bold ? 1 : 0) + getCharSpacing();
    } else if (c == u'\\') {
      if (++i >= end) break;
      if (t.at(i) == u'^') bold = !bold;
    } else if (c > 32) {
      line += getCharAdvance(getCharFrame(c)) + (bold ? 1 : 0) + getCharSpacing();
    }
  }
  int32_t width = std::max(widest, line);
  if (width > 0) width -= getCharSpacing();
  GameStatics& s = spriteStatics();
  s.ASprite_textWidth = width;
  s.ASprite_textHeight = height;
}

int32_t ASpriteEx::getStringWidth(String* text, ASpriteEx* font) {
  if (!font) return 0;
  font->updateStringSize(text, nullptr);
  return spriteStatics().ASprite_textWidth;
}

void ASprite::drawString(Graphics* g, String* text, CharArray* chars, int32_t x, int32_t y, int32_t anchor,
                         bool keepPalette) {
  if (!text && !chars) return;
  const Text t{text, chars};
  int32_t yb = y + scaleMetric(m_baseline);
  updateStringSize(text, chars);
  const int32_t width = spriteStatics().ASprite_textWidth, height = spriteStatics().ASprite_textHeight;
  if (anchor & 8)
    x -= width;
  else if (anchor & 1)
    x -= width >> 1;
  if (anchor & 32)
    yb -= height;
  else if (anchor & 2)
    yb -= height >> 1;
  if (keepPalette) spriteStatics().ASprite_savedPalette = m_currentPalette;
  int32_t first = 0, end = 0;
  range(t, first, end);
  const int32_t limit = spriteStatics().ASprite_textCharLimit;
  if (limit >= 0 && limit < end) end = limit;
  const int32_t startX = x;
  auto glyph = [&](int32_t frame) {
    const int32_t advance = getCharAdvance(frame);
    paintFrame(g, frame, x, yb, 0, 0, 0);
    if (m_underline) {
      const int32_t underscore = getCharFrame(u'_');
      paintFrame(g, underscore, x + ((advance - getCharAdvance(underscore)) >> 1), yb, 0, 0, 0);
    }
    if (m_bold) {
      x += 1;
      paintFrame(g, frame, x, yb, 0, 0, 0);
    }
    x += getCharSpacing() + advance;
  };
  for (int32_t i = first; i < end; ++i) {
    const char16_t c = t.at(i);
    const GameStatics& s = spriteStatics();
    if (s.ASprite_skipCharEnabled && c == s.ASprite_skipChar) continue;
    if (c == 10) {
      x = startX;
      yb += getLineSpacing() + getFontHeight();
    } else if (c == 32) {
      if (m_underline) {
        const int32_t underscore = getCharFrame(u'_');
        paintFrame(g, underscore, x + ((getSpaceWidth() - getCharAdvance(underscore)) >> 1), yb, 0, 0, 0);
      }
      x += getSpaceWidth();
    } else if (c == 1) {
      if (++i >= end) break;
      const int32_t p = t.at(i);
      if (p < m_paletteCount) setPalette(p);
      if (p == 255) m_currentPalette = spriteStatics().ASprite_savedPalette;
    } else if (c == 2) {
      if (++i >= end) break;
      const int32_t f = t.at(i);
      if (f < getFrameCount()) glyph(f);
    } else if (c == u'\\') {
      if (++i >= end) break;
      const char16_t e = t.at(i);
      if (e == u'^')
        m_bold = !m_bold;
      else if (e == u'_')
        m_underline = !m_underline;
      else
        setPalette(e - 48);
    } else if (c > 32) {
      glyph(getCharFrame(c));
    }
  }
  if (keepPalette) m_currentPalette = spriteStatics().ASprite_savedPalette;
}

void ASprite::drawStringAnchored(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor, bool keepPalette) {
  drawString(g, text, nullptr, x, y, anchor, keepPalette);
}

namespace {

struct Style {
  int32_t palette;
  bool bold, underline;
  int32_t word() const { return (palette & 0xFFF) | (bold ? 0x1000 : 0) | (underline ? 0x2000 : 0); }
};

// What the wrap with icons adds to the plain wrap: the icon sprite (null: icons measure no width) and
// the icon table it fills, 4 entries per icon after the count.
struct IconWrap {
  ASprite* sprite;
  IntArray* layout;
  int32_t count = 0;
  int32_t capacity() const { return std::min(ASpriteEx::MAX_ICONS, (length(layout) - 1) / 4); }
  void put(int32_t k, int32_t line, int32_t x, int32_t frame, int32_t index) {
    int32_t* d = layout->data() + 1 + 4 * k;
    d[0] = line;
    d[1] = x;
    d[2] = frame;
    d[3] = index;
  }
  int32_t indexOf(int32_t k) const { return i32(layout, 4 + 4 * int64_t{k}); }
};

// Wraps text into the shared line table; with icons, "~" and a key character make an icon. Nothing
// here allocates.
ShortArray* wrapLines(ASprite* font, String* text, int32_t maxWidth, bool breakAnywhere, Style cur, IconWrap* icons) {
  ShortArray* table = spriteStatics().ASprite_lineTable;
  if (length(table) < 1 + 3 * ASprite::MAX_LINES) return table;
  const Text t{text, nullptr};
  const int32_t n = t.length();
  int32_t lines = 0;
  bool full = false;
  auto addLine = [&](int32_t end, int32_t width, int32_t style) {
    // A full table or an offset past its 16 bits leaves the rest of the text out.
    if (lines >= ASprite::MAX_LINES || end > 32767) {
      full = true;
      return;
    }
    int16_t* d = table->data();
    d[1 + 3 * lines] = static_cast<int16_t>(end);
    d[2 + 3 * lines] = static_cast<int16_t>(width);
    d[3 + 3 * lines] = static_cast<int16_t>(style);
    ++lines;
  };
  const GameStatics& st = spriteStatics();
  // The wrap with icons knows no skip character.
  auto skipped = [&](char16_t c) { return !icons && st.ASprite_skipCharEnabled && c == st.ASprite_skipChar; };
  auto spaceLike = [&](char16_t c) { return c == u' ' || skipped(c); };
  // The icon frame of a tilde at i, or -1 when it is plain text: no key after it, a key that names no
  // icon, or a full icon table.
  auto iconAt = [&](int32_t i) {
    if (!icons || t.at(i) != u'~' || i + 1 >= n || icons->count >= icons->capacity()) return -1;
    return ASpriteEx::getIconFrame(t.at(i + 1));
  };
  Style saved = cur;
  int32_t lineStyle = cur.word();
  int16_t w = 0, ws = 0;
  int32_t b = 0, lineBegin = 0;
  bool hasBreak = false;
  const int16_t space = static_cast<int16_t>(font->getSpaceWidth());
  // Takes off w the width of the spaces at and before b.
  auto dropTrailingSpaces = [&]() {
    for (int32_t k = b; k >= lineBegin && spaceLike(t.at(k)); --k)
      if (t.at(k) == u' ') w = static_cast<int16_t>(w - space);
  };
  for (int32_t i = 0; i < n && !full; ++i) {
    const char16_t c = t.at(i);
    const int32_t icon = iconAt(i);
    if (icon >= 0) {
      const int32_t iw = space + (icons->sprite ? icons->sprite->getFrameWidth(icon) : 0);
      icons->put(icons->count++, lines, w, icon, i);
      const int16_t before = w;
      w = static_cast<int16_t>(w + iw);
      // The icon's width counts since the break point, so a later break there leaves it off the line.
      ws = static_cast<int16_t>(ws + iw);
      ++i;
      // The line ends before an icon that does not fit, unless the icon alone would be left there.
      if (w <= maxWidth || i - 1 <= lineBegin) continue;
      addLine(i - 1, before, lineStyle);
      if (full) {
        --icons->count;
        break;
      }
      icons->put(icons->count - 1, lines, 0, icon, i - 1);
      // The text before the icon stays on its line, so the style it reached goes on.
      lineStyle = cur.word();
      hasBreak = false;
      w = ws = static_cast<int16_t>(iw);
      lineBegin = i - 1;
    } else if (spaceLike(c)) {
      if (c == u' ') w = static_cast<int16_t>(w + space);
      b = i;
      hasBreak = true;
      saved = cur;
      ws = 0;
      if (w <= maxWidth || breakAnywhere) continue;
      // The space itself overflows: the line ends after the run of spaces.
      hasBreak = false;
      dropTrailingSpaces();
      while (b + 1 < n && spaceLike(t.at(b + 1))) ++b;
      addLine(b + 1, w, lineStyle);
      lineStyle = cur.word();
      w = 0;
      i = b;
      lineBegin = b + 1;
    } else if (c == u'\\') {
      if (++i >= n) break;
      const char16_t e = t.at(i);
      if (e == u'^')
        cur.bold = !cur.bold;
      else if (e == u'_')
        cur.underline = !cur.underline;
      else if (e >= 48 && e - 48 < font->m_paletteCount)
        cur.palette = e - 48;
    } else if (c == 10) {
      addLine(i, w, lineStyle);
      lineStyle = cur.word();
      w = ws = 0;
      hasBreak = false;
      lineBegin = i + 1;
    } else if (c == 1) {
      ++i;
    } else if (c == 2 || c > 32) {
      const int32_t charStart = i;
      int32_t f = c == 2 ? (++i < n ? t.at(i) : 0) : font->getCharFrame(c);
      if (f >= font->getFrameCount()) f = 0;
      const int32_t a = font->getCharAdvance(f) + font->getCharSpacing() + (cur.bold ? 1 : 0);
      w = static_cast<int16_t>(w + a);
      ws = static_cast<int16_t>(ws + a);
      if (w <= maxWidth) continue;
      if (!hasBreak && !breakAnywhere) continue;
      if (!hasBreak || breakAnywhere) {
        // A glyph wider than the line on a line of its own stays there: breaking before it would
        // leave an empty line and scan it again for ever.
        if (charStart <= lineBegin) continue;
        b = charStart - 1;
        w = static_cast<int16_t>(w - a);
        saved = cur;
        ws = 0;
      }
      hasBreak = false;
      dropTrailingSpaces();
      addLine(b + 1, w - ws, lineStyle);
      // The scan resumes after b: icons past it are recorded again there.
      while (icons && icons->count > 0 && icons->indexOf(icons->count - 1) > b) --icons->count;
      cur = saved;
      lineStyle = cur.word();
      w = ws = 0;
      i = b;
      lineBegin = b + 1;
    }
  }
  if (!full) addLine(n, w, lineStyle);
  table->data()[0] = static_cast<int16_t>(lines);
  if (icons) {
    // Icons of the line that no longer fitted the table are left out with it.
    while (icons->count > 0 && i32(icons->layout, 1 + 4 * (icons->count - 1)) >= lines) --icons->count;
    if (length(icons->layout) > 0) icons->layout->data()[0] = icons->count;
  }
  return table;
}

// Walks the visible lines of a wrapped page: sets the substring statics to each line and hands it,
// placed by the anchor, to drawLine(line, start, end, x, y), after applyStyle(style word). The caller
// saves and restores the font's style.
template <class ApplyStyle, class DrawLine>
void walkPage(ASprite* font, String* text, ShortArray* table, int32_t x, int32_t y, int32_t first, int32_t count,
              int32_t anchor, int32_t budget, int32_t step, bool scaledWidth, ApplyStyle applyStyle,
              DrawLine drawLine) {
  // Lines the table does not hold are not drawn.
  const int32_t lines = std::min<int32_t>(s16(table, 0), (length(table) - 1) / 3);
  int32_t visible = count < 0 ? lines : count;
  if (first + int64_t{visible} > lines) visible = lines - first;
  if (anchor & 32)
    y -= (visible - 1) * step;
  else if (anchor & 2)
    y -= ((visible - 1) * step) >> 1;
  auto startOf = [&](int32_t line) { return line <= 0 ? 0 : s16(table, 1 + 3 * (line - 1)); };
  if (budget >= 0 && first >= 0) spriteStatics().ASprite_textCharLimit = startOf(first) + budget;
  for (int32_t k = 0; k < visible && first >= 0; ++k) {
    const int32_t line = first + k;
    const int32_t n = text ? text->length() : 0;
    int32_t start = std::clamp(startOf(line), 0, n);
    const int32_t end = std::clamp(s16(table, 1 + 3 * line), start, n);
    if (start < n && String::charAt(text, start) == u'\n') ++start;
    GameStatics& s = spriteStatics();
    s.ASprite_textStart = start;
    s.ASprite_textEnd = end;
    const int32_t stored = s16(table, 2 + 3 * line);
    const int32_t width = scaledWidth ? font->scaleMetric(stored) : stored;
    int32_t lx = x, ly = y;
    if (anchor & 8)
      lx -= width;
    else if (anchor & 1)
      lx -= width / 2;
    if (anchor & 32)
      ly -= font->getLineSpacing();
    else if (anchor & 2)
      ly -= font->getLineSpacing() / 2;
    applyStyle(s16(table, 3 + 3 * line));
    drawLine(line, start, end, lx, ly);
    y += step;
  }
  GameStatics& s = spriteStatics();
  s.ASprite_textStart = s.ASprite_textEnd = s.ASprite_textCharLimit = -1;
}

}  // namespace

ShortArray* ASprite::wrapText(String* text, int32_t maxWidth, int32_t, bool breakAnywhere) {
  return wrapLines(this, text, maxWidth, breakAnywhere, Style{m_currentPalette, m_bold != 0, m_underline != 0},
                   nullptr);
}

void ASprite::drawPage(Graphics* g, String* text, ShortArray* table, int32_t x, int32_t y, int32_t first,
                       int32_t count, int32_t anchor, int32_t budget) {
  const int32_t palette = m_currentPalette;
  const int8_t bold = m_bold, underline = m_underline;
  walkPage(
      this, text, table, x, y, first, count, anchor, budget, getLineSpacing() + getFontHeight(), true,
      [&](int32_t style) {
        m_bold = (style & 0x1000) ? 1 : 0;
        m_underline = (style & 0x2000) ? 1 : 0;
        setPalette(style & 0xFFF);
      },
      [&](int32_t, int32_t, int32_t, int32_t lx, int32_t ly) { drawString(g, text, nullptr, lx, ly, 0, false); });
  m_currentPalette = palette;
  m_bold = bold;
  m_underline = underline;
}

ShortArray* ASpriteEx::wrapTextWithIcons(ASpriteEx* font, String* text, int32_t maxWidth, int32_t,
                                         ASpriteEx* iconSprite) {
  if (!font) return spriteStatics().ASprite_lineTable;
  IconWrap icons{iconSprite, spriteStatics().ASpriteEx_iconLayout};
  return wrapLines(font, text, maxWidth, false,
                   Style{font->m_currentPalette, font->m_iconBold != 0, font->m_iconUnderline != 0}, &icons);
}

ShortArray* ASpriteEx::wrapTextWithDefaultIcons(ASpriteEx* font, String* text, int32_t maxWidth, int32_t unused) {
  return wrapTextWithIcons(font, text, maxWidth, unused, spriteStatics().ASpriteEx_iconSprite);
}

void ASpriteEx::drawPageWithIcons(Graphics* g, String* text, ShortArray* table, IntArray* icons, int32_t x,
                                  int32_t y, int32_t first, int32_t count, int32_t anchor, int32_t budget,
                                  ASpriteEx* iconSprite, int32_t spacing) {
  const int32_t palette = m_currentPalette;
  const int8_t bold = m_bold, underline = m_underline;
  const int8_t iconBold = m_iconBold, iconUnderline = m_iconUnderline;
  // Icon records past the table's end are not read.
  const int32_t iconCount = std::clamp<int32_t>(i32(icons, 0), 0, (length(icons) - 1) / 4);
  auto drawPart = [&](int32_t from, int32_t to, int32_t px, int32_t py) {
    GameStatics& s = spriteStatics();
    s.ASprite_textStart = from;
    s.ASprite_textEnd = to;
    drawString(g, text, nullptr, px, py, 0, false);
  };
  walkPage(
      this, text, table, x, y, first, count, anchor, budget, getFontHeight() + std::max(getLineSpacing(), spacing),
      false,
      [&](int32_t style) {
        m_iconBold = (style & 0x1000) ? 1 : 0;
        m_iconUnderline = (style & 0x2000) ? 1 : 0;
        setPalette(style & 0xFFF);
      },
      [&](int32_t line, int32_t start, int32_t end, int32_t lx, int32_t ly) {
        // The text between the icons of the line, each icon's key character left out.
        int32_t from = start, px = lx;
        for (int32_t k = 0; k < iconCount; ++k) {
          if (i32(icons, 1 + 4 * k) != line) continue;
          const int32_t ix = i32(icons, 2 + 4 * k), frame = i32(icons, 3 + 4 * k);
          const int32_t at = std::clamp(i32(icons, 4 + 4 * k), from, end);
          drawPart(from, at, px, ly);
          int32_t fw = 0;
          if (iconSprite) {
            fw = iconSprite->getFrameWidth(frame);
            iconSprite->paintFrame(spriteHooks().currentGraphics(), frame, lx + ix,
                                   ly - iconSprite->getFrameHeight(frame) / 2, 0, 0, 0);
          }
          from = std::min(at + 2, end);
          px = lx + ix + fw;
        }
        drawPart(from, end, px, ly);
      });
  setPalette(palette);
  m_bold = bold;
  m_underline = underline;
  m_iconBold = iconBold;
  m_iconUnderline = iconUnderline;
}

void ASpriteEx::drawPageWithDefaultIcons(Graphics* g, String* text, ShortArray* table, IntArray* icons, int32_t x,
                                         int32_t y, int32_t first, int32_t count, int32_t anchor) {
  drawPageWithIcons(g, text, table, icons, x, y, first, count, anchor, -1, spriteStatics().ASpriteEx_iconSprite,
                    m_iconSpacing);
}

int32_t ASprite::findSeparators(String* text, int32_t start, int32_t end, char16_t separator, IntArray* out) {
  const int32_t n = text ? text->length() : 0;
  end = std::min(end, n);
  int32_t k = 0;
  auto put = [&](int32_t v) {
    if (has(out, k)) out->data()[k] = v;
    ++k;
  };
  put(start - 1);
  for (int32_t i = std::max(start, 0); i < end; ++i)
    if (String::charAt(text, i) == separator) put(i);
  put(end);
  return k - 1;
}

void ASprite::drawMultilineString(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor, int32_t start,
                                  int32_t end) {
  if (!text) return;
  const int32_t n = text->length();
  const int32_t last = std::min(end, n);
  int32_t newlines = 0;
  for (int32_t i = std::max(start, 0); i < last; ++i)
    if (String::charAt(text, i) == u'\n') ++newlines;
  IntArray* out = newArray<IntArray>(int64_t{newlines} + 2);
  if (!out) return;
  const int32_t segments = findSeparators(text, start, end, u'\n', out);
  const int32_t step = getFontHeight() + getLineSpacing();
  if (anchor & 32)
    y -= (segments - 1) * step;
  else if (anchor & 2)
    y -= ((segments - 1) * step) >> 1;
  for (int32_t k = 0; k < segments; ++k) {
    GameStatics& s = spriteStatics();
    s.ASprite_textStart = out->data()[k] + 1;
    s.ASprite_textEnd = out->data()[k + 1];
    drawString(g, text, nullptr, x, y, anchor, false);
    y += step;
  }
  GameStatics& s = spriteStatics();
  s.ASprite_textStart = s.ASprite_textEnd = -1;
}

String* ASprite::splitText(ASprite* font, String* text, int32_t width) {
  if (!font || !text) return nullptr;
  String* result = StaticClass::getConstantString(21);
  ShortArray* table = font->wrapText(text, width, 0, false);
  const int32_t lines = s16(table, 0);
  for (int32_t j = 0; j < lines && result; ++j) {
    const int32_t n = text->length();
    const int32_t start = std::clamp(j == 0 ? 0 : s16(table, 1 + 3 * (j - 1)), 0, n);
    const int32_t end = std::clamp(s16(table, 1 + 3 * j), start, n);
    if (start > 0 && String::charAt(text, start) != u'\n') {
      String* lineBreak = StaticClass::getConstantString(67);
      result = lineBreak ? result->concat(lineBreak) : result;
    }
    String* part = text->substring(start, end);
    result = part && result ? result->concat(part) : result;
  }
  return result;
}
