// BitmapFont (class 126): glyphs of packed 1-, 2- or 4-bit pixels in one glyph colour and an optional
// outline colour, drawn pixel by pixel, as an ARGB block, or through a small shared cache of glyph
// Images. The glyph data is set by whoever makes a font; drawing does nothing until m_enabled is set.
// Every glyph read is checked against the arrays: a glyph that does not fit its data or the scratch
// block draws nothing.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class IntArray;
class String;
class javax_microedition_lcdui_Graphics;

class BitmapFont : public Object {
 public:
  int32_t m_id = 0;
  int32_t m_glyphHeight = 0;
  int32_t m_colour = 0;
  int32_t m_outlineColour = 0;
  int32_t m_spaceWidth = 0;
  int8_t m_outlined = 0;
  String* m_charset = nullptr;
  IntArray* m_glyphBuffer = nullptr;
  ByteArray* m_widths = nullptr;
  ByteArray* m_bits = nullptr;
  IntArray* m_glyphOffsets = nullptr;
  int32_t m_byteShift = 0;
  int32_t m_pixelMask = 0;
  int32_t m_valueMask = 0;
  int32_t m_bitShift = 0;
  int8_t m_enabled = 0;
  int32_t m_cacheKey = 0;

  void init();
  void initFields();
  static void staticInit(void* record);
  // Sizes the glyph-image cache (slots, all empty); 0 or less leaves no cache, and glyphs draw uncached.
  static void setCacheSize(int32_t slots);

  void setColor(int32_t argb);
  void setOutlineColor(int32_t argb);
  void setCacheKey(int32_t key);
  int32_t indexOfChar(char16_t c);
  int32_t getCharWidth(char16_t c);
  // The glyph's pixels as ARGB into out; false when it does not fit.
  bool unpackGlyph(int32_t glyph, IntArray* out);
  int32_t drawChar(javax_microedition_lcdui_Graphics* g, char16_t c, int32_t x, int32_t y);
  int32_t drawCharBlock(javax_microedition_lcdui_Graphics* g, char16_t c, int32_t x, int32_t y);
  int32_t drawCharPixels(javax_microedition_lcdui_Graphics* g, char16_t c, int32_t x, int32_t y);
  int32_t drawCharCached(javax_microedition_lcdui_Graphics* g, char16_t c, int32_t x, int32_t y);

 private:
  // The value of pixel p of a glyph whose bytes start at base.
  int32_t pixelValue(int64_t base, int64_t p);
  // The glyph's width, or -1 when it cannot be drawn from its data.
  int32_t drawableWidth(int32_t glyph);
};

// Installs the class factory entry and the start-up step of BitmapFont (registerSpriteEngine calls it).
void registerBitmapFont();
