// cActor: the player's weapons. The regular fire of the three forms, the aimed shot and the special
// volley share the weapon table (damage, cooldown, projectile kind per entry), the fire charge, the aim
// at the locked target or the target cursor, and a muzzle taken from the player's current frame.
//
// Random draws of randomInt go through cGame::s_testRandom when a test installs it.
#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

// Columns of a weapon table row.
constexpr int32_t DAMAGE = 0;
constexpr int32_t COOLDOWN = 4;
constexpr int32_t KIND = 5;

constexpr int32_t FULL_CHARGE = 7;
constexpr int32_t POST_KEY = 6;
constexpr int32_t POST_REACH_SQUARED = 5760000;  // 150 units on the ground plane
constexpr int32_t HOLDS_POST = 0x10;
constexpr int32_t FIRE_SOUND = 13;
// A burst starts at 11 frames; standing still, the first shot waits until it has run down to 10.
constexpr int32_t STANDING_FIRE_TIMER = 10;
constexpr int32_t SPECIAL_DAMAGE_ROW = 2;
constexpr int32_t AIMED_DAMAGE_ROW = 4;

int32_t entry(int32_t column) {
  GameStatics& s = S();
  auto* row = static_cast<ShortArray*>(ObjectArray::get(s.cActor_weaponTable, s.cGame_weaponIndex));
  return ShortArray::get(row, column);
}

void stepCharge() {
  int32_t& charge = S().cActor_charge;
  if (charge < FULL_CHARGE)
    ++charge;
  else if (charge == FULL_CHARGE)
    charge = FULL_CHARGE - 1;
}

cActor* targetOf(cActor* player) { return player->m_target ? player->m_target : S().cGame_targetCursor; }

// A target holding its post lets go of it when the player, near it, presses the post key.
void releasePost(cActor* player, cActor* target) {
  if (!target || target == S().cGame_targetCursor || !(target->m_flags & HOLDS_POST)) return;
  if (player->distanceSquaredXY(target) < POST_REACH_SQUARED && cGame::isKeyPressed(POST_KEY))
    target->m_flags &= ~HOLDS_POST;
}

ASprite* spriteOf(cActor* a) {
  ObjectArray* sprites = S().cActor_sprites;
  if (!sprites || a->m_spriteId < 0 || a->m_spriteId >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[a->m_spriteId]);
}

struct Point {
  int32_t x, y, z;
};

// The centre of the first module of the player's frame, mirrored with the frame; the player's own
// position when there is no sprite or the frame shows no module.
Point muzzleOf(cActor* p) {
  const Point at{p->m_x, p->m_y, p->m_z};
  ASprite* sprite = spriteOf(p);
  if (!sprite) return at;
  if (p->m_frame >= sprite->getAnimLength(p->m_animation)) p->m_frame = 0;
  const int32_t fr = sprite->getAnimFrame(p->m_animation, p->m_frame);
  if (sprite->getFrameModuleCount(fr) < 1) return at;
  const int32_t ox = sprite->getAnimFrameOffsetX(p->m_animation, p->m_frame);
  const int32_t oy = sprite->getAnimFrameOffsetY(p->m_animation, p->m_frame);
  int32_t dx = (sprite->getFrameModuleX(fr, 0) + sprite->getFrameModuleWidth(fr, 0) / 2 + ox) << 8;
  const int32_t dz = -((sprite->getFrameModuleY(fr, 0) + sprite->getFrameModuleHeight(fr, 0) / 2 + oy) << 8);
  if (sprite->getAnimFrameFlags(p->m_animation, p->m_frame) & 1) dx = -dx;
  return {at.x + dx, at.y, at.z + dz};
}

Point aimAt(cActor* target) {
  Point p{};
  cActor::getAimPoint(target, p.x, p.y, p.z);
  return p;
}

