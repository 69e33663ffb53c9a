// cGame: prop surfaces, the flat and sloped ground of the world. A surface spans x - hx .. x + hx
// and depth y - 2 hy (near edge, at height z) .. y (far edge, at z + 256 x parameter 2). All four
// operations share one view test against the world box and one reading of that extent; products of
// the focal length with world units and the slopes are taken in 64 bits (or wider), so a surface far
// off to a side or above the screen cannot wrap round into view.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t W = cGame::SCREEN_WIDTH;
constexpr int32_t H = cGame::SCREEN_HEIGHT;
constexpr int32_t ROW = cGame::FLOOR_ROW_HEIGHT;

int32_t toInt(__int128 v) { return static_cast<int32_t>(std::clamp<__int128>(v, INT32_MIN, INT32_MAX)); }
int64_t toLong(__int128 v) { return static_cast<int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX)); }

// Parameter i of the prop's level object, 0 when the list is shorter.
int32_t param(const cActor* prop, int32_t i) {
  ShortArray* params = prop->m_params;
  return params && i < params->m_length ? params->data()[i] : 0;
}

int32_t box(const cActor* prop, int32_t i) { return prop->m_box->data()[i]; }

// Nearest whole unit of a 24.8 value; a half goes down.
int64_t nearestUnit(int64_t v) { return (v >> 8) + ((v & 0xFF) > 128 ? 1 : 0); }

// The floor's corners on screen, whole units by truncating shifts.
struct FloorProjection {
  int64_t farL, farR, nearL, nearR, yF, yN;
};

bool projectFloor(const cActor* prop, FloorProjection& p) {
  GameStatics& s = S();
  const int64_t lx = (static_cast<int64_t>(prop->m_x) - prop->m_halfWidth - s.cGame_cameraX) >> 8;
  const int64_t rx = (static_cast<int64_t>(prop->m_x) + prop->m_halfWidth - s.cGame_cameraX) >> 8;
  const int64_t h = (static_cast<int64_t>(s.cGame_cameraZ) - prop->m_z) >> 8;
  const int64_t dFar = (static_cast<int64_t>(prop->m_y) - s.cGame_cameraY) >> 8;
  int64_t dNear = (static_cast<int64_t>(prop->m_y) - 2 * static_cast<int64_t>(prop->m_halfDepth) - s.cGame_cameraY) >> 8;
  if (dFar <= 0) return false;
  dNear = std::max<int64_t>(dNear, 1);
  const int64_t f = s.cGame_focalLength;
  const int64_t cx = s.cGame_screenCentreX;
  const int64_t cy = s.cGame_horizonY;
  p.farL = cx + f * lx / dFar;
  p.farR = cx + f * rx / dFar;
  p.nearL = cx + f * lx / dNear;
  p.nearR = cx + f * rx / dNear;
  p.yF = cy + f * h / dFar;
  p.yN = cy + f * h / dNear;
  return p.yF != p.yN && p.yF <= H;
}

// A row of the floor texture: the row image for width w, cut to the screen.
void paintFloorRow(Graphics* g, ObjectArray* images, int64_t xl, int64_t xr, int64_t row) {
  if (xr < 256 || (xl >> 8) >= W) return;
  const int64_t w = std::max<int64_t>((xr - xl) >> 8, 0);
  Image* image = static_cast<Image*>(images->data()[std::min<int64_t>(w, images->m_length - 1)]);
  if (!image) return;  // a width the row images do not cover is left out
  int64_t iw = image->m_width;
  int64_t x = xl >> 8;
  int64_t sx = 0;
  if (x < 0) {
    sx = -x;
    iw += x;
    x = 0;
  }
  int64_t rows = ROW;
  int64_t sy = 0;
  int64_t ty = row;
  if (row < 0) {
    rows = row + ROW;
    sy = -row;
    ty = 0;
  }
  if (ty + rows > H) rows = H - ty;
  if (x + iw > W) iw = W - x;
  if (iw > 0 && rows > 0)
    Graphics::drawRegion(g, image, static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(iw),
                         static_cast<int32_t>(rows), Graphics::TRANS_NONE, static_cast<int32_t>(x),
                         static_cast<int32_t>(ty), Graphics::TOP | Graphics::LEFT);
}

