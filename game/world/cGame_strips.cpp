// cGame: flat level geometry projected through the camera and filled row by row: the screen y above
// an actor, shaded ground boxes, tiled ground strips and banded surface quads with centre dashes.
//
// Positions are 24.8; the painters work in whole units relative to the camera and in 64 bits, so
// that far-off geometry neither wraps a product nor makes a loop run over rows nobody sees.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstdint>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int64_t UNIT = 256;
constexpr int32_t SCREEN_W = cGame::SCREEN_WIDTH;
constexpr int32_t SCREEN_H = cGame::SCREEN_HEIGHT;
constexpr int32_t HIDDEN = 0x04;
// Far beyond any screen, yet safe to hand to the drawing natives as ints.
constexpr int64_t COORD_LIMIT = int64_t{1} << 30;

int32_t coord(int64_t v) { return static_cast<int32_t>(std::clamp(v, -COORD_LIMIT, COORD_LIMIT)); }

// The nearest whole unit of a 24.8 value; a half goes down.
int64_t roundUnits(int64_t v) { return (v >> 8) + ((v & 0xFF) > 128 ? 1 : 0); }

// a + (b - a) * t / 256, wide enough for any clip weight.
int64_t lerp(int64_t a, int64_t b, int64_t t) {
  return a + static_cast<int64_t>((static_cast<__int128>(b - a) * t) >> 8);
}

// The view's projection in whole units; d >= 1.
struct View {
  int64_t focal = S().cGame_focalLength;
  int64_t centreX = S().cGame_screenCentreX;
  int64_t horizon = S().cGame_horizonY;
  int64_t x(int64_t units, int64_t d) const { return centreX + focal * units / d; }
  int64_t y(int64_t height, int64_t d) const { return horizon + focal * height / d; }
};

// The box cull of flat geometry: at least 1 unit in front, within the view distance, within 3000
// units sideways (both edges inclusive).
bool boxInView(cActor* prop) {
  IntArray* box = prop->m_box;
  if (!box || box->m_length < 6) return false;
  const GameStatics& s = S();
  const int32_t* b = box->data();
  const int64_t camX = s.cGame_cameraX, camY = s.cGame_cameraY;
  return b[4] - camY >= UNIT && b[1] - camY <= int64_t{s.cGame_geometryViewDistance} * UNIT &&
         b[3] - camX >= -cGame::LATERAL_CULL && b[0] - camX < int64_t{cGame::LATERAL_CULL} + 1;
}

ASprite* stripSprite() {
  const GameStatics& s = S();
  const int32_t level = s.cGame_level;
  if (level < 0 || level >= cGame::LEVEL_COUNT) return nullptr;
  const int32_t id = cGame::LEVEL_STRIP_SPRITE[level];
  ObjectArray* sprites = s.cGame_surfaceSprites;
  if (id < 0 || !sprites || id >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[id]);
}

// One channel of a colour stop blend.
int32_t blendChannel(int32_t from, int32_t to, int32_t shift, int64_t num, int64_t den) {
  const int64_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
  return static_cast<int32_t>((a + (b - a) * num / den) & 0xFF) << shift;
}

}  // namespace

int32_t cGame::projectScreenY(cActor* a) {
  if (!a) return -1;
  const GameStatics& s = S();
  const int64_t d = roundUnits(int64_t{a->m_y} - s.cGame_cameraY);
  if (d < 1) return -1;
  ShortArray* params = a->m_params;
  const int64_t rise = params && params->m_length > 2 ? params->data()[2] : 0;
  const int64_t height = roundUnits(int64_t{s.cGame_cameraZ} - (a->m_z + rise * UNIT));
  return coord(View().y(height, d));
}

