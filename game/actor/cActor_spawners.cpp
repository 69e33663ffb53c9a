// cActor: the actors that appear during play (explosions, effects, sparks, bonus items, pickups and the
// large enemy's minions) and the item states the player's touch and the items' behaviour enter.
//
// Every new actor is held in a local while it is built and listed, so a collection inside the
// constructor or a list operation never loses it.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

// Positions are fixed point with 256 steps to a unit, so 40 * U is 10240. Size factors use the
// same scale, where 256 draws at 1:1.
constexpr int32_t U = 256;
constexpr int32_t EXPLOSION_SOUND = 21;
constexpr int32_t EXPLOSION_SPRITE = 28;
constexpr int32_t ITEM_SPRITE = 29;
constexpr int32_t PICKUP_SPRITE = 7;
constexpr int32_t PICKUP_ANIMATION = 10;
constexpr int32_t PICKUP_STATE = 26;
constexpr int32_t PICKUP_SINK = 40 * U;
constexpr int32_t MINION_MEASURE_SPRITE = 47;
constexpr int32_t MINION_REACH = 25600;  // 100 units
constexpr int32_t MINION_START_Z = 40960;
constexpr int32_t MINION_DEPTH_AHEAD = 38400;
constexpr int32_t SCREEN_W = 800;
constexpr int32_t SCREEN_H = 480;
// Rows of the upgrade value table and the upgrade each is indexed by.
constexpr int32_t MAX_HEALTH_ROW = 0;
constexpr int32_t GAUGE_CAP_ROW = 1;
constexpr int32_t FIRST_SCORED_LEVEL = 6;

// Gives null when the sprite table is missing or the id lies outside it, so a caller has one null
// check to make.
ASprite* actorSprite(int32_t id) {
  ObjectArray* sprites = S().cActor_sprites;
  return sprites && id >= 0 && id < sprites->m_length ? static_cast<ASprite*>(sprites->data()[id]) : nullptr;
}

// The new actor is in no list yet. The caller sets its position, animation and state, then adds
// it; on null it must give up.
cActor* newActor(int32_t spriteId, int32_t type) {
  cActor* a = newDefault<cActor>(ID_cActor);
  if (!a) {
    g_DebugLog("cActor: no room for an actor of type %d", type);
    return nullptr;
  }
  a->init(spriteId, type, -1, 0);
  return a;
}

// Bit 1 picks targetable actors and bit 2 the current player, so mask 3 takes either and mask 0
// nobody.
bool selectedByMask(cActor* a, int32_t mask) {
  return ((mask & 1) && (a->m_flags & ActorFlags::TARGETABLE)) || ((mask & 2) && a == S().cActor_player);
}

// The shake an explosion at (x, y, z) of `size` starts: only when the point projects onto the screen
// from 1 unit to the shape draw distance ahead, the stronger the nearer the player.
void shakeForExplosion(int32_t x, int32_t y, int32_t z, int32_t size) {
  GameStatics& s = S();
  const int32_t depth = y - s.cGame_cameraY;
  // Besides dropping points too near or behind the camera, this keeps the divisor below positive.
  // The draw distance is in whole units, hence the shift by 8.
  if (depth < U || int64_t{depth} > (int64_t{s.cGame_modelViewDistance} << 8)) return;
  // Perspective projection: a point 2560 right of the camera at depth 25600 lands a tenth of the
  // focal length right of the centre. The product is taken in 64 bits so that far points do not
  // overflow.
  const int64_t sx = s.cGame_screenCentreX + java::ldiv((int64_t{x} - s.cGame_cameraX) * s.cGame_focalLength, depth);
  // World z grows upward but screen lines grow downward, so the point is subtracted from the
  // camera here.
  const int64_t sy = s.cGame_horizonY + java::ldiv((int64_t{s.cGame_cameraZ} - z) * s.cGame_focalLength, depth);
  if (sx < 0 || sx >= SCREEN_W || sy < 0 || sy >= SCREEN_H) return;
  cActor* player = s.cActor_player;
  // Without a player the sum stays 0, as if the explosion were right at the player.
  int64_t sum = 0;
  if (player)
    for (int64_t d : {int64_t{player->m_x} - x, int64_t{player->m_y} - y, int64_t{player->m_z} - z}) sum += (d * d) >> 8;
  const int32_t distance = cGame::sqrt(sum);
  // The first argument grows with size: 256 gives 12. The second falls with distance: 5760 / 320 =
  // 18 at distance 0 and 9 at 320. The added 320 also rules out a division by zero.
  cGame::shakeCamera((size * 12) >> 8, 5760 / (distance + 320));
}

}  // namespace

