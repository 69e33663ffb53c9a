// cActor: the painters of what flies or flashes: projectiles in the look of their kind, one-shot
// effects, and the type-9 emitters with their coloured beams.
//
// Sprite scale of projectiles and effects: m_scale * m_sizeFactor >> 8 (64-bit product, low 32 bits).
// A trail is a row of puffs (frames of sprite 16) painted at points behind the projectile along its
// velocity; the projectile's own position is restored after them.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using actorpaint::actorSprite;
using actorpaint::perspective;
using actorpaint::projectPoint;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SHADOW_SPRITE = 1;
constexpr int32_t BODY_SPRITE = 3;
constexpr int32_t PUFF_SPRITE = 16;
constexpr int32_t MAX_TRAIL = 4;
constexpr int32_t LAST_PAINTED_KIND = 21;

// Both factors are in 1/256, so 512 times 128 gives 256, full size. The product is taken in 64
// bits because large factors would overflow 32.
int32_t shotScale(const cActor* a) {
  return static_cast<int32_t>(static_cast<uint64_t>(int64_t{a->m_scale} * a->m_sizeFactor) >> 8);
}

// Relies on m_screenX and m_screenY from the latest project() call, so it paints wherever the
// actor was last projected.
void paintOwnFrame(cActor* a, int32_t scale) {
  ActorDraw::paintAnimFrameScaled(actorSprite(a->m_spriteId), a->m_animation, a->m_frame, scale, scale, a->m_screenX,
                                  a->m_screenY, a->m_flags, 0, 255, 0);
}

// Moves the actor by -(vx, vy, vz) * num / den and back: its position while the puffs are placed.
struct SavedPosition {
  cActor* a;
  int32_t x, y, z;
  explicit SavedPosition(cActor* actor) : a(actor), x(actor->m_x), y(actor->m_y), z(actor->m_z) {}
  // Each step is measured from the saved position, not the current one, so repeated calls don't
  // add up. A vx of 300 with 3 / 2 puts the actor 450 back.
  void behind(int32_t num, int32_t den) {
    a->m_x = x - java::idiv(a->m_vx * num, den);
    a->m_y = y - java::idiv(a->m_vy * num, den);
    a->m_z = z - java::idiv(a->m_vz * num, den);
  }
  // Restores the world position only. m_screenX and m_screenY keep what the last projection left
  // there, which decides whether a body can be painted after its puffs.
  ~SavedPosition() {
    a->m_x = x;
    a->m_y = y;
    a->m_z = z;
  }
};

// Projects again at the shifted position and skips a puff that doesn't project. The scale is
// handed in, so the puffs keep the projectile's size whatever their own depth.
void paintPuff(cActor* a, int32_t frame, int32_t scale, int32_t flags) {
  if (a->project())
    ActorDraw::paintFrameScaled(actorSprite(PUFF_SPRITE), frame, scale, scale, a->m_screenX, a->m_screenY, flags, 0, 255,
                                0);
}

// n puffs, the k-th (k + 1) half steps behind, frame k.
void paintTrail(cActor* a, int32_t n, int32_t scale) {
  SavedPosition saved(a);
  for (int32_t k = 0; k < n; ++k) {
    saved.behind(k + 1, 2);
    paintPuff(a, k, scale, a->m_flags);
  }
}

// Puffs k = n - 1 down to 0, k half steps behind, frame k.
void paintTrailBackward(cActor* a, int32_t n, int32_t scale) {
  SavedPosition saved(a);
  for (int32_t k = n - 1; k >= 0; --k) {
    saved.behind(k, 2);
    paintPuff(a, k, scale, a->m_flags);
  }
}

void paintBurstRing(cActor* a, Graphics* g) {
  if (a->m_health >= 1 || a->m_timer <= 10) return;
  // The radius runs through 15 to 24 in steps of one: timer 11 gives 24, timer 20 gives 15 and
  // timer 21 gives 24 again. Past 30 the remainder turns negative or zero, so timer 31 gives 14.
  const int32_t r = java::irem(30 - a->m_timer, 10) + 15;
  ActorDraw::setColor(g, 0xFF0000);
  ActorDraw::drawArc(g, a->m_screenX - r, a->m_screenY - r, 2 * r, 2 * r, 0, 360);
}

