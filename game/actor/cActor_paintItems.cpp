// cActor: the painters of collectable items, pushable blocks and collapsing structures (both with a
// shape of their own), flashing parts, and the target cursor with the signs of the other lock-on
// targets.
//
// Sprite scale of items, blocks and structures: m_sizeFactor * m_scale >> 8 (64-bit product); their
// depth hint is the whole-unit depth of the actor.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using actorpaint::actorSprite;
using actorpaint::noteSkipped;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t SCREEN_W = 800, SCREEN_H = 480;

// Items.
constexpr int32_t HUD_ITEM_SPRITE = 34;  // frame 9: an item on its way to the heads-up display
constexpr int32_t HUD_ITEM_FRAME = 9;
constexpr int32_t SPIN_SPRITE = 7;  // animation 10: the state-29 item
constexpr int32_t SPIN_ANIM = 10;
constexpr int32_t SPIN_STATE = 29;
constexpr int32_t HOVER_SPRITE = 10;  // animations 0..3 hover over the player
constexpr int32_t HOVER_HEIGHT = 30720;  // 120 units
constexpr int32_t ACTION_SPRITE = 15;  // animation 0 lights the HUD's action button
constexpr int32_t ITEM_DEBUG_COLOUR = 0xFFA800;

// Blocks and structures.
constexpr int32_t BLOCK_PALETTE_FLAG = 0x100;
constexpr int32_t BEACON_FLAG = 0x1000;
constexpr int32_t BEACON_SPRITE = 15;
constexpr int32_t BEACON_ANIM = 1;
constexpr int32_t BEACON_FRAMES = 6;
constexpr int32_t BEACON_HEIGHT = 17920;  // 70 units
constexpr int32_t BLOCK_DEBUG_COLOUR = 0xFF7F7F;
constexpr int32_t BLOCK_SHARED_SPRITE_PARAM = 6;  // >= 0: the block's frame comes from the shared sprites
constexpr int32_t NO_OWN_FRAME_SPRITE = 1;
constexpr int32_t STRUCTURE_PALETTE_FLAG = 32;
constexpr int32_t WITH_FRAME = -1;  // m_health of a block or structure that shows its frame

// Parts.
constexpr int32_t PART_FLASH_EFFECT = 8;
constexpr int32_t PART_DEBUG_COLOUR = 0xC8B098;

// Cursor frames by projected scale band (< 42, 42..84, 85..127, >= 128).
constexpr int32_t LOCKED_FRAMES[] = {7, 6, 5, 4};
constexpr int32_t CHARGING_FRAMES[] = {17, 14, 11, 8};
constexpr int32_t SIGN_FRAMES[] = {3, 2, 1, 0};
constexpr int32_t NO_TARGET_FRAME = 4;
constexpr int32_t CHARGING_STEPS = 3;
constexpr int32_t CURSOR_LOCKED = 1, CURSOR_AIMING = 2;

int32_t band(int32_t scale) { return scale < 42 ? 0 : scale < 85 ? 1 : scale < 128 ? 2 : 3; }

int32_t sizedScale(const cActor* a) {
  return static_cast<int32_t>((int64_t{a->m_sizeFactor} * a->m_scale) >> 8);
}

int32_t depthHint(const cActor* a) { return (a->m_y - S().cGame_cameraY) >> 8; }

int32_t tickFrame(int32_t length) { return java::irem(S().cGame_tickCount, length); }

ASpriteEx* sharedSprite(int32_t id) {
  ObjectArray* sprites = S().cGame_sharedSprites;
  if (!sprites || id < 0 || id >= sprites->m_length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->data()[id]);
}

// The actor's frame at (x, y) in `sprite`; `what` names it in the log when the sprite is missing.
void paintSized(cActor* a, ASpriteEx* sprite, int32_t x, int32_t y, bool& said, const char* what) {
  if (!sprite) {
    noteSkipped(said, what);
    return;
  }
  const int32_t s = sizedScale(a);
  ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, a->m_frame, s, s, x, y, a->m_flags, depthHint(a), 255, 0);
}

// An item on its way to the HUD, or spinning in state 29: at its stored screen point, unscaled.
void paintScreenItem(cActor* a, Graphics* g) {
  if (a->m_state != SPIN_STATE) {
    ASpriteEx* hud = actorSprite(HUD_ITEM_SPRITE);
    if (!hud) {
      static bool said = false;
      noteSkipped(said, "an item flying to the HUD without its sprite");
      return;
    }
    ActorDraw::setPalette(hud, 0);
    ActorDraw::paintFrame(hud, g, HUD_ITEM_FRAME, a->m_screenX, a->m_screenY, 0, 0, 0);
    return;
  }
  ASpriteEx* spin = actorSprite(SPIN_SPRITE);
  if (!spin) {
    static bool said = false;
    noteSkipped(said, "a spinning item without its sprite");
    return;
  }
  const int32_t length = spin->getAnimLength(SPIN_ANIM);
  if (length <= 0) {
    static bool said = false;
    noteSkipped(said, "a spinning item with an empty animation");
    return;
  }
  ActorDraw::setPalette(spin, 0);
  ActorDraw::paintAnimFrame(spin, g, SPIN_ANIM, tickFrame(length), a->m_screenX, a->m_screenY, 0, 0, 0);
}

