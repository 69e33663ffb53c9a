// cActor: the painters the world painter chooses by actor type, the shared frame painters and the
// support test of the sky.
//
// A painter projects its actor first, keeps the answer in m_visible and paints nothing more when it is
// false; it draws through ActorDraw. Every painter also tells the test seam that it was called, so
// that the world painter's choice and order can be followed. The painters of the items, enemies and
// bosses come with their types; the others live in cActor_paint*.cpp by topic.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

using actorpaint::actorSprite;

namespace {

// Painted at double the projected scale by paintFrame.
constexpr int32_t DOUBLE_SCALE_SPRITE = 2;
// The overlay pieces: sprite 7, and sprite 70 for the alternate pass's frames 0..2.
constexpr int32_t OVERLAY_SPRITE = 7;
constexpr int32_t ALTERNATE_OVERLAY_SPRITE = 70;
constexpr int32_t UNSCALED = 256;

// Module of the player's sprite -> frame of the overlay sprite.
constexpr int32_t OVERLAY_MODULES[][2] = {{248, 6},  {247, 7},  {246, 8},  {241, 9},  {240, 10}, {242, 11},
                                          {259, 25}, {258, 26}, {257, 27}, {260, 22}, {256, 23}, {255, 24}};
constexpr int32_t OVERLAY_MODULES_ALT[][2] = {{236, 0},  {237, 1},  {238, 2},  {244, 9},  {243, 10},
                                              {245, 11}, {316, 28}, {315, 29}, {254, 19}, {252, 20},
                                              {250, 21}, {253, 16}, {251, 17}, {249, 18}};

// The normal pass's pieces that stand right-aligned with the module they replace.
bool rightAligned(int32_t frame) { return frame >= 25 && frame <= 27; }

template <size_t N>
int32_t lookUp(const int32_t (&table)[N][2], int32_t module) {
  for (const auto& entry : table)
    if (entry[0] == module) return entry[1];
  return -1;
}

}  // namespace

void cActor::paintItem(cActor* a, Graphics*) { actorpaint::tellSeam("paintItem", a); }
void cActor::paintType8(cActor* a, Graphics*) { actorpaint::tellSeam("paintType8", a); }
void cActor::paintType12(cActor* a, Graphics*) { actorpaint::tellSeam("paintType12", a); }
void cActor::paintType13(cActor* a, Graphics*) { actorpaint::tellSeam("paintType13", a); }
void cActor::paintType102(cActor* a, Graphics*) { actorpaint::tellSeam("paintType102", a); }
void cActor::paintType105(cActor* a, Graphics*) { actorpaint::tellSeam("paintType105", a); }
void cActor::paintType106Group(cActor* a, Graphics*) { actorpaint::tellSeam("paintType106Group", a); }
void cActor::paintType108(cActor* a, Graphics*) { actorpaint::tellSeam("paintType108", a); }
void cActor::paintType109(cActor* a, Graphics*) { actorpaint::tellSeam("paintType109", a); }
void cActor::paintType111(cActor* a, Graphics*) { actorpaint::tellSeam("paintType111", a); }
void cActor::paintType112(cActor* a, Graphics*) { actorpaint::tellSeam("paintType112", a); }
void cActor::paintType113(cActor* a, Graphics*) { actorpaint::tellSeam("paintType113", a); }
void cActor::paintType116(cActor* a, Graphics*) { actorpaint::tellSeam("paintType116", a); }
void cActor::paintType117(cActor* a, Graphics*) { actorpaint::tellSeam("paintType117", a); }
void cActor::paintType118(cActor* a, Graphics*) { actorpaint::tellSeam("paintType118", a); }
void cActor::paintType119(cActor* a, Graphics*) { actorpaint::tellSeam("paintType119", a); }
void cActor::paintType124(cActor* a, Graphics*) { actorpaint::tellSeam("paintType124", a); }
void cActor::paintType127(cActor* a, Graphics*) { actorpaint::tellSeam("paintType127", a); }
void cActor::paintType128(cActor* a, Graphics*) { actorpaint::tellSeam("paintType128", a); }
void cActor::paintType151(cActor* a, Graphics*) { actorpaint::tellSeam("paintType151", a); }
void cActor::paintLiftable(cActor* a, Graphics*) { actorpaint::tellSeam("paintLiftable", a); }
void cActor::paintType161(cActor* a, Graphics*) { actorpaint::tellSeam("paintType161", a); }

void cActor::paintTargetCursor(cActor* a, Graphics*) { actorpaint::tellSeam("paintTargetCursor", a); }

void cActor::paintFrame(cActor* a, Graphics*) {
  actorpaint::tellSeam("paintFrame", a);
  if (!a) return;
  a->m_visible = a->project() ? 1 : 0;
  if (!a->m_visible) return;
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  const int32_t s = a->m_spriteId == DOUBLE_SCALE_SPRITE ? a->m_scale * 2 : a->m_scale;
  ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, a->m_frame, s, s, a->m_screenX, a->m_screenY, a->m_flags,
                                  0, 255, 0);
}

void cActor::paintFrameWithOverlayModules(int32_t scale, bool alternate) {
  cActor* self = this;
  ASpriteEx* sprite = actorSprite(self->m_spriteId);
  if (!sprite) return;
  const int32_t anim = self->m_animation, aframe = self->m_frame;
  const int32_t frame = sprite->getAnimFrame(anim, aframe);
  const bool mirrored = (sprite->getAnimFrameFlags(anim, aframe) & ActorFlags::FLIP_X) != 0;
  const int32_t modules = sprite->countFrameModules(frame);
  for (int32_t i = 0; i < modules; ++i) {
    const int32_t module = sprite->getFrameModuleIndex(frame, i);
    const int32_t width = sprite->getFrameModuleWidth(frame, i);
    int32_t ox = sprite->getFrameModuleX(frame, i) + sprite->getAnimFrameOffsetX(anim, aframe);
    const int32_t oy = sprite->getFrameModuleY(frame, i) + sprite->getAnimFrameOffsetY(anim, aframe);
    if (mirrored) ox = -(ox + width);
    const int32_t r = alternate ? mapOverlayModuleAlt(module) : mapOverlayModule(module);
    if (r < 0) continue;
    ASpriteEx* overlay = actorSprite(r <= 2 ? ALTERNATE_OVERLAY_SPRITE : OVERLAY_SPRITE);
    if (!overlay) continue;
    if (!alternate && rightAligned(r)) ox += width - overlay->getFrameWidth(r);
    if (scale != UNSCALED)
      ActorDraw::paintFrameScaled(overlay, r, scale, scale, self->m_screenX + java::idiv(ox * scale, 256),
                                  self->m_screenY + java::idiv(oy * scale, 256), self->m_flags, 0, 255, 0);
    else
      ActorDraw::paintFrame(overlay, gameStatics().cGame_graphics, r, self->m_screenX + ox, self->m_screenY + oy,
                            self->m_flags, 0, 0);
  }
}

int32_t cActor::mapOverlayModule(int32_t module) { return lookUp(OVERLAY_MODULES, module); }

int32_t cActor::mapOverlayModuleAlt(int32_t module) { return lookUp(OVERLAY_MODULES_ALT, module); }

bool cActor::hasOpenSupport() { return !m_support || !(m_support->m_objectFlags & SUPPORT_COVERED); }