void shoot(const Point& from, const Point& to, cActor* target, int32_t kind, int32_t damage) {
  cActor::spawnProjectile(from.x, from.y, from.z, to.x, to.y, to.z, target, kind, damage,
                          (64 - S().cActor_charge) * 4, false);
  S().cActor_weaponFired = 1;
}

// After 3 or 4 shots the other arm takes over: a new variant, drawn until it differs from the old.
void changeVariant() {
  GameStatics& s = S();
  s.cActor_shotsInVariant += 1;
  if (s.cActor_shotsInVariant <= cGame::drawRandom(3, 5)) return;
  if (java_util_Random* random = S().cGame_random) {
    const int32_t old = S().cActor_fireVariant;
    int32_t v;
    // |next| of the lowest int stays negative: drawn again, so the variant stays in 0..2.
    do v = java::irem(cActor::abs(random->next(32)), 3);
    while (v < 0 || v == old);
    S().cActor_fireVariant = v;
  }
  S().cActor_shotsInVariant = 0;
}

// The regular shot: post release, aim, muzzle, shot, variant change.
void regularShot(cActor* player, cActor* target) {
  if (!target) return;
  releasePost(player, target);
  const Point to = aimAt(target);
  const Point from = muzzleOf(player);
  shoot(from, to, target, entry(KIND), entry(DAMAGE));
  changeVariant();
}

int32_t byVariant(int32_t v0, int32_t v1, int32_t v2) {
  switch (S().cActor_fireVariant) {
    case 0: return v0;
    case 1: return v1;
    case 2: return v2;
    default: return -1;
  }
}

void setDirectly(cActor* player, int32_t animation) {
  if (animation >= 0) player->m_animation = static_cast<int16_t>(animation);
}

void chooseForm20Animation(cActor* p, cActor* target) {
  GameStatics& s = S();
  switch (p->m_state) {
    case 28:
      if (p->m_facing == 4)
        setDirectly(p, 104);
      else if (p->m_facing == 0)
        setDirectly(p, 106);
      else if (p->m_facing != 6)
        setDirectly(p, byVariant(108, 109, 108));
      break;
    case 7: {
      const int32_t dx = target ? p->m_x - target->m_x : 0;
      setDirectly(p, dx > 5120 ? 49 : dx < -5120 ? 50 : 47);
      break;
    }
    case 0:
      setDirectly(p, s.cActor_fireTimer > 6 ? byVariant(23, 24, 25) : byVariant(30, 31, 32));
      break;
    case 1:
      if (p->m_facing == 4)
        setDirectly(p, 14);
      else if (p->m_facing == 0)
        setDirectly(p, 18);
      else if (p->m_facing == 2)
        setDirectly(p, byVariant(7, 8, 7));
      break;
    default: break;
  }
}

// Standing (or crouched without a direction) with automatic fire off, the burst opens with a pause
// and then fires every third frame; otherwise every second frame.
bool form20FiresThisFrame(cActor* p) {
  GameStatics& s = S();
  const bool standing = p->m_state == 0 || (p->m_state == 28 && s.cActor_inputMask == 0);
  if (standing && !s.cActor_autoFire) return s.cActor_fireTimer <= STANDING_FIRE_TIMER && s.cGame_tickCount % 3 == 0;
  return s.cGame_tickCount % 2 == 0;
}

}  // namespace

void cActor::getAimPoint(cActor* target, int32_t& x, int32_t& y, int32_t& z) {
  GameStatics& s = S();
  x = y = z = 0;
  if (!target) return;
  if (target != s.cGame_targetCursor) {
    x = target->m_x + target->getCentreOffsetX();
    y = target->m_y;
    z = target->m_z + target->getCentreHeight();
    return;
  }
  const int32_t depth = target->m_depth;
  y = s.cGame_cameraY + (depth << 8);
  x = s.cGame_cameraX;
  z = s.cGame_cameraZ;
  const int32_t focal = s.cGame_focalLength;
  if (focal <= 0) return;
  x += ((target->m_screenX - s.cGame_screenCentreX) * depth << 8) / focal;
  z -= ((target->m_screenY - s.cGame_horizonY) * depth << 8) / focal;
}

