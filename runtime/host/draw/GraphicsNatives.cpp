// Natives of javax_microedition_lcdui_Graphics: state, rectangle and line clipping, fills, lines,
// rectangles, round rectangles, arcs and triangles.
//
// Coordinates from callers are 32-bit; once translated they are carried in 64 bits (line clipping
// forms its products in 128 bits), so neither translation, nor a far corner, nor a slope can wrap.
// Every shape reaches the pixels through fillRectInArea or drawLineInArea, which cut it to the clip
// (itself cut to the target's pixels) first.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"

#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PixelSurface.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Both colour setters OR this in, so a colour they store has alpha 255 and takes the copying path
// of the workers, not the blending one.
constexpr uint32_t OPAQUE = 0xFF000000u;

// Clamps instead of wrapping, so a far corner beyond the int range stays at the far end and cannot
// reappear as a negative coordinate.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

uint32_t alphaOf(uint32_t colour) { return colour >> 24; }

// Stores a clip with the near corners raised to 0 and the far ones cut to the target's size; the far
// corners are not raised to the near ones (an empty clip stays empty).
void storeClip(Graphics* g, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  // Without a live target both stay 0: the far corners then end at 0 or below while the near ones
  // are at least 0, which is an empty clip.
  int64_t width = 0;
  int64_t height = 0;
  javax_microedition_lcdui_Image* target = g->m_target;
  if (target && target->m_classId != FREED_CLASS_ID) {
    width = target->m_width;
    height = target->m_height;
  }
  // For a target 240 wide, -5..300 is stored as 0..240, and 250..260 as 250..240, whose crossed
  // corners make drawArea return false.
  g->m_clipX1 = saturate(std::max<int64_t>(x1, 0));
  g->m_clipY1 = saturate(std::max<int64_t>(y1, 0));
  g->m_clipX2 = saturate(std::min(x2, width));
  g->m_clipY2 = saturate(std::min(y2, height));
}

// One bit per side the point lies beyond: 1 above, 2 below, 4 right, 8 left; 0 means inside.
// clipLine combines the codes of both ends, so the bits must stay distinct.
int outCode(int64_t x, int64_t y, int64_t width, int64_t height) {
  int code = 0;
  if (y < 0) code |= 1;
  if (y >= height) code |= 2;
  if (x >= width) code |= 4;
  if (x < 0) code |= 8;
  return code;
}

// a + b x c / d, truncating toward zero, with the product in 128 bits.
int64_t along(int64_t a, int64_t b, int64_t c, int64_t d) {
  // Both factors can be differences of translated coordinates, more than 32 bits each, so their
  // product may not fit 64 bits.
  __int128 product = static_cast<__int128>(b) * c;
  return a + static_cast<int64_t>(product / d);
}

// Blends each field in place, without shifting it down; the mask drops the fraction that falls
// below the field. For blue 10 towards 31 at alpha 128: 21 x 128 >> 8 is 10, giving 20. Even alpha
// 255 falls short of the source (red 0 towards 31 gives 30), so opaque colours must not come
// through here.
uint16_t blend565(uint16_t target, uint16_t source, int32_t alpha) {
  auto field = [&](int32_t mask) {
    int32_t d = target & mask;
    int32_t s = source & mask;
    return (d + (((s - d) * alpha) >> 8)) & mask;
  };
  return static_cast<uint16_t>(field(0xF800) | field(0x07E0) | field(0x001F));
}

}  // namespace

// ---- state ----

void Graphics::setColor(Graphics* g, int32_t rgb) {
  if (!Application::nullCheck(g)) return;
  // The caller's top byte is overridden: whatever it holds, the stored alpha is 255.
  g->m_colour = static_cast<int32_t>(static_cast<uint32_t>(rgb) | OPAQUE);
}

void Graphics::setColorRGB(Graphics* g, int32_t red, int32_t green, int32_t blue) {
  if (!Application::nullCheck(g)) return;
  const struct {
    int32_t value;
    const char* text;
  } components[] = {{red, "setColor r"}, {green, "setColor g"}, {blue, "setColor b"}};
  // A component outside 0..255 is reported with a stack trace, but does not stop the call: the
  // colour is stored either way.
  for (const auto& c : components) {
    if (c.value < 0 || c.value > 255) {
      g_DebugLog("%s", c.text);
      Application::printCurrentStackTrace();
    }
  }
  uint32_t colour = OPAQUE | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
                    static_cast<uint32_t>(blue);
  g->m_colour = static_cast<int32_t>(colour);
}

