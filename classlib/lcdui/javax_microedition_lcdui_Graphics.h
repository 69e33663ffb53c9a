// javax_microedition_lcdui_Graphics (class id 93): drawing state over a target Image.
//
// State: the colour (0xAARRGGBB; setColor always stores alpha 0xFF, a new Graphics has 0 and so draws
// nothing), a clip rectangle in target pixels (x1, y1 inclusive, x2, y2 exclusive; after setClip and
// clipRect 0 <= x1, 0 <= y1, x2 <= width, y2 <= height, and an empty clip has x2 <= x1 or y2 <= y1) and
// a translation added to every coordinate a caller gives.
//
// Drawing guarantee: every native cuts what it draws to the clip and to the target's pixels before a
// pixel loop runs, with coordinates, sizes and products in 64 bits, so no caller value can make a write
// land outside the target (the loops themselves check nothing). Drawing needs a 16-bit target (types
// 0-2); opaque colours store RGB565, others blend into it. Nothing here raises an exception.
//
// The constructor is compiled code (javax_microedition_lcdui_Graphics.cpp); state and primitives are
// natives (runtime/host/GraphicsNatives.cpp). Natives take the Graphics as their first argument.
#pragma once

#include "runtime/Object.h"
#include "runtime/host/PixelSurface.h"

#include <cstdint>

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_Graphics : public Object {
 public:
  javax_microedition_lcdui_Image* m_target = nullptr;
  int32_t m_colour = 0;
  int32_t m_clipX1 = 0;
  int32_t m_clipY1 = 0;
  int32_t m_clipX2 = 0;
  int32_t m_clipY2 = 0;
  int32_t m_translateX = 0;
  int32_t m_translateY = 0;

  void initFields();
  // Target = image, colour 0, no translation, clip = the whole image (sizes through the Image's table).
  void init(javax_microedition_lcdui_Image* target);

  // What a drawing native may touch: the target's pixels and the clip cut to them.
  struct DrawArea {
    PixelSurface surface;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
  };
  // False when nothing can be drawn: a null Graphics, an empty clip, a target without usable 16-bit
  // pixels (logged). Read again after anything that may allocate.
  static bool drawArea(javax_microedition_lcdui_Graphics* g, DrawArea* area);

  // ---- state natives ----
  static void setColor(javax_microedition_lcdui_Graphics* g, int32_t rgb);
  // Components outside 0..255 log "setColor r" / "setColor g" / "setColor b" and are ORed in as given.
  static void setColorRGB(javax_microedition_lcdui_Graphics* g, int32_t red, int32_t green, int32_t blue);
  static int32_t getColor(javax_microedition_lcdui_Graphics* g);
  static int32_t getRedComponent(javax_microedition_lcdui_Graphics* g);
  static int32_t getGreenComponent(javax_microedition_lcdui_Graphics* g);
  static int32_t getBlueComponent(javax_microedition_lcdui_Graphics* g);
  // No effect; answers its argument.
  static int32_t setGrayScale(javax_microedition_lcdui_Graphics* g, int32_t value);
  static void setClip(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height);
  static void clipRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height);
  static int32_t getClipX(javax_microedition_lcdui_Graphics* g);
  static int32_t getClipY(javax_microedition_lcdui_Graphics* g);
  static int32_t getClipWidth(javax_microedition_lcdui_Graphics* g);
  static int32_t getClipHeight(javax_microedition_lcdui_Graphics* g);
  static void translate(javax_microedition_lcdui_Graphics* g, int32_t dx, int32_t dy);
  static int32_t getTranslateX(javax_microedition_lcdui_Graphics* g);
  static int32_t getTranslateY(javax_microedition_lcdui_Graphics* g);

  // ---- drawing natives ----
  static void fillRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height);
  // Both ends included.
  static void drawLine(javax_microedition_lcdui_Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The outline of (x, y)-(x + width, y + height), corners included: width + 1 by height + 1 pixels.
  static void drawRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height);
  // Corner radius max(arcWidth - 2, 0) / 2; arcHeight is not used. The shape covers width by height.
  static void drawRoundRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t arcWidth, int32_t arcHeight);
  static void fillRoundRect(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t arcWidth, int32_t arcHeight);
  // Whole quadrants only: 0-90 when start is 0 and end >= 90, 90-180 when start <= 90 and end >= 180,
  // 180-270 when start <= 180 and end >= 270, 270-360 when start <= 270 and end is 360.
  static void drawArc(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t startAngle, int32_t arcAngle);
  static void fillArc(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t startAngle, int32_t arcAngle);
  // Rows from the top corner to the bottom one; the right end pixel of each row is not drawn.
  static void fillTriangle(javax_microedition_lcdui_Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t x3, int32_t y3);

  // ---- workers (coordinates already translated) ----
  // Quadrant bits of drawArcWorker and arcOctant.
  static constexpr int QUADRANT_UPPER_RIGHT = 1;
  static constexpr int QUADRANT_UPPER_LEFT = 2;
  static constexpr int QUADRANT_LOWER_LEFT = 4;
  static constexpr int QUADRANT_LOWER_RIGHT = 8;

  // Opaque fill of width x height pixels from pixel, rows stride bytes apart; two pixels per 32-bit
  // store where the row allows. A height below 1 logs "FillRect16 h > 0".
  static void fillRect16(uint16_t* pixel, int32_t width, int32_t height, int64_t stride, uint16_t colour565);
  // Blends argb by its alpha into every pixel of the rectangle (alpha 0 leaves it unchanged).
  static void fillRectBlend(uint16_t* pixel, int32_t width, int32_t height, int64_t stride, uint32_t argb);
  // Cohen-Sutherland clipping of a line relative to a clip of width by height at the origin; false
  // when nothing of the line is inside.
  static bool clipLine(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, int64_t width, int64_t height);
  // Bresenham from pixel over dx, dy (both ends included); the whole line must lie inside the target.
  static void drawLine16(uint16_t* pixel, int32_t dx, int32_t dy, int64_t stride, uint16_t colour565);
  static void drawLineBlend(uint16_t* pixel, int32_t dx, int32_t dy, int64_t stride, uint16_t colour565,
                            uint8_t alpha);
  // The ellipse inside (x, y, width, height) through the midpoint algorithm, the selected quadrants of
  // the angles; fill draws spans from the centre column instead of points. x, y in target pixels.
  static void drawArcWorker(javax_microedition_lcdui_Graphics* g, int64_t x, int64_t y, int32_t width,
                            int32_t height, int32_t startAngle, int32_t arcAngle, bool fill);
  // One ellipse point (dx, dy) from the centre in each quadrant of the mask: the pixel, or for fills
  // the span of dx + 1 pixels from the centre column to it.
  static void arcOctant(const DrawArea& area, uint32_t colour, int64_t centreX, int64_t centreY, int64_t dx,
                        int64_t dy, int quadrants, bool fill);
  // A rectangle in target pixels cut to the area's clip, filled with colour (opaque or blended).
  static void fillRectInArea(const DrawArea& area, uint32_t colour, int64_t x, int64_t y, int64_t width,
                             int64_t height);
  // A line in target pixels cut to the area's clip, both ends included.
  static void drawLineInArea(const DrawArea& area, uint32_t colour, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
};