void cGame::paintProjectedBox(Graphics* g, cActor* prop, int32_t c0, int32_t c1, int32_t c2, int32_t c3) {
  if (!g || !prop || !boxInView(prop)) return;
  const GameStatics& s = S();
  const int64_t camX = s.cGame_cameraX, camY = s.cGame_cameraY;
  const int64_t depth = int64_t{prop->m_y} - camY;
  if (depth < UNIT) return;
  const int64_t df = depth >> 8;
  const int64_t dn = std::max<int64_t>((depth - 2 * int64_t{prop->m_halfDepth}) >> 8, 1);
  const int64_t height = (int64_t{s.cGame_cameraZ} - prop->m_z) >> 8;
  const int64_t left = (int64_t{prop->m_x} - prop->m_halfWidth - camX) >> 8;
  const int64_t right = (int64_t{prop->m_x} + prop->m_halfWidth - camX) >> 8;
  const View v;
  const int64_t farL = v.x(left, df), farR = v.x(right, df), nearL = v.x(left, dn), nearR = v.x(right, dn);
  const int64_t yf = v.y(height, df), yn = v.y(height, dn);
  const int64_t ym = v.horizon + 2 * v.focal * height / (df + dn);
  if (yf == yn || yf > SCREEN_H) return;
  const int64_t stops[4] = {yf, ym / 5, ym, yn};
  const int32_t colours[4] = {c0, c1, c2, c3};
  const int64_t rows = yn - yf;
  const int64_t end = std::min<int64_t>(yn, SCREEN_H);
  // Rows above the screen would only be clipped: start at the first one on it.
  for (int64_t y = std::max<int64_t>(yf, 0); y < end; ++y) {
    const int k = y < ym / 5 ? 0 : y < ym ? 1 : 2;
    const int64_t num = y - stops[k], den = stops[k + 1] - stops[k];
    int32_t rgb = colours[k] & 0xFFFFFF;
    if (den != 0)
      rgb = blendChannel(colours[k], colours[k + 1], 16, num, den) |
            blendChannel(colours[k], colours[k + 1], 8, num, den) | blendChannel(colours[k], colours[k + 1], 0, num, den);
    const int64_t i = y - yf;
    const int64_t xl = farL - static_cast<int64_t>(static_cast<__int128>(farL - nearL) * i / rows);
    const int64_t xr = farR + static_cast<int64_t>(static_cast<__int128>(nearR - farR) * i / rows);
    Graphics::setColor(g, rgb);
    drawLineOnGame(coord(xl), static_cast<int32_t>(y), coord(xr), static_cast<int32_t>(y));
  }
}

void cActor::paintProjectedStrip(int32_t mode) {
  if ((m_objectFlags & HIDDEN) || !boxInView(this)) return;
  ASprite* sprite = stripSprite();
  if (!sprite) return;
  const GameStatics& s = S();
  const int64_t camX = s.cGame_cameraX, camY = s.cGame_cameraY;
  const int64_t left = (int64_t{m_x} - m_halfWidth - camX) >> 8;
  const int64_t right = (int64_t{m_x} + m_halfWidth - camX) >> 8;
  const int64_t farD = (int64_t{m_y} - camY) >> 8;
  int64_t nearD = (int64_t{m_y} - 2 * int64_t{m_halfDepth} - camY) >> 8;
  const int64_t height = (int64_t{s.cGame_cameraZ} - m_z) >> 8;
  if (mode != 1 || farD <= cGame::STRIP_NEAREST) return;
  if (nearD <= cGame::STRIP_NEAREST) nearD = cGame::STRIP_NEAREST;
  const View v;
  const int64_t yf = v.y(height, farD), yn = v.y(height, nearD);
  const int64_t top = std::max<int64_t>(yf, s.cGame_groundTopY);
  const int32_t w = sprite->getFrameWidth(0), h = sprite->getFrameHeight(0);
  // A tile under 1 pixel wide would never advance.
  if (w < 1) return;
  int64_t start = std::min(v.x(left, farD), v.x(left, nearD));
  // Tiles anchored this far right of the screen show nothing.
  const int64_t end = std::min<int64_t>(std::max(v.x(right, nearD), v.x(right, farD)), 2 * SCREEN_W + int64_t{w});
  // Off the left edge the tiles scroll with the camera.
  if (start < 0) start = ((camX >> 8) % w) - w;
  if (start >= end || top >= SCREEN_H) return;
  Graphics* g = s.cGame_graphics;
  if (!g) return;
  int64_t y = top + h;
  const bool cut = yn < SCREEN_H;
  if (cut) {
    const int64_t from = std::max<int64_t>(top, 0), to = std::min<int64_t>(std::max<int64_t>(yn, 0), SCREEN_H);
    cGame::setClipOnScreen(0, static_cast<int32_t>(from), SCREEN_W, static_cast<int32_t>(to - from), g);
    y = (yn + top + h) / 2;
  }
  for (int64_t x = start; x < end; x += w) {
    sprite->paintFrame(g, 0, static_cast<int32_t>(x), coord(y), 0, 0, 0);
  }
  if (cut) cGame::setClipOnScreen(0, 0, SCREEN_W, SCREEN_H, g);
}