// Without a parent the actor stands at x, y, z and joins the secondary list. With one, the
// coordinates are ignored: it takes the parent's position, the two point at each other, and it is
// not listed here.
void cActor::attachTo(cActor* parent, int32_t spriteId, int32_t animation, int32_t x, int32_t y, int32_t z) {
  cActor* self = this;
  self->m_active = 1;
  self->m_spriteId = static_cast<int16_t>(spriteId);
  self->setAnimation(animation);
  if (!parent) {
    self->m_x = x;
    self->m_y = y;
    self->m_z = z;
    cGame::addSecondaryActor(self);
    self->m_target = nullptr;
  } else {
    self->m_x = parent->m_x;
    self->m_y = parent->m_y;
    self->m_z = parent->m_z;
    parent->m_effect = self;
    self->m_target = parent;
  }
  self->m_effectTime = -1;
}

void cActor::spawnEffect(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t spriteId, int32_t animation) {
  cActor* effect = newActor(spriteId, ActorType::EFFECT);
  if (!effect) return;
  effect->m_x = x;
  effect->m_y = y;
  effect->m_z = z;
  effect->m_sizeFactor = scale;
  effect->setAnimation(animation);
  cGame::addSecondaryActor(effect);
}

// The sound plays even when no actor can be made. Damage is dealt before the explosion is listed,
// and the actor itself serves as the centre for the distance test and as the source of the hit.
void cActor::spawnExplosion(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake,
                            int32_t damage, int32_t radius, int32_t mask) {
  cGame::playEffect(EXPLOSION_SOUND);
  cActor* explosion = newActor(EXPLOSION_SPRITE, ActorType::EFFECT);
  if (!explosion) return;
  // The picture is drawn at one and a half times the size, 256 becoming 384, while the shake below
  // uses the size as given.
  explosion->m_sizeFactor = size * 15 / 10;
  explosion->m_x = x;
  explosion->m_y = y;
  explosion->m_z = z;
  explosion->setAnimation(animation);
  // The reach is compared in 64 bits: in 32 the square of a radius from 182 units wraps negative.
  const int64_t reach = (int64_t{radius} * radius) >> 8;
  for (int32_t i = 0; damage >= 1 && radius >= 1; ++i) {
    // Re-read each time: a hit may change the list.
    GameStatics& s = S();
    ObjectArray* list = s.cGame_actorList;
    if (!list || i >= s.cGame_actorCount || i >= list->m_length) break;
    Object* o = list->data()[i];
    if (!o || o->m_classId != ID_cActor) continue;
    cActor* a = static_cast<cActor*>(o);
    // Actors already at zero health are passed over, so a blast cannot hit them again.
    if (a->m_health < 1 || !selectedByMask(a, mask)) continue;
    // The limit itself is outside: a radius of 25600 gives a reach of 2560000, and a squared
    // distance of exactly that is spared.
    if (explosion->distanceSquaredXY(a) < reach) takeDamage(a, damage, explosion);
  }
  // The explosion is added first whether or not a shake is wanted; the shake follows only if the
  // list took it.
  if (cGame::addSecondaryActor(explosion) && shake) shakeForExplosion(x, y, z, size);
}

