// Inside the GDI: the object table, device contexts and the surfaces they draw on. Shared by Gdi.cpp
// and Font.cpp; every function here expects the GDI lock to be held by the caller.
#pragma once
#include "platform/Gdi.h"
#include "platform/PixelRows.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform::gdi {

// The one lock of the GDI: the object table, every object and the screen.
std::mutex& gdiLock();

enum class Kind { Bitmap, Brush, Pen, Font, Dc };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selections = 0;  // DCs this object is selected into
};

enum class Format { Rgb565, Xrgb8888 };

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  Format format = Format::Xrgb8888;
  BYTE* memory = nullptr;  // owned
  BYTE* top = nullptr;     // first byte of the top row
  ptrdiff_t step = 0;      // bytes from a row to the one below it (negative for bottom-up bitmaps)
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  COLORREF colour = 0;
  bool hollow = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  COLORREF colour = 0;
};

class FontObject;

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  bool screen = false;  // a window DC: draws on the screen surface
  HWND window = nullptr;
  Bitmap* bitmap = nullptr;
  Brush* brush = nullptr;
  Pen* pen = nullptr;
  FontObject* font = nullptr;
  COLORREF textColour = 0x000000;
  COLORREF backColour = 0xFFFFFF;
  int backMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
};

// What a DC draws on.
struct Surface {
  BYTE* top = nullptr;
  ptrdiff_t step = 0;
  int width = 0;
  int height = 0;
  Format format = Format::Xrgb8888;
  bool screen = false;

  BYTE* row(int y) const { return top + step * y; }
};

// Adds an object to the table; its address is its handle.
void* addObject(std::unique_ptr<Object> object);
// The live object behind a handle, or null (last error set).
Object* findObject(const void* handle);
Dc* findDc(HDC dc);

Surface surfaceOf(const Dc& dc);

// Tells the screen hook that pixels of the screen changed (the rectangle is clipped to the screen).
void screenChanged(const RECT& changed);

inline uint32_t colourTo8888(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline uint16_t to565(uint32_t p) { return narrowTo565(p); }
inline uint32_t to8888(uint16_t p) { return widen565(p); }

// Reads a pixel of either format as 0x00RRGGBB.
inline uint32_t read8888(const BYTE* row, int x, Format f) {
  if (f == Format::Rgb565) {
    uint16_t p;
    std::memcpy(&p, row + 2 * x, sizeof p);
    return to8888(p);
  }
  uint32_t p;
  std::memcpy(&p, row + 4 * x, sizeof p);
  return p & 0xFFFFFFu;
}

inline void write8888(BYTE* row, int x, Format f, uint32_t p) {
  if (f == Format::Rgb565) {
    const uint16_t q = to565(p);
    std::memcpy(row + 2 * x, &q, sizeof q);
  } else {
    std::memcpy(row + 4 * x, &p, sizeof p);
  }
}

// Fills the part of `rect` inside the surface with a COLORREF.
void fill(const Surface& surface, const RECT& rect, COLORREF colour);

inline RECT intersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  return r;
}
inline bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline RECT boundsOf(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

// Fonts (Font.cpp). Null when the font cannot be made.
std::unique_ptr<FontObject> createFont(const LOGFONTW& font);
// The system font: DejaVu Sans with 16-pixel characters. Never null; it cannot draw when its font
// file is missing.
std::unique_ptr<FontObject> createSystemFont();

}  // namespace platform::gdi
