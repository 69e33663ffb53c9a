// Natives of javax_microedition_lcdui_Font: every Font measures and renders with the system font.
//
// The GDI work of measuring and rendering runs on a copy of the characters inside a safe region: it
// waits for the GDI lock and may rasterise glyphs, and touches no collected object meanwhile.
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"

#include "platform/Gdi.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/draw/Blitters.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using Font = javax_microedition_lcdui_Font;

namespace {

bool isLive(const Object* object) { return object && object->m_classId != FREED_CLASS_ID; }

// A memory DC with the system font selected, deleted with the holder.
class SystemFontDc {
 public:
  SystemFontDc() : m_dc(CreateCompatibleDC(nullptr)) {
    if (m_dc) SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
  }
  ~SystemFontDc() {
    if (m_dc) DeleteDC(m_dc);
  }
  SystemFontDc(const SystemFontDc&) = delete;
  SystemFontDc& operator=(const SystemFontDc&) = delete;
  HDC get() const { return m_dc; }
  HDC release() { return std::exchange(m_dc, nullptr); }

 private:
  HDC m_dc;
};

// The extent of the text with the system font; false when GDI cannot measure it.
bool extentOf(HDC dc, const std::u16string& text, SIZE* extent) {
  return GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, nullptr, extent) != 0;
}

int32_t measure(const std::u16string& text) {
  if (text.empty()) return 0;
  int32_t width = 0;
  ApplicationImpl::instance()->safeRegion([&] {
    SystemFontDc dc;
    SIZE extent{};
    if (dc.get() && extentOf(dc.get(), text, &extent)) width = extent.cx;
  });
  return width;
}

}  // namespace

void Font::initNative(Font* font, int32_t face, int32_t style, int32_t size) {
  if (!Application::nullCheck(font)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  DeleteDC(dc);
  font->m_face = face;
  font->m_style = style;
  font->m_size = size;
  font->m_baseline = metrics.tmAscent;
  font->m_height = metrics.tmHeight;
}

int32_t Font::substringWidth(Font* font, String* string, int32_t first, int32_t last) {
  if (!Application::nullCheck(font) || !Application::nullCheck(string)) return 0;
  if (first > last) return 0;
  if (first < 0 || last >= string->length()) {
    g_DebugLog("substringWidth: %d..%d outside %d characters", first, last, string->length());
    return 0;
  }
  return measure(std::u16string(string->m_chars + first, static_cast<size_t>(last - first) + 1));
}

int32_t Font::stringWidth(Font* font, String* string) {
  if (!Application::nullCheck(string)) return 0;
  return substringWidth(font, string, 0, string->length() - 1);
}

int32_t Font::charWidth(Font* font, char16_t character) {
  if (!Application::nullCheck(font)) return 0;
  return measure(std::u16string(1, character));
}

int32_t Font::charsWidth(Font* font, CharArray* chars, int32_t offset, int32_t length) {
  if (!Application::nullCheck(font) || !Application::nullCheck(chars)) return 0;
  if (offset < 0 || length < 0 || !chars->holdsRange(offset, length)) {
    g_DebugLog("charsWidth: %d + %d outside %d characters", offset, length, chars->m_length);
    return 0;
  }
  if (length == 0) return 0;
  return measure(std::u16string(chars->data() + offset, static_cast<size_t>(length)));
}

void Font::renderText(String* string, uint32_t* buffer, int64_t bufferPixels, int32_t colour, int32_t* outStride) {
  if (!isLive(string) || string->length() == 0 || !buffer || bufferPixels <= 0 || !outStride) return;
  const std::u16string text = string->toUtf16();
  const COLORREF textColour = RGB(static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8),
                                  static_cast<BYTE>(colour));
  ApplicationImpl::instance()->safeRegion([&] {
    SystemFontDc dc;
    SIZE extent{};
    if (!dc.get() || !extentOf(dc.get(), text, &extent) || extent.cx <= 0 || extent.cy <= 0) return;
    if (int64_t{extent.cx} * extent.cy > MAX_TEXT_PIXELS) {
      g_Tally(DebugTally::Refused);
      g_DebugLog("renderText: %d x %d pixels refused", extent.cx, extent.cy);
      return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = extent.cx;
    info.bmiHeader.biHeight = -extent.cy;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return;
    if (bits) {
      const int64_t stride = ((int64_t{extent.cx} * 32 + 31) >> 3) & ~int64_t{3};
      const int64_t pixels = stride / 4 * extent.cy;
      // The whole bitmap starts as background: what DrawTextW leaves (a line break cuts the first line
      // short) is skipped by the copy instead of showing as black.
      std::fill_n(static_cast<uint32_t*>(bits), pixels, TEXT_KEY_PIXEL);
      SelectObject(dc.get(), dib);
      SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
      SetTextColor(dc.get(), textColour);
      SetBkColor(dc.get(), TEXT_BACKGROUND);
      RECT box{0, 0, extent.cx, extent.cy};
      DrawTextW(dc.get(), text.data(), static_cast<int>(text.size()), &box, 0);
      std::memcpy(buffer, bits, static_cast<size_t>(std::min(pixels, bufferPixels)) * 4);
      *outStride = static_cast<int32_t>(stride);
    }
    // The DC goes first: a bitmap still selected into one cannot be deleted.
    DeleteDC(dc.release());
    DeleteObject(dib);
  });
}