cActor* cActor::newBonusItem(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation, bool onGround) {
  cActor* item = newActor(ITEM_SPRITE, ActorType::ITEM);
  if (!item) return nullptr;
  item->m_x = x;
  item->m_y = y;
  // Over no ground the item keeps the height it was dropped at.
  const int32_t ground = highestGroundAt(x, y, z, U);
  item->m_z = ground == NO_GROUND ? z : ground;
  item->m_sizeFactor = scale;
  item->setAnimation(animation);
  // Animation 0 starts in state 1, animation 2 in state 3, and any other in state 5.
  item->m_state = animation == 0 ? 1 : animation == 2 ? 3 : 5;
  if (onGround)
    item->takeSlotAround(-40, -40, 0, 40, 40, 90);
  else
    item->takeSlotAround(-40, -40, -90, 40, 40, 90);
  cGame::addActor(item);
  return item;
}

// Drops only from an actor flagged as carrying a bonus; the on-ground variant below has no such
// condition.
void cActor::spawnBonusItem(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation) {
  if (!(m_flags & ActorFlags::CARRIES_BONUS)) return;
  newBonusItem(x, y, z, scale, animation, false);
}

void cActor::spawnBonusItemOnGround(int32_t x, int32_t y, int32_t z, int32_t scale, int32_t animation) {
  newBonusItem(x, y, z, scale, animation, true);
}

void cActor::dropPickups(int32_t x, int32_t y, int32_t z, int32_t count) {
  GameStatics& s = S();
  const bool scored = cGame::isScoredLevel(s.cGame_level);
  if (scored) {
    ShortArray* scores = s.cGame_levelCounters;
    // Level 6 counts in element 0, level 8 in element 2.
    const int32_t k = s.cGame_level - FIRST_SCORED_LEVEL;
    if (scores && k < scores->m_length) scores->data()[k] = static_cast<int16_t>(scores->data()[k] + 1);
  }
  // A scored level counts the drop, even with a count of 0, but creates no pickups.
  if (S().cGame_alternateMode || scored || count < 1) return;
  const int32_t start = cGame::drawRandom(0, 256);
  for (int32_t i = 0; i < count; ++i) {
    cActor* pickup = newActor(PICKUP_SPRITE, ActorType::ITEM);
    if (!pickup) return;
    pickup->m_spriteId = PICKUP_SPRITE;
    pickup->m_x = x;
    pickup->m_y = y;
    const int32_t ground = highestGroundAt(x, y, z, U);
    pickup->m_z = ground == NO_GROUND ? z : ground - PICKUP_SINK;
    pickup->m_sizeFactor = U;
    pickup->setAnimation(PICKUP_ANIMATION);
    pickup->m_state = PICKUP_STATE;
    pickup->takeSlotAround(-40, -40, -90, 40, 40, 90);
    if (count >= 2) {
      // Spread evenly from a random start, 8 units per frame outward.
      pickup->m_timer = 0;
      // A full circle is 256 steps. With count 4 and start 200 the angles are 200, 8, 72 and 136,
      // the mask wrapping 264 to 8.
      const int32_t a = (start + i * 256 / count) & 255;
      pickup->m_vx = (cGame::cos(a) << 11) / 256;
      // 64 is a quarter circle, so this cosine is the sine of a; its argument can go down to -191.
      pickup->m_vy = (cGame::cos(64 - a) << 11) / 256;
    } else {
      // A lone pickup is given no velocity here, and its timer starts at 8 instead of 0.
      pickup->m_timer = 8;
    }
    cGame::addActor(pickup);
  }
}

// Shared by spawnMinion and the snapshot restore, because the record carries neither the range nor
// the size set here.
void cActor::setMinionReach() {
  m_senseRange = MINION_REACH;
  ASprite* measure = actorSprite(MINION_MEASURE_SPRITE);
  const int32_t width = measure ? measure->getFrameWidth(0) : 0;
  if (width > 0) {
    // Scales the measuring frame to span the reach: a width of 200 gives 128, half size. The width
    // test above prevents a division by zero.
    m_sizeFactor = MINION_REACH / width;
  } else {
    g_DebugLog("cActor: no frame of sprite %d to size a minion by, size 1:1", MINION_MEASURE_SPRITE);
    m_sizeFactor = U;
  }
}