int32_t Graphics::getColor(Graphics* g) { return Application::nullCheck(g) ? g->m_colour : 0; }

// The mask also removes the sign bits that the shift of a negative (opaque) colour brings in.
// After a failed null check getColor gives 0, and so do the three component getters.
int32_t Graphics::getRedComponent(Graphics* g) { return (getColor(g) >> 16) & 0xFF; }

int32_t Graphics::getGreenComponent(Graphics* g) { return (getColor(g) >> 8) & 0xFF; }

int32_t Graphics::getBlueComponent(Graphics* g) { return getColor(g) & 0xFF; }

int32_t Graphics::setGrayScale(Graphics*, int32_t value) { return value; }

void Graphics::setClip(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Application::nullCheck(g)) return;
  // The clip is kept in target pixels, so the translation in force now is added once, here; a
  // later translate does not move the stored clip.
  int64_t x1 = int64_t{x} + g->m_translateX;
  int64_t y1 = int64_t{y} + g->m_translateY;
  storeClip(g, x1, y1, x1 + width, y1 + height);
}

void Graphics::clipRect(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Application::nullCheck(g)) return;
  int64_t nx = int64_t{x} + g->m_translateX;
  int64_t ny = int64_t{y} + g->m_translateY;
  // Intersects with the current clip: the larger near corner and the smaller far one win, so this
  // can shrink the clip but not widen it. Rectangles that do not meet leave crossed corners, an
  // empty clip.
  storeClip(g, std::max<int64_t>(g->m_clipX1, nx), std::max<int64_t>(g->m_clipY1, ny),
            std::min<int64_t>(g->m_clipX2, nx + width), std::min<int64_t>(g->m_clipY2, ny + height));
}

int32_t Graphics::getClipX(Graphics* g) {
  // Undoes the translation added when the clip was stored, with the translation of now: a clip set
  // at 10 under translation 5 is stored as 15 and read back as 10, or as 8 once the translation
  // has become 7.
  return Application::nullCheck(g) ? saturate(int64_t{g->m_clipX1} - g->m_translateX) : 0;
}

int32_t Graphics::getClipY(Graphics* g) {
  return Application::nullCheck(g) ? saturate(int64_t{g->m_clipY1} - g->m_translateY) : 0;
}

int32_t Graphics::getClipWidth(Graphics* g) {
  // Negative when the stored corners are crossed: 250..240 gives -10. The height behaves the same
  // way.
  return Application::nullCheck(g) ? saturate(int64_t{g->m_clipX2} - g->m_clipX1) : 0;
}

int32_t Graphics::getClipHeight(Graphics* g) {
  return Application::nullCheck(g) ? saturate(int64_t{g->m_clipY2} - g->m_clipY1) : 0;
}

void Graphics::translate(Graphics* g, int32_t dx, int32_t dy) {
  // Adds to the translation already there rather than replacing it.
  if (!Application::nullCheck(g)) return;
  // Java int addition: wraps.
  g->m_translateX = static_cast<int32_t>(static_cast<uint32_t>(g->m_translateX) + static_cast<uint32_t>(dx));
  g->m_translateY = static_cast<int32_t>(static_cast<uint32_t>(g->m_translateY) + static_cast<uint32_t>(dy));
}

int32_t Graphics::getTranslateX(Graphics* g) { return Application::nullCheck(g) ? g->m_translateX : 0; }

int32_t Graphics::getTranslateY(Graphics* g) { return Application::nullCheck(g) ? g->m_translateY : 0; }

// ---- the area a native may draw into ----

bool Graphics::drawArea(Graphics* g, DrawArea* area) {
  // The gate each drawing native passes first. The bounds in area are filled in only once the
  // surface has proved usable, so a caller must not read them after a false result.
  if (!Application::nullCheck(g)) return false;
  area->surface = PixelSurface::of(g->m_target);
  const PixelSurface& s = area->surface;
  if (s.empty()) return false;
  if (!s.hasShortPixels()) {
    g_DebugLog("Graphics: pixel type %d cannot be drawn into", s.m_pixelType);
    return false;
  }
  // The stored clip was cut to the target when it was set; cutting it again to the surface in hand
  // is what lets the workers write without checks. x2 and y2 are exclusive.
  area->x1 = std::max(g->m_clipX1, 0);
  area->y1 = std::max(g->m_clipY1, 0);
  area->x2 = std::min(g->m_clipX2, s.m_width);
  area->y2 = std::min(g->m_clipY2, s.m_height);
  return area->x1 < area->x2 && area->y1 < area->y2;
}