// The block's beacon 70 units above it; the screen y and height come back, the screen x stays the
// beacon's.
void paintBeacon(cActor* a) {
  const int32_t z = a->m_z, screenY = a->m_screenY;
  a->m_z = z + BEACON_HEIGHT;
  ASpriteEx* beacon = actorSprite(BEACON_SPRITE);
  if (!beacon) {
    static bool said = false;
    noteSkipped(said, "a block's beacon without its sprite");
  } else if (a->projectWithin(S().cGame_actorViewDistance)) {
    const int32_t s = sizedScale(a);
    ActorDraw::paintAnimFrameScaled(beacon, BEACON_ANIM, tickFrame(BEACON_FRAMES), s, s,
                                    a->m_screenX, a->m_screenY, a->m_flags, 0, 255, 0);
  }
  a->m_z = z;
  a->m_screenY = screenY;
}

// The structure's anchor: the front of its world box projected at height m_prevZ, kept while that front
// lies outside 1 unit .. the view distance.
void updateAnchor(cActor* a) {
  GameStatics& s = S();
  IntArray* box = a->m_box;
  if (!box || box->m_length < 6) {
    static bool said = false;
    noteSkipped(said, "a structure's anchor without a world box");
    return;
  }
  const int32_t d = box->data()[1] - s.cGame_cameraY;
  a->m_prevY = d;
  if (d < 256 || int64_t{d} > (int64_t{s.cGame_actorViewDistance} << 8)) return;
  a->m_jitterX = s.cGame_screenCentreX + actorpaint::perspective(int64_t{a->m_x} - s.cGame_cameraX,
                                                                 s.cGame_focalLength, d);
  a->m_jitterY = s.cGame_horizonY + actorpaint::perspective(int64_t{s.cGame_cameraZ} - a->m_prevZ,
                                                            s.cGame_focalLength, d);
  a->m_prevY = d >> 8;
}

// The signs of the lock-on targets other than the chosen one, each at its target's projected centre,
// framed by the target's scale (kept in the cursor's m_scale).
void paintOtherTargets(cActor* cursor, ASpriteEx* sprite, Graphics* g) {
  GameStatics& s = S();
  ShortArray* list = s.cActor_lockOnList;
  ObjectArray* actors = s.cGame_actorList;
  const int32_t count = list ? std::min(s.cActor_lockOnCount, list->m_length) : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i == s.cActor_lockOnChoice) continue;
    const int32_t entry = list->data()[i];
    cActor* t = actors && entry >= 0 && entry < actors->m_length ? static_cast<cActor*>(actors->data()[entry]) : nullptr;
    if (!t) {
      static bool said = false;
      noteSkipped(said, "a lock-on sign whose slot is empty");
      continue;
    }
    const int32_t dt = t->m_y - s.cGame_cameraY;
    if ((dt >> 8) < 1) {
      static bool said = false;
      noteSkipped(said, "a lock-on sign less than one unit ahead of the camera");
      continue;
    }
    int32_t x = 0, y = 0;
    actorpaint::projectPoint(t->m_x + t->getCentreOffsetX(), t->m_y, t->m_z + t->getCentreHeight(), x, y);
    cursor->m_scale = java::idiv(s.cGame_focalLength << 8, dt >> 8);
    ActorDraw::paintFrame(sprite, g, SIGN_FRAMES[band(cursor->m_scale)], x, y, 0, 0, 0);
  }
}

}  // namespace

void cActor::paintItem(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintItem", a);
  if (!a) return;
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (!sprite) return;
  const int32_t state = a->m_state;
  if (state == 21 || state == 22 || state == 25 || state == SPIN_STATE) {
    paintScreenItem(a, g);
    return;
  }
  a->m_visible = a->project() ? 1 : 0;
  if (!a->m_visible) return;
  GameStatics& s = S();
  if (a->m_spriteId == HOVER_SPRITE && a->m_animation >= 0 && a->m_animation <= 3) {
    if (cActor* player = s.cActor_player) {
      a->m_x = player->m_x;
      a->m_y = player->m_y;
      a->m_z = player->m_z + HOVER_HEIGHT;
    }
    if (a->project())
      ActorDraw::paintAnimFrame(sprite, g, a->m_animation, a->m_frame, a->m_screenX, a->m_screenY, a->m_flags, 0, 0);
    a->paintDebugCollision(g, a->m_boxSlot, ITEM_DEBUG_COLOUR);
    return;
  }
  if (a->m_spriteId == ACTION_SPRITE && a->m_animation == 0) s.cGame_actionHint = 1;
  const int32_t scale = sizedScale(a);
  ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, a->m_frame, scale, scale, a->m_screenX, a->m_screenY,
                                  a->m_flags, depthHint(a), 255, 0);
  a->paintDebugCollision(g, a->m_boxSlot, ITEM_DEBUG_COLOUR);
}