// The lit streak of kinds 1, 11 and 12: a four-cornered flash from the tip back along the flight.
void paintLitStreak(cActor* a, Graphics* g, int32_t d) {
  GameStatics& s = S();
  const int32_t tx = java::idiv(a->m_vx * 3, 4), ty = java::idiv(a->m_vy * 3, 4), tz = java::idiv(a->m_vz * 3, 4);
  // The half width is in 1/256 units like the positions: 2048 is 8 whole units.
  int32_t w = s.cActor_fireVariant == 2 ? 2048 : 1024;
  if (s.cGame_alternateMode) w >>= 1;
  int32_t dt = d - ty;
  // Kind 12 may not reach back past the player's depth: with d 5000 and vy 4000 the tail would lie
  // at 2000, but a player at 2600 holds it there.
  if (a->m_projectileKind == 12 && s.cActor_player) dt = std::max(dt, s.cActor_player->m_y - s.cGame_cameraY);
  const int32_t dq = d - java::idiv(a->m_vy, 4);
  // The tip, the widest point and the tail each have their own depth, and none of them can be
  // projected at zero.
  if (dt == 0 || dq == 0 || d == 0) {
    static bool said = false;
    actorpaint::noteSkipped(said, "a streak with a corner at the camera's depth");
    return;
  }
  const int32_t f = s.cGame_focalLength, cx = s.cGame_screenCentreX, hy = s.cGame_horizonY;
  const int64_t X = int64_t{a->m_x} - s.cGame_cameraX, Z = int64_t{s.cGame_cameraZ} - a->m_z;
  const int32_t x0 = cx + perspective(X, f, d), y0 = hy + perspective(Z, f, d);
  // The widest point lies a quarter of the velocity back. Height is added here while x is
  // subtracted, because Z is measured downwards from the camera.
  const int64_t qx = X - java::idiv(a->m_vx, 4), qz = Z + java::idiv(a->m_vz, 4);
  const int32_t x1 = cx + perspective(qx - w, f, dq), x3 = cx + perspective(qx + w, f, dq);
  const int32_t y1 = hy + perspective(qz, f, dq);
  const int32_t x2 = cx + perspective(X - tx, f, dt), y2 = hy + perspective(Z + tz, f, dt);
  ActorDraw::setColor(g, 0xF0F7F9);
  // The two triangles share the edge from tip to tail and together form a kite. The outline is
  // drawn afterwards so that the fill doesn't cover it.
  ActorDraw::fillTriangleClipped(x0, y0, x1, y1, x2, y2, g);
  ActorDraw::fillTriangleClipped(x0, y0, x3, y1, x2, y2, g);
  ActorDraw::setColor(g, 0x7695AB);
  ActorDraw::drawLine(g, x0, y0, x1, y1);
  ActorDraw::drawLine(g, x0, y0, x3, y1);
  ActorDraw::setColor(g, 0x496284);
  ActorDraw::drawLine(g, x1, y1, x2, y2);
  ActorDraw::drawLine(g, x3, y1, x2, y2);
}

// The special beam of kind 13, from the player's muzzle to the projectile's true depth d.
void paintSpecialBeam(cActor* a, Graphics* g, int32_t d) {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  if (!player) return;
  const int32_t pd = player->m_y - s.cGame_cameraY;
  if (d == 0 || pd == 0) return;
  // The gauge sets the half width: 100 gives 2560, ten whole units, and 50 gives half of that.
  const int32_t w = java::idiv(s.cActor_gaugeLevel * 2560, 100);
  const int32_t f = s.cGame_focalLength, cx = s.cGame_screenCentreX, hy = s.cGame_horizonY;
  const int64_t X = int64_t{a->m_x} - s.cGame_cameraX, Xp = int64_t{player->m_x} - s.cGame_cameraX;
  const int32_t xa = cx + perspective(X - w, f, d), xb = cx + perspective(X + w, f, d);
  const int32_t yf = hy + perspective(int64_t{s.cGame_cameraZ} - a->m_z, f, d);
  const int32_t xd = cx + perspective(Xp - w, f, pd), xc = cx + perspective(Xp + w, f, pd);
  const int32_t yn = hy + perspective(int64_t{s.cGame_cameraZ} - player->m_z - s.cActor_muzzleHeight, f, pd);
  const int32_t hf = (xb - xa) >> 1, hn = (xc - xd) >> 1;
  // Narrows the near end to the width of the far end around the same centre. With the far edges at
  // 390 and 410 and the near ones at 340 and 460, hf is 10, hn is 60, and the core's near edges
  // come to 390 and 410.
  const int32_t ld = xd + hn - hf, lc = xc + hf - hn;
  ActorDraw::setColor(g, 0x0FFFFF);
  // The two coloured wings fill what lies between the core and the wider near end; the white core
  // follows as two triangles.
  ActorDraw::fillTriangle(g, xa, yf, xd, yn, ld, yn);
  ActorDraw::fillTriangle(g, xb, yf, xc, yn, lc, yn);
  ActorDraw::setColor(g, 0xFFFFFF);
  ActorDraw::fillTriangle(g, xa, yf, ld, yn, lc, yn);
  ActorDraw::fillTriangle(g, xb, yf, xa, yf, lc, yn);
}

