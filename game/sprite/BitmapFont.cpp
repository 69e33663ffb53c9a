// BitmapFont: glyph unpacking, the three ways of drawing a glyph and the glyph-image cache.
#include "game/sprite/BitmapFont.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/SpriteData.h"
#include "game/sprite/SpriteHooks.h"
#include "runtime/Class.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/StaticInitialisers.h"
#include "runtime/String.h"

using namespace spritedata;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Turns packed glyph bits into pixels and draws them as single-pixel lines, as an ARGB block or as
// a cached Image. A character's position in m_charset is its glyph index, which selects the width
// and the data offset; pixelValue then extracts each pixel for both unpackGlyph and the
// line-drawing route. The block and cached routes share m_glyphBuffer as scratch space, so its
// contents last only until the next unpacking. The cache lives in the game statics and serves
// every font, and it stays off until setCacheSize succeeds.
void BitmapFont::initFields() {
  m_id = m_glyphHeight = m_colour = m_outlineColour = m_spaceWidth = 0;
  m_outlined = m_enabled = 0;
  m_charset = nullptr;
  m_glyphBuffer = nullptr;
  m_widths = m_bits = nullptr;
  m_glyphOffsets = nullptr;
  m_byteShift = m_pixelMask = m_valueMask = m_bitShift = m_cacheKey = 0;
  StaticClass::registerReferenceFields(this, {&m_charset, &m_glyphBuffer, &m_widths, &m_bits, &m_glyphOffsets});
}

void BitmapFont::init() {
  initFields();
  // The increment comes first, so ids start at 1; the id becomes part of the font's cache keys.
  m_id = ++gameStatics().BitmapFont_instanceCount;
}

void BitmapFont::staticInit(void*) {
  gameStatics().BitmapFont_cacheSize = 0;
  gameStatics().BitmapFont_instanceCount = 0;
}

void BitmapFont::setCacheSize(int32_t slots) {
  GameStatics& s = gameStatics();
  // The size is zeroed first and set last, so an allocation that fails midway leaves the cache off
  // and drawCharCached falls back to block drawing.
  s.BitmapFont_cacheSize = 0;
  if (slots <= 0) return;
  ObjectArray* images = newObjectArray(slots, ID_javax_microedition_lcdui_Image);
  if (!images) return;
  gameStatics().BitmapFont_cacheImages = images;
  IntArray* keys = newArray<IntArray>(slots);
  if (!keys) return;
  for (int32_t i = 0; i < slots; ++i) keys->data()[i] = -1;
  gameStatics().BitmapFont_cacheKeys = keys;
  // Empty slots hold a non-character.
  String* chars = String::fromUtf16(std::u16string(static_cast<size_t>(slots), u'\uFFFF'));
  if (!chars) return;
  GameStatics& t = gameStatics();
  t.BitmapFont_cacheChars = chars;
  t.BitmapFont_cacheNext = 0;
  t.BitmapFont_cacheSize = slots;
}

// Alpha is forced to opaque, so 0x00FF8000 is stored as 0xFFFF8000. Even black then differs from
// the 0 that unpackGlyph writes for background.
void BitmapFont::setColor(int32_t argb) { m_colour = static_cast<int32_t>(static_cast<uint32_t>(argb) | 0xFF000000u); }

void BitmapFont::setOutlineColor(int32_t argb) {
  m_outlined = 1;
  m_outlineColour = static_cast<int32_t>(static_cast<uint32_t>(argb) | 0xFF000000u);
}

void BitmapFont::setCacheKey(int32_t key) { m_cacheKey = key; }

int32_t BitmapFont::indexOfChar(char16_t c) { return m_charset ? m_charset->indexOf(c) : -1; }

int32_t BitmapFont::getCharWidth(char16_t c) {
  if (c == u' ') return m_spaceWidth;
  if (c == u'|') return 0;
  const int32_t glyph = indexOfChar(c);
  return glyph < 0 ? 0 : s8(m_widths, glyph);
}

int32_t BitmapFont::pixelValue(int64_t base, int64_t p) {
  const int32_t b = s8(m_bits, base + (p >> (m_byteShift & 31)));
  // Pixels fill a byte from its low bits up. With m_byteShift 2, m_pixelMask 3, m_bitShift 1 and
  // m_valueMask 3, pixel 6 is in byte 1 at shift (6 & 3) << 1 = 4, so bits 4 and 5 are returned.
  // The value mask also strips the sign bits of a negative byte.
  return (b >> (((p & m_pixelMask) << (m_bitShift & 31)) & 31)) & m_valueMask;
}

int32_t BitmapFont::drawableWidth(int32_t glyph) {
  const int32_t w = s8(m_widths, glyph);
  // A width of 0 passes and gives an empty glyph; callers must test for a negative result, not for
  // 0.
  if (!has(m_widths, glyph) || !has(m_glyphOffsets, glyph) || w < 0 || m_glyphHeight < 0) return -1;
  return w;
}

bool BitmapFont::unpackGlyph(int32_t glyph, IntArray* out) {
  const int32_t w = drawableWidth(glyph);
  const int64_t n = int64_t{w} * m_glyphHeight;
  // The size is checked before anything is written, so a false return leaves out untouched.
  if (w < 0 || !out || n > out->m_length) return false;
  const int64_t base = i32(m_glyphOffsets, glyph);
  for (int64_t p = 0; p < n; ++p) {
    const int32_t v = pixelValue(base, p);
    // Without an outline, values of 2 and above become 0 just like the background.
    out->data()[p] = v == 1 ? m_colour : (v >= 2 && m_outlined) ? m_outlineColour : 0;
  }
  return true;
}

