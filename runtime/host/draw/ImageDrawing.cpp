// Natives of javax_microedition_lcdui_Graphics that copy pixels from an Image or an ARGB array: anchors,
// clipping to the clip rectangle, the eight transforms as destination steps, and the choice of blitter.
//
// Positions, sizes and cuts are carried in 64 bits from the moment a caller's values are combined, and
// the region that reaches a blitter has been checked against both its source and the clip, so the
// blitters' unchecked loops stay inside both arrays.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"

#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/draw/Blitters.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PixelSurface.h"

#include <algorithm>
#include <cstdint>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

void logWithTrace(const char* text) {
  g_DebugLog("%s", text);
  Application::printCurrentStackTrace();
}

bool isLive(const Object* object) { return object && object->m_classId != FREED_CLASS_ID; }

bool validTransform(int32_t transform) {
  return transform >= Graphics::TRANS_NONE && transform <= Graphics::TRANS_MIRROR_ROT90;
}

// Transforms 4-7 turn the region: destination columns are source rows and destination rows source
// columns.
bool turns(int32_t transform) {
  return transform >= Graphics::TRANS_MIRROR_ROT270 && transform <= Graphics::TRANS_MIRROR_ROT90;
}

// Per transform: the destination's move per source column and per source row, in pixels and rows,
// and the corner where the first source pixel lands. A start at the right (bottom) means the
// destination's x (y) axis runs backwards through the source axis that maps to it.
struct Steps {
  int columnPixels, columnRows, rowPixels, rowRows;
  bool startRight, startBottom;
};
constexpr Steps STEPS[8] = {
    {1, 0, 0, 1, false, false},   // TRANS_NONE
    {1, 0, 0, -1, false, true},   // TRANS_MIRROR_ROT180
    {-1, 0, 0, 1, true, false},   // TRANS_MIRROR
    {-1, 0, 0, -1, true, true},   // TRANS_ROT180
    {0, 1, 1, 0, false, false},   // TRANS_MIRROR_ROT270
    {0, 1, -1, 0, true, false},   // TRANS_ROT90
    {0, -1, 1, 0, false, true},   // TRANS_ROT270
    {0, -1, -1, 0, true, true},   // TRANS_MIRROR_ROT90
};

}  // namespace

int64_t Graphics::anchorOffsetX(int64_t width, int32_t anchor) {
  if (anchor & HCENTER) return -(width >> 1);
  if (anchor & RIGHT) return -width;
  return 0;
}

int64_t Graphics::anchorOffsetY(int64_t height, int32_t anchor) {
  if (anchor & VCENTER) return -(height >> 1);
  if (anchor & BOTTOM) return -height;
  return 0;
}

bool Graphics::clipToClipRect(const DrawArea& area, int64_t& x, int64_t& y, int64_t& width, int64_t& height) {
  return g_ClipSpan(x, width, area.x1, area.x2) && g_ClipSpan(y, height, area.y1, area.y2);
}

void Graphics::drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  if (!Application::nullCheck(g)) return;
  if (!isLive(image)) {
    logWithTrace("drawRegion pSrc");
    return;
  }
  drawRegion(g, image, 0, 0, image->m_width, image->m_height, TRANS_NONE, x, y, anchor);
}

void Graphics::drawRegion(Graphics* g, Image* image, int32_t xSrc, int32_t ySrc, int32_t width, int32_t height,
                          int32_t transform, int32_t xDst, int32_t yDst, int32_t anchor) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  const bool turned = turns(transform);
  const int64_t drawnWidth = turned ? height : width;
  const int64_t drawnHeight = turned ? width : height;
  const int64_t left = int64_t{xDst} + g->m_translateX + anchorOffsetX(drawnWidth, anchor);
  const int64_t top = int64_t{yDst} + g->m_translateY + anchorOffsetY(drawnHeight, anchor);
  int64_t x = left;
  int64_t y = top;
  int64_t w = drawnWidth;
  int64_t h = drawnHeight;
  if (!clipToClipRect(area, x, y, w, h)) return;
  const int64_t cutLeft = x - left;
  const int64_t cutRight = drawnWidth - w - cutLeft;
  const int64_t cutTop = y - top;
  const int64_t cutBottom = drawnHeight - h - cutTop;
  // The source axis behind each destination axis loses the pixels cut there: at its start when the
  // axis runs forwards, at its end when it is mirrored.
  int64_t sourceX = xSrc;
  int64_t sourceY = ySrc;
  int64_t& alongDestinationX = turned ? sourceY : sourceX;
  int64_t& alongDestinationY = turned ? sourceX : sourceY;
  // (An unknown transform is refused by blitRegion; it is cut as the untransformed one.)
  const Steps& steps = STEPS[validTransform(transform) ? transform : TRANS_NONE];
  alongDestinationX += steps.startRight ? cutRight : cutLeft;
  alongDestinationY += steps.startBottom ? cutBottom : cutTop;
  const int64_t sourceWidth = turned ? h : w;
  const int64_t sourceHeight = turned ? w : h;
  blitRegion(area, image, sourceX, sourceY, sourceWidth, sourceHeight, transform, x, y);
}