// ---- workers ----

void Graphics::fillRect16(uint16_t* pixel, int32_t width, int32_t height, int64_t stride, uint16_t colour565) {
  // Strides are in bytes, and the caller must have clipped the rectangle: nothing below tests a
  // pixel address.
  if (height <= 0) {
    g_DebugLog("FillRect16 h > 0");
    Application::printCurrentStackTrace();
    return;
  }
  // Two equal pixels in one word, so the byte order does not matter: 0xF800 becomes 0xF800F800.
  const uint32_t doubled = static_cast<uint32_t>(colour565) | static_cast<uint32_t>(colour565) << 16;
  uint8_t* row = reinterpret_cast<uint8_t*>(pixel);
  for (int32_t y = 0; y < height; ++y, row += stride) {
    uint16_t* p = reinterpret_cast<uint16_t*>(row);
    // Tested for each row, because a stride that is not a multiple of 4 changes the alignment from
    // row to row. With an aligned start and an even width the 32-bit writes cover the row exactly;
    // a width of 10 is 5 pairs, four in the unrolled loop and one after it.
    if ((reinterpret_cast<uintptr_t>(p) & 3) == 0 && (width & 1) == 0) {
      uint32_t* q = reinterpret_cast<uint32_t*>(p);
      int32_t pairs = width >> 1;
      for (; pairs >= 4; pairs -= 4, q += 4) {
        q[0] = doubled;
        q[1] = doubled;
        q[2] = doubled;
        q[3] = doubled;
      }
      for (; pairs > 0; --pairs) *q++ = doubled;
    } else {
      for (int32_t x = 0; x < width; ++x) p[x] = colour565;
    }
  }
}

void Graphics::fillRectBlend(uint16_t* pixel, int32_t width, int32_t height, int64_t stride, uint32_t argb) {
  const uint32_t a = alphaOf(argb);
  // The weights add up to 256, so the division is a shift by 8.
  const uint32_t keep = 256 - a;
  // The colour's share, once per call.
  const uint32_t red = (((argb >> 16) & 0xFF) * a) >> 11;
  // One shift does two jobs: 8 bits for the weight, and 2 more to cut 8-bit green to 6 bits (3
  // more for red and blue, to 5 bits). Green 255 at alpha 128 contributes 32640 >> 10 = 31.
  const uint32_t green = (((argb >> 8) & 0xFF) * a) >> 10;
  const uint32_t blue = ((argb & 0xFF) * a) >> 11;
  uint8_t* row = reinterpret_cast<uint8_t*>(pixel);
  for (int32_t y = 0; y < height; ++y, row += stride) {
    uint16_t* p = reinterpret_cast<uint16_t*>(row);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t d = p[x];
      // Both shares are rounded down separately, and their sum cannot leave the field: at most 31
      // x keep / 256 + 31.875 x a / 256, which is below 32. Green stays below 64 in the same way.
      uint32_t r = ((((d >> 11) & 0x1F) * keep) >> 8) + red;
      uint32_t gr = ((((d >> 5) & 0x3F) * keep) >> 8) + green;
      uint32_t b = (((d & 0x1F) * keep) >> 8) + blue;
      p[x] = static_cast<uint16_t>((r & 0x1F) << 11 | (gr & 0x3F) << 5 | (b & 0x1F));
    }
  }
}

bool Graphics::clipLine(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, int64_t width, int64_t height) {
  // Clips to columns 0..width - 1 and rows 0..height - 1, moving the ends in place. After a false
  // result the ends may already have been moved and must not be used.
  if (width <= 0 || height <= 0) return false;
  int code0 = outCode(x0, y0, width, height);
  int code1 = outCode(x1, y1, width, height);
  // Each pass settles one side of one end; the bound only guards against a rounding cycle.
  for (int pass = 0; pass < 16; ++pass) {
    if ((code0 | code1) == 0) return true;
    // Both ends lie beyond the same side, so the whole line does.
    if ((code0 & code1) != 0) return false;
    const bool moveFirst = code0 != 0;
    const int code = moveFirst ? code0 : code1;
    int64_t x;
    int64_t y;
    // The two ends differ on the tested side, so no divisor below is 0.
    if (code & 1) {
      // From (0,-2) to (8,6) the line meets row 0 at x = 0 + (-8 x -2) / 8 = 2. The formulas start
      // from the first end even when the second is being moved, as both lie on the same line.
      x = along(x0, -(x1 - x0), y0, y1 - y0);
      y = 0;
    } else if (code & 2) {
      // The crossing is taken at row height and the end then put on row height - 1: from (0,5) to
      // (10,15) with height 10 it becomes (5,9). The right side does the same with columns.
      x = along(x0, height - y0, x1 - x0, y1 - y0);
      y = height - 1;
    } else if (code & 4) {
      y = along(y0, width - x0, y1 - y0, x1 - x0);
      x = width - 1;
    } else {
      y = along(y0, -x0, y1 - y0, x1 - x0);
      x = 0;
    }
    if (moveFirst) {
      x0 = x;
      y0 = y;
      // Settling one side can leave the end beyond another, so its code is worked out afresh for
      // the next pass.
      code0 = outCode(x0, y0, width, height);
    } else {
      x1 = x;
      y1 = y;
      code1 = outCode(x1, y1, width, height);
    }
  }
  // Reached only when the passes run out; the line is then not drawn.
  return false;
}

