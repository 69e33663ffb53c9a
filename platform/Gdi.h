// A small GDI in memory: device contexts, DIB sections, brushes, fonts, fills, stretched copies and
// text drawn through FreeType.
//
// Guarantees:
// - Memory DCs draw on the bitmap selected into them; window DCs (GetDC, with or without a window)
//   draw on the platform's screen surface, whose origin is the window's: every window covers the
//   whole screen here. The screen surface is RGB565, as the device's screen is: what is drawn on it
//   keeps the top bits of each channel, as in a 16-bit DIB section.
// - DIB sections come in the two formats our code uses: 16 bits BI_BITFIELDS with 565 masks
//   (F800/07E0/001F) and 32 bits BI_RGB (0x00RRGGBB). Rows may be top-down (negative height) or
//   bottom-up. Pixels start zeroed.
// - Copies between the formats convert exactly: 565 -> 8888 widens each channel by repeating its top
//   bits (0xF800 -> 0xFF0000), 8888 -> 565 keeps the top bits.
// - Every drawing call clips to the destination surface; StretchBlt also leaves untouched the
//   destination pixels whose source position falls outside the source bitmap. At 1:1 (source and
//   destination of one size) it copies whole rows, converting them when the formats differ, with
//   the very result of the general stretch.
// - Text is drawn without anti-aliasing: each pixel is either the text colour or left alone (or the
//   background colour in OPAQUE mode). A surrogate pair is decoded and drawn as its one character.
// - All GDI calls take one process-wide lock, so DCs may be used from several threads (each DC by
//   one thread at a time).
#pragma once
#include "platform/PixelRows.h"
#include "platform/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

// For BI_BITFIELDS the three colour masks (red, green, blue) follow the header as DWORDs.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr DWORD SRCCOPY = 0x00CC0020u;

// Stretch modes. The smooth ones (HALFTONE, BILINEAR) interpolate between the four nearest source
// pixels; the others take the nearest one.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int BILINEAR = 5;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int SYSTEM_FONT = 13;

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight;  // < 0: character (em) height in pixels; > 0: cell height; 0: the system font's size
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// DrawTextW formats. DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE text only.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Device contexts.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Objects. SelectObject returns the object of the same kind that was selected before, or NULL. A
// bitmap can be selected into one memory DC at a time. DeleteObject refuses an object that is still
// selected into a DC; stock objects are never deleted.
HGDIOBJ GetStockObject(int which);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// State.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);

// Drawing.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);

// Text (see Font.cpp).
HFONT CreateFontIndirectW(const LOGFONTW* font);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
// With `fit`, counts the leading characters whose extent stays within maxExtent. `partialExtents`,
// when given, receives for each of the count characters the extent up to and including it.
BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int count, int maxExtent, int* fit, int* partialExtents,
                           SIZE* size);
// count -1: the text ends at its NUL. Returns the height of the text drawn (0 on failure).
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);
// Draws with the top-left of the text cell at (x, y).
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* advances);

namespace platform {

// The screen that window DCs draw on: RGB565 pixels, `stride` pixels per row, top row first.
struct ScreenPixels {
  const uint16_t* pixels;
  int width;
  int height;
  int stride;

  // The pixel at (x, y) as 0x00RRGGBB (PixelRows.h: widen565).
  uint32_t rgb(int x, int y) const {
    return widen565(pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)]);
  }
};

// Replaces the screen surface with a black one of this size (800 x 480 until set); false for a size
// outside 1..16384.
bool setScreenSize(int width, int height);
SIZE screenSize();

// Runs `read` with the screen locked against drawing; `read` must not call GDI.
void readScreen(const std::function<void(const ScreenPixels&)>& read);

// Called after each GDI call that changed screen pixels, on the drawing thread with the screen still
// locked, with the rectangle that changed. The hook must not call GDI. An empty hook removes it.
using ScreenHook = std::function<void(const ScreenPixels&, const RECT& changed)>;
void setScreenHook(ScreenHook hook);

}  // namespace platform
