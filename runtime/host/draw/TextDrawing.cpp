// Natives of javax_microedition_lcdui_Graphics that draw text: the text is rendered by the platform's
// GDI with the system font into a 32-bit bitmap on the key background and copied into the target,
// skipping the key. Text is placed in target pixels: neither the clip nor the translation applies; the
// copy is cut to the target's bounds.
//
// Drawing allocates (the default Font, the substring): the target's pixels are read after that.
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/draw/Blitters.h"
#include "runtime/host/draw/PixelSurface.h"

#include <algorithm>
#include <memory>
#include <new>

using Graphics = javax_microedition_lcdui_Graphics;
using Font = javax_microedition_lcdui_Font;

void Graphics::textAnchor(int32_t width, int32_t height, int32_t baseline, int32_t anchor, int32_t x, int32_t y,
                          int64_t* outX, int64_t* outY) {
  if (anchor == 0) anchor = TOP | LEFT;
  int64_t left = 0;
  int64_t top = 0;
  if (anchor & LEFT) left = x;
  if (anchor & TOP) top = y;
  if (anchor & RIGHT) left = int64_t{x} - width;
  if (anchor & BOTTOM) top = int64_t{y} - height;
  if (anchor & HCENTER) left = int64_t{x} - (width >> 1);
  if (anchor & BASELINE) top = int64_t{y} - baseline;
  *outX = left;
  *outY = top;
}

void Graphics::drawSubstring(Graphics* g, String* string, int32_t offset, int32_t length, int32_t x, int32_t y,
                             int32_t anchor) {
  if (!Application::nullCheck(g)) return;
  if (!string || string->m_classId == FREED_CLASS_ID) return;
  const int32_t total = string->length();
  if (total == 0 || offset < 0 || length <= 0 || int64_t{offset} + length > total) return;
  Font* font = Font::defaultFont();
  if (!font) return;
  String* text = string->substring(offset, offset + length);
  if (!text) return;
  const int32_t width = Font::substringWidth(font, text, 0, length - 1);
  const int32_t height = font->m_height;
  const int32_t baseline = font->m_baseline;
  if (width <= 0 || height <= 0) return;
  const int64_t pixels = int64_t{width} * height;
  if (pixels > Font::MAX_TEXT_PIXELS) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("drawString: %d x %d pixels refused", width, height);
    return;
  }
  std::unique_ptr<uint32_t[]> buffer(new (std::nothrow) uint32_t[static_cast<size_t>(pixels)]);
  if (!buffer) return;
  // A rendering that fails leaves nothing but background, which the copy skips.
  std::fill_n(buffer.get(), pixels, TEXT_KEY_PIXEL);
  int32_t stride = width * 4;
  Font::renderText(text, buffer.get(), pixels, g->m_colour, &stride);

  int64_t left = 0;
  int64_t top = 0;
  textAnchor(width, height, baseline, anchor, x, y, &left, &top);

  const PixelSurface target = PixelSurface::of(g->m_target);
  if (target.empty()) return;
  if (!target.hasShortPixels()) {
    g_DebugLog("Graphics: pixel type %d cannot be drawn into", target.m_pixelType);
    return;
  }
  // The bitmap's rows are stride bytes apart; only what the buffer holds is read.
  const int64_t rowPixels = stride / 4;
  if (rowPixels <= 0) return;
  const int64_t columns = std::min<int64_t>(width, rowPixels);
  const int64_t rows = std::min<int64_t>(height, (pixels - columns) / rowPixels + 1);
  // Cut to the target's bounds.
  const int64_t firstColumn = std::max<int64_t>(0, -left);
  const int64_t firstRow = std::max<int64_t>(0, -top);
  const int64_t endColumn = std::min<int64_t>(columns, target.m_width - left);
  const int64_t endRow = std::min<int64_t>(rows, target.m_height - top);
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  BlitDescription blit;
  blit.width = static_cast<int32_t>(endColumn - firstColumn);
  blit.height = static_cast<int32_t>(endRow - firstRow);
  blit.sourceStride = stride;
  blit.columnStep = BLIT_565_BYTES;
  blit.rowStep = target.m_stride;
  blitARGBKeyed(blit, buffer.get() + firstRow * rowPixels + firstColumn,
                target.pixel16(left + firstColumn, top + firstRow));
}

void Graphics::drawString(Graphics* g, String* string, int32_t x, int32_t y, int32_t anchor) {
  if (!string || string->m_classId == FREED_CLASS_ID) return;
  drawSubstring(g, string, 0, string->length(), x, y, anchor);
}

void Graphics::drawChar(Graphics* g, char16_t character, int32_t x, int32_t y, int32_t anchor) {
  String* text = String::valueOfChar(character);
  if (!text) return;
  drawSubstring(g, text, 0, 1, x, y, anchor);
}

void Graphics::drawChars(Graphics* g, CharArray* chars, int32_t offset, int32_t length, int32_t x, int32_t y,
                         int32_t anchor) {
  if (!chars || chars->m_classId == FREED_CLASS_ID) return;
  if (offset < 0 || length <= 0 || !chars->holdsRange(offset, length)) return;
  String* text = String::fromChars(chars, offset, length);
  if (!text) return;
  drawSubstring(g, text, 0, text->length(), x, y, anchor);
}
