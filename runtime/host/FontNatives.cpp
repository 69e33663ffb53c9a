// Natives of javax_microedition_lcdui_Font: every Font measures with the system font.
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"

#include "platform/Gdi.h"
#include "runtime/Application.h"

void javax_microedition_lcdui_Font::initNative(javax_microedition_lcdui_Font* font, int32_t face, int32_t style,
                                               int32_t size) {
  if (!Application::nullCheck(font)) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  // A stock object needs no deletion, so only the device context is released below.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // Zeroed so that a failed measurement gives baseline and height 0. The requested face, style and
  // size are recorded but do not affect them.
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  DeleteDC(dc);
  font->m_face = face;
  font->m_style = style;
  font->m_size = size;
  font->m_baseline = metrics.tmAscent;
  font->m_height = metrics.tmHeight;
}
