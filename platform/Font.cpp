/*
 * Measures and draws text for the GDI through FreeType. A LOGFONTW becomes a pixel size on a face
 * shared by the whole process, and glyphs are rendered on demand and cached per font. Text is
 * decoded into characters with advances, DrawTextW splits these into lines, and drawRun paints the
 * glyph bits into the pixels of a DC. The GDI lock is held throughout, because the face cache, the
 * active size of a face and the glyph caches have no protection of their own.
 */
#include "platform/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

namespace platform::gdi {

namespace {

const char* const REGULAR_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const BOLD_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

constexpr LONG SYSTEM_FONT_EM = 16;  // pixels
constexpr LONG MAX_FONT_HEIGHT = 2048;
constexpr size_t MAX_CACHED_GLYPHS = 4096;

FT_Library library() {
  // Tried once: after a failure the null stays for the life of the process, and no face can be
  // opened.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

// One face per file for the life of the process; each font has its own size on it.
FT_Face faceOf(const char* path) {
  static auto& faces = *new std::unordered_map<std::string, FT_Face>();
  auto it = faces.find(path);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!library() || FT_New_Face(library(), path, 0, &face) != 0) face = nullptr;
  // A failed load is remembered as null as well, so a missing font file is not tried again for
  // each font.
  faces.emplace(path, face);
  return face;
}

// Rounds to the nearest whole number for a positive denominator and a numerator of zero or more:
// 7/4 gives (14 + 4) / 8 = 2, and 5/4 gives 14 / 8 = 1.
LONG roundDiv(int64_t num, int64_t den) { return static_cast<LONG>((2 * num + den) / (2 * den)); }

}  // namespace

FontObject::~FontObject() {
  // The face stays open, since other fonts may have sizes on it.
  if (size_) FT_Done_Size(size_);
}

bool FontObject::open(const LOGFONTW& font) {
  FT_Face face = faceOf(font.lfWeight >= FW_SEMIBOLD ? BOLD_FILE : REGULAR_FILE);
  if (!face) return false;
  const int64_t unitsPerEm = face->units_per_EM;
  // Fallback for a face without an OS/2 table. The descender is negative below the baseline, so it
  // is negated to give a distance like usWinDescent.
  int64_t winAscent = face->ascender, winDescent = -static_cast<int64_t>(face->descender);
  int64_t averageWidth = 0;
  if (auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
    averageWidth = os2->xAvgCharWidth;
  }
  const int64_t cell = winAscent + winDescent;
  // Both values are divisors below.
  if (unitsPerEm <= 0 || cell <= 0) return false;

  LONG em, ascent, descent;
  if (font.lfHeight > 0) {  // the cell height was asked for
    // The em is scaled so that the whole cell gets the height. With 2048 units per em, a cell of
    // 2400 and an ascent of 1900, height 24 gives em 20, ascent 19 and descent 5.
    em = std::max<LONG>(1, roundDiv(int64_t{font.lfHeight} * unitsPerEm, cell));
    ascent = roundDiv(int64_t{font.lfHeight} * winAscent, cell);
    // Taking the remainder keeps ascent plus descent equal to the height asked for; rounding both
    // could miss it by a pixel.
    descent = font.lfHeight - ascent;
  } else {
    // A negative height gives the em size itself, and zero selects the system font's size.
    em = font.lfHeight < 0 ? -font.lfHeight : SYSTEM_FONT_EM;
    ascent = roundDiv(em * winAscent, unitsPerEm);
    descent = roundDiv(em * winDescent, unitsPerEm);
  }

  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return false;
  // FT_Set_Pixel_Sizes changes the active size of the face. Without activating the new one first,
  // it would resize another font on the same face.
  if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Size(size);
    return false;
  }
  // Set only after sizing has worked, so that usable() stays false on failure. The glyph call
  // below already needs both members.
  face_ = face;
  size_ = size;