void paintFloorTriangles(Graphics* g, const FloorProjection& p) {
  Graphics::setColor(g, cGame::TEXTURED_FLOOR_FLAT_COLOR);
  cGame::fillTriangleClipped(toInt(p.farL), toInt(p.yF), toInt(p.farR), toInt(p.yF), toInt(p.nearL), toInt(p.yN), g);
  cGame::fillTriangleClipped(toInt(p.farR), toInt(p.yF), toInt(p.nearL), toInt(p.yN), toInt(p.nearR), toInt(p.yN), g);
}

}  // namespace

bool cGame::isSurfaceInView(cActor* prop) {
  if (!prop || !prop->m_box || prop->m_box->m_length < 6) return false;
  GameStatics& s = S();
  const int64_t camX = s.cGame_cameraX;
  const int64_t camY = s.cGame_cameraY;
  return box(prop, 4) - camY >= 256 && box(prop, 1) - camY <= static_cast<int64_t>(s.cGame_geometryViewDistance) * 256 &&
         box(prop, 3) - camX >= -SURFACE_SIDE_REACH && box(prop, 0) - camX <= SURFACE_SIDE_REACH;
}

int32_t cGame::getFarEdgeScreenY(cActor* prop, int32_t skyHeight) {
  GameStatics& s = S();
  const int32_t fallback = H + (s.cGame_level == 2 ? skyHeight : 0);
  if (!isSurfaceInView(prop)) return fallback;
  const int64_t camY = s.cGame_cameraY;
  const int64_t farLimit = camY + static_cast<int64_t>(s.cGame_geometryViewDistance) * 256;
  int64_t yNear = static_cast<int64_t>(prop->m_y) - 2 * static_cast<int64_t>(prop->m_halfDepth);
  int64_t yFar = prop->m_y;
  int64_t zNear = prop->m_z;
  int64_t zFar = static_cast<int64_t>(prop->m_z) + 256 * static_cast<int64_t>(param(prop, 2));
  // A surface without depth has no edge to clip to: it gives no ground line.
  if (yNear < camY + 256) {
    if (yNear == yFar) return fallback;
    const int64_t t = ((camY + 256 - yFar) << 8) / (yNear - yFar);
    yNear = yFar + (((yNear - yFar) * t) >> 8);
    zNear = zFar + (((zNear - zFar) * t) >> 8);
  }
  if (yFar > farLimit) {
    if (yFar == yNear) return fallback;
    const int64_t t = ((farLimit - yNear) << 8) / (yFar - yNear);
    zFar = zNear + (((zFar - zNear) * t) >> 8);
    yFar = yNear + (((yFar - yNear) * t) >> 8);
  }
  const int64_t dFar = nearestUnit(yFar - camY);
  int64_t dNear = nearestUnit(yNear - camY);
  const int64_t hFar = nearestUnit(s.cGame_cameraZ - zFar);
  const int64_t hNear = nearestUnit(s.cGame_cameraZ - zNear);
  if (dFar > 0) {
    dNear = std::max<int64_t>(dNear, 1);
    const int64_t f = s.cGame_focalLength;
    const int64_t sFar = s.cGame_horizonY + f * hFar / dFar;
    const int64_t sNear = s.cGame_horizonY + f * hNear / dNear;
    if (sFar < sNear) return toInt(sFar);
  }
  return fallback;
}

