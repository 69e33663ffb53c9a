// cActor: the painters of the enemies, emplacements, holders and liftable objects.
//
// They share one pattern, in this order: project within the row's limit into m_visible; the row's
// sprite set-up (palette, module map), done whether or not the actor is seen unless the row waits for
// a true projection, so it stays on the shared sprite for every later user in the frame; stop when not
// visible; the ground shadow; the frame (flashing after a hit on the rows that flash); the row's
// extras; the attached effect actor; the debug collision overlay in the row's colour.
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/actor/EnemyPaint.h"
#include "game/actor/cActor.h"
#include "game/sprite/ASpriteEx.h"
#include "game/world/check/SpriteTables.h"
#include "runtime/JavaArray.h"

using actorpaint::actorSprite;
using Graphics = javax_microedition_lcdui_Graphics;
using namespace enemypaint;

namespace {

GameStatics& S() { return gameStatics(); }

enum class Limit { Actor, Far };
constexpr int32_t NO_OVERLAY = -1;
enum class Scale { None, Plain, Sized, Wide, Twice };

int32_t scaleOf(const cActor* a, Scale scale) {
  switch (scale) {
    case Scale::Plain: return plainScale(a);
    case Scale::Sized: return sizedScale(a);
    case Scale::Wide: return wideScale(a);
    case Scale::Twice: return static_cast<int32_t>(static_cast<uint32_t>(a->m_scale) * 2u);
    case Scale::None: break;
  }
  return 0;
}

// One row of the painters' table.
struct Row {
  Limit limit = Limit::Actor;
  Scale shadow = Scale::None;
  Scale scale = Scale::Plain;
  int32_t flashEvery = 0;  // 0: no flash
  bool effectActor = true;
  int32_t overlayColour = NO_OVERLAY;
  // Sprite set-up: before the visibility test, or only after a true projection.
  void (*setUp)(cActor*) = nullptr;
  bool setUpWhenVisible = false;
  // Whether this actor casts its shadow this frame (always, when not given).
  bool (*castsShadow)(const cActor*) = nullptr;
  // Whether this actor shows its own frame (always, when not given).
  bool (*showsFrame)(const cActor*) = nullptr;
  // Painted after the frame, at the frame's scale.
  void (*extras)(cActor*, int32_t scale) = nullptr;
};

bool onGround(const cActor* a) { return a->m_groundZ == a->m_z; }

void paintByRow(cActor* a, Graphics* g, const Row& row) {
  GameStatics& s = S();
  a->m_visible = a->projectWithin(row.limit == Limit::Far ? s.cGame_partViewDistance : s.cGame_actorViewDistance);
  if (row.setUp && !row.setUpWhenVisible) row.setUp(a);
  if (!a->m_visible) return;
  if (row.setUp && row.setUpWhenVisible) row.setUp(a);
  if (row.shadow != Scale::None && (!row.castsShadow || row.castsShadow(a))) paintShadow(a, scaleOf(a, row.shadow));
  const int32_t scale = scaleOf(a, row.scale);
  if (!row.showsFrame || row.showsFrame(a))
    paintOwnFrame(a, scale, row.flashEvery > 0 ? flashEffect(a, row.flashEvery) : 0);
  if (row.extras) row.extras(a, scale);
  if (row.effectActor) paintEffectActor(a, g);
  if (row.overlayColour != NO_OVERLAY) a->paintDebugCollision(g, a->m_boxSlot, row.overlayColour);
}

// ---- sprite set-ups ----

constexpr int32_t UNCHANGED = -1;

// The common enemies share one sprite and tell themselves apart by module map and palette.
struct Look {
  int32_t type, moduleMap, palette;
};
constexpr Look COMMON_LOOKS[] = {{ActorType::ENEMY_106, 0, 0}, {ActorType::ENEMY_107, 0, 1},
                                 {ActorType::ENEMY_110, 0, 6}, {ActorType::ENEMY_122, 0, 3},
                                 {ActorType::ENEMY_123, 0, 4}, {ActorType::ENEMY_125, 2, 2},
                                 {ActorType::ENEMY_126, 3, 1}, {ActorType::ENEMY_129, UNCHANGED, 0}};

constexpr int32_t AMBUSHER_MODULE_MAP = 1;
constexpr int32_t AMBUSHER_PALETTE = 5;
constexpr int32_t WRECK_PALETTE = 1;

// The sample data gives a sprite the palettes SpriteTables says its painters choose.
constexpr bool looksWithinPalettes() {
  for (const Look& look : COMMON_LOOKS)
    if (look.palette >= SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(look.type))) return false;
  return AMBUSHER_PALETTE < SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::AMBUSHER));
}
static_assert(looksWithinPalettes());
static_assert(WRECK_PALETTE < SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::TWIN_GUN)));
static_assert(SpriteTables::paintedPalettes(SpriteTables::actorTypeSprite(ActorType::JUNCTION_WALKER)) > 1);

