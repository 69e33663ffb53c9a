// What the enemy and boss painters share: their scales, the ground shadow, the hit flash, the palette
// chosen by a state, and the after-images of a dash (which the player's painter draws as well).
#pragma once

#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"

#include <cstdint>

namespace enemypaint {

constexpr int32_t SHADOW_SPRITE = 1;
// The effect value the hit flash paints with.
constexpr int32_t FLASH_EFFECT = 8;
// An actor lying dead keeps its own palette only with this flag.
constexpr int32_t KEEPS_PALETTE_DEAD = 0x40;

// m_scale as the sprite scale (s).
inline int32_t plainScale(const cActor* a) { return a->m_scale; }
// The projected scale times the size factor (S): the 64-bit product's low 32 bits after the shift.
inline int32_t sizedScale(const cActor* a) {
  return static_cast<int32_t>(static_cast<uint64_t>(int64_t{a->m_sizeFactor} * a->m_scale) >> 8);
}
// A fifth larger than the projected scale (s12), truncated toward zero.
inline int32_t wideScale(const cActor* a) { return static_cast<int32_t>(int64_t{a->m_scale} * 12 / 10); }

inline void paintShadow(cActor* a, int32_t scale) {
  ActorDraw::paintFrameScaled(actorpaint::actorSprite(SHADOW_SPRITE), 0, scale, scale, a->m_screenX, a->m_screenY,
                              a->m_flags, 0, 255, 0);
}

// The effect of this painted frame: the hit flash counts m_counter down by one (below zero too) and
// flashes when the count it reaches is a multiple of `every` while the old one was still running.
inline int32_t flashEffect(cActor* a, int32_t every) {
  const int32_t old = a->m_counter;
  a->m_counter = static_cast<int32_t>(static_cast<uint32_t>(old) - 1u);
  return old > 0 && (old - 1) % every == 0 ? FLASH_EFFECT : 0;
}

inline void paintOwnFrame(cActor* a, int32_t scale, int32_t effect, int32_t depthHint = 0) {
  ActorDraw::paintAnimFrameScaled(actorpaint::actorSprite(a->m_spriteId), a->m_animation, a->m_frame, scale, scale,
                                  a->m_screenX, a->m_screenY, a->m_flags, depthHint, 255, effect);
}

// Palette 1 in state `state` or while lying dead without KEEPS_PALETTE_DEAD, else palette 0.
inline void paletteByState(cActor* a, int32_t state) {
  const bool marked = a->m_state == state || (a->m_health <= 0 && !(a->m_flags & KEEPS_PALETTE_DEAD));
  ActorDraw::setPalette(actorpaint::actorSprite(a->m_spriteId), marked ? 1 : 0);
}

inline void paintEffectActor(cActor* a, javax_microedition_lcdui_Graphics* g) {
  if (a->m_effect) cActor::paintFrame(a->m_effect, g);
}

}  // namespace enemypaint

namespace actorpaint {

// Up to four after-images of a dash, from the positions in `trail` recorded at steps m_timer - 4 ..
// m_timer - 1 (none before step 2): each lags 20 units per step behind m_x, toward smaller x when
// `behindLess` (never left of the recorded x), else toward larger x (never right of it), the first
// drawn the faintest.
void paintAfterImages(cActor* a, IntArray* trail, int32_t scale, bool behindLess);

}  // namespace actorpaint
