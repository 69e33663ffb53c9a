// cActor: the painters of the large enemy, the minions it summons and the two-part enemy.
//
// Each projects within the actor draw distance, chooses its sprite's palette by state whether or not it
// is seen, and when seen paints its shadow, its frame (flashing every second frame after a hit), the
// effects of its state and its attached effect actor. They draw no debug overlay.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/EnemyPaint.h"
#include "game/actor/cActor.h"
#include "game/sprite/ASpriteEx.h"
#include "game/world/check/SpriteTables.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

using actorpaint::actorSprite;
using actorpaint::noteSkipped;
using Graphics = javax_microedition_lcdui_Graphics;
using namespace enemypaint;

namespace {

GameStatics& S() { return gameStatics(); }

// The palette-1 state of each painter.
constexpr int32_t MINION_MARKED_STATE = 1;
constexpr int32_t LARGE_MARKED_STATE = 29;
constexpr int32_t TWO_PART_MARKED_STATE = 19;
// The marked state shows palette 1 of each one's sprite.
static_assert(SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::MINION)) > 1 &&
              SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::LARGE_ENEMY)) > 1 &&
              SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::TWO_PART_BOSS)) > 1);

constexpr int32_t MINION_OVERLAY_SPRITE = 47;
constexpr int32_t HOVER_ANIM = 0;
constexpr int32_t ARRIVAL_ANIM = 2;

// The column pieces cycle through as many frames as animation 42 has, showing animation 43.
constexpr int32_t COLUMN_CYCLE_ANIM = 42;
constexpr int32_t COLUMN_PIECE_ANIM = 43;
constexpr int32_t SCREEN_WIDTH = 800;

using ScaleOf = int32_t (*)(const cActor*);

// Projects, sets the palette by state and, when seen, paints the shadow (when it has one) and the
// frame at the scales of the projection; false when not seen.
bool paintBody(cActor* a, int32_t markedState, ScaleOf shadowScale, ScaleOf scale) {
  a->m_visible = a->projectWithin(S().cGame_actorViewDistance);
  paletteByState(a, markedState);
  if (!a->m_visible) return false;
  if (shadowScale) paintShadow(a, shadowScale(a));
  paintOwnFrame(a, scale(a), flashEffect(a, 2));
  return true;
}

void paintOverlay(cActor* a, int32_t anim, int32_t tick, int32_t length) {
  ActorDraw::paintAnimFrameScaled(actorSprite(MINION_OVERLAY_SPRITE), anim, java::irem(tick, length), sizedScale(a),
                                  sizedScale(a), a->m_screenX, a->m_screenY, a->m_flags, 0, 255, 0);
}

void paintColumnPiece(cActor* a, int32_t x, int32_t y) {
  ActorDraw::paintAnimFrameScaled(actorSprite(a->m_spriteId), COLUMN_PIECE_ANIM,
                                  java::irem(S().cGame_tickCount, a->m_columnCycle), sizedScale(a), sizedScale(a), x, y,
                                  a->m_flags, 0, 255, 0);
}

}  // namespace

void cActor::paintType113(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType113", a);
  if (!paintBody(a, MINION_MARKED_STATE, plainScale, plainScale)) return;
  if (a->m_state == 3) a->paintMinionArrival();
  if (a->m_state == 0 || a->m_state == 2) a->paintMinionHover();
  paintEffectActor(a, g);
}

void cActor::paintType118(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType118", a);
  if (!paintBody(a, LARGE_MARKED_STATE, sizedScale, sizedScale)) return;
  if (a->m_state == 27) a->paintBossTrail();
  if (a->m_state == 7 || a->m_state == 15) a->paintBossColumns();
  if (a->m_state == 23) a->paintTetherLines(g);
  paintEffectActor(a, g);
}

void cActor::paintType119(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType119", a);
  if (!paintBody(a, TWO_PART_MARKED_STATE, nullptr, sizedScale)) return;
  if (a->m_state == 8) a->paintStrikeBeams(g);
  if (a->m_state == 12) a->paintStrikeBlast(g);
  paintEffectActor(a, g);
}

void cActor::paintMinionArrival() {
  cActor* self = this;
  if (self->m_arriveLength == 0) {
    static bool said = false;
    noteSkipped(said, "a minion's arrival overlay of length 0");
    return;
  }
  paintOverlay(self, ARRIVAL_ANIM, self->m_arriveTick, self->m_arriveLength);
}

void cActor::paintMinionHover() {
  cActor* self = this;
  if (self->m_hoverLength == 0) {
    ASpriteEx* overlay = actorSprite(MINION_OVERLAY_SPRITE);
    if (!overlay) return;
    self->m_hoverLength = overlay->getAnimLength(HOVER_ANIM);
  }
  if (self->m_hoverLength == 0) {
    static bool said = false;
    noteSkipped(said, "a minion's hover overlay of length 0");
    return;
  }
  paintOverlay(self, HOVER_ANIM, self->m_hoverTick, self->m_hoverLength);
}

void cActor::paintBossColumns() {
  cActor* self = this;
  if (self->m_state != 7 && self->m_state != 15) return;
  if (self->m_columnCycle == 0) {
    ASpriteEx* sprite = actorSprite(self->m_spriteId);
    if (!sprite) return;
    self->m_columnCycle = sprite->getAnimLength(COLUMN_CYCLE_ANIM);
  }
  if (self->m_columnCycle == 0) {
    static bool said = false;
    noteSkipped(said, "boss columns with a cycle of 0 frames");
    return;
  }
  GameStatics& s = S();
  const int32_t h = s.cActor_bossHeight, w = s.cActor_bossHalfWidth;
  const int32_t sx = self->m_screenX, sy = self->m_screenY;
  if (self->m_state == 7) {
    paintColumnPiece(self, sx, sy + h);
    paintColumnPiece(self, sx, sy + 2 * h);
    return;
  }
  if (w <= 0) {
    // The row would never reach the right edge.
    static bool said = false;
    noteSkipped(said, "a row of boss columns of width 0 or less");
    return;
  }
  const int64_t end = w / 2 + SCREEN_WIDTH;
  for (int64_t x = sx - (int64_t{sx / w} + 1) * w; x < end; x += w) {
    const auto cx = static_cast<int32_t>(x);
    paintColumnPiece(self, cx, sy);
    paintColumnPiece(self, cx, sy + h);
    paintColumnPiece(self, cx, sy + 2 * h);
  }
}

void cActor::paintBossTrail() {
  cActor* self = this;
  actorpaint::paintAfterImages(self, S().cActor_bossTrailX, sizedScale(self), self->m_facing == 0);
}