void applyLook(cActor* a, int32_t moduleMap, int32_t palette) {
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (moduleMap != UNCHANGED) ActorDraw::setModuleMap(sprite, moduleMap);
  ActorDraw::setPalette(sprite, palette);
}

void commonLook(cActor* a) {
  for (const Look& look : COMMON_LOOKS)
    if (look.type == a->m_type) applyLook(a, look.moduleMap, look.palette);
}

void ambusherLook(cActor* a) { applyLook(a, AMBUSHER_MODULE_MAP, AMBUSHER_PALETTE); }

void junctionWalkerPalette(cActor* a) { paletteByState(a, 1); }

// The emplacements show palette 1 in state 3.
void emplacementPalette(cActor* a) { ActorDraw::setPalette(actorSprite(a->m_spriteId), a->m_state == 3 ? WRECK_PALETTE : 0); }

// ---- shadows and frames ----

bool commonCastsShadow(const cActor* a) { return a->m_type != ActorType::ENEMY_126 || onGround(a); }

// The rider of a standing holder is part of the holder's picture.
constexpr int32_t HELD_RIDER_SPRITE = 19;
bool riderShowsFrame(const cActor* a) { return a->m_spriteId != HELD_RIDER_SPRITE; }

// ---- the liftable objects' action icon ----

constexpr int32_t ICON_SPRITE = 15;
constexpr int32_t ICON_FRAMES = 6;
constexpr int32_t ICON_HEIGHT = 17920;    // 70 units above the object
constexpr int32_t ICON_REACH_Y = 51200;   // 200 units ahead of the player
constexpr int32_t ICON_REACH_X = 28160;   // 110 units either side
constexpr int32_t ALWAYS_SHOWS_ICON = 0x400000;

bool iconShown(const cActor* a) {
  if (a->m_state != 0) return false;
  if (a->m_flags & ALWAYS_SHOWS_ICON) return true;
  const cActor* player = S().cActor_player;
  if (!player || a != S().cActor_liftCandidate) return false;
  const int64_t ahead = int64_t{a->m_y} - player->m_y, aside = int64_t{a->m_x} - player->m_x;
  return ahead > 0 && ahead < ICON_REACH_Y && aside > -ICON_REACH_X && aside < ICON_REACH_X;
}

// The icon hovers 70 units above the object; its height and screen y come back afterwards.
void liftIcon(cActor* a, int32_t scale) {
  const int32_t z = a->m_z, screenY = a->m_screenY;
  a->m_z = z + ICON_HEIGHT;
  a->projectWithin(S().cGame_actorViewDistance);
  if (iconShown(a))
    ActorDraw::paintAnimFrameScaled(actorSprite(ICON_SPRITE), 0, java::irem(S().cGame_tickCount, ICON_FRAMES), scale,
                                    scale, a->m_screenX, a->m_screenY, a->m_flags, 0, 255, 0);
  a->m_z = z;
  a->m_screenY = screenY;
}

constexpr int32_t DEBUG_DRONE = 0x707858;
constexpr int32_t DEBUG_RIDER = 0xD09070;
constexpr int32_t DEBUG_AMBUSHER = 0x88B0D8;
constexpr int32_t DEBUG_CLUSTER = 0xB80800;
constexpr int32_t DEBUG_LIFTABLE = 0x905810;

constexpr Row DRONE_ROW = {.shadow = Scale::Plain, .scale = Scale::Plain, .overlayColour = DEBUG_DRONE};
constexpr Row HEAVY_ROW = {.scale = Scale::Sized};
constexpr Row COMMON_ROW = {.shadow = Scale::Wide,
                            .scale = Scale::Wide,
                            .overlayColour = DEBUG_DRONE,
                            .setUp = commonLook,
                            .castsShadow = commonCastsShadow};
constexpr Row JUNCTION_ROW = {
    .shadow = Scale::Sized, .scale = Scale::Sized, .flashEvery = 2, .setUp = junctionWalkerPalette};
constexpr Row ARTILLERY_ROW = {.scale = Scale::Plain, .effectActor = false};
constexpr Row RIDER_ROW = {
    .scale = Scale::Sized, .flashEvery = 4, .overlayColour = DEBUG_RIDER, .showsFrame = riderShowsFrame};