void cActor::paintType8(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType8", a);
  if (!a) return;
  paintProjectedModel(a, g, a->m_shape, (a->m_objectFlags & BLOCK_PALETTE_FLAG) ? 1 : 0);
  if (!a->project()) return;
  GameStatics& s = S();
  if (a->m_health == WITH_FRAME) {
    const bool shared = a->paramAt(BLOCK_SHARED_SPRITE_PARAM) >= 0;
    if (shared || a->m_spriteId != NO_OWN_FRAME_SPRITE) {
      static bool said = false;
      paintSized(a, shared ? sharedSprite(a->m_spriteId) : actorSprite(a->m_spriteId), a->m_screenX, a->m_screenY,
                 said, "a block's frame without its sprite");
    }
  }
  if (a->m_effect) paintFrame(a->m_effect, g);
  cActor* player = s.cActor_player;
  if ((a->m_objectFlags & BEACON_FLAG) && !(player && a->m_y < player->m_y)) paintBeacon(a);
  a->paintDebugCollision(g, a->m_boxSlot, BLOCK_DEBUG_COLOUR);
}

void cActor::paintType12(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType12", a);
  if (!a) return;
  if (!a->project()) return;
  const bool withFrame = a->m_health == WITH_FRAME;
  if (withFrame) {
    updateAnchor(a);
    // Only what stands above the anchor shows.
    if (a->m_jitterY < 0)
      ActorDraw::setClip(g, 0, 0, 0, 0);
    else
      ActorDraw::setClip(g, 0, 0, SCREEN_W, std::min(a->m_jitterY, SCREEN_H));
  }
  paintProjectedModel(a, g, a->m_shape, (a->m_objectFlags & STRUCTURE_PALETTE_FLAG) ? 1 : 0);
  ActorDraw::setClip(g, 0, 0, SCREEN_W, SCREEN_H);
  if (withFrame) {
    static bool said = false;
    paintSized(a, actorSprite(a->m_spriteId), a->m_jitterX, a->m_jitterY, said, "a structure's frame without its sprite");
  }
  if (a->m_effect) paintFrame(a->m_effect, g);
}

void cActor::paintType161(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType161", a);
  if (!a) return;
  a->m_visible = a->projectWithin(S().cGame_actorViewDistance) ? 1 : 0;
  if (!a->m_visible) return;
  const int32_t old = a->m_counter;
  a->m_counter = old - 1;
  const int32_t effect = old > 0 && (old - 1) % 2 == 0 ? PART_FLASH_EFFECT : 0;
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (!sprite) {
    static bool said = false;
    noteSkipped(said, "a part without its sprite");
  }
  ActorDraw::paintAnimFrameScaled(sprite, a->m_animation, a->m_frame, a->m_scale, a->m_scale,
                                  a->m_screenX, a->m_screenY, a->m_flags, 0, 255, effect);
  a->paintDebugCollision(g, a->m_boxSlot, PART_DEBUG_COLOUR);
}

void cActor::paintTargetCursor(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintTargetCursor", a);
  if (!a) return;
  GameStatics& s = S();
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (!sprite) {
    static bool said = false;
    noteSkipped(said, "the target cursor without its sprite");
    return;
  }
  cActor* player = s.cActor_player;
  if (a->m_state == CURSOR_LOCKED) {
    ActorDraw::setPalette(sprite, a->m_palette);
    ActorDraw::paintFrame(sprite, g, LOCKED_FRAMES[band(a->m_scale)], a->m_screenX, a->m_screenY, 0, 0, 0);
  } else if (a->m_state == CURSOR_AIMING) {
    ActorDraw::setPalette(sprite, a->m_palette);
    if (player && player->m_target) {
      const int32_t b = band(a->m_scale);
      const int32_t frame =
          s.cActor_charge > 0 ? CHARGING_FRAMES[b] + java::irem(s.cGame_tickCount, CHARGING_STEPS) : LOCKED_FRAMES[b];
      ActorDraw::paintFrame(sprite, g, frame, a->m_screenX, a->m_screenY, 0, 0, 0);
    } else {
      ActorDraw::paintFrame(sprite, g, NO_TARGET_FRAME, a->m_screenX - s.cGame_screenCentreX + SCREEN_W / 2,
                            a->m_screenY, 0, 0, 0);
    }
  }
  if (s.cActor_specialReady == 1 && player && player->isSpecialAttackState() && s.cActor_lockOnCount > 0)
    paintOtherTargets(a, sprite, g);
}