// Beam colour between centre c0 and edge c1 at step `step` of `steps`: the channel differences scaled
// and summed as one integer (a negative channel borrows from the next).
int32_t beamColour(int32_t c0, int32_t c1, int32_t step, int32_t steps) {
  const int32_t dr = ((c1 >> 16) & 0xFF) - ((c0 >> 16) & 0xFF);
  const int32_t dg = ((c1 >> 8) & 0xFF) - ((c0 >> 8) & 0xFF);
  const int32_t db = (c1 & 0xFF) - (c0 & 0xFF);
  const int32_t r = java::idiv(dr * step, steps), gr = java::idiv(dg * step, steps), b = java::idiv(db * step, steps);
  return c0 + (((r << 8) + gr) << 8) + b;
}

// The (centre, edge) pair of `frame`; false outside the table's eight frames.
bool beamPair(IntArray* table, int32_t frame, int32_t& c0, int32_t& c1) {
  // Frame 7 reads entries 14 and 15, hence the test on the second index. On failure c0 and c1 stay
  // unset, so callers must return.
  if (!table || frame < 0 || 2 * frame + 1 >= table->m_length) {
    static bool said = false;
    actorpaint::noteSkipped(said, "beam lines of a frame outside the colour table");
    return false;
  }
  c0 = table->data()[2 * frame];
  c1 = table->data()[2 * frame + 1];
  return true;
}

void paintUpwardBeam(cActor* a) {
  Graphics* g = S().cGame_graphics;
  const int32_t n = (a->m_scale * 12) >> 8;
  paintOwnFrame(a, a->m_scale);
  int32_t c0, c1;
  if (!beamPair(S().cActor_beamColoursUp, a->m_frame, c0, c1)) return;
  const int32_t length = -((a->m_scale * 400) >> 8);
  const int32_t x = a->m_screenX, y = a->m_screenY;
  // An odd width has a centre line of its own, an even one starts with the pair x and x + 1. Both
  // give exactly n lines: 5 covers x - 2 to x + 2, and 4 covers x - 1 to x + 2.
  const bool odd = (n & 1) != 0;
  if (odd) {
    ActorDraw::setColor(g, c0);
    ActorDraw::drawLine(g, x, y, x, y + length);
  }
  for (int32_t i = 0; i < n / 2; ++i) {
    // The step counts only to half of n, so the outermost line is about midway between the two
    // colours: at scale 256 n is 12 and the last step is 6 of 12.
    ActorDraw::setColor(g, beamColour(c0, c1, i + 1, n));
    const int32_t left = odd ? x - i - 1 : x - i;
    ActorDraw::drawLine(g, left, y, left, y + length);
    ActorDraw::drawLine(g, x + i + 1, y, x + i + 1, y + length);
  }
}

