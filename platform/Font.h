// Fonts of the GDI: a DejaVu face at one pixel size, its metrics and its glyphs rendered one bit per
// pixel. Used under the GDI lock only.
#pragma once
#include "platform/GdiObjects.h"

#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::gdi {

struct Glyph {
  int advance = 0;  // pixels
  int left = 0;     // from the pen position to the bitmap's first column
  int top = 0;      // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int pitch = 0;  // bytes per row of `bits`, one bit per pixel, most significant bit first
  std::vector<BYTE> bits;

  bool set(int x, int y) const { return (bits[static_cast<size_t>(y * pitch + (x >> 3))] & (0x80 >> (x & 7))) != 0; }
};

class FontObject : public Object {
 public:
  FontObject() : Object(Kind::Font) {}
  ~FontObject() override;
  FontObject(const FontObject&) = delete;
  FontObject& operator=(const FontObject&) = delete;

  // False when the font file could not be loaded: such a font measures and draws nothing.
  bool usable() const { return size_ != nullptr; }
  const TEXTMETRICW& metrics() const { return metrics_; }
  // The glyph of a code point (the missing-glyph box when the font has none).
  const Glyph& glyph(char32_t codePoint);

  bool open(const LOGFONTW& font);

 private:
  FT_Face face_ = nullptr;  // shared, owned by the face cache
  FT_Size size_ = nullptr;
  TEXTMETRICW metrics_{};
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace platform::gdi
