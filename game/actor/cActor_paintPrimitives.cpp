// cActor: the painters made of plain drawing calls (dark quadrilaterals, coloured lines, a screen
// polyline, the streak rain), the type-119 enemy's strike attacks, and the debug collision overlay.
//
// These project their world points themselves, with no near limit and no draw distance: only a point at
// the camera's own depth cannot be projected, and what it belongs to is left out for the frame.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>

using actorpaint::actorSprite;
using actorpaint::projectPoint;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t QUAD_COLOUR = 0x3E3D3B;
constexpr int32_t POLYLINE_COLOUR = 0xFFFFFF;
constexpr int32_t POLYLINE_POINTS = 40;
constexpr int32_t STREAKS = 100;
constexpr int32_t STREAK_LIGHT = 0x60C0FF;
constexpr int32_t STREAK_DARK = 0x34607D;
constexpr int32_t STRIKE_BEAM_SPRITE = 31;
constexpr int32_t STRIKE_BLAST_SPRITE = 64;
constexpr int32_t CROSS_COLOUR = 0x00FF00;
constexpr int32_t TRIANGLE_LABEL = 21;
constexpr int32_t QUAD_LABEL_FIRST = 94;
constexpr int32_t TOP_LEFT = 20;

// World point i of the array (an int[3]); null when absent.
const int32_t* pointAt(ObjectArray* points, int32_t i) {
  if (!points || i < 0 || i >= points->m_length) return nullptr;
  auto* p = static_cast<IntArray*>(points->data()[i]);
  return p && p->m_length >= 3 ? p->data() : nullptr;
}

bool projectWorldPoint(ObjectArray* points, int32_t i, int32_t& sx, int32_t& sy) {
  const int32_t* p = pointAt(points, i);
  return p && projectPoint(p[0], p[1], p[2], sx, sy);
}

// Fills the quadrilateral of points first .. first + 3 as (p0, p1, p2) and (p1, p2, p3); none of it when a
// point lies at the camera's depth.
void fillProjectedQuad(ObjectArray* points, int32_t first, Graphics* g) {
  int32_t x[4], y[4];
  for (int32_t k = 0; k < 4; ++k) {
    if (!projectWorldPoint(points, first + k, x[k], y[k])) {
      static bool said = false;
      actorpaint::noteSkipped(said, "a quadrilateral with a point at the camera's depth");
      return;
    }
  }
  ActorDraw::fillTriangleClipped(x[0], y[0], x[1], y[1], x[2], y[2], g);
  ActorDraw::fillTriangleClipped(x[1], y[1], x[2], y[2], x[3], y[3], g);
}

// The channel-wise blend (dark * w + light * (256 - w)) >> 8; w 0 is the light colour itself.
int32_t streakColour(int32_t w) {
  if (w == 0) return STREAK_LIGHT;
  int32_t colour = 0;
  for (int32_t shift = 16; shift >= 0; shift -= 8) {
    const int32_t dark = (STREAK_DARK >> shift) & 0xFF, light = (STREAK_LIGHT >> shift) & 0xFF;
    colour |= (((dark * w + light * (256 - w)) >> 8) & 0xFF) << shift;
  }
  return colour;
}

// The strike point on screen and the impact scale (twice the projected one); false when it is nearer
// than one unit or beyond the actors' draw distance.
bool strikeOnScreen(int32_t& tx, int32_t& ty, int32_t& scale) {
  GameStatics& s = S();
  const int32_t d = s.cActor_strikeY - s.cGame_cameraY;
  if (d < 256 || int64_t{d} > (int64_t{s.cGame_actorViewDistance} << 8)) return false;
  if (!projectPoint(s.cActor_strikeX, s.cActor_strikeY, s.cActor_strikeZ, tx, ty)) return false;
  scale = java::idiv(s.cGame_focalLength << 9, d >> 8);
  return true;
}

// Each fan's end offsets from the strike point's x, alternating between the left and the right start.
constexpr int32_t BEAM_COLOURS[3] = {0xFA167D, 0xFD65AC, 0xFFB4D7};
constexpr int32_t BEAM_ENDS[3][8] = {{-13, 6, -5, 14, -14, 5, -4, 15},
                                     {-11, 8, -7, 12, -12, 7, -6, 13},
                                     {-10, 9, -8, 11, -9, 10, 0, 0}};