namespace {

// The Bresenham walk shared by the opaque and the blended line: major + 1 pixels, both ends included.
template <class Plot>
void bresenham(uint16_t* pixel, int32_t dx, int32_t dy, int64_t stride, Plot plot) {
  // Widened before the sign change, since the negative of the smallest int does not fit an int.
  const int64_t ax = dx < 0 ? -int64_t{dx} : dx;
  const int64_t ay = dy < 0 ? -int64_t{dy} : dy;
  // Steps are in bytes, 2 for a 16-bit pixel, because p walks as a byte pointer.
  const int64_t stepX = dx < 0 ? -2 : 2;
  const int64_t stepY = dy < 0 ? -stride : stride;
  const bool xMajor = ax >= ay;
  const int64_t major = xMajor ? ax : ay;
  const int64_t minor = xMajor ? ay : ax;
  const int64_t majorStep = xMajor ? stepX : stepY;
  const int64_t minorStep = xMajor ? stepY : stepX;
  // Twice the distance from the ideal line, which keeps it an integer. For dx 4, dy 2 it starts at
  // 0 and the walk plots (0,0), (1,1), (2,1), (3,2), (4,2).
  int64_t error = 2 * minor - major;
  uint8_t* p = reinterpret_cast<uint8_t*>(pixel);
  for (int64_t i = 0;; ++i) {
    plot(reinterpret_cast<uint16_t*>(p));
    // Leaves after plotting and before stepping, so p does not move beyond the last pixel; a line
    // with dx and dy 0 plots one pixel.
    if (i == major) break;
    if (error >= 0) {
      p += minorStep;
      error -= 2 * major;
    }
    p += majorStep;
    error += 2 * minor;
  }
}

}  // namespace

void Graphics::drawLine16(uint16_t* pixel, int32_t dx, int32_t dy, int64_t stride, uint16_t colour565) {
  bresenham(pixel, dx, dy, stride, [colour565](uint16_t* p) { *p = colour565; });
}

void Graphics::drawLineBlend(uint16_t* pixel, int32_t dx, int32_t dy, int64_t stride, uint16_t colour565,
                             uint8_t alpha) {
  // The walk moves along the major axis before each new plot, so no pixel is blended twice within
  // one line.
  bresenham(pixel, dx, dy, stride, [colour565, alpha](uint16_t* p) { *p = blend565(*p, colour565, alpha); });
}

void Graphics::fillRectInArea(const DrawArea& area, uint32_t colour, int64_t x, int64_t y, int64_t width,
                              int64_t height) {
  // The pixel address and the narrowing casts below depend on the spans having been cut to the
  // area first.
  if (!g_ClipSpan(x, width, area.x1, area.x2) || !g_ClipSpan(y, height, area.y1, area.y2)) return;
  uint16_t* first = area.surface.pixel16(x, y);
  const int32_t w = static_cast<int32_t>(width);
  const int32_t h = static_cast<int32_t>(height);
  // Alpha 255 copies, alpha 0 draws nothing, and the values between blend.
  if (alphaOf(colour) == 0xFF)
    fillRect16(first, w, h, area.surface.m_stride, g_RGB888To565(colour));
  else if (alphaOf(colour) != 0)
    fillRectBlend(first, w, h, area.surface.m_stride, colour);
}