constexpr Row VEHICLE_ROW = {.shadow = Scale::Sized, .scale = Scale::Sized};
constexpr Row EMPLACEMENT_ROW = {
    .limit = Limit::Far, .scale = Scale::Sized, .setUp = emplacementPalette, .setUpWhenVisible = true};
constexpr Row AMBUSHER_ROW = {.shadow = Scale::Wide,
                              .scale = Scale::Wide,
                              .overlayColour = DEBUG_AMBUSHER,
                              .setUp = ambusherLook,
                              .castsShadow = onGround};
constexpr Row HOLDER_ROW = {.scale = Scale::Sized, .flashEvery = 4, .overlayColour = DEBUG_RIDER};
constexpr Row CLUSTER_ROW = {.scale = Scale::Wide, .flashEvery = 2, .overlayColour = DEBUG_CLUSTER};
constexpr Row NODE_WALKER_ROW = {.scale = Scale::Plain};
constexpr Row LIFTABLE_ROW = {.scale = Scale::Plain, .overlayColour = DEBUG_LIFTABLE, .extras = liftIcon};
// A type-152 object past its first two animations is drawn, icon included, at double scale.
constexpr Row LARGE_LIFTABLE_ROW = {.scale = Scale::Twice, .overlayColour = DEBUG_LIFTABLE, .extras = liftIcon};

// Idle walkers with these sprites are drawn by the level itself.
constexpr int32_t UNPAINTED_WALKER_SPRITES[] = {12, 36, 37, 42, 43};

// The wreck of a walking holder sorts 30 units deeper than it is drawn.
constexpr int32_t WRECK_STATE = 8;
constexpr int32_t WRECK_SHIFT = 7680;

}  // namespace

void cActor::paintType13(cActor* a, Graphics*) {
  actorpaint::tellSeam("paintType13", a);
  for (int32_t id : UNPAINTED_WALKER_SPRITES)
    if (a->m_spriteId == id) return;
  ASpriteEx* sprite = actorSprite(a->m_spriteId);
  if (!sprite) return;
  GameStatics& s = S();
  a->m_visible = a->projectWithin(s.cGame_partViewDistance);
  if (!a->m_visible) return;
  ActorDraw::setPalette(sprite, a->m_palette);
  const int32_t map = a->paramAt(3);
  ObjectArray* maps = sprite->m_moduleMaps;
  if (map >= 0 && maps && map < maps->m_length && maps->data()[map]) ActorDraw::setModuleMap(sprite, map);
  paintOwnFrame(a, sizedScale(a), 0, static_cast<int32_t>((int64_t{a->m_y} - s.cGame_cameraY) >> 8));
}

void cActor::paintType102(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType102", a);
  paintByRow(a, g, DRONE_ROW);
}

void cActor::paintType105(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType105", a);
  paintByRow(a, g, HEAVY_ROW);
}

void cActor::paintType106Group(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType106Group", a);
  paintByRow(a, g, COMMON_ROW);
}

void cActor::paintType108(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType108", a);
  paintByRow(a, g, JUNCTION_ROW);
}

void cActor::paintType109(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType109", a);
  paintByRow(a, g, ARTILLERY_ROW);
}

void cActor::paintType111(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType111", a);
  paintByRow(a, g, RIDER_ROW);
}

void cActor::paintType112(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType112", a);
  paintByRow(a, g, VEHICLE_ROW);
}

void cActor::paintType116(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType116", a);
  paintByRow(a, g, EMPLACEMENT_ROW);
}

void cActor::paintType117(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType117", a);
  paintByRow(a, g, EMPLACEMENT_ROW);
}

void cActor::paintType124(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType124", a);
  paintByRow(a, g, AMBUSHER_ROW);
}

void cActor::paintType127(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType127", a);
  const bool wreck = a->m_state == WRECK_STATE;
  if (wreck) a->m_y -= WRECK_SHIFT;
  paintByRow(a, g, HOLDER_ROW);
  if (wreck) a->m_y += WRECK_SHIFT;
}

void cActor::paintType128(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType128", a);
  paintByRow(a, g, CLUSTER_ROW);
}

void cActor::paintType151(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintType151", a);
  paintByRow(a, g, NODE_WALKER_ROW);
}

void cActor::paintLiftable(cActor* a, Graphics* g) {
  actorpaint::tellSeam("paintLiftable", a);
  const bool large = a->m_type == ActorType::LIFTABLE_152 && a->m_animation != 0 && a->m_animation != 1;
  paintByRow(a, g, large ? LARGE_LIFTABLE_ROW : LIFTABLE_ROW);
}