void paintSidewaysBeam(cActor* a) {
  GameStatics& s = S();
  Graphics* g = s.cGame_graphics;
  const int32_t side = a->m_params && a->m_params->m_length > 0 ? a->m_params->data()[0] : 0;
  // The first parameter is the direction, 3 to the left and 4 to the right; with another value not
  // even the emitter's own frame is painted.
  if (side != 3 && side != 4) return;
  paintOwnFrame(a, a->m_scale);
  int32_t c0, c1;
  if (!beamPair(s.cActor_beamColoursSide, a->m_frame, c0, c1)) return;
  IntArray* box = nullptr;
  if (s.cActor_slotBoxes && a->m_boxSlot >= 0 && a->m_boxSlot < s.cActor_slotBoxes->m_length)
    box = static_cast<IntArray*>(s.cActor_slotBoxes->data()[a->m_boxSlot]);
  if (!box || box->m_length < 6) return;
  // The box's x extent goes to whole units first and is then scaled: 25600 becomes 100, and at
  // scale 128 the beam is 50 long.
  const int32_t length = (((box->data()[3] - box->data()[0]) >> 8) * a->m_scale) >> 8;
  // The length is also the divisor for the beam colours below, so zero has to stop here.
  if (length == 0) {
    static bool said = false;
    actorpaint::noteSkipped(said, "a sideways beam of length 0");
    return;
  }
  const int32_t start = (a->m_scale * 20) >> 8;
  const int32_t half = ((a->m_scale * 8) >> 8) / 2;
  const int32_t x = a->m_screenX, y = a->m_screenY;
  // The beam leaves a gap at the emitter. At scale 256 with length 100, side 4 runs from x + 20 to
  // x + 100 and side 3 from x - 100 to x - 20.
  const int32_t from = side == 4 ? x + start : x - length, to = side == 4 ? x + length : x - start;
  const bool odd = (length & 1) != 0;
  if (odd) {
    ActorDraw::setColor(g, c0);
    ActorDraw::drawLine(g, from, y, to, y);
    ActorDraw::drawLine(g, from, y, to, y);
  }
  for (int32_t i = 0; i < half; ++i) {
    ActorDraw::setColor(g, beamColour(c0, c1, i + 1, length));
    const int32_t upper = odd ? y - i - 1 : y - i;
    ActorDraw::drawLine(g, from, upper, to, upper);
    ActorDraw::drawLine(g, from, y + i + 1, to, y + i + 1);
  }
}

}  // namespace

void cActor::paintEffect(cActor* a, Graphics*) {
  actorpaint::tellSeam("paintEffect", a);
  if (!a) return;
  // Effects have a view distance of their own and record the answer in m_visible; projectiles use
  // the plain projection and leave that field alone.
  a->m_visible = a->projectWithin(S().cGame_actorViewDistance) ? 1 : 0;
  if (!a->m_visible) return;
  ActorDraw::setPalette(actorSprite(a->m_spriteId), 0);
  paintOwnFrame(a, shotScale(a));
}

