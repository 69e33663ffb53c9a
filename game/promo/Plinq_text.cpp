// Plinq: the bitmap text of the promotion screens. One font image in three colours and a table of
// glyph rectangles by character code (narrow records x, y, w, h as bytes; wide ones x and y as u16);
// multi-line measuring and drawing with anchors, the greedy word wrap with soft breaks, and the
// shaping of the banner text.
//
// Bounds: at most 10 lines are measured and drawn (a later line break is drawn as a letter on the tenth
// line) and at most 24 wrapped (the rest of the text joins the 24th); a character without a glyph
// record, or above the table's highest code, has no glyph and draws nothing.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"

#include <algorithm>
#include <string>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using namespace plinq;

namespace {

int32_t glyphWidth(int32_t c) { return Plinq::glyphField(c, S().Plinq_glyphFieldW); }
int32_t glyphHeight(int32_t c) { return Plinq::glyphField(c, S().Plinq_glyphFieldH); }

char16_t charAt(String* text, int32_t i) { return String::charAt(text, i); }

IntArray* lineWidths() {
  if (!S().Plinq_lineWidths) S().Plinq_lineWidths = newArray<IntArray>(Plinq::LINE_WIDTHS);
  return S().Plinq_lineWidths;
}

// How many characters end a line at i: 1 for a line feed, 2 for backslash and 'N'; 0 when none does
// or when line is already the last one kept.
int32_t lineBreakAt(String* text, int32_t i, int32_t n, int32_t line) {
  if (line >= Plinq::LINE_WIDTHS - 1) return 0;
  const char16_t c = charAt(text, i);
  if (c == u'\n') return 1;
  if (c == u'\\' && i + 1 < n && charAt(text, i + 1) == u'N') return 2;
  return 0;
}

// A backslash before any other character stands for itself; the character after it is skipped.
bool escapes(String* text, int32_t i, int32_t n) { return charAt(text, i) == u'\\' && i + 1 < n; }

std::u16string unitsOf(String* s) { return s ? s->toUtf16() : std::u16string(); }

String* stringOf(const std::u16string& units) { return String::fromUtf16(units); }

}  // namespace

int32_t Plinq::glyphField(int32_t c, int32_t field) {
  ByteArray* table = S().Plinq_glyphTable;
  const int32_t size = S().Plinq_wideGlyphs ? 6 : 4;
  const int64_t at = int64_t{c} * size + field;
  if (!table || c < 0 || field < 0 || field >= size || int64_t{c} * size + size > table->m_length) return 0;
  const int32_t lo = table->data()[at] & 0xFF;
  const bool wide = S().Plinq_wideGlyphs && (field == S().Plinq_glyphFieldX || field == S().Plinq_glyphFieldY);
  return wide ? lo | (table->data()[at + 1] & 0xFF) << 8 : lo;
}

void Plinq::setClipClamped(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  const GameStatics& s = S();
  Graphics::setClip(g, std::max(x, 0), std::max(y, 0), std::min(w, s.Plinq_screenWidth),
                    std::min(h, s.Plinq_screenHeight));
}

void Plinq::measureText(String* text) {
  S().Plinq_measureOnly = 1;
  drawText(text, nullptr, 0, 0, 0, 0);
}