void Graphics::drawLineInArea(const DrawArea& area, uint32_t colour, int64_t x0, int64_t y0, int64_t x1,
                              int64_t y1) {
  if (alphaOf(colour) == 0) return;
  // clipLine works from an origin of 0, so the ends are moved relative to the area's near corner
  // and moved back when the first pixel is addressed.
  x0 -= area.x1;
  y0 -= area.y1;
  x1 -= area.x1;
  y1 -= area.y1;
  if (!clipLine(x0, y0, x1, y1, area.x2 - area.x1, area.y2 - area.y1)) return;
  uint16_t* first = area.surface.pixel16(x0 + area.x1, y0 + area.y1);
  // Both ends now lie inside the area, so their differences fit 32 bits however far away the
  // original ends were.
  const int32_t dx = static_cast<int32_t>(x1 - x0);
  const int32_t dy = static_cast<int32_t>(y1 - y0);
  if (alphaOf(colour) == 0xFF)
    drawLine16(first, dx, dy, area.surface.m_stride, g_RGB888To565(colour));
  else
    drawLineBlend(first, dx, dy, area.surface.m_stride, g_RGB888To565(colour), static_cast<uint8_t>(alphaOf(colour)));
}

// ---- primitives ----

void Graphics::fillRect(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  fillRectInArea(area, static_cast<uint32_t>(g->m_colour), int64_t{x} + g->m_translateX,
                 int64_t{y} + g->m_translateY, width, height);
}

void Graphics::drawLine(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  // Held in 64 bits so that adding a 32-bit coordinate below is a 64-bit sum.
  const int64_t tx = g->m_translateX;
  const int64_t ty = g->m_translateY;
  drawLineInArea(area, static_cast<uint32_t>(g->m_colour), x1 + tx, y1 + ty, x2 + tx, y2 + ty);
}

void Graphics::drawRect(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  const uint32_t colour = static_cast<uint32_t>(g->m_colour);
  const int64_t left = int64_t{x} + g->m_translateX;
  const int64_t top = int64_t{y} + g->m_translateY;
  // No 1 is subtracted, so the outline covers width + 1 columns and height + 1 rows: 4 x 3 at
  // (0,0) touches columns 0..4 and rows 0..3.
  const int64_t right = left + width;
  const int64_t bottom = top + height;
  drawLineInArea(area, colour, left, top, right, top);
  drawLineInArea(area, colour, left, top, left, bottom);
  drawLineInArea(area, colour, right, top, right, bottom);
  drawLineInArea(area, colour, left, bottom, right, bottom);
}

namespace {

// A round rectangle in target pixels: the corner radius and the four corner centres.
struct RoundRect {
  int64_t x, y, width, height, radius;
  int64_t left() const { return x + radius; }
  // The shape's last column is x + width - 1, unlike drawRect's. With x 10, width 20 and radius 4
  // the centres are at 14 and 25, and 25 + 4 is column 29, the last.
  int64_t right() const { return x + width - 1 - radius; }
  int64_t top() const { return y + radius; }
  int64_t bottom() const { return y + height - 1 - radius; }
};

bool prepareRoundRect(Graphics* g, Graphics::DrawArea* area, RoundRect* shape, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t arcWidth) {
  // Area and shape may be used only after a true result. The radius is (arcWidth - 2) / 2 and at
  // least 0: an arc width of 10 gives 4, one of 2 or less gives square corners.
  if (!Graphics::drawArea(g, area) || alphaOf(static_cast<uint32_t>(g->m_colour)) == 0) return false;
  *shape = {int64_t{x} + g->m_translateX, int64_t{y} + g->m_translateY, width, height,
            std::max<int64_t>(int64_t{arcWidth} - 2, 0) / 2};
  // Every pixel lies between the outer edges and the corner circles (which reach past the edges when
  // the radius exceeds half the size): a shape that misses the clip is left before the circle is stepped.
  const int64_t minX = std::min(shape->x, shape->right());
  const int64_t maxX = std::max(shape->left(), shape->x + width - 1);
  const int64_t minY = std::min(shape->y, shape->bottom());
  const int64_t maxY = std::max(shape->top(), shape->y + height - 1);
  // The extremes are pixels of the shape while the area's far bounds are exclusive, hence >= on
  // one side and < on the other. For x 0, width 10 and radius 20 the columns tested are -11..20.
  return maxX >= area->x1 && minX < area->x2 && maxY >= area->y1 && minY < area->y2;
}

// Midpoint circle of the radius: visit(x, y) for the first octant's points from (0, r) on.
template <class Visit>
void stepCircle(int64_t radius, Visit visit) {
  // The two deltas are what the decision value grows by for a straight and for a diagonal step;
  // updating them replaces multiplications. Radius 4 visits (0,4), (1,4), (2,3), (3,3). Radius 0
  // visits only (0,0), and the last point may pass the diagonal: radius 1 visits (0,1), (1,0).
  int64_t x = 0;
  int64_t y = radius;
  int64_t decision = 1 - radius;
  int64_t deltaE = 3;
  int64_t deltaSE = 5 - 2 * radius;
  visit(x, y);
  while (x < y) {
    if (decision < 0) {
      decision += deltaE;
      deltaE += 2;
      deltaSE += 2;
    } else {
      decision += deltaSE;
      deltaE += 2;
      // A diagonal step changes both x and y, so its own delta grows by 4, against 2 after a
      // straight step.
      deltaSE += 4;
      --y;
    }
    ++x;
    visit(x, y);
  }
}

void outlineRect(const Graphics::DrawArea& area, uint32_t colour, int64_t left, int64_t top, int64_t right,
                 int64_t bottom) {
  Graphics::drawLineInArea(area, colour, left, top, right, top);
  Graphics::drawLineInArea(area, colour, left, bottom, right, bottom);
  Graphics::drawLineInArea(area, colour, left, top, left, bottom);
  Graphics::drawLineInArea(area, colour, right, top, right, bottom);
}

}  // namespace

