// javax_microedition_lcdui_Font (class id 92): a font as requested (face, style, size, kept but not
// used for drawing) and the metrics of the system font every Font measures with.
//
// The constructor, accessors, the default font and the font cache are compiled code
// (javax_microedition_lcdui_Font.cpp); the metrics, widths and text rendering are native
// (runtime/host/draw/FontNatives.cpp).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class CharArray;
class String;

class javax_microedition_lcdui_Font : public Object {
 public:
  // The MIDP constants; they occupy distinct bits.
  static constexpr int32_t FACE_SYSTEM = 0;
  static constexpr int32_t FACE_MONOSPACE = 32;
  static constexpr int32_t FACE_PROPORTIONAL = 64;
  static constexpr int32_t STYLE_PLAIN = 0;
  static constexpr int32_t STYLE_BOLD = 1;
  static constexpr int32_t STYLE_ITALIC = 2;
  static constexpr int32_t STYLE_UNDERLINED = 4;
  static constexpr int32_t SIZE_SMALL = 8;
  static constexpr int32_t SIZE_MEDIUM = 0;
  static constexpr int32_t SIZE_LARGE = 16;
  static constexpr int32_t FONT_STATIC_TEXT = 0;
  static constexpr int32_t FONT_INPUT_TEXT = 1;
  // Initial capacity of the font cache.
  static constexpr int32_t FONT_CACHE_CAPACITY = 4;

  int32_t m_face = 0;
  int32_t m_style = 0;
  int32_t m_size = 0;
  int32_t m_baseline = 0;
  int32_t m_height = 0;

  // Table after Object's prefix: getSize, getHeight.
  virtual int32_t getSize();
  virtual int32_t getHeight();

  void initFields();
  // Metrics 0, face, style and size stored, then initNative.
  void init(int32_t face, int32_t style, int32_t size);

  int32_t getFace();
  int32_t getStyle();
  int32_t getBaselinePosition();
  bool isPlain();
  bool isBold();
  bool isItalic();
  bool isUnderlined();

  // The default Font (face, style and size 0), made on first use.
  static javax_microedition_lcdui_Font* defaultFont();
  static javax_microedition_lcdui_Font* getDefaultFont();
  // getFont(specifier): FONT_STATIC_TEXT and FONT_INPUT_TEXT give the default Font; any other value
  // makes IllegalArgumentException pending (null).
  static javax_microedition_lcdui_Font* getFontBySpecifier(int32_t specifier);
  // getFont(face, style, size): one Font per face | style | size, kept in the font cache. The
  // arguments are not validated.
  static javax_microedition_lcdui_Font* getFont(int32_t face, int32_t style, int32_t size);

  // ---- natives ----
  // Stores face, style and size and the system font's ascent (baseline) and height; nothing is stored
  // when no device context can be made.
  static void initNative(javax_microedition_lcdui_Font* font, int32_t face, int32_t style, int32_t size);
  // Width in pixels of the characters first .. last (inclusive) with the system font; 0 when first is
  // greater than last and (logged) for a range outside the string.
  static int32_t substringWidth(javax_microedition_lcdui_Font* font, String* string, int32_t first, int32_t last);
  static int32_t stringWidth(javax_microedition_lcdui_Font* font, String* string);
  static int32_t charWidth(javax_microedition_lcdui_Font* font, char16_t character);
  // 0 (logged) for a range outside the array, a negative offset or length included.
  static int32_t charsWidth(javax_microedition_lcdui_Font* font, CharArray* chars, int32_t offset, int32_t length);

  // The background every text is drawn on, a COLORREF; in the 32-bit text bitmap it reads as the pixel
  // 0x0000F81F (TEXT_KEY_PIXEL, runtime/host/draw/Blitters.h), which the copy into an image skips.
  static constexpr uint32_t TEXT_BACKGROUND = 0x1FF800;
  // Pixel bitmaps larger than this are not rendered.
  static constexpr int64_t MAX_TEXT_PIXELS = int64_t{1} << 24;
  // Renders the string in the colour's red, green and blue on the text background into a 0x00RRGGBB
  // bitmap of its extent (the system font's height): at most bufferPixels pixels are written, rows
  // *outStride bytes apart. Nothing for a null or empty string or when GDI cannot make the bitmap
  // (*outStride is then left as it was).
  static void renderText(String* string, uint32_t* buffer, int64_t bufferPixels, int32_t colour, int32_t* outStride);
};