void Plinq::drawText(String* text, Graphics* g, int32_t, int32_t x, int32_t y, int32_t anchor) {
  IntArray* widths = lineWidths();
  if (!widths) return;
  GameStatics& s = S();
  const int32_t spacing = s.Plinq_letterSpacing;
  const int32_t lineHeight = s.Plinq_lineHeight;
  const int32_t n = text ? text->length() : 0;
  const int32_t extra = s.Plinq_screenWidth < 177 && itemType(s.Plinq_currentItem) == TYPE_GAME ? 2 : 0;
  int32_t* w = widths->data();
  w[0] = 0;
  s.Plinq_textWidth = 0;
  int32_t l = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (const int32_t k = lineBreakAt(text, i, n, l)) {
      w[l] -= spacing;
      s.Plinq_textWidth = std::max(s.Plinq_textWidth, w[l]);
      w[++l] = 0;
      i += k - 1;
      continue;
    }
    const char16_t c = charAt(text, i);
    if (escapes(text, i, n)) {
      w[l] += glyphWidth(u'\\') + spacing;
      ++i;
    } else if (c != 0 && c != 1) {
      w[l] += glyphWidth(c) + spacing;
    }
  }
  w[l] -= spacing;
  s.Plinq_textWidth = std::max(s.Plinq_textWidth, w[l]);
  s.Plinq_textHeight = (l + 1) * lineHeight + extra * l;
  if (s.Plinq_measureOnly) {
    s.Plinq_measureOnly = 0;
    return;
  }

  int32_t top = y + extra * l / 2;
  if (anchor & Graphics::BOTTOM)
    top -= s.Plinq_textHeight;
  else if (anchor & Graphics::VCENTER)
    top -= s.Plinq_textHeight / 2;
  const int32_t screenW = s.Plinq_screenWidth, screenH = s.Plinq_screenHeight;
  Graphics::setClip(g, 0, 0, screenW, screenH);
  auto lineStart = [&](int32_t line) {
    const int32_t lw = intAt(S().Plinq_lineWidths, line);
    return (anchor & Graphics::RIGHT) ? x - lw : (anchor & Graphics::HCENTER) ? x - lw / 2 : x;
  };
  Image* font = static_cast<Image*>(at(s.Plinq_fontImages, s.Plinq_fontColour));
  const int32_t half = (glyphWidth(u' ') + spacing) / 2;
  int32_t line = 0;
  int32_t pen = lineStart(0);
  int32_t firstOfLine = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (const int32_t k = lineBreakAt(text, i, n, line)) {
      top += extra + lineHeight - 1;
      pen = lineStart(++line);
      i += k - 1;
      firstOfLine = i + 1;
      continue;
    }
    const char16_t c = charAt(text, i);
    if (i == firstOfLine) {
      if (i >= 2 && charAt(text, i - 2) == u' ') pen -= half;
      if (c == u' ') {
        pen += half;
        continue;
      }
    }
    const bool escape = escapes(text, i, n);
    const int32_t drawn = escape ? u'\\' : c;
    const int32_t gw = glyphWidth(drawn), gh = glyphHeight(drawn);
    if (font && gw > 0 && gh > 0) {
      setClipClamped(g, pen, top, gw, gh);
      drawRegion(g, font, glyphField(drawn, S().Plinq_glyphFieldX), glyphField(drawn, S().Plinq_glyphFieldY), gw, gh,
                 Graphics::TRANS_NONE, pen, top);
    }
    pen += gw + spacing;
    if (escape) ++i;
  }
  Graphics::setClip(g, 0, 0, screenW, screenH);
  S().Plinq_fontColour = 1;
}

void Plinq::drawTextById(int32_t number, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  drawText(getText(number), g, S().Plinq_screenWidth, x, y, anchor);
}

void Plinq::drawTextWrapped(String* text, Graphics* g, int32_t width, int32_t x, int32_t y, int32_t anchor) {
  drawText(text, g, width, x, y, anchor);
}

// ---- the wrap ----

ShortArray* Plinq::computeLineBreaks(String* text, int32_t maxWidth, bool softBreaks) {
  if (!S().Plinq_lineBreaks) S().Plinq_lineBreaks = newArray<ShortArray>(1 + 2 * MAX_BREAK_LINES + 1);
  ShortArray* table = S().Plinq_lineBreaks;
  if (!table) return nullptr;
  int16_t* out = table->data();
  out[0] = 0;
  const int32_t n = text ? text->length() : 0;
  const int32_t spaceWidth = glyphWidth(u' ');
  const int32_t spacing = S().Plinq_letterSpacing;
  int32_t count = 0;
  int32_t w = 0, v = 0, b = -1;
  bool opportunity = false;
  auto record = [&](int32_t end, int32_t width) {
    if (count >= MAX_BREAK_LINES) return;
    out[1 + 2 * count] = static_cast<int16_t>(end);
    out[2 + 2 * count] = static_cast<int16_t>(std::clamp(width, -32768, 32767));
    out[0] = static_cast<int16_t>(++count);
  };
  // The last line kept takes the rest of the text.
  auto canBreak = [&] { return count < MAX_BREAK_LINES - 1; };
  auto newLine = [&] {
    w = v = 0;
    b = -1;
    opportunity = false;
  };
  // Width of the run of spaces that ends at i.
  auto spacesEndingAt = [&](int32_t i) {
    int32_t k = 0;
    while (i - k >= 0 && charAt(text, i - k) == u' ') ++k;
    return k * spaceWidth;
  };
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = charAt(text, i);
    if (c == u' ') {
      // A single space before the last character: the last word and that character stay together.
      if (i == n - 2 && charAt(text, n - 1) != u' ' && opportunity && canBreak() &&
          (w + spaceWidth > maxWidth || w + spaceWidth + glyphWidth(charAt(text, n - 1)) + spacing > maxWidth)) {
        record(b + 1, w - v - spacesEndingAt(b));
        i = b;
        newLine();
        continue;
      }
      w += spaceWidth;
      v = 0;
      b = i;
      opportunity = true;
      if (w > maxWidth && canBreak()) {
        int32_t j = i;
        while (j < n && charAt(text, j) == u' ') ++j;
        record(j, w - spacesEndingAt(i));
        newLine();
        i = j - 1;
      }
    } else if (c == u'|') {
      if (!softBreaks) break;
      w += glyphWidth(u'|');
      v = 0;
      b = i;
      opportunity = true;
      if (w > maxWidth && canBreak()) {
        int32_t j = i + 1;
        while (j < n && charAt(text, j) == u' ') ++j;
        record(j, w);
        newLine();
        i = j - 1;
      }
    } else if (c == u'\n') {
      if (canBreak()) {
        record(i, w);
        newLine();
      }
    } else {
      const int32_t cw = glyphWidth(c) + spacing;
      w += cw;
      v += cw;
      if (w > maxWidth && opportunity && canBreak()) {
        record(b + 1, w - v - spacesEndingAt(b));
        i = b;
        newLine();
      }
    }
  }
  if (w != 0) record(n, w);
  return table;
}