void cActor::fireWeaponForm20() {
  cActor* self = this;
  stepCharge();
  cActor* target = targetOf(self);
  chooseForm20Animation(self, target);
  if (form20FiresThisFrame(self)) regularShot(self, target);
}

void cActor::fireWeaponForm24() {
  cActor* self = this;
  cGame::playEffect(FIRE_SOUND);
  stepCharge();
  cActor* target = targetOf(self);
  const int32_t mask = S().cActor_inputMask;
  if (self->m_state == 4) {
    if (mask == 4)
      self->setAnimation(104);
    else if (mask == 8)
      self->setAnimation(106);
    else
      setDirectly(self, byVariant(108, 109, 108));
  } else if (self->m_state == 0) {
    self->setAnimation(mask == 4 ? 151 : mask == 8 ? 2 : S().cActor_fireVariant == 1 ? 151 : 2);
  }
  if (S().cGame_tickCount % 2 == 0) regularShot(self, target);
}

void cActor::fireWeaponForm25() {
  cActor* self = this;
  cGame::playEffect(FIRE_SOUND);
  stepCharge();
  cActor* target = targetOf(self);
  self->setAnimation(S().cActor_inputMask == 4 ? 104 : 106);
  if (S().cGame_tickCount % 2 == 0) regularShot(self, target);
}

bool cActor::fireWeaponAimed() {
  cActor* self = this;
  if (S().cGame_alternateMode) {
    ASprite* sprite = spriteOf(self);
    const int32_t frames = sprite ? sprite->getAnimLength(self->m_animation) : 0;
    const Point from = muzzleOf(self);
    cActor* target = targetOf(self);
    S().cActor_fireVariant = 2;
    if (target) {
      releasePost(self, target);
      const Point to = aimAt(target);
      shoot(from, to, target, entry(KIND), entry(DAMAGE));
    }
    const int32_t old = self->m_timer++;
    if (old <= S().cActor_gaugeLevel * frames / 100) return false;
    self->m_counter = 0;
    S().cGame_playerFlashPalette = 0;
    return true;
  }
  if (self->m_frame == 3) {
    const int32_t height = self->m_state == 35 ? 12032 : 22016;
    S().cActor_muzzleHeight = height;
    cActor* target = targetOf(self);
    if (target) {
      const Point to = aimAt(target);
      shoot({self->m_x, self->m_y, self->m_z + height}, to, target, entry(KIND), cActor::upgradeValue(AIMED_DAMAGE_ROW));
    }
    self->m_timer = entry(COOLDOWN);
  }
  return self->isAnimationFinished();
}

void cActor::fireWeaponSimple() {
  cActor* self = this;
  GameStatics& s = S();
  int32_t x = self->m_x + 4096;
  if (s.cGame_alternateMode)
    x = self->m_x - 3072;
  else if (self->m_animation == 176)
    x = self->m_x + 2816;
  const Point from{x, self->m_y, self->m_z + 20480};
  const int32_t damage = cActor::upgradeValue(SPECIAL_DAMAGE_ROW);
  if (S().cActor_lockOnCount > 0) {
    for (int32_t i = 0; S().cActor_gauge >= 1 && i < S().cActor_lockOnCount; ++i) {
      // A slot emptied since the list was made has no one to aim at: it costs nothing.
      cActor* target = getLockOnTarget(i);
      if (!target) continue;
      S().cActor_gauge -= 1;
      shoot(from, aimAt(target), target, entry(KIND), damage);
    }
  } else {
    // Firing at the cursor costs a unit while there is one; the gauge never goes below 0.
    if (S().cActor_gauge > 0) S().cActor_gauge -= 1;
    if (cActor* cursor = S().cGame_targetCursor) shoot(from, aimAt(cursor), cursor, entry(KIND), damage);
  }
  self->m_timer = entry(COOLDOWN);
}