// A failed allocation returns before the slot is marked, so the slot stays free for a later call.
void cActor::spawnMinion(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ,
                         int32_t slot) {
  cActor* minion = newActor(-1, ActorType::MINION);
  if (!minion) return;
  minion->m_x = x;
  minion->m_y = y;
  minion->m_z = z;
  minion->m_targetX = targetX;
  minion->m_targetY = targetY;
  minion->m_targetZ = targetZ;
  minion->setMinionReach();
  minion->m_summonSlot = slot;
  minion->m_jitterZ = 0;
  minion->m_health = 300;
  minion->setAnimation(1);
  minion->m_state = 1;
  GameStatics& s = S();
  BoolArray* used = s.cActor_summonUsed;
  ObjectArray* actors = s.cActor_summonActors;
  if (used && slot >= 0 && slot < used->m_length) used->data()[slot] = true;
  if (actors && slot >= 0 && slot < actors->m_length) actors->data()[slot] = minion;
  s.cActor_summonLive += 1;
  cGame::addActor(minion);
}

// Fills only the slots not marked used, so calling it again replaces missing minions without
// doubling the others.
void cActor::spawnMinions() {
  cActor* self = this;
  for (int32_t slot = 0; slot < S().cActor_summonSlotCount; ++slot) {
    GameStatics& s = S();
    BoolArray* used = s.cActor_summonUsed;
    if (!used || slot >= used->m_length || used->data()[slot]) continue;
    cActor* player = s.cActor_player;
    // Aims 150 units beyond the player's y: a player at 25600 gives 64000. Without a player the
    // base is 0.
    const int32_t targetY = (player ? player->m_y : 0) + MINION_DEPTH_AHEAD;
    self->spawnMinion(self->m_x, self->m_y, MINION_START_Z, IntArray::get(s.cActor_summonX, slot), targetY,
                      MINION_START_Z, slot);
  }
}

// The kind picks the effect and is then stored as the item's state, even when no case handles it.
void cActor::collectItem(int32_t kind) {
  cActor* self = this;
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  switch (kind) {
    case 2: case 4: {
      const int32_t cap = cActor::upgradeValue(GAUGE_CAP_ROW);
      // The gain stops at the cap: with a cap of 25, a gauge of 23 ends at 25.
      s.cActor_gauge = s.cActor_gauge + 5 > cap ? cap : s.cActor_gauge + 5;
      s.cActor_specialReady = 1;
      break;
    }
    case 6:
      // Lowers the value by 210 but not below 0, so 150 becomes 0.
      s.cGame_playerGauge = s.cGame_playerGauge - 210 < 0 ? 0 : s.cGame_playerGauge - 210;
      if (player) player->m_counter = 20;
      s.cGame_playerFlashPalette = 4;
      break;
    case 8: s.cActor_shieldHits = 4; break;
    case 10:
      if (player) {
        const int32_t max = cActor::upgradeValue(MAX_HEALTH_ROW);
        player->m_health = player->m_health + 200 > max ? max : player->m_health + 200;
      }
      break;
    case 11: self->setAnimation(5); break;
    case 12: self->setAnimation(7); break;
    case 13: self->setAnimation(6); break;
    case 14: self->setAnimation(8); break;
    case 15: self->setAnimation(9); break;
    case 21: case 22: case 23: case 24: case 25: self->setAnimation(10); break;
    case 27:
      s.cGame_progressPoints += 1;
      // Reaching the table value trades the collected points for one upgrade point and restarts
      // the count at 0.
      if (s.cGame_progressPoints >= cGame::getProgressTableValue()) {
        GameStatics& t = S();
        t.cGame_progressPoints = 0;
        t.cGame_upgradePoints += 1;
      }
      break;
    default: break;
  }
  self->m_state = kind;
  // Only kind 27 leaves the actor list at once; the other kinds stay listed in their new state.
  if (kind == 27) cGame::removeActor(self);
}
