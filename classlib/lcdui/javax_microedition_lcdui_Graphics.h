// javax_microedition_lcdui_Graphics (class id 93): drawing state over a target Image.
//
// State: the colour (0xAARRGGBB; setColor always stores alpha 0xFF, a new Graphics has 0 and so draws
// nothing), a clip rectangle in target pixels (x1, y1 inclusive, x2, y2 exclusive; after setClip and
// clipRect 0 <= x1, 0 <= y1, x2 <= width, y2 <= height, and an empty clip has x2 <= x1 or y2 <= y1) and
// a translation added to every coordinate a caller gives.
//
// Drawing guarantee: every native cuts what it draws to the clip and to the target's pixels before a
// pixel loop runs, with coordinates, sizes and products in 64 bits, so no caller value can make a write
// land outside the target (the loops themselves check nothing). Text is the one exception to the clip:
// it is placed in target pixels, ignoring clip and translation, and cut to the target's bounds only.
// Drawing needs a 16-bit target (types 0-2); opaque colours store RGB565, others blend into it.
// Nothing here raises an exception.
//
// The constructor is compiled code (javax_microedition_lcdui_Graphics.cpp); state and primitives are
// natives (runtime/host/draw/GraphicsNatives.cpp), images and ARGB arrays too (runtime/host/draw/ImageDrawing.cpp,
// pixel work in runtime/host/draw/Blitters.h), text as well (runtime/host/draw/TextDrawing.cpp). Natives take the
// Graphics as their first argument.
#pragma once

#include "runtime/Object.h"
#include "runtime/host/draw/PixelSurface.h"

#include <cstdint>

class javax_microedition_lcdui_Image;
class CharArray;
class IntArray;
class String;

class javax_microedition_lcdui_Graphics : public Object {
 public:
  // Anchor bits.
  static constexpr int32_t HCENTER = 1;
  static constexpr int32_t VCENTER = 2;
  static constexpr int32_t LEFT = 4;
  static constexpr int32_t RIGHT = 8;
  static constexpr int32_t TOP = 16;
  static constexpr int32_t BOTTOM = 32;
  static constexpr int32_t BASELINE = 64;
  // Transforms of drawRegion.
  static constexpr int32_t TRANS_NONE = 0;
  static constexpr int32_t TRANS_MIRROR_ROT180 = 1;
  static constexpr int32_t TRANS_MIRROR = 2;
  static constexpr int32_t TRANS_ROT180 = 3;
  static constexpr int32_t TRANS_MIRROR_ROT270 = 4;
  static constexpr int32_t TRANS_ROT90 = 5;
  static constexpr int32_t TRANS_ROT270 = 6;
  static constexpr int32_t TRANS_MIRROR_ROT90 = 7;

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

  // ---- images and ARGB arrays ----
  // drawRegion of the whole image, untransformed. A null image logs "drawRegion pSrc".
  static void drawImage(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t x,
                        int32_t y, int32_t anchor);
  // The region (xSrc, ySrc, width, height) of the image, transformed, anchored at (xDst, yDst) and cut
  // to the clip; every cut removes the source pixels that would have landed there. The checks of
  // blitRegion apply to the region that is left after clipping.
  static void drawRegion(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, int32_t xSrc,
                         int32_t ySrc, int32_t width, int32_t height, int32_t transform, int32_t xDst, int32_t yDst,
                         int32_t anchor);
  // ARGB pixels from rgb[offset + row x scanLength + column] (scanLength may be negative); processAlpha
  // blends, otherwise alpha is ignored; an ARGB4444 target stores ARGB4444. Nothing is drawn for a null
  // array (logged) or when the part left after clipping reaches outside the array.
  static void drawRGB(javax_microedition_lcdui_Graphics* g, IntArray* rgb, int32_t offset, int32_t scanLength,
                      int32_t x, int32_t y, int32_t width, int32_t height, bool processAlpha);
  // Moves of drawRegion's anchor for the drawn size: HCENTER half the width (>> 1), else RIGHT the
  // whole width; VCENTER half the height, else BOTTOM the whole height; other bits none.
  static int64_t anchorOffsetX(int64_t width, int32_t anchor);
  static int64_t anchorOffsetY(int64_t height, int32_t anchor);
  // Cuts a rectangle in target pixels to the area's clip; false when nothing is left.
  static bool clipToClipRect(const DrawArea& area, int64_t& x, int64_t& y, int64_t& width, int64_t& height);
  // Copies the source region (already cut) with the transform to the destination corner (x, y) through
  // the blitter of the source's pixel type. A null image, a region outside the image, an unknown
  // transform and a source type without a blitter are logged and draw nothing; so does a destination
  // that would reach outside the area's clip.
  static void blitRegion(const DrawArea& area, javax_microedition_lcdui_Image* image, int64_t xSrc, int64_t ySrc,
                         int64_t width, int64_t height, int32_t transform, int64_t x, int64_t y);

  // ---- text (always the system font, always opaque; clip and translation not applied) ----
  // The characters offset .. offset + length - 1 of the string; nothing for a null or empty string or a
  // range outside it (negative offset or length included).
  static void drawSubstring(javax_microedition_lcdui_Graphics* g, String* string, int32_t offset, int32_t length,
                            int32_t x, int32_t y, int32_t anchor);
  static void drawString(javax_microedition_lcdui_Graphics* g, String* string, int32_t x, int32_t y, int32_t anchor);
  static void drawChar(javax_microedition_lcdui_Graphics* g, char16_t character, int32_t x, int32_t y, int32_t anchor);
  static void drawChars(javax_microedition_lcdui_Graphics* g, CharArray* chars, int32_t offset, int32_t length,
                        int32_t x, int32_t y, int32_t anchor);
  // The top-left corner of a text box of the size for the anchor, starting from (0, 0): anchor 0 is
  // TOP | LEFT; LEFT, TOP, RIGHT, BOTTOM, HCENTER, BASELINE are applied in this order (a later bit
  // overrides an earlier one); an axis without a bit stays at 0; VCENTER is not recognised.
  static void textAnchor(int32_t width, int32_t height, int32_t baseline, int32_t anchor, int32_t x, int32_t y,
                         int64_t* outX, int64_t* outY);
};