void Graphics::drawRoundRect(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t) {
  DrawArea area;
  RoundRect s;
  if (!prepareRoundRect(g, &area, &s, x, y, width, height, arcWidth)) return;
  const uint32_t colour = static_cast<uint32_t>(g->m_colour);
  const int64_t lastX = s.x + s.width - 1;
  const int64_t lastY = s.y + s.height - 1;
  // The straight edges run only between the corner centres; the circle points continue them, since
  // s.top() - radius is s.y. The last argument of the native is not used, so the corners are
  // circular.
  drawLineInArea(area, colour, s.left(), s.y, s.right(), s.y);
  drawLineInArea(area, colour, s.left(), lastY, s.right(), lastY);
  drawLineInArea(area, colour, s.x, s.top(), s.x, s.bottom());
  drawLineInArea(area, colour, lastX, s.top(), lastX, s.bottom());
  auto point = [&](int64_t px, int64_t py) { fillRectInArea(area, colour, px, py, 1, 1); };
  // Each octant point is mirrored into two points per corner, each counted from that corner's own
  // centre.
  stepCircle(s.radius, [&](int64_t cx, int64_t cy) {
    point(s.right() + cx, s.top() - cy);
    point(s.right() + cy, s.top() - cx);
    point(s.left() - cx, s.top() - cy);
    point(s.left() - cy, s.top() - cx);
    point(s.left() - cx, s.bottom() + cy);
    point(s.left() - cy, s.bottom() + cx);
    point(s.right() + cx, s.bottom() + cy);
    point(s.right() + cy, s.bottom() + cx);
  });
}

void Graphics::fillRoundRect(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t) {
  DrawArea area;
  RoundRect s;
  if (!prepareRoundRect(g, &area, &s, x, y, width, height, arcWidth)) return;
  const uint32_t colour = static_cast<uint32_t>(g->m_colour);
  // The outlines of the tall and the wide rectangle through the current circle points cover, step by
  // step, every column and row outside the centre.
  stepCircle(s.radius, [&](int64_t cx, int64_t cy) {
    // With radius 0 the single visit outlines the whole rectangle, and the fill after the stepping
    // covers its inside.
    outlineRect(area, colour, s.left() - cx, s.top() - cy, s.right() + cx, s.bottom() + cy);
    outlineRect(area, colour, s.left() - cy, s.top() - cx, s.right() + cy, s.bottom() + cx);
  });
  // Spans the corner centres inclusive: width 20 and radius 4 leave 20 - 8 = 12 columns.
  fillRectInArea(area, colour, s.left(), s.top(), s.width - 2 * s.radius, s.height - 2 * s.radius);
}

void Graphics::arcOctant(const DrawArea& area, uint32_t colour, int64_t centreX, int64_t centreY, int64_t dx,
                         int64_t dy, int quadrants, bool fill) {
  // Mirrors one offset from the centre into the chosen quadrants. Filling draws the row between
  // the point and the centre column, both included: with centre 50 and dx 3 the right side covers
  // 50..53 and the left 47..50.
  if (quadrants & QUADRANT_UPPER_RIGHT) {
    if (fill)
      fillRectInArea(area, colour, centreX, centreY - dy, dx + 1, 1);
    else
      fillRectInArea(area, colour, centreX + dx, centreY - dy, 1, 1);
  }
  if (quadrants & QUADRANT_UPPER_LEFT) {
    fillRectInArea(area, colour, centreX - dx, centreY - dy, fill ? dx + 1 : 1, 1);
  }
  if (quadrants & QUADRANT_LOWER_LEFT) {
    fillRectInArea(area, colour, centreX - dx, centreY + dy, fill ? dx + 1 : 1, 1);
  }
  if (quadrants & QUADRANT_LOWER_RIGHT) {
    if (fill)
      fillRectInArea(area, colour, centreX, centreY + dy, dx + 1, 1);
    else
      fillRectInArea(area, colour, centreX + dx, centreY + dy, 1, 1);
  }
}

