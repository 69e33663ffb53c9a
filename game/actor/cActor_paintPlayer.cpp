// cActor: the player painters. Layers from back to front: the ground shadow (forms 20 and 25), the
// overlay pieces behind the body, the after-images of a dash, the body (flashing while the flash counter
// runs), the pieces in front, the shield, the attached spark and the debug overlay (forms 20 and 25).
// At a projected scale of exactly 1.0 the body, the shadow and the pieces take the unscaled sprite calls.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/EnemyPaint.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/check/SpriteTables.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using actorpaint::actorSprite;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Paints the player in two variants, one with a ground shadow and one without, through helpers
// that share a single projection. Each painter calls project() first and then builds its layers
// from the actor's screen point and scale, so the helpers depend on that call. Painting also moves
// state on: the flash count in the actor and the shield's breaking count in the game statics step
// as they are drawn, so an extra paint call shortens both effects.
GameStatics& S() { return gameStatics(); }

constexpr int32_t UNSCALED = 256;
constexpr int32_t SHADOW_SPRITE = 1;
constexpr int32_t SHIELD_SPRITE = 34;
// The first hits show the shield whole in palettes 0, 1, 2; later ones break it frame by frame.
constexpr int32_t SHIELD_WHOLE_HITS = 3;
static_assert(SpriteTables::paintedPalettes(SHIELD_SPRITE) >= SHIELD_WHOLE_HITS);
constexpr int32_t SIDE_FORM = 25;
constexpr int32_t AFTER_IMAGE_STEP = 5120;  // 20 units behind each
constexpr int32_t AFTER_IMAGES = 4;
constexpr int32_t AFTER_IMAGE_PERCENT[] = {6, 18, 35, 75, 90};
constexpr int32_t DEBUG_COLOUR = 0xFFFF00;

// The body: unscaled on g at 1.0 without a flash; else scaled at bodyScale, the flash counter running
// down on every painted frame (below 0 too) and flashing on even counts.
void paintBody(cActor* a, Graphics* g, int32_t scale, int32_t bodyScale) {
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (scale == UNSCALED && a->m_counter <= 0) {
    ActorDraw::paintAnimFrame(sprite, g, a->m_animation, a->m_frame, a->m_screenX, a->m_screenY, a->m_flags, 0, 0);
    return;
  }
  const int32_t old = a->m_counter;
  a->m_counter = old - 1;
  // A count of 4 paints plain, flash, plain, flash, as the decremented values are 3, 2, 1, 0.
  // Without old > 0, a count that has run below zero would go on flashing at its even values.
  const int32_t effect = old > 0 && (old - 1) % 2 == 0 ? S().cGame_playerFlashPalette : 0;
  ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, a->m_frame, bodyScale, bodyScale, a->m_screenX,
                                  a->m_screenY, a->m_flags, 0, 255, effect);
}

void paintShadow(cActor* a, int32_t scale) {
  GameStatics& s = S();
  // Height and scale carry 8 fraction bits each, so the shift by 16 leaves pixels: 5120 above the
  // support at scale 256 puts the shadow 20 pixels below the actor's point.
  const int32_t shadowY =
      a->m_screenY + static_cast<int32_t>((int64_t{a->m_z} - s.cActor_supportHeight) * scale >> 16);
  ASpriteEx* shadow = actorSprite(SHADOW_SPRITE);
  ActorDraw::setPalette(shadow, s.cActor_weaponFired);
  // Form 25 gets no shadow while the support lies above it. The shift rounds down, so even a
  // difference of -1 gives -1 pixel and hides the shadow.
  if (!(a->m_type == SIDE_FORM && shadowY < a->m_screenY)) {
    if (scale != UNSCALED)
      ActorDraw::paintFrameScaled(shadow, 0, scale, scale, a->m_screenX, shadowY, a->m_flags, 0, 255, 0);
    else
      ActorDraw::paintFrame(shadow, s.cGame_graphics, 0, a->m_screenX, shadowY, a->m_flags, 0, 0);
  }
  // Reset even when the draw was skipped, so the palette chosen above does not stay on the sprite.
  ActorDraw::setPalette(shadow, 0);
}

// Pixels added to the actor's screen y, negative upwards, not scaled with the actor. The order of
// the tests matters: 80 and 99 also lie in 77..118 and would get -40 if that range came first.
int32_t shieldOffset(cActor* a) {
  const int32_t anim = a->m_animation;
  if (anim == 80) return -57;
  if (anim == 99 || anim == 9 || anim == 10 || anim == 11 || anim == 129 || anim == 34) {
    ASpriteEx* sprite = actorSprite(a->m_spriteId);
    IntArray* rect = newArray<IntArray>(4);
    if (!sprite || !rect) return 85;
    sprite->getAnimFrameRect(rect, anim, a->m_frame, 0, 0, 0);
    // The frame's own rectangle moves the shield along with the pose: an entry of -120 gives -35.
    return rect->data()[1] + 85;
  }
  if (anim == 3 || anim == 4 || anim == 6 || anim == 7 || anim == 8) return -46;
  if ((anim >= 77 && anim <= 118) || (anim >= 161 && anim <= 170)) return -40;
  return -4;
}

}  // namespace