void cActor::paintProjectile(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintProjectile", a);
  if (!a || !a->project()) return;
  GameStatics& s = S();
  const int32_t kind = a->m_projectileKind;
  // Kind 13 takes its depth from the shared rider depth instead of its own m_y.
  const int32_t d = (kind == 13 ? s.cActor_riderDepth : a->m_y) - s.cGame_cameraY;
  // A point a fifth of the velocity behind must still be in front of the camera: d 900 with vy
  // 5000 gives -100 and paints nothing.
  if (d - java::idiv(a->m_vy, 5) <= 0 || kind > LAST_PAINTED_KIND) return;
  const int32_t scale = shotScale(a);
  // The trail grows as health falls below its maximum, up to four puffs: 8 left of 10 gives two, 3
  // left gives four.
  const int32_t n = std::min(a->m_maxHealth - a->m_health, MAX_TRAIL);
  switch (kind) {
    case 1:
    case 11:
    case 12:
      paintLitStreak(a, g, d);
      break;
    case 3:
    case 14:
      paintOwnFrame(a, scale);
      paintTrail(a, n, scale);
      break;
    case 4:
    case 5: {
      int32_t tx, ty;
      // The line reaches back a tenth of the velocity; if that end can't be projected, nothing is
      // drawn.
      if (!projectPoint(a->m_x - java::idiv(a->m_vx, 10), a->m_y - java::idiv(a->m_vy, 10),
                        a->m_z - java::idiv(a->m_vz, 10), tx, ty))
        break;
      ActorDraw::setColor(g, kind == 4 ? 0xFE3827 : 0xFF6647);
      ActorDraw::drawLine(g, a->m_screenX, a->m_screenY, tx, ty);
      break;
    }
    case 7:
      ActorDraw::paintFrameScaled(actorSprite(BODY_SPRITE), 0, scale, scale, a->m_screenX, a->m_screenY, a->m_flags, 0,
                                  255, 0);
      // The trail needs health above 0 and the ring health below 1, so they never meet, and the
      // ring can rely on the body's screen position.
      if (a->m_health > 0) paintTrail(a, n, scale);
      paintBurstRing(a, g);
      break;
    case 8:
      paintTrailBackward(a, n, scale);
      ActorDraw::paintFrameScaled(actorSprite(BODY_SPRITE), 3, scale, scale, a->m_screenX, a->m_screenY, a->m_flags, 0,
                                  255, 0);
      break;
    case 9:
    case 15: {
      {
        SavedPosition saved(a);
        for (int32_t k = 0; k < 6; ++k) {
          saved.behind(k + 1, 1);
          paintPuff(a, 5 - k, scale, 0);
        }
      }
      paintOwnFrame(a, scale);
      break;
    }
    case 10:
      if (a->m_health > 0) paintTrailBackward(a, n, scale);
      // The puffs have moved the screen position, so the projectile is projected again from its
      // restored place before the body and the ring use it.
      if (a->project())
        ActorDraw::paintFrameScaled(actorSprite(BODY_SPRITE), 0, scale, scale, a->m_screenX, a->m_screenY, a->m_flags,
                                    0, 255, 0);
      paintBurstRing(a, g);
      break;
    case 13:
      paintSpecialBeam(a, g, d);
      break;
    case 16:
    case 17: {
      const bool tall = kind == 17;
      // The red arc goes first and the smaller yellow one over it, leaving a red rim; kind 17 is
      // the same in a taller form.
      ActorDraw::fillArcScaled(a->m_screenX - (tall ? 2 : 1), a->m_screenY - (tall ? 1 : 0), 6, tall ? 12 : 6, 0, 360,
                               scale, 0xD62D0A, g);
      ActorDraw::fillArcScaled(a->m_screenX, a->m_screenY, 4, tall ? 10 : 4, 0, 360, scale, 0xFEE808, g);
      break;
    }
    case 18: {
      // Depth 0 can get this far when vy is negative: d 0 with vy -50 passes the test at the top
      // as 10.
      if (d == 0) {
        static bool said = false;
        actorpaint::noteSkipped(said, "a shadow at the camera's depth");
      } else {
        // The shadow takes the projectile's screen x, but its y is projected from the camera
        // height alone, that is, for a point at height 0.
        ActorDraw::paintFrameScaled(actorSprite(SHADOW_SPRITE), 0, scale, scale, a->m_screenX,
                                    s.cGame_horizonY + perspective(s.cGame_cameraZ, s.cGame_focalLength, d), a->m_flags,
                                    0, 255, 0);
      }
      {
        SavedPosition saved(a);
        // Six puffs at whole velocity steps, from far to near. The last has no offset, so the
        // frame painted afterwards is back at the projectile's own place.
        for (int32_t k = 5; k >= 0; --k) {
          saved.behind(k, 1);
          paintPuff(a, k, scale, 0);
        }
      }
      paintOwnFrame(a, scale);
      break;
    }
    case 19:
    case 20:
      // Three arcs over the same angles, each smaller and painted over the one before, so their
      // order makes the coloured bands.
      ActorDraw::fillArcScaled(a->m_screenX - 2, a->m_screenY, 12, 6, 150, 240, scale, 0x0370F4, g);
      ActorDraw::fillArcScaled(a->m_screenX - 1, a->m_screenY, 11, 5, 150, 240, scale, 0x60D6E9, g);
      ActorDraw::fillArcScaled(a->m_screenX, a->m_screenY, 10, 3, 150, 240, scale, 0x000000, g);
      break;
    case 21:
      paintOwnFrame(a, scale);
      break;
    default:  // 0, 2, 6 and unknown kinds show nothing
      break;
  }
}

void cActor::paintType9(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType9", a);
  if (!a) return;
  a->m_visible = a->project() ? 1 : 0;
  // State 20 paints its shape first and then goes on to the sprite test, so an actor with both
  // shows its frame over the shape.
  if (a->m_visible && a->m_state == 20) {
    paintProjectedModel(a, g, a->m_shape, 0);
    a->paintDebugCollision(g, a->m_boxSlot, 0xFF0000);
  }
  // An actor without an animation or sprite stops here but stays marked visible.
  if (!a->m_visible || a->m_animation < 0 || a->m_spriteId < 0) return;
  switch (a->m_state) {
    case 18:
      paintUpwardBeam(a);
      break;
    case 5:
      paintSidewaysBeam(a);
      break;
    default:
      paintOwnFrame(a, a->m_scale);
      break;
  }
}