String* Plinq::wrapText(String* text, int32_t maxWidth, int32_t maxLines, bool softBreaks) {
  if (!text) return nullptr;
  if (softBreaks) text = prepareSoftBreaks(text);
  ShortArray* table = computeLineBreaks(text, maxWidth, softBreaks);
  String* result = constant(EMPTY_TEXT);
  if (!table || !text) return result;
  const int32_t n = text->length();
  const int32_t count = table->data()[0];
  int32_t start = 0, lines = 0;
  for (int32_t r = 0; r < count; ++r) {
    const int32_t end = std::clamp<int32_t>(table->data()[1 + 2 * r], 0, n);
    if (start != 0) {
      result = result->trim();
      if (++lines >= maxLines) break;
      result = join(result, constant(LINE_SEPARATOR_TEXT));
    }
    if (end > start) result = join(result, text->substring(start, end));
    start = end;
    if (start < n && charAt(text, start) == u'\n') ++start;
  }
  return result;
}

String* Plinq::prepareSoftBreaks(String* text) {
  if (!text) return nullptr;
  std::u16string out;
  for (char16_t c : unitsOf(text)) {
    if (c == 0x0008) {
      out += u'|';
      continue;
    }
    out += c == u'\n' ? u' ' : c;
    if (c == 0xFF0C || c == 0xFF01 || c == 0xFF1F || c == 0xFF1B || c == 0xFF1A) out += u'|';
  }
  if (sameConstant(languageCode(S().Plinq_language), SOFT_BREAK_LANGUAGE_TEXT) &&
      out.find(u'|') == std::u16string::npos && out.find(u' ') == std::u16string::npos && out.size() > 5)
    out.insert(out.size() / 2, unitsOf(constant(SOFT_BREAK_TEXT)));
  return stringOf(out);
}

String* Plinq::stripSoftBreaks(String* text) {
  if (!text || text->indexOf(u'|') < 0) return text;
  std::u16string out = unitsOf(text);
  out.erase(std::remove(out.begin(), out.end(), u'|'), out.end());
  return stringOf(out);
}

void Plinq::shapeBannerText() {
  String* banner = S().Plinq_bannerText;
  if (!banner) return;
  if (banner->length() == 0) {
    S().Plinq_bannerText = nullptr;
    return;
  }
  const std::u16string text = unitsOf(banner->toUpperCase());
  const std::u16string separator = unitsOf(constant(LINE_SEPARATOR_TEXT));
  const int32_t screenWidth = S().Plinq_screenWidth;
  std::u16string out;
  int32_t lines = 1, width = 0;
  int64_t space = -1;
  int32_t widthAtSpace = 0;
  bool spaceBroken = false;
  auto discard = [] { S().Plinq_bannerText = nullptr; };
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u'N')) {
      c = u'\n';
      ++i;
    }
    // The remembered space outlives line feeds and wraps: a later line too wide without a space of
    // its own still breaks there.
    if (c == u'\n') {
      if (out.empty()) continue;
      if (++lines >= 3) return discard();
      out += u'\n';
      width = 0;
      continue;
    }
    if ((c < 0x20 || c > 0x7A) && c != 0x82) return discard();
    out += c;
    width += glyphWidth(c);
    if (c == u' ') {
      space = static_cast<int64_t>(out.size()) - 1;
      widthAtSpace = width;
      spaceBroken = false;
    }
    if (width < screenWidth) continue;
    if (lines > 2) return discard();
    if (c == u' ' && space == static_cast<int64_t>(out.size()) - 1) {
      out += separator;
      width = 0;
    } else if (space < 0) {
      return discard();
    } else {
      // A space broken before already holds the separator: breaking there again changes no text.
      if (!spaceBroken) out.replace(static_cast<size_t>(space), 1, separator);
      spaceBroken = true;
      width -= widthAtSpace;
    }
    ++lines;
  }
  String* shaped = stringOf(out);
  S().Plinq_bannerText = isUsableLink(shaped, MASK_ALL) ? shaped : nullptr;
}