  const int64_t lineSpacing = face->height;  // ascender - descender + line gap
  TEXTMETRICW& m = metrics_;
  m.tmHeight = ascent + descent;
  m.tmAscent = ascent;
  m.tmDescent = descent;
  m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - em);
  m.tmExternalLeading = std::max<LONG>(0, roundDiv(em * (lineSpacing - cell), unitsPerEm));
  m.tmAveCharWidth = averageWidth > 0 ? roundDiv(em * averageWidth, unitsPerEm) : glyph(U'x').advance;
  m.tmMaxCharWidth = roundDiv(em * face->max_advance_width, unitsPerEm);
  m.tmWeight = font.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFFFF;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmPitchAndFamily = 0x27;  // variable pitch, outline, TrueType, sans serif
  return true;
}

// The reference lasts until a later call empties the full cache, so use it before asking for
// another glyph.
const Glyph& FontObject::glyph(char32_t codePoint) {
  auto it = glyphs_.find(codePoint);
  if (it != glyphs_.end()) return it->second;
  if (glyphs_.size() >= MAX_CACHED_GLYPHS) glyphs_.clear();
  // If loading or rendering fails, this empty glyph is cached: it draws nothing and has no
  // advance.
  Glyph g;
  // Another font may have left its own size active on the shared face.
  FT_Activate_Size(size_);
  const FT_UInt index = FT_Get_Char_Index(face_, codePoint);  // 0, the missing-glyph box, when absent
  // Hinted for one bit per pixel and rendered without grey levels: text pixels are the text colour
  // and nothing else.
  if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) == 0 &&
      FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) == 0) {
    const FT_GlyphSlot slot = face_->glyph;
    // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5
    // pixels) becomes 8.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph without a bitmap, such as a space, keeps its advance with zero width and rows. A
    // positive pitch means that rows run from the top down, as Glyph::set expects.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO && bitmap.pitch > 0 && bitmap.buffer) {
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bitmap.width);
      g.rows = static_cast<int>(bitmap.rows);
      g.pitch = bitmap.pitch;
      // Copied, because the next glyph loaded on this face reuses the slot's buffer.
      g.bits.assign(bitmap.buffer, bitmap.buffer + static_cast<size_t>(g.pitch) * g.rows);
    }
  }
  return glyphs_.emplace(codePoint, std::move(g)).first->second;
}

std::unique_ptr<FontObject> createFont(const LOGFONTW& font) {
  auto f = std::make_unique<FontObject>();
  if (!f->open(font)) return nullptr;
  return f;
}

std::unique_ptr<FontObject> createSystemFont() {
  LOGFONTW font{};
  font.lfHeight = -SYSTEM_FONT_EM;
  font.lfWeight = FW_NORMAL;
  auto f = std::make_unique<FontObject>();
  // The result is ignored on purpose: the caller gets an object even without a font file, so a DC
  // has a font to point at, and the text functions test usable().
  f->open(font);
  return f;
}

namespace {

// One character of a text: its code point, the UTF-16 units it came from and its advance.
struct Char {
  char32_t codePoint;
  // The units are [begin, end) in the caller's text, so a surrogate pair spans two.
  int begin;
  int end;
  // Starts as the glyph's advance; ExtTextOutW may replace it with the caller's.
  int advance;
};

std::vector<Char> decode(FontObject& font, const WCHAR* text, int count) {
  std::vector<Char> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count;) {
    char32_t c = text[i];
    int next = i + 1;
    if (c >= 0xD800 && c < 0xDC00 && next < count && text[next] >= 0xDC00 && text[next] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
      // surrogate stays a character of its own.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[next] - 0xDC00);
      ++next;
    }
    out.push_back(Char{c, i, next, font.glyph(c).advance});
    i = next;
  }
  return out;
}

int widthOf(const std::vector<Char>& chars, size_t begin, size_t end) {
  int w = 0;
  for (size_t i = begin; i < end; ++i) w += chars[i].advance;
  return w;
}