namespace {

// An angle above 360 brought into 1..360; negative angles stay as they are.
int64_t reduceAngle(int64_t angle) {
  // Counting from 361 keeps full turns at 360 instead of 0, which selectQuadrants needs for its
  // end tests: 361 gives 1, 720 gives 360, 721 gives 1.
  if (angle > 360) angle -= ((angle - 361) / 360 + 1) * 360;
  return angle;
}

// A quadrant is taken only when the range covers it completely; a partly covered one draws
// nothing. 45..200 selects just the upper left, 0..360 all four. An end below the start selects
// none.
int selectQuadrants(int64_t start, int64_t end) {
  int quadrants = 0;
  if (start == 0 && end >= 90) quadrants |= Graphics::QUADRANT_UPPER_RIGHT;
  if (start <= 90 && end >= 180) quadrants |= Graphics::QUADRANT_UPPER_LEFT;
  if (start <= 180 && end >= 270) quadrants |= Graphics::QUADRANT_LOWER_LEFT;
  if (start <= 270 && end == 360) quadrants |= Graphics::QUADRANT_LOWER_RIGHT;
  return quadrants;
}

}  // namespace

void Graphics::drawArcWorker(Graphics* g, int64_t x, int64_t y, int32_t width, int32_t height, int32_t startAngle,
                             int32_t arcAngle, bool fill) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  const uint32_t colour = static_cast<uint32_t>(g->m_colour);
  if (alphaOf(colour) == 0) return;
  const int64_t start = reduceAngle(startAngle);
  const int quadrants = selectQuadrants(start, reduceAngle(start + arcAngle));
  if (quadrants == 0) return;
  // Halving rounds down and the centre is a pixel of its own, so width 8 gives semi-axis 4 and the
  // columns x..x + 8.
  const int64_t a = width >> 1;
  const int64_t b = height >> 1;
  const int64_t cx = x + a;
  const int64_t cy = y + b;
  // Every point lies within the semi-axes of the centre (the stepping's rounding may reach one column
  // further): an ellipse that misses the clip is left before it is stepped.
  const int64_t reachX = (a < 0 ? -a : a) + 2;
  const int64_t reachY = (b < 0 ? -b : b) + 2;
  if (cx + reachX < area.x1 || cx - reachX >= area.x2 || cy + reachY < area.y1 || cy - reachY >= area.y2) return;

  // Two-region midpoint ellipse; the decision values would overflow 64 bits for very large axes.
  using Wide = __int128;
  const Wide a2 = Wide{a} * a;
  const Wide b2 = Wide{b} * b;
  int64_t px = 0;
  int64_t py = b;
  // These hold 2b²·px and 2a²·py and are kept up to date by additions; where they meet, the curve
  // turns from flat to steep.
  Wide stepX = 0;
  Wide stepY = 2 * a2 * py;
  // round(b² - a²b + a²/4): the quarter is the only fraction and rounds away.
  Wide decision = b2 - a2 * b + (a2 >> 2);
  // Flat part: each pass moves one column, and drops a row when the midpoint between the two
  // candidate rows is not inside the ellipse. With a = b = 2 it draws (0,2), (1,2) and leaves
  // (2,1) for the steep part.
  while (stepX < stepY) {
    arcOctant(area, colour, cx, cy, px, py, quadrants, fill);
    ++px;
    stepX += 2 * b2;
    if (decision < 0) {
      decision += stepX + b2;
    } else {
      --py;
      stepY -= 2 * a2;
      decision += stepX - stepY + b2;
    }
  }
  // round(b²(x + 0.5)² + a²(y - 1)² - a²b²), likewise.
  decision = b2 * px * px + b2 * px + (b2 >> 2) + a2 * (py - 1) * (py - 1) - a2 * b2;
  // Steep part: each pass moves one row, down to and including the centre row; for a = b = 2 it
  // draws (2,1), (2,0).
  while (py >= 0) {
    arcOctant(area, colour, cx, cy, px, py, quadrants, fill);
    --py;
    stepY -= 2 * a2;
    // A positive value puts the midpoint outside the ellipse, so the column stays; otherwise it
    // moves outwards.
    if (decision > 0) {
      decision += a2 - stepY;
    } else {
      ++px;
      stepX += 2 * b2;
      decision += stepX - stepY + a2;
    }
  }
}