int32_t BitmapFont::drawChar(Graphics* g, char16_t c, int32_t x, int32_t y) {
  // Space and the bar are answered before the charset lookup, so they give their advance even
  // while the font is disabled.
  if (c == u' ') return m_spaceWidth;
  if (c == u'|') return 0;
  return drawCharBlock(g, c, x, y);
}

int32_t BitmapFont::drawCharBlock(Graphics* g, char16_t c, int32_t x, int32_t y) {
  const int32_t glyph = indexOfChar(c);
  // The unpacking happens inside this condition; once it passes, the buffer holds w pixels per row
  // without gaps, which is why w is also the scan length below.
  if (!m_enabled || glyph < 0 || !unpackGlyph(glyph, m_glyphBuffer)) return 0;
  const int32_t w = s8(m_widths, glyph);
  spriteHooks().drawRegion(g, m_glyphBuffer, 0, w, x, y, w, m_glyphHeight, true, 0, 0);
  return w;
}

int32_t BitmapFont::drawCharPixels(Graphics* g, char16_t c, int32_t x, int32_t y) {
  const int32_t glyph = indexOfChar(c);
  const int32_t w = glyph < 0 ? -1 : drawableWidth(glyph);
  if (!m_enabled || w < 0) return 0;
  const int32_t saved = Graphics::getColor(g);
  Graphics::setColor(g, m_colour);
  const int64_t base = i32(m_glyphOffsets, glyph);
  for (int32_t row = 0; row < m_glyphHeight; ++row)
    for (int32_t col = 0; col < w; ++col) {
      // Rows are not padded to whole bytes: at width 5, row 2, column 3 is pixel 13.
      const int32_t v = pixelValue(base, int64_t{row} * w + col);
      if (v == 1) {
        Graphics::drawLine(g, x + col, y + row, x + col, y + row);
      } else if (v >= 2 && m_outlined) {
        Graphics::setColor(g, m_outlineColour);
        Graphics::drawLine(g, x + col, y + row, x + col, y + row);
        // The glyph colour is put back at once because the branch for value 1 draws without
        // setting a colour.
        Graphics::setColor(g, m_colour);
      }
    }
  Graphics::setColor(g, saved);
  return w;
}

int32_t BitmapFont::drawCharCached(Graphics* g, char16_t c, int32_t x, int32_t y) {
  const int32_t glyph = indexOfChar(c);
  if (!m_enabled || glyph < 0) return 0;
  GameStatics& s = gameStatics();
  const int32_t size = s.BitmapFont_cacheSize;
  // Without cache slots the glyph is drawn as a block.
  if (size <= 0 || !s.BitmapFont_cacheChars || length(s.BitmapFont_cacheKeys) < size ||
      length(s.BitmapFont_cacheImages) < size || s.BitmapFont_cacheChars->length() < size)
    return drawCharBlock(g, c, x, y);
  // The font id sits above the low 8 bits: id 3 with cache key 2 gives 770. Colours are not part
  // of the key, so a cached glyph keeps the colours it was unpacked with until its slot is reused
  // or the cache key changes.
  const int32_t key = m_cacheKey | m_id << 8;
  int32_t slot = s.BitmapFont_cacheChars->indexOf(c);
  // One character can occupy several slots, one per key, so the search goes on past slots whose
  // key differs.
  while (slot >= 0 && slot < size && s.BitmapFont_cacheKeys->data()[slot] != key)
    slot = s.BitmapFont_cacheChars->indexOf(c, slot + 1);
  if (slot < 0 || slot >= size) {
    if (!unpackGlyph(glyph, m_glyphBuffer)) return 0;
    // Slots are replaced in rotation, whatever their use: with 4 slots and a cursor of 0 the order
    // is 1, 2, 3, 0.
    slot = (s.BitmapFont_cacheNext + 1) % size;
    String* chars = gameStatics().BitmapFont_cacheChars;
    String* before = chars->substring(0, slot);
    String* after = chars->substringFrom(slot + 1);
    String* one = String::valueOfChar(c);
    String* front = before && one ? before->concat(one) : nullptr;
    String* rebuilt = front && after ? front->concat(after) : nullptr;
    // All strings are built before the cache is changed, so a failure here leaves characters, keys
    // and images matching slot by slot.
    if (!rebuilt) return 0;
    Image* image = Image::createRGBImage(m_glyphBuffer, s8(m_widths, glyph), m_glyphHeight, true);
    GameStatics& t = gameStatics();
    t.BitmapFont_cacheNext = slot;
    t.BitmapFont_cacheChars = rebuilt;
    t.BitmapFont_cacheKeys->data()[slot] = key;
    t.BitmapFont_cacheImages->data()[slot] = image;
  }
  auto* image = static_cast<Image*>(gameStatics().BitmapFont_cacheImages->data()[slot]);
  if (image) Graphics::drawImage(g, image, x, y, 0);
  return s8(m_widths, glyph);
}

void registerBitmapFont() {
  Class::registerFactory(ID_BitmapFont, []() -> Object* { return newDefault<BitmapFont>(ID_BitmapFont); });
  setStaticInitialiser("BitmapFont", [](StaticClass* record) { BitmapFont::staticInit(record); });
}