void cGame::paintProjectedQuad(Graphics* g, int32_t farLeftX, int32_t farRightX, int32_t nearLeftX,
                               int32_t nearRightX, int32_t farY, int32_t nearY, int32_t farZ, int32_t nearZ, int32_t,
                               bool, bool dashed) {
  if (!g) return;
  const GameStatics& s = S();
  const int64_t camX = s.cGame_cameraX, camY = s.cGame_cameraY, camZ = s.cGame_cameraZ;
  int64_t fl = farLeftX, fr = farRightX, nl = nearLeftX, nr = nearRightX;
  int64_t yF = farY, yN = nearY, zF = farZ, zN = nearZ;
  // Near clip: the near edge moved to 1 unit in front of the camera.
  const int64_t nearLimit = camY + UNIT;
  if (yN < nearLimit) {
    if (yN == yF) return;
    const int64_t t = ((nearLimit - yF) << 8) / (yN - yF);
    nl = lerp(fl, nl, t);
    nr = lerp(fr, nr, t);
    zN = lerp(zF, zN, t);
    yN = lerp(yF, yN, t);
  }
  // Far clip: the far edge moved to the view distance.
  const int64_t farLimit = camY + int64_t{s.cGame_geometryViewDistance} * UNIT;
  if (yF > farLimit) {
    if (yF == yN) return;
    const int64_t t = ((farLimit - yN) << 8) / (yF - yN);
    fl = lerp(nl, fl, t);
    fr = lerp(nr, fr, t);
    zF = lerp(zN, zF, t);
    yF = lerp(yN, yF, t);
  }
  const int64_t df = roundUnits(yF - camY);
  if (df < 1) return;
  const int64_t dnRounded = roundUnits(yN - camY);
  const int64_t dn = std::max<int64_t>(dnRounded, 1);
  const int64_t flU = roundUnits(fl - camX), frU = roundUnits(fr - camX);
  const int64_t nlU = roundUnits(nl - camX), nrU = roundUnits(nr - camX);
  const int64_t hF = roundUnits(camZ - zF), hN = roundUnits(camZ - zN);
  const View v;
  const int64_t pfl = v.x(flU, df), pfr = v.x(frU, df), pnl = v.x(nlU, dn), pnr = v.x(nrU, dn);
  const int64_t yf = v.y(hF, df), yn = v.y(hN, dn);
  // Seen from below: nothing.
  if (yf >= yn) return;
  const int64_t rows = yn - yf;
  const int64_t slopeL = (pnl - pfl) * UNIT / rows * 3, slopeR = (pnr - pfr) * UNIT / rows * 3;
  const int32_t letterbox = s.cGame_letterbox;
  const int64_t lowest = letterbox > 0 ? letterbox : 0, highest = letterbox > 0 ? SCREEN_H - letterbox : SCREEN_H;
  int64_t yEnd = yn;
  if (yEnd < lowest) yEnd = lowest;
  if (yEnd > highest) yEnd = highest;

  IntArray* table = dashed ? s.cGame_quadSpanTableA : s.cGame_quadSpanTableB;
  IntArray* colours = s.IKeys_QUAD_COLOURS;
  const int32_t level = s.cGame_level;
  const int32_t entry = level == 2 && dashed ? 1 : (level % 6 + 6) % 6;
  if (table && table->m_length > 0 && colours && entry < colours->m_length) {
    Graphics::setColor(g, colours->data()[entry]);
    int64_t y = yf, left = pfl * UNIT, right = pfr * UNIT;
    // Bands wholly above the screen are passed over; the first band is painted whatever the end row.
    bool first = true;
    if (y < 0) {
      const int64_t skipped = -y / 3;
      if (skipped > 0) {
        y += 3 * skipped;
        left += slopeL * skipped;
        right += slopeR * skipped;
        first = false;
      }
    }
    for (; y < SCREEN_H; y += 3, left += slopeL, right += slopeR) {
      if (!first && y >= yEnd) break;
      first = false;
      const int64_t index = std::clamp<int64_t>(((((right - left) >> 8) - 4) >> 2) + 1, 0, table->m_length - 1);
      const int64_t w = table->data()[index];
      const int64_t centre = (left + right) >> 9;
      fillRect(coord(centre - w), static_cast<int32_t>(y), coord(2 * w), 3, g);
    }
  }
  if (!dashed) return;
  // One dash per 100 units of the unclipped length; every other stretch from the near edge.
  const int64_t n = ((int64_t{farY} - nearY) >> 8) / 100;
  if (n <= 0) return;
  Graphics::setColor(g, DASH_COLOUR);
  const int64_t cN = (nlU + nrU) / 2, cF = (flU + frU) / 2;
  auto at = [n](int64_t nearValue, int64_t farValue, int64_t p) { return nearValue + (farValue - nearValue) * p / n; };
  for (int64_t j = 0; j < (n + 1) / 2; ++j) {
    const int64_t p1 = 2 * j, p2 = 2 * j + 1;
    const int64_t d1 = at(dnRounded, df, p1), d2 = at(dnRounded, df, p2);
    if (d1 < 1 || d2 < 1) continue;
    const int64_t c1 = at(cN, cF, p1), c2 = at(cN, cF, p2);
    const int64_t y1 = v.y(at(hN, hF, p1), d1), y2 = v.y(at(hN, hF, p2), d2);
    const int32_t l1 = coord(v.x(c1 - 5, d1)), r1 = coord(v.x(c1 + 5, d1));
    const int32_t l2 = coord(v.x(c2 - 5, d2)), r2 = coord(v.x(c2 + 5, d2));
    fillTriangleClipped(l1, coord(y1), r1, coord(y1), l2, coord(y2), g);
    fillTriangleClipped(r1, coord(y1), l2, coord(y2), r2, coord(y2), g);
  }
}