void Graphics::blitRegion(const DrawArea& area, Image* image, int64_t xSrc, int64_t ySrc, int64_t width,
                          int64_t height, int32_t transform, int64_t x, int64_t y) {
  if (!isLive(image)) {
    logWithTrace("drawRegion pSrc");
    return;
  }
  if (xSrc < 0 || xSrc + width > image->m_width) {
    logWithTrace("drawRegion x_src");
    return;
  }
  if (ySrc < 0 || ySrc + height > image->m_height) {
    logWithTrace("drawRegion y_src");
    return;
  }
  if (!validTransform(transform)) {
    logWithTrace("drawRegion transform");
    return;
  }
  if (width < 1 || height < 1) return;
  const PixelSurface source = PixelSurface::of(image);
  if (source.empty()) return;
  void (*blitter)(const BlitDescription&, const void*, void*) = nullptr;
  switch (source.m_pixelType) {
    case PIXEL_RGB565: blitter = blit565; break;
    case PIXEL_RGB565_KEYED: blitter = blit565Keyed; break;
    case PIXEL_ARGB4444: blitter = blit4444; break;
    default: logWithTrace("m_pixelType"); return;
  }
  const bool turned = turns(transform);
  const int64_t drawnWidth = turned ? height : width;
  const int64_t drawnHeight = turned ? width : height;
  if (x < area.x1 || y < area.y1 || x + drawnWidth > area.x2 || y + drawnHeight > area.y2) {
    g_DebugLog("drawRegion: destination %lld, %lld (%lld x %lld) outside the clip", static_cast<long long>(x),
               static_cast<long long>(y), static_cast<long long>(drawnWidth), static_cast<long long>(drawnHeight));
    return;
  }

  const Steps& steps = STEPS[transform];
  const int64_t pixel = BLIT_565_BYTES;
  const int64_t row = area.surface.m_stride;
  BlitDescription blit;
  blit.width = static_cast<int32_t>(width);
  blit.height = static_cast<int32_t>(height);
  blit.sourceStride = source.m_stride;
  blit.columnStep = steps.columnPixels * pixel + steps.columnRows * row;
  blit.rowStep = steps.rowPixels * pixel + steps.rowRows * row;
  const int64_t startX = steps.startRight ? x + drawnWidth - 1 : x;
  const int64_t startY = steps.startBottom ? y + drawnHeight - 1 : y;
  blitter(blit, source.pixel16(xSrc, ySrc), area.surface.pixel16(startX, startY));
}

void Graphics::drawRGB(Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength, int32_t x, int32_t y,
                       int32_t width, int32_t height, bool processAlpha) {
  if (!Application::nullCheck(g)) return;
  if (!isLive(rgb)) {
    logWithTrace("drawRGB rgbData");
    return;
  }
  DrawArea area;
  if (!drawArea(g, &area)) return;
  const int64_t left = int64_t{x} + g->m_translateX;
  const int64_t top = int64_t{y} + g->m_translateY;
  int64_t cx = left;
  int64_t cy = top;
  int64_t w = width;
  int64_t h = height;
  if (!clipToClipRect(area, cx, cy, w, h)) return;
  // The rows read run from first to last (either way round for a negative scan length): both must lie
  // inside the array, and so do all between. The cuts are smaller than the int sizes they came from,
  // so neither product comes near the 64-bit range.
  const int64_t first = int64_t{offset} + (cy - top) * scanLength + (cx - left);
  const int64_t last = first + (h - 1) * scanLength;
  if (std::min(first, last) < 0 || std::max(first, last) + w > rgb->m_length || !rgb->m_elements) return;
  BlitDescription blit;
  blit.width = static_cast<int32_t>(w);
  blit.height = static_cast<int32_t>(h);
  blit.sourceStride = int64_t{scanLength} * 4;
  blit.columnStep = BLIT_565_BYTES;
  blit.rowStep = area.surface.m_stride;
  const int32_t* source = rgb->data() + first;
  uint16_t* destination = area.surface.pixel16(cx, cy);
  if (area.surface.m_pixelType == PIXEL_ARGB4444)
    blitARGBTo4444(blit, source, destination);
  else if (processAlpha)
    blitARGBBlend(blit, source, destination);
  else
    blitARGB(blit, source, destination);
}