// The bounding box of what a call drew, for the screen hook.
struct Dirty {
  // Starts inside out, so the first rectangle added sets all four sides.
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  void add(const RECT& r) {
    if (isEmpty(r)) return;
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  void report(const Surface& s) const {
    // One report covers the whole call, and drawing into a memory bitmap reports nothing.
    if (s.screen && !isEmpty(box)) screenChanged(box);
  }
};

// Draws chars[begin, end) with the top of the cell at y, clipped to `clip` (which lies inside the
// surface). In OPAQUE mode the cell box is first filled with the background colour.
void drawRun(const Surface& s, const Dc& dc, FontObject& font, const std::vector<Char>& chars, size_t begin,
             size_t end, int x, int y, const RECT& clip, Dirty& dirty) {
  const int height = font.metrics().tmHeight;
  if (dc.backMode == OPAQUE) {
    // The background of the whole run is painted before its first glyph, so a glyph that reaches
    // into the next cell is not painted over.
    const RECT box = intersect(RECT{x, y, x + widthOf(chars, begin, end), y + height}, clip);
    fill(s, box, dc.backColour);
    dirty.add(box);
  }
  const uint32_t colour = colourTo8888(dc.textColour);
  const int baseline = y + font.metrics().tmAscent;
  int pen = x;
  for (size_t i = begin; i < end; ++i) {
    const Glyph& g = font.glyph(chars[i].codePoint);
    // The bitmap hangs from the baseline: with y 10, ascent 19 and g.top 14, the baseline is 29
    // and the first row is 15.
    const int left = pen + g.left, top = baseline - g.top;
    // Clipping before the loops keeps both the bit lookups and the pixel writes in range.
    const RECT area = intersect(RECT{left, top, left + g.width, top + g.rows}, clip);
    for (LONG py = area.top; py < area.bottom; ++py) {
      BYTE* row = s.row(py);
      for (LONG px = area.left; px < area.right; ++px) {
        if (g.set(px - left, py - top)) write8888(row, px, s.format, colour);
      }
    }
    dirty.add(area);
    // Uses the advance stored in the character, not the glyph's, so that the caller's spacing
    // takes effect.
    pen += chars[i].advance;
  }
}

// begin and end index the decoded characters, not UTF-16 units.
struct Line {
  size_t begin;
  size_t end;
  int width;
};

// Splits the text into lines: at line breaks unless single-line, and with word breaks between words
// that would pass `maxWidth`. A word longer than the width stays whole on its line.
std::vector<Line> layout(const std::vector<Char>& chars, UINT format, int maxWidth) {
  std::vector<Line> lines;
  auto addLine = [&](size_t b, size_t e) { lines.push_back(Line{b, e, widthOf(chars, b, e)}); };
  const bool single = (format & DT_SINGLELINE) != 0;
  size_t paragraph = 0;
  // The bound includes the end of the text, so a trailing line break yields an empty last line:
  // "A\n" has two lines.
  while (paragraph <= chars.size()) {
    size_t stop = paragraph;
    while (stop < chars.size() && (single || (chars[stop].codePoint != U'\n' && chars[stop].codePoint != U'\r'))) {
      ++stop;
    }
    size_t start = paragraph;
    if (format & DT_WORDBREAK) {
      int width = 0;
      size_t breakAt = start;  // end of the last word that fits
      for (size_t i = start; i < stop; ++i) {
        const bool space = chars[i].codePoint == U' ';
        // Marks the first space after a word, so trailing spaces do not count towards the line's
        // width.
        if (space && (i == start || chars[i - 1].codePoint != U' ')) breakAt = i;
        // A space never starts a new line, and without an earlier break the word stays whole. With
        // advances of 10 and a width of 40, "ab cd" reaches 50 at "d" and breaks into "ab" and
        // "cd".
        if (!space && width + chars[i].advance > maxWidth && breakAt > start) {
          addLine(start, breakAt);
          size_t next = breakAt;
          while (next < stop && chars[next].codePoint == U' ') ++next;
          // start cannot pass stop, because the character at i that overflowed is not a space.
          start = next;
          breakAt = start;
          // Measuring restarts at the new line's first character; its advance is counted here
          // because the loop steps past it.
          i = start;
          width = chars[i].advance;
          continue;
        }
        width += chars[i].advance;
      }
    }
    addLine(start, stop);
    if (stop == chars.size()) break;
    paragraph = stop + 1;
    // CR LF is one break, not two.
    if (chars[stop].codePoint == U'\r' && paragraph < chars.size() && chars[paragraph].codePoint == U'\n') ++paragraph;
  }
  return lines;
}

size_t lengthOf(const WCHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font || font->lfHeight < -MAX_FONT_HEIGHT || font->lfHeight > MAX_FONT_HEIGHT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(gdiLock());
  std::unique_ptr<FontObject> f = createFont(*font);
  if (!f) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HFONT>(addObject(std::move(f)));
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc || !metrics || !dc->font->usable()) return FALSE;
  *metrics = dc->font->metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC handle, const WCHAR* text, int count, int maxExtent, int* fit, int* partialExtents,
                           SIZE* size) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc || !size || count < 0 || (count > 0 && !text)) {
    // For a bad handle, findDc has already set the error.
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!dc->font->usable()) return FALSE;
  const std::vector<Char> chars = decode(*dc->font, text, count);
  int extent = 0, fitting = 0;
  bool fits = true;
  for (const Char& c : chars) {
    extent += c.advance;
    // Once a character does not fit, no later one counts. Advances of 7, 7 and 7 with a limit of
    // 15 give extents 7, 14 and 21, and a fit of 2.
    fits = fits && extent <= maxExtent;
    // Counted in UTF-16 units up to the end of the character, so a surrogate pair is not split.
    if (fits) fitting = c.end;
    // Both units of a surrogate pair get the extent of the whole character.
    if (partialExtents) std::fill(partialExtents + c.begin, partialExtents + c.end, extent);
  }
  if (fit) *fit = fitting;
  // The extent covers the whole text, whatever the limit.
  size->cx = extent;
  size->cy = dc->font->metrics().tmHeight;
  return TRUE;
}