constexpr int32_t BEAM_COUNTS[3] = {8, 8, 6};

// Whole units of the difference, rounded to the nearest (a half goes down).
int32_t roundedUnits(int32_t diff) { return (diff >> 8) + ((diff & 0xFF) > 128 ? 1 : 0); }

}  // namespace

void cActor::paintProjectedQuads(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintProjectedQuads", a);
  if (!a) return;
  ActorDraw::setColor(g, QUAD_COLOUR);
  fillProjectedQuad(a->m_points, 0, g);
  if (a->m_pointMode == 1) fillProjectedQuad(a->m_points, 4, g);
}

void cActor::paintProjectedLines(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintProjectedLines", a);
  if (!a || !a->m_points) return;
  for (int32_t i = 0; i + 1 < a->m_points->m_length; i += 2) {
    int32_t x1, y1, x2, y2;
    if (!projectWorldPoint(a->m_points, i, x1, y1) || !projectWorldPoint(a->m_points, i + 1, x2, y2)) continue;
    ActorDraw::setColor(g, a->m_colour);
    ActorDraw::drawLine(g, x1, y1, x2, y2);
  }
}

void cActor::paintPolyline(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintPolyline", a);
  if (!a || !a->m_points || a->m_points->m_length < 1) return;
  auto* pts = static_cast<IntArray*>(a->m_points->data()[0]);
  if (!pts || pts->m_length < 2 * POLYLINE_POINTS) return;
  ActorDraw::setColor(g, POLYLINE_COLOUR);
  for (int32_t j = POLYLINE_POINTS - 2; j >= 0; --j) {
    const int32_t* p = pts->data();  // re-read: drawing may move array data
    ActorDraw::drawLine(g, p[2 * j], p[2 * j + 1], p[2 * j + 2], p[2 * j + 3]);
  }
}

void cActor::paintStreaks(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintStreaks", a);
  for (int32_t n = 0; n < STREAKS; ++n) {
    const int32_t x = cGame::randomInt(0, 800);
    const int32_t y = cGame::randomInt(0, 480);
    const int32_t w = cGame::randomInt(0, 256);
    ActorDraw::setColor(g, streakColour(w));
    ActorDraw::drawLine(g, x, y, x - 4, y + 10);
  }
}

void cActor::paintStrikeBeams(Graphics* g) {
  cActor* self = this;
  int32_t tx, ty, scale;
  if (!strikeOnScreen(tx, ty, scale)) return;
  const int32_t lx = self->m_screenX - 3, rx = self->m_screenX + 4, y0 = self->m_screenY - 31;
  for (int32_t fan = 0; fan < 3; ++fan) {
    ActorDraw::setColor(g, BEAM_COLOURS[fan]);
    for (int32_t k = 0; k < BEAM_COUNTS[fan]; ++k)
      ActorDraw::drawLine(g, k % 2 == 0 ? lx : rx, y0, tx + BEAM_ENDS[fan][k], ty);
  }
  const int32_t period = S().cActor_strikePeriod;
  if (period <= 0) {
    static bool said = false;
    actorpaint::noteSkipped(said, "a strike impact with a period of 0 or less");
    return;
  }
  ActorDraw::paintAnimFrameScaled(actorSprite(STRIKE_BEAM_SPRITE), 0, java::irem(S().cActor_strikeFrame, period), scale,
                                  scale, tx, ty, self->m_flags, 0, 255, 0);
}

void cActor::paintStrikeBlast(Graphics*) {
  cActor* self = this;
  int32_t tx, ty, scale;
  if (!strikeOnScreen(tx, ty, scale)) return;
  GameStatics& s = S();
  const int32_t cycle = s.cActor_sweepIdleFrames + s.cActor_sweepActiveFrames;
  if (cycle <= 0) {
    static bool said = false;
    actorpaint::noteSkipped(said, "a sweep cycle of 0 frames or less");
    return;
  }
  const int32_t t = java::irem(s.cActor_sweepFrame, cycle);
  const bool idle = t < s.cActor_sweepIdleFrames;
  ActorDraw::paintAnimFrameScaled(actorSprite(STRIKE_BLAST_SPRITE), idle ? 0 : 1, idle ? t : t - s.cActor_sweepIdleFrames,
                                  scale, scale, tx, ty, self->m_flags, 0, 255, 0);
}