void cGame::paintPropSurface(Graphics* g, cActor* prop) {
  if (!prop || (prop->m_objectFlags & 0x04) || !isSurfaceInView(prop)) return;
  cActor* player = S().cActor_player;
  const int32_t step = player ? player->m_y / 5120 : 0;
  const int32_t xL = prop->m_x - prop->m_halfWidth;
  const int32_t xR = prop->m_x + prop->m_halfWidth;
  const int32_t fL = xL + 256 * param(prop, 0);
  const int32_t fR = xR + 256 * param(prop, 0);
  const int32_t w = 256 * param(prop, 1);
  const int32_t yFar = prop->m_y;
  const int32_t yNear = prop->m_y - 2 * prop->m_halfDepth;
  const int32_t zFar = prop->m_z + 256 * param(prop, 2);
  const int32_t zNear = prop->m_z;
  const bool a = (prop->m_objectFlags & 0x02) != 0;
  const bool b = (prop->m_objectFlags & 0x40) == 0;
  auto quad = [&](int32_t farLeft, int32_t farRight, int32_t nearLeft, int32_t nearRight) {
    if (s_testSurfaceQuad)
      s_testSurfaceQuad({farLeft, farRight, nearLeft, nearRight, yFar, yNear, zFar, zNear, step, a, b});
    else
      paintProjectedQuad(g, farLeft, farRight, nearLeft, nearRight, yFar, yNear, zFar, zNear, step, a, b);
  };
  if (w == 0) {
    quad(fL, fR, xL, xR);
  } else if (w < 0) {
    quad(fL - w, fR + w, xL, xR + 2 * w);
    quad(fL - w, fR + w, xL - 2 * w, xR);
  } else {
    quad(fL - w, fR - w, xL, xR);
    quad(fL + w, fR + w, xL, xR);
  }
}

void cGame::paintFlatFloor(Graphics* g, cActor* prop) {
  FloorProjection p;
  if (!isSurfaceInView(prop) || !projectFloor(prop, p)) return;
  Graphics::setColor(g, FLAT_FLOOR_COLOR);
  const int64_t span = p.yN - p.yF;
  const int64_t rows = std::min<int64_t>(p.yN, H) - p.yF;
  // Rows above the screen draw nothing: start at the first one on it.
  for (int64_t i = std::max<int64_t>(0, -p.yF); i < rows; ++i) {
    const int32_t left = toInt(p.farL - static_cast<__int128>(p.farL - p.nearL) * i / span);
    const int32_t right = toInt(p.farR + static_cast<__int128>(p.nearR - p.farR) * i / span);
    const int32_t y = static_cast<int32_t>(p.yF + i);
    Graphics::drawLine(g, left, y, right, y);
  }
}

void cGame::paintTexturedFloor(Graphics* g, cActor* prop) {
  FloorProjection p;
  if (!isSurfaceInView(prop) || !projectFloor(prop, p)) return;
  GameStatics& s = S();
  ObjectArray* images = s.cGame_floorRowImages;
  // Nothing makes row images yet: without them the floor is drawn flat.
  if (s.cGame_flatFloors || !images || images->m_length == 0) {
    paintFloorTriangles(g, p);
    return;
  }
  const int64_t n = p.yN > p.yF ? p.yN - p.yF : p.yF - p.yN;
  const int64_t stepL = ((p.nearL - p.farL) << 8) / n;
  const int64_t stepR = ((p.nearR - p.farR) << 8) / n;
  const int32_t letterbox = s.cGame_letterbox;
  const int64_t low = letterbox <= 0 ? 0 : letterbox;
  const int64_t high = letterbox <= 0 ? H : H - letterbox;
  const int64_t end = std::min(std::max(p.yN, low), high);
  const int64_t dir = end < p.yF ? -1 : 1;
  int64_t xl = p.farL << 8;
  int64_t xr = p.farR << 8;
  int64_t row = p.yF;
  if (xr - xl <= 255 || row == end) return;
  // Rows wholly above the screen draw nothing: step over them in one go.
  if (dir > 0 && row < 1 - ROW && end > 1 - ROW) {
    const int64_t k = 1 - ROW - row;
    xl = toLong(xl + static_cast<__int128>(stepL) * k);
    xr = toLong(xr + static_cast<__int128>(stepR) * k);
    row += k;
  }
  do {
    paintFloorRow(g, images, xl, xr, row);
    row += dir;
    xl += stepL;
    xr += stepR;
  } while (row != end);
}