void actorpaint::paintAfterImages(cActor* a, IntArray* trail, int32_t scale, bool behindLess) {
  GameStatics& s = S();
  if (!trail || a->m_timer < 2) return;
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  const int32_t depth = a->m_y - s.cGame_cameraY;
  if (depth == 0) return;
  int32_t k = 1;
  for (int32_t j = 0; j < trail->m_length; ++j) {
    // Only the last four steps before m_timer leave an image. A timer of 6 takes j from 2 to 5, at
    // 80 down to 20 units from the actor, with alphas 45, 89, 191 and 229.
    if (j >= a->m_timer || j < a->m_timer - AFTER_IMAGES) continue;
    const int32_t alpha = std::max(0, AFTER_IMAGE_PERCENT[std::min(k, 4)] * 255 / 100);
    ++k;
    const int32_t recorded = trail->data()[j];
    // The recorded x is a limit: an image trailing towards smaller x stops at it, and the other
    // direction mirrors this with min.
    const int32_t x = behindLess ? std::max(a->m_x + (j - a->m_timer) * AFTER_IMAGE_STEP, recorded)
                                 : std::min(a->m_x + (a->m_timer - j) * AFTER_IMAGE_STEP, recorded);
    const int32_t sx = s.cGame_screenCentreX + actorpaint::perspective(int64_t{x} - s.cGame_cameraX,
                                                                       s.cGame_focalLength, depth);
    ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, j > 1 ? j : 2, scale, scale, sx, a->m_screenY,
                                    a->m_flags, 0, alpha, 0);
  }
}

void cActor::paintPlayerEffectOverlay() {
  cActor* self = this;
  GameStatics& s = S();
  const int32_t n = s.cActor_shieldHits;
  if (n <= 0) return;
  ASpriteEx* shield = actorSprite(SHIELD_SPRITE);
  if (!shield) {
    static bool said = false;
    actorpaint::noteSkipped(said, "the shield without its sprite");
    return;
  }
  const int32_t dy = shieldOffset(self);
  const int32_t x = self->m_screenX, y = self->m_screenY + dy, scale = self->m_scale;
  if (n <= SHIELD_WHOLE_HITS) {
    const int32_t length = shield->getAnimLength(1);
    if (length <= 0) {
      static bool said = false;
      actorpaint::noteSkipped(said, "a shield with an empty animation");
      return;
    }
    ActorDraw::setPalette(shield, n - 1);
    ActorDraw::paintAnimFrameScaled(shield, 1, java::irem(S().cGame_stateFrames, length), scale, scale, x, y,
                                    self->m_flags, 0, 255, 0);
    return;
  }
  if (n - 4 >= shield->getAnimLength(0)) {
    S().cActor_shieldHits = 3;
    return;
  }
  ActorDraw::paintAnimFrameScaled(shield, 0, n - 4, scale, scale, x, y, self->m_flags, 0, 255, 0);
  // The count doubles as the animation clock: 4 paints frame 0, the next painted frame finds 5 and
  // paints frame 1, with no further hit needed.
  S().cActor_shieldHits = n + 1;
}

void cActor::paintPlayerScaled(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintPlayerScaled", a);
  if (!a) return;
  a->m_visible = a->project() ? 1 : 0;
  if (!a->m_visible) return;
  const int32_t scale = a->m_scale;
  paintShadow(a, scale);
  a->paintFrameWithOverlayModules(scale, true);
  const int32_t state = a->m_state;
  if (state == 73 || state == 96 || state == 72 || state == 95)
    actorpaint::paintAfterImages(a, S().cActor_trailX, scale, state == 73 || state == 96);
  paintBody(a, g, scale, scale);
  a->paintFrameWithOverlayModules(scale, false);
  a->paintPlayerEffectOverlay();
  if (a->m_effect) paintFrame(a->m_effect, g);
  a->paintDebugCollision(g, a->m_boxSlot, DEBUG_COLOUR);
}

void cActor::paintPlayerForm24(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintPlayerForm24", a);
  if (!a) return;
  a->m_visible = a->project() ? 1 : 0;
  if (!a->m_visible) return;
  // Near-unit scales are painted unscaled.
  const int32_t scale = a->m_scale >= 250 && a->m_scale <= 260 ? UNSCALED : a->m_scale;
  a->paintFrameWithOverlayModules(scale, true);
  if (a->m_state == 9 || a->m_state == 10)
    actorpaint::paintAfterImages(a, S().cActor_trailX, scale, a->m_state == 10);
  // Both scales are passed because they can differ: at m_scale 253 the pieces and a plain body are
  // painted at 256, a flashing body at 253.
  paintBody(a, g, scale, a->m_scale);
  a->paintFrameWithOverlayModules(scale, false);
  a->paintPlayerEffectOverlay();
  if (a->m_effect) paintFrame(a->m_effect, g);
}
