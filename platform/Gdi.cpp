/*
 * Implements GDI drawing in software. DCs, bitmaps, brushes, pens and fonts live in one table
 * keyed by their address, which is also their handle. Public calls hold the GDI lock while they
 * look up handles, resolve a DC to a Surface (the shared RGB565 screen or the memory of its
 * bitmap) and work on clipped rows. A DC points at its selected objects, and their selection
 * counts keep them from being deleted under it. Drawing on the screen ends with the screen hook,
 * called with the lock still held.
 */
#include "platform/Gdi.h"

#include "platform/Font.h"
#include "platform/GdiObjects.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::gdi {

namespace {

// Limits of a DIB section: far above anything the game makes, low enough that sizes stay in range.
constexpr LONG MAX_DIB_SIDE = 16384;
// 256 MiB. The side limit alone would allow 16384 x 16384 x 4 bytes, which is 1 GiB.
constexpr size_t MAX_DIB_BYTES = size_t{256} << 20;
constexpr int MAX_SCREEN_SIDE = 16384;

// The table, the screen and the lock live until the process ends: a thread that is never joined may
// still draw while static objects are being destroyed.
std::unordered_map<const void*, std::unique_ptr<Object>>& table() {
  static auto* objects = new std::unordered_map<const void*, std::unique_ptr<Object>>();
  return *objects;
}

// Plain pointers into the table. They stay good because DeleteObject leaves stock objects in
// place.
struct StockObjects {
  Brush* whiteBrush;
  Brush* blackBrush;
  Brush* nullBrush;
  Pen* whitePen;
  Pen* blackPen;
  FontObject* systemFont;
  Bitmap* defaultBitmap;  // what a new memory DC holds: one pixel
};

template <class T>
T* addStock(std::unique_ptr<T> object) {
  // The mark makes DeleteObject keep the object, and lets the default bitmap be held by several
  // DCs at once.
  object->stock = true;
  T* raw = object.get();
  addObject(std::move(object));
  return raw;
}

const StockObjects& stock() {
  // Built on first use. The caller must hold the GDI lock, since this adds to the table.
  static const StockObjects objects = [] {
    auto brush = [](COLORREF colour, bool hollow) {
      auto b = std::make_unique<Brush>();
      b->colour = colour;
      b->hollow = hollow;
      return addStock(std::move(b));
    };
    auto pen = [](COLORREF colour) {
      auto p = std::make_unique<Pen>();
      p->colour = colour;
      return addStock(std::move(p));
    };
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = bitmap->height = 1;
    // Four bytes are enough for a pixel of either format; calloc matches the free in Bitmap's
    // destructor.
    bitmap->memory = static_cast<BYTE*>(std::calloc(1, sizeof(uint32_t)));
    bitmap->top = bitmap->memory;
    bitmap->step = sizeof(uint32_t);
    StockObjects s{};
    s.whiteBrush = brush(0xFFFFFF, false);
    s.blackBrush = brush(0x000000, false);
    s.nullBrush = brush(0, true);
    s.whitePen = pen(0xFFFFFF);
    s.blackPen = pen(0x000000);
    s.systemFont = addStock(createSystemFont());
    s.defaultBitmap = addStock(std::move(bitmap));
    return s;
  }();
  return objects;
}

// RGB565, as the device's screen.
struct Screen {
  std::vector<uint16_t> pixels;
  int width = 0;
  int height = 0;
  // Runs under the GDI lock, so it must not call the public GDI functions.
  ScreenHook hook;
};

Screen& screen() {
  static Screen& s = *new Screen();
  // True on first use only: setScreenSize accepts positive sizes alone, so the pixels are not
  // empty again and a chosen size is kept.
  if (s.pixels.empty()) {
    s.width = 800;
    s.height = 480;
    s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
  }
  return s;
}

// The view points at the live pixels, which setScreenSize may reallocate, so it must not be kept
// beyond the lock.
ScreenPixels viewOf(const Screen& s) { return ScreenPixels{s.pixels.data(), s.width, s.height, s.width}; }

// Puts `object` into its slot of the DC and returns what the slot held.
Object* select(Dc& dc, Object* object) {
  Object* previous = nullptr;
  switch (object->kind) {
    case Kind::Bitmap: previous = std::exchange(dc.bitmap, static_cast<Bitmap*>(object)); break;
    case Kind::Brush: previous = std::exchange(dc.brush, static_cast<Brush*>(object)); break;
    case Kind::Pen: previous = std::exchange(dc.pen, static_cast<Pen*>(object)); break;
    case Kind::Font: previous = std::exchange(dc.font, static_cast<FontObject*>(object)); break;
    case Kind::Dc: return nullptr;
  }
  // A slot is empty while newDc fills it for the first time. Selecting the object a slot already
  // holds takes one off its count and puts it back.
  if (previous) --previous->selections;
  ++object->selections;
  return previous;
}

Dc* newDc(bool onScreen, HWND window) {
  const StockObjects& s = stock();
  auto dc = std::make_unique<Dc>();
  dc->screen = onScreen;
  dc->window = window;
  // A screen DC gets no bitmap, because surfaceOf sends it to the screen's pixels. The other slots
  // are filled for both kinds, since the text functions use the DC's font without a null check.
  if (!onScreen) select(*dc, s.defaultBitmap);
  select(*dc, s.whiteBrush);
  select(*dc, s.blackPen);
  select(*dc, s.systemFont);
  Dc* raw = dc.get();
  addObject(std::move(dc));
  return raw;
}

void destroyDc(Dc* dc) {
  for (Object* o : {static_cast<Object*>(dc->bitmap), static_cast<Object*>(dc->brush),
                    static_cast<Object*>(dc->pen), static_cast<Object*>(dc->font)}) {
    // The objects survive the DC; giving back the selections lets them be deleted later.
    if (o) --o->selections;
  }
  table().erase(dc);
}

inline int bytesPerPixel(Format f) { return f == Format::Rgb565 ? 2 : 4; }

// Where destination column (or row) i of a stretch takes its source from.
struct Tap {
  int nearest;  // nearest source index, or -1 when it lies outside the source bitmap
  int first;    // for smoothing: the two source indices and the weight of the second, 0..255
  int second;
  // In 256ths, so second never gets the full weight.
  int weight;
};

// Maps `count` destination positions starting `offset` positions into a destination span of `length`
// onto a source span starting at `sourceStart` with `sourceLength` pixels, inside a bitmap of
// `sourceLimit` pixels.
std::vector<Tap> taps(int offset, int count, int length, int sourceStart, int sourceLength, int sourceLimit) {
  std::vector<Tap> out(static_cast<size_t>(count));
  // Smoothing only blends pixels of the source span that are inside the bitmap.
  const int64_t low = std::max(sourceStart, 0);
  const int64_t high = std::min<int64_t>(int64_t{sourceStart} + sourceLength, sourceLimit) - 1;
  for (int i = 0; i < count; ++i) {
    // Counted from the start of the unclipped span, so clipping does not shift the scaling. The
    // product below needs 128 bits: three factors of up to about 32, 31 and 17 bits do not fit in
    // 64.
    const int64_t d = offset + i;
    // Centre of destination pixel d, in source pixels: (d + 0.5) * sourceLength / length.
    const int64_t centre16 =
        static_cast<int64_t>((static_cast<__int128>(2 * d + 1) * sourceLength * 65536) / (2 * int64_t{length}));
    // Stretching 2 pixels to 4 puts the centres at 0.25, 0.75, 1.25 and 1.75, so the nearest
    // sources are 0, 0, 1 and 1.
    const int64_t nearest = sourceStart + (centre16 >> 16);
    Tap& t = out[static_cast<size_t>(i)];
    if (nearest < 0 || nearest >= sourceLimit) {
      t.nearest = -1;
      continue;
    }
    t.nearest = static_cast<int>(nearest);
    // Blending runs between pixel centres, hence the half pixel taken off. In the 2 to 4 example
    // the positions are -0.25, 0.25, 0.75 and 1.25, clamped to 0, 0.25, 0.75 and 1, with weights
    // 0, 64, 192 and 0.
    int64_t pos16 = int64_t{sourceStart} * 65536 + centre16 - 32768;
    pos16 = std::clamp<int64_t>(pos16, low * 65536, high * 65536);
    const int64_t first = pos16 >> 16;
    t.first = static_cast<int>(first);
    // The last pixel has no right neighbour in the span and is paired with itself.
    t.second = static_cast<int>(std::min(first + 1, high));
    t.weight = static_cast<int>((pos16 & 0xFFFF) >> 8);
  }
  return out;
}

// A copy at 1:1: every destination pixel of `clip` takes the source pixel at the same offset, so whole
// rows are copied, or converted row by row. As in the general path, destination pixels whose source
// lies outside the source bitmap are left alone.
void copyOneToOne(const Surface& dest, const Surface& source, const RECT& clip, int x, int y, int sourceX,
                  int sourceY) {
  const int64_t dx = int64_t{sourceX} - x, dy = int64_t{sourceY} - y;  // source position - destination position
  // Source column 0 lands on destination column -dx. Copying to x 10 from sourceX -3 gives dx -13,
  // so columns 10 to 12 have no source and copying starts at 13.
  const int64_t left = std::max<int64_t>(clip.left, -dx);
  const int64_t right = std::min<int64_t>(clip.right, source.width - dx);
  const int64_t top = std::max<int64_t>(clip.top, -dy);
  const int64_t bottom = std::min<int64_t>(clip.bottom, source.height - dy);
  if (left >= right || top >= bottom) return;
  const auto count = static_cast<size_t>(right - left);
  const int outBpp = bytesPerPixel(dest.format), inBpp = bytesPerPixel(source.format);
  for (int64_t row = top; row < bottom; ++row) {
    BYTE* out = dest.row(static_cast<int>(row)) + outBpp * left;
    const BYTE* in = source.row(static_cast<int>(row + dy)) + inBpp * (left + dx);
    if (source.format == dest.format) {
      // The rows must not overlap; StretchBlt sees to that with its snapshot.
      std::memcpy(out, in, count * static_cast<size_t>(outBpp));
    } else if (source.format == Format::Rgb565) {
      platform::widenRow565(reinterpret_cast<const uint16_t*>(in), reinterpret_cast<uint32_t*>(out), count);
    } else {
      platform::narrowRowTo565(reinterpret_cast<const uint32_t*>(in), reinterpret_cast<uint16_t*>(out), count);
    }
  }
}

// Mixes the three colour bytes and leaves the top byte zero. Weight 0 returns a's colour exactly;
// 0 and 255 at weight 64 give (16320 + 128) >> 8 = 64.
inline uint32_t blend(uint32_t a, uint32_t b, int weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

std::mutex& gdiLock() {
  // Not recursive: code that holds it, the screen hook included, would deadlock by calling a
  // public GDI function.
  static std::mutex& lock = *new std::mutex();
  return lock;
}

Bitmap::~Bitmap() { std::free(memory); }

void* addObject(std::unique_ptr<Object> object) {
  // The address is read before the pointer is moved into the table, which owns the object from
  // then on.
  void* handle = object.get();
  table().emplace(handle, std::move(object));
  return handle;
}

Object* findObject(const void* handle) {
  if (handle) {
    // The handle is looked up, not followed, so a value that is not in the table is harmless to
    // pass and sets the error.
    auto it = table().find(handle);
    if (it != table().end()) return it->second.get();
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

Dc* findDc(HDC handle) {
  Object* o = findObject(handle);
  if (o && o->kind == Kind::Dc) return static_cast<Dc*>(o);
  // A handle to another kind of object is refused like an unknown one.
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

Surface surfaceOf(const Dc& dc) {
  Surface s;
  if (dc.screen) {
    Screen& scr = screen();
    s.top = reinterpret_cast<BYTE*>(scr.pixels.data());
    // In bytes: a screen 800 pixels wide steps by 1600.
    s.step = static_cast<ptrdiff_t>(scr.width) * 2;
    s.width = scr.width;
    s.height = scr.height;
    s.format = Format::Rgb565;
    s.screen = true;
  } else {
    // The surface borrows the bitmap's memory, so it is good only while the lock is held.
    const Bitmap& b = *dc.bitmap;
    s.top = b.top;
    s.step = b.step;
    s.width = b.width;
    s.height = b.height;
    s.format = b.format;
  }
  return s;
}

void screenChanged(const RECT& changed) {
  Screen& s = screen();
  // Callers may pass rectangles that reach past the screen; the hook gets the part inside, and is
  // not called for an empty one.
  const RECT r = intersect(changed, RECT{0, 0, s.width, s.height});
  if (s.hook && !isEmpty(r)) s.hook(viewOf(s), r);
}

void fill(const Surface& surface, const RECT& rect, COLORREF colour) {
  // Clips by itself, so callers may pass any rectangle. Reporting a change to the screen is left
  // to them.
  const RECT r = intersect(rect, boundsOf(surface));
  if (isEmpty(r)) return;
  const uint32_t p = colourTo8888(colour);
  for (LONG y = r.top; y < r.bottom; ++y) {
    BYTE* row = surface.row(y);
    if (surface.format == Format::Rgb565) {
      std::fill(reinterpret_cast<uint16_t*>(row) + r.left, reinterpret_cast<uint16_t*>(row) + r.right, to565(p));
    } else {
      std::fill(reinterpret_cast<uint32_t*>(row) + r.left, reinterpret_cast<uint32_t*>(row) + r.right, p);
    }
  }
}

}  // namespace platform::gdi

using namespace platform::gdi;

HDC GetDC(HWND window) {
  std::lock_guard<std::mutex> lock(gdiLock());
  // Makes a new DC on each call, to be given back through ReleaseDC. All windows share the one
  // screen, so the window does not affect where drawing lands.
  return reinterpret_cast<HDC>(newDc(true, window));
}

int ReleaseDC(HWND, HDC handle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  // A memory DC is refused here; it goes through DeleteDC.
  if (!dc || !dc->screen) return 0;
  destroyDc(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC handle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  // A given handle is only checked; the new DC takes nothing from it.
  if (handle && !findDc(handle)) return nullptr;
  return reinterpret_cast<HDC>(newDc(false, nullptr));
}

BOOL DeleteDC(HDC handle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc || dc->screen) return FALSE;  // window DCs go back through ReleaseDC
  destroyDc(dc);
  return TRUE;
}

HGDIOBJ GetStockObject(int which) {
  std::lock_guard<std::mutex> lock(gdiLock());
  const StockObjects& s = stock();
  switch (which) {
    case WHITE_BRUSH: return s.whiteBrush;
    case BLACK_BRUSH: return s.blackBrush;
    case NULL_BRUSH: return s.nullBrush;
    case WHITE_PEN: return s.whitePen;
    case BLACK_PEN: return s.blackPen;
    case SYSTEM_FONT: return s.systemFont;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  Object* object = findObject(objectHandle);
  if (!dc || !object) return nullptr;
  if (object->kind == Kind::Dc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only memory DCs hold bitmaps, and a bitmap is in one DC at a time.
  if (object->kind == Kind::Bitmap &&
      (dc->screen || (object->selections > 0 && !object->stock && dc->bitmap != object))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The replaced object goes back to the caller, who can select it again to free the new one for
  // deletion.
  return select(*dc, object);
}

BOOL DeleteObject(HGDIOBJ handle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Object* object = findObject(handle);
  if (!object || object->kind == Kind::Dc) return FALSE;
  // Reported as success, though the object stays.
  if (object->stock) return TRUE;
  // Deleting it would leave a DC pointing at freed memory.
  if (object->selections > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  table().erase(handle);
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  std::lock_guard<std::mutex> lock(gdiLock());
  auto brush = std::make_unique<Brush>();
  brush->colour = colour & 0xFFFFFFu;
  return static_cast<HBRUSH>(addObject(std::move(brush)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD) {
  // Cleared first, so a caller sees null after any failure below.
  if (bits) *bits = nullptr;
  if (!info || section || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  Format format;
  if (h.biBitCount == 32 && h.biCompression == BI_RGB) {
    format = Format::Xrgb8888;
  } else if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    // The three masks follow the header directly, so for 16 bits the caller must supply them. Only
    // the RGB565 layout is accepted.
    std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER), sizeof masks);
    if (masks[0] != 0xF800 || masks[1] != 0x07E0 || masks[2] != 0x001F) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    format = Format::Rgb565;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int64_t width = h.biWidth;
  // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  if (h.biPlanes != 1 || width <= 0 || width > MAX_DIB_SIDE || height <= 0 || height > MAX_DIB_SIDE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Rows are padded to whole 32-bit words: 3 pixels of 16 bits are 48 bits, (48 + 31) / 32 = 2
  // words, 8 bytes.
  const size_t stride = ((static_cast<size_t>(width) * h.biBitCount + 31) / 32) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  if (bytes > MAX_DIB_BYTES) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->memory = static_cast<BYTE*>(std::calloc(bytes, 1));
  if (!bitmap->memory) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  bitmap->format = format;
  // A negative height means the top row comes first in memory.
  if (h.biHeight < 0) {
    bitmap->top = bitmap->memory;
    bitmap->step = static_cast<ptrdiff_t>(stride);
  } else {
    // Otherwise the bottom row comes first, so top points at the last row and the step is
    // negative. With 3 rows of 8 bytes, top is memory + 16 and the step is -8, and drawing code
    // can count rows from the top either way.
    bitmap->top = bitmap->memory + stride * static_cast<size_t>(height - 1);
    bitmap->step = -static_cast<ptrdiff_t>(stride);
  }
  // The caller gets the start of the memory, not top; for a bottom-up bitmap that is the bottom
  // row. It is read before the bitmap moves into the table.
  void* memory = bitmap->memory;
  std::lock_guard<std::mutex> lock(gdiLock());
  HBITMAP handle = static_cast<HBITMAP>(addObject(std::move(bitmap)));
  if (bits) *bits = memory;
  return handle;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc) return CLR_INVALID;
  // Returns the previous colour, so the caller can restore it. The top byte is dropped.
  return std::exchange(dc->textColour, colour & 0xFFFFFFu);
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->backColour, colour & 0xFFFFFFu);
}

int SetBkMode(HDC handle, int mode) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->backMode, mode);
}

int SetStretchBltMode(HDC handle, int mode) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  if (!dc) return 0;
  if (mode < BLACKONWHITE || mode > BILINEAR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->stretchMode, mode);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* dc = findDc(handle);
  Object* object = findObject(brushHandle);
  if (!dc || !rect || !object || object->kind != Kind::Brush) return 0;
  const Brush& brush = *static_cast<Brush*>(object);
  // A hollow brush paints nothing and still succeeds.
  if (brush.hollow) return 1;
  const Surface s = surfaceOf(*dc);
  fill(s, *rect, brush.colour);
  if (s.screen) screenChanged(*rect);
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  // Equal sizes make StretchBlt take its one-to-one path.
  return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  std::lock_guard<std::mutex> lock(gdiLock());
  Dc* destDc = findDc(destHandle);
  Dc* sourceDc = findDc(sourceHandle);
  if (!destDc || !sourceDc) return FALSE;
  // Plain copies only; negative sizes do not mirror the picture.
  if (rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Surface dest = surfaceOf(*destDc);
  Surface source = surfaceOf(*sourceDc);
  // Added in 64 bits and capped, so a large x plus width does not wrap round to a negative edge.
  const RECT wanted{x, y, static_cast<LONG>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
                    static_cast<LONG>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
  const RECT clip = intersect(wanted, boundsOf(dest));
  if (isEmpty(clip)) return TRUE;

  // Copying within one surface reads from a snapshot, so overlapping areas come out right.
  std::vector<BYTE> snapshot;
  // Two DCs on the screen share this pointer as well, so they count as one surface. The snapshot
  // is packed from the top row down, whatever the direction of the source, hence the new step.
  if (source.top == dest.top) {
    const size_t rowBytes = static_cast<size_t>(source.width) * bytesPerPixel(source.format);
    snapshot.resize(rowBytes * static_cast<size_t>(source.height));
    for (int r = 0; r < source.height; ++r) std::memcpy(&snapshot[rowBytes * r], source.row(r), rowBytes);
    source.top = snapshot.data();
    source.step = static_cast<ptrdiff_t>(rowBytes);
  }

  if (width == sourceWidth && height == sourceHeight) {
    copyOneToOne(dest, source, clip, x, y, sourceX, sourceY);
    if (dest.screen) screenChanged(clip);
    return TRUE;
  }
  // The other stretch modes all take the nearest pixel.
  const bool smooth = destDc->stretchMode == HALFTONE || destDc->stretchMode == BILINEAR;
  const std::vector<Tap> columns =
      taps(clip.left - x, clip.right - clip.left, width, sourceX, sourceWidth, source.width);
  const std::vector<Tap> rows = taps(clip.top - y, clip.bottom - clip.top, height, sourceY, sourceHeight, source.height);
  const bool sameFormat = source.format == dest.format;
  const int bpp = bytesPerPixel(dest.format);

  for (size_t j = 0; j < rows.size(); ++j) {
    const Tap& ty = rows[j];
    // Rows with no source inside the bitmap keep what they held.
    if (ty.nearest < 0) continue;
    BYTE* out = dest.row(clip.top + static_cast<int>(j));
    if (!smooth) {
      const BYTE* in = source.row(ty.nearest);
      for (size_t i = 0; i < columns.size(); ++i) {
        const Tap& tx = columns[i];
        if (tx.nearest < 0) continue;
        const int dx = clip.left + static_cast<int>(i);
        if (sameFormat) {
          // Equal formats copy the bytes as they are, with no conversion in between.
          std::memcpy(out + bpp * dx, in + bpp * tx.nearest, static_cast<size_t>(bpp));
        } else {
          write8888(out, dx, dest.format, read8888(in, tx.nearest, source.format));
        }
      }
      continue;
    }
    const BYTE* in0 = source.row(ty.first);
    const BYTE* in1 = source.row(ty.second);
    for (size_t i = 0; i < columns.size(); ++i) {
      const Tap& tx = columns[i];
      if (tx.nearest < 0) continue;
      // Two blends across, one in each source row, and then one down between their results.
      const uint32_t top = blend(read8888(in0, tx.first, source.format), read8888(in0, tx.second, source.format),
                                 tx.weight);
      const uint32_t bottom = blend(read8888(in1, tx.first, source.format),
                                    read8888(in1, tx.second, source.format), tx.weight);
      write8888(out, clip.left + static_cast<int>(i), dest.format, blend(top, bottom, ty.weight));
    }
  }
  // Reports the whole clipped rectangle, even if some of its pixels had no source and were left
  // alone.
  if (dest.screen) screenChanged(clip);
  return TRUE;
}

namespace platform {

bool setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > gdi::MAX_SCREEN_SIDE || height > gdi::MAX_SCREEN_SIDE) return false;
  std::lock_guard<std::mutex> lock(gdiLock());
  gdi::Screen& s = gdi::screen();
  s.width = width;
  s.height = height;
  // Resizing clears the screen to black and does not call the hook. Existing screen DCs use the
  // new size at once, since surfaceOf reads it on each call.
  s.pixels.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

SIZE screenSize() {
  std::lock_guard<std::mutex> lock(gdiLock());
  const gdi::Screen& s = gdi::screen();
  return SIZE{s.width, s.height};
}

void readScreen(const std::function<void(const ScreenPixels&)>& read) {
  std::lock_guard<std::mutex> lock(gdiLock());
  // The callback runs under the lock: it must not call GDI functions or keep the pixel pointer
  // after it returns.
  read(gdi::viewOf(gdi::screen()));
}

void setScreenHook(ScreenHook hook) {
  std::lock_guard<std::mutex> lock(gdiLock());
  // An empty hook turns the reports off.
  gdi::screen().hook = std::move(hook);
}

}  // namespace platform