void cActor::paintDebugCollision(Graphics* g, int32_t slot, int32_t colour) {
  cActor* self = this;
  GameStatics& s = S();
  if (s.cGame_debugCollisionMode != 1) return;
  const int32_t arm = java::idiv(self->m_scale * 2, 100);
  const int32_t x = self->m_screenX, y = self->m_screenY;
  ActorDraw::setColor(g, CROSS_COLOUR);
  ActorDraw::drawLine(g, x - arm, y, x + arm, y);
  ActorDraw::drawLine(g, x, y - arm, x, y + arm);
  if (slot < 0 || !s.cActor_slotBoxes || slot >= s.cActor_slotBoxes->m_length) return;
  auto* box = static_cast<IntArray*>(s.cActor_slotBoxes->data()[slot]);
  if (!box || box->m_length < 6) return;
  const int32_t* b = box->data();
  const int32_t xs[8] = {b[0], b[0], b[3], b[3], b[0], b[0], b[3], b[3]};
  const int32_t ys[8] = {b[1], b[4], b[4], b[1], b[1], b[4], b[4], b[1]};
  const int32_t zs[8] = {b[2], b[2], b[2], b[2], b[5], b[5], b[5], b[5]};
  int32_t sx[8], sy[8];
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t X = roundedUnits(xs[k] - s.cGame_cameraX);
    const int32_t Y = roundedUnits(ys[k] - s.cGame_cameraY);
    const int32_t Z = roundedUnits(s.cGame_cameraZ - zs[k]);
    if (Y == 0) return;  // a corner in the camera's plane: no box this frame
    sx[k] = s.cGame_screenCentreX + java::idiv(s.cGame_focalLength * X, Y);
    sy[k] = s.cGame_horizonY + java::idiv(s.cGame_focalLength * Z, Y);
  }
  constexpr int32_t EDGES[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  ActorDraw::setColor(g, colour);
  for (const auto& e : EDGES) ActorDraw::drawLine(g, sx[e[0]], sy[e[0]], sx[e[1]], sy[e[1]]);
}

void cActor::paintDebugTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                int32_t index) {
  const bool odd = (index & 1) != 0;
  const bool late = java::irem(S().cGame_tickCount, 10) >= 5;
  if (odd == late) return;  // the two sets take turns every five ticks
  ActorDraw::setColor(g, odd ? 0xFF0000 : 0xFFFFFF);
  ActorDraw::drawLine(g, x1, y1, x2, y2);
  ActorDraw::drawLine(g, x1, y1, x3, y3);
  ActorDraw::drawLine(g, x3, y3, x2, y2);
  const int32_t cx = (std::min({x1, x2, x3}) + std::max({x1, x2, x3})) / 2;
  const int32_t cy = (std::min({y1, y2, y3}) + std::max({y1, y2, y3})) / 2;
  String* label = StaticClass::getConstantString(TRIANGLE_LABEL);
  String* number = String::valueOfInt(index);
  label = label ? label->concat(number) : number;
  ActorDraw::drawString(g, label, cx, cy, TOP_LEFT);
}

void cActor::paintDebugQuad(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                            int32_t x4, int32_t y4, int32_t index) {
  const bool odd = (index & 1) != 0;
  const int32_t offset = odd ? 6 : 4;
  ActorDraw::setColor(g, odd ? 0xFF0000 : 0xFFFFFF);
  ActorDraw::drawLine(g, x1, y1, x2, y2);
  ActorDraw::drawLine(g, x2, y2, x3, y3);
  ActorDraw::drawLine(g, x3, y3, x4, y4);
  ActorDraw::drawLine(g, x1, y1, x4, y4);
  const int32_t xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  for (int32_t k = 0; k < 4; ++k)
    ActorDraw::drawString(g, StaticClass::getConstantString(QUAD_LABEL_FIRST + k), xs[k] + offset, ys[k], TOP_LEFT);
}
