// javax_microedition_lcdui_Font (class id 92): a font as requested (face, style, size, kept but not
// used for drawing) and the metrics of the system font every Font measures with.
//
// The constructor, accessors, the default font and the font cache are compiled code
// (javax_microedition_lcdui_Font.cpp); the metrics are native (runtime/host/FontNatives.cpp).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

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
};