int DrawTextW(HDC handle, const WCHAR* text, int count, RECT* rect, UINT format) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc || !rect || !text || count < -1) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontObject& font = *dc->font;
  if (!font.usable()) return 0;
  const size_t length = count == -1 ? lengthOf(text) : static_cast<size_t>(count);
  if (length == 0 || length > INT_MAX) {
    // Empty text measures as an empty rectangle at the same top left corner.
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  const std::vector<Char> chars = decode(font, text, static_cast<int>(length));
  const std::vector<Line> lines = layout(chars, format, rect->right - rect->left);
  const int lineHeight = font.metrics().tmHeight;
  const int height = static_cast<int>(lines.size()) * lineHeight;

  // Measuring changes only the right and bottom sides and draws nothing.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int y = rect->top;
  // Vertical alignment applies to single-line text only; several lines start at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = rect->top + (rect->bottom - rect->top - height) / 2;
    } else if (format & DT_BOTTOM) {
      y = rect->bottom - height;
    }
  }
  const Surface s = surfaceOf(*dc);
  // Lines wider or taller than the rectangle are cut off at its edges.
  const RECT clip = intersect(*rect, boundsOf(s));
  Dirty dirty;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (rect->right - rect->left - l.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - l.width;
    }
    drawRun(s, *dc, font, chars, l.begin, l.end, x, y + static_cast<int>(i) * lineHeight, clip, dirty);
  }
  dirty.report(s);
  // Measured from the top of the rectangle: a line of 24 centred in a height of 40 starts at 8 and
  // returns 32.
  return y - rect->top + height;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* advances) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc || (count > 0 && !text) || count > INT_MAX) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontObject& font = *dc->font;
  if (!font.usable()) return FALSE;
  const Surface s = surfaceOf(*dc);
  RECT clip = boundsOf(s);
  Dirty dirty;
  // The whole rectangle is filled whatever the background mode, before the text goes on top.
  if (rect && (options & ETO_OPAQUE)) {
    const RECT box = intersect(*rect, clip);
    fill(s, box, dc->backColour);
    dirty.add(box);
  }
  if (rect && (options & ETO_CLIPPED)) clip = intersect(*rect, clip);
  std::vector<Char> chars = decode(font, text, static_cast<int>(count));
  if (advances) {
    // The advances are indexed by UTF-16 unit, so a surrogate pair takes the entry of its first
    // unit.
    for (Char& c : chars) c.advance = advances[c.begin];
  }
  drawRun(s, *dc, font, chars, 0, chars.size(), x, y, clip, dirty);
  dirty.report(s);
  return TRUE;
}