void Graphics::drawArc(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height, int32_t startAngle,
                       int32_t arcAngle) {
  // The translation is read here, before the worker makes its own null check.
  if (!Application::nullCheck(g)) return;
  drawArcWorker(g, int64_t{x} + g->m_translateX, int64_t{y} + g->m_translateY, width, height, startAngle, arcAngle,
                false);
}

void Graphics::fillArc(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height, int32_t startAngle,
                       int32_t arcAngle) {
  if (!Application::nullCheck(g)) return;
  drawArcWorker(g, int64_t{x} + g->m_translateX, int64_t{y} + g->m_translateY, width, height, startAngle, arcAngle,
                true);
}

namespace {

struct Corner {
  int64_t x, y;
};

// Edge slope in 24.8 fixed point; 0 for a horizontal edge.
int64_t slope(const Corner& from, const Corner& to) {
  // Corners arrive sorted by row, so the divisor is positive when it is not 0. From (0,0) to (3,2)
  // the result is 768 / 2 = 384, or 1.5 columns per row.
  return to.y == from.y ? 0 : (to.x - from.x) * 256 / (to.y - from.y);
}

// Rows first..last (inclusive) of one part of a triangle: each row spans left >> 8 up to, but not
// including, right >> 8; the edges advance after every row. Rows outside the clip are only counted.
void fillRows(const Graphics::DrawArea& area, uint32_t colour, int64_t first, int64_t last, int64_t& left,
              int64_t& right, int64_t leftStep, int64_t rightStep) {
  // An empty part leaves both edges as they are, which a triangle with a flat top relies on.
  if (last < first) return;
  const int64_t count = last - first + 1;
  // Both are counted from the part's first row: rows -10..20 against a clip of 0..100 give count
  // 31, begin 10 and end 31.
  const int64_t begin = std::clamp<int64_t>(area.y1 - first, 0, count);
  const int64_t end = std::clamp<int64_t>(area.y2 - first, 0, count);
  // Jumps the edges straight to the first visible row, so a triangle far above the clip costs no
  // loop.
  int64_t l = left + leftStep * begin;
  int64_t r = right + rightStep * begin;
  for (int64_t i = begin; i < end; ++i, l += leftStep, r += rightStep)
    Graphics::fillRectInArea(area, colour, l >> 8, first + i, (r >> 8) - (l >> 8), 1);
  // Advances by all rows, drawn or not, so that the next part starts with its edges on the right
  // row.
  left += leftStep * count;
  right += rightStep * count;
}

}  // namespace

void Graphics::fillTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  DrawArea area;
  if (!drawArea(g, &area)) return;
  const uint32_t colour = static_cast<uint32_t>(g->m_colour);
  if (alphaOf(colour) == 0) return;
  const int64_t tx = g->m_translateX;
  const int64_t ty = g->m_translateY;
  Corner a{x1 + tx, y1 + ty};
  Corner b{x2 + tx, y2 + ty};
  Corner c{x3 + tx, y3 + ty};
  // Sort by row; corners on one row keep their order.
  if (b.y < a.y) std::swap(a, b);
  if (c.y < b.y) std::swap(b, c);
  if (b.y < a.y) std::swap(a, b);
  const int64_t ab = slope(a, b);
  const int64_t ac = slope(a, c);
  const int64_t bc = slope(b, c);
  // Both edges start at the top corner; with two corners on the top row they start apart, at the
  // outer ones.
  int64_t left = a.x * 256;
  int64_t right = a.x * 256;
  if (a.y == b.y) {
    left = std::min(a.x, b.x) * 256;
    right = std::max(a.x, b.x) * 256;
  }
  // Stops one row before the middle corner, whose row belongs to the lower part. The edges spread
  // from the top corner, so the smaller slope is the left one.
  fillRows(area, colour, a.y, b.y - 1, left, right, std::min(ab, ac), std::max(ab, ac));
  // Here the edges close towards c, so the larger slope is the left one. For (10,0), (6,4), (10,8)
  // the left edge reaches column 6 after four rows and returns by 256 per row, while the right
  // stays at 10: row 4 covers columns 6..9 and row 8 has no width.
  fillRows(area, colour, b.y, c.y, left, right, std::max(ac, bc), std::min(ac, bc));
}
