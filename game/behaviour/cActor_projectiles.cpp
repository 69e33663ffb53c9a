// cActor: projectiles. Every shot of the game, the player's and the enemies', is a type-60 actor of the
// secondary list whose kind decides its speed, its look, how it flies and what it does on arrival:
// straight shots, homing and guided missiles on an arc, lobbed grenades, steered energy balls and weaving
// beams. The set-up works out the course toward a working aim point; the stored aim point (m_prevX..Z)
// is where the projectile steers and lands.
//
// Random draws go through cGame::s_testRandom when a test installs it. Each new actor is held in a local
// while it is built and listed, and the main list is re-read after every hit.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t LAUNCH_SOUND = 15;
constexpr int32_t SHOT_SPRITE = 3;
constexpr int32_t SPARK_SPRITE = 2;
// A kind-13 shot is drawn this far before the player; its true depth is cActor_riderDepth.
constexpr int32_t RIDER_LEAD = 1280;
// Kind 0 flies toward a point 2 units deeper than the one it lands on.
constexpr int32_t SHORT_SHOT_DEPTH = 512;
// On a flying player: aim 50 units further ahead, and its top speed plus this per frame while it moves.
constexpr int32_t FLIGHT_LEAD = 12800;
constexpr int32_t BOOST_LEAD = 768;
constexpr int32_t MIN_MISSILE_SPEED = 5120;
constexpr int32_t GRENADE_WAIT = 30;
constexpr int32_t STEER_X = 1280;
constexpr int32_t STEER_YZ = 1792;
constexpr int32_t HIT_REACH = 12800;  // 50 units
constexpr int32_t DODGE_REACH = 122880;  // 480 units
constexpr int32_t DODGE_BAND = 25600;  // 100 units in depth or height
constexpr int32_t GRENADE_FULL = 15360;  // 60 units
constexpr int32_t GRENADE_REACH = 23040;  // 90 units
constexpr int32_t SHELL_REACH = 25600;  // 100 units
constexpr int32_t BEAM_HALF_WIDTH = 600;  // pixels
constexpr int32_t CRITICAL_SQUARE = 8;
constexpr int32_t SPARK_HOLD = 10;
constexpr int32_t SECOND_LEVEL = 2;

// Speed (24.8 per frame), animation of sprite 3 (-1: none, drawn by kind) and size of each kind created;
// speed 0 for the kinds nothing creates.
struct KindRow {
  int32_t speed, animation, size;
};
KindRow kindRow(int32_t kind) {
  switch (kind) {
    case 0: return {25600, -1, 256};
    case 3: return {5120, 2, 256};
    case 9: return {5120, 3, 512};
    case 10: return {7680, -1, 512};
    case 12: return {51200, -1, 256};
    case 13: return {51200, -1, 256};
    case 14: return {5120, 2, 256};
    case 15: return {5120, 3, 512};
    case 16: return {2560, 1, 512};
    case 17: return {5120, 0, 512};
    case 18: return {5120, 3, 512};
    case 19: return {2560, 5, 512};
    case 20: return {2560, 6, 512};
    case 21: return {2560, 7, 256};
    default: return {0, -1, 256};
  }
}

bool isPlayerFlying() {
  cActor* p = S().cActor_player;
  return p && p->m_type == ActorType::PLAYER_FLIGHT;
}

// Frames to cover `distance` at `speed`, at least 1 (a kind without a speed flies one frame).
int32_t framesFor(int32_t distance, int32_t speed) {
  const int32_t n = speed > 0 ? distance / speed : 1;
  return n < 1 ? 1 : n;
}

// v moves toward the wanted w by at most `limit`.
int32_t steer(int32_t v, int32_t w, int32_t limit) {
  if (cActor::abs(w - v) >= limit) return w > v ? v + limit : v - limit;
  return w;
}

// The height of an arc over a flight of T frames with f left: nothing at the ends, highest midway.
int32_t arcHeight(int32_t f, int32_t total) {
  const int32_t t = std::max(1, total);
  const int32_t angle = 64 + (128 - 128 * f) / t;
  return t * cGame::cos(angle) * 15360 / 2560;
}

int32_t distanceToCentre(cActor* self, cActor* target) {
  return self->distanceToOffset(target, target->getCentreOffsetX(), 0, target->getCentreHeight());
}

// A spark (type 62) shown by itself at the point.
void sparkAt(int32_t x, int32_t y, int32_t z) {
  cActor* spark = newDefault<cActor>(ID_cActor);
  if (!spark) return;
  spark->init(-1, ActorType::SPARK, -1, 0);
  spark->attachTo(nullptr, SPARK_SPRITE, 0, x, y, z);
}

bool startsAtRest(int32_t kind) {
  switch (kind) {
    case 3: case 9: case 15: case 16: case 17: case 18: case 21: return true;
    default: return false;
  }
}
bool advances(int32_t kind) { return kind == 0 || kind == 12 || kind == 13; }

}  // namespace

cActor* cActor::spawnProjectile(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ,
                                cActor* target, int32_t kind, int32_t damage, int32_t arg, bool flag) {
  cActor* shot = newDefault<cActor>(ID_cActor);
  if (!shot) {
    g_DebugLog("cActor::spawnProjectile: no room for a projectile of kind %d", kind);
    return nullptr;
  }
  shot->init(-1, ActorType::PROJECTILE, -1, 0);
  shot->setupProjectile(x, y, z, targetX, targetY, targetZ, target, kind, damage, arg, flag);
  cGame::addSecondaryActor(shot);
  return shot;
}

void cActor::setupProjectile(int32_t x, int32_t y, int32_t z, int32_t targetX, int32_t targetY, int32_t targetZ,
                             cActor* target, int32_t kind, int32_t damage, int32_t arg, bool flag) {
  cActor* self = this;
  GameStatics& s = S();
  if (kind == 3 || kind == 9 || kind == 15) cGame::playEffect(LAUNCH_SOUND);
  self->m_active = 1;
  self->m_x = self->m_startX = x;
  self->m_y = self->m_startY = y;
  self->m_z = self->m_startZ = z;
  self->m_prevX = self->m_targetX = targetX;
  self->m_prevY = self->m_targetY = targetY;
  self->m_prevZ = self->m_targetZ = targetZ;
  int32_t ax = targetX, ay = targetY, az = targetZ;

  const KindRow row = kindRow(kind);
  self->m_speed = row.speed;
  self->m_sizeFactor = row.size;
  if (row.animation >= 0) {
    self->m_spriteId = SHOT_SPRITE;
    self->setAnimation(row.animation);
  }
  cActor* player = s.cActor_player;
  switch (kind) {
    case 0: ay = targetY + SHORT_SHOT_DEPTH; break;
    case 3: case 9: case 15: self->m_jitterZ = 0; break;
    case 10: self->m_timer = s.cGame_level == SECOND_LEVEL && isPlayerFlying() ? 1 : GRENADE_WAIT; break;
    case 13:
      s.cActor_riderDepth = y;
      if (player) self->m_y = player->m_y + RIDER_LEAD;
      break;
    case 14:
      self->m_jitterZ = 0;
      // A flying player gliding backward would leave the missile no speed at all.
      if (isPlayerFlying()) self->m_speed = std::max(MIN_MISSILE_SPEED, MIN_MISSILE_SPEED + player->m_vy);
      break;
    case 16:
      if (s.cGame_level == SECOND_LEVEL && isPlayerFlying()) self->m_speed = 2 * row.speed;
      break;
    case 19: case 20: self->m_jitterX = 0; break;
    default: break;
  }

  if (advances(kind)) {
    // Up to one frame's travel along the course; a shot fired from its aim point stays where it is.
    const int32_t d = self->distanceToPoint(ax, ay, az);
    if (d != 0) {
      const int32_t v = self->m_speed * cGame::drawRandom(192, 256) >> 8;
      auto along = [&](int32_t from, int32_t to) {
        const int32_t scaled = static_cast<int32_t>((int64_t{to - from} * v) >> 8);
        return from + static_cast<int32_t>((int64_t{scaled} << 8) / d);
      };
      self->m_x = along(self->m_x, ax);
      self->m_y = along(self->m_y, ay);
      self->m_z = along(self->m_z, az);
    }
  }

  int32_t n = framesFor(self->distanceToPoint(ax, ay, az), self->m_speed);
  self->m_health = self->m_maxHealth = n;

  if (target && target->m_type == ActorType::PLAYER_FLIGHT) {
    ax += (target->m_x - target->m_prevX) * n;
    ay += (target->m_y - target->m_prevY) * n + FLIGHT_LEAD;
    az += (target->m_z - target->m_prevZ) * n;
    flag = true;
    if (target->m_vy != 0 && n >= 2) {
      n /= 2;
      self->m_health = self->m_maxHealth = n;
      const int32_t top = s.cGame_form24AltMode ? s.cGame_form24AltSpeedCap : s.cGame_form24SpeedCap;
      ay += (top + BOOST_LEAD) * n;
      self->m_prevY += (top + BOOST_LEAD) * n;
    }
  } else if (target && target->m_type == ActorType::PLAYER_SIDE_FLIGHT) {
    ax += s.cGame_form25DriftX * n;
    self->m_prevX += s.cGame_form25DriftX * n;
  }

  if (startsAtRest(kind)) {
    self->m_vx = self->m_vy = self->m_vz = 0;
  } else {
    self->m_vx = (ax - self->m_x) / n;
    self->m_vy = (ay - self->m_y) / n;
    self->m_vz = (az - self->m_z) / n;
  }
  self->m_target = target;
  self->m_projectileArg = arg;
  self->m_damage = damage;
  self->m_projectileKind = kind;
  self->m_projectileFlag = flag ? 1 : 0;
  if (kind == 13) self->m_damage = s.cActor_gaugeLevel * damage / 100;
}

void cActor::spawnBlast(int32_t x, int32_t y, int32_t z, int32_t size, int32_t animation, bool shake) {
  spawnExplosion(x, y, z, size, animation, shake, 0, 0, 0);
}

namespace {

// A hit roll's outcome on the target, or on the cover the player hides behind; true when someone was hit.
bool strike(cActor* self) {
  cActor* target = self->m_target;
  if (cActor::isPlayerInMarkedZone()) {
    cActor* cover = cActor::getPlayerZoneActor();
    if (!cover) return false;
    cActor::takeDamage(cover, self->m_damage, self);
    return true;
  }
  if (!self->m_projectileFlag) {
    cActor::takeDamage(target, self->m_damage, self);
    return true;
  }
  IntArray* r = target->screenRect(0);
  bool hit = cActor::pointInRect(self->m_screenX, self->m_screenY, r);
  const int32_t kind = self->m_projectileKind;
  if (!hit && (kind == 19 || kind == 20)) {
    // The beam reaches 600 pixels to each side of its screen point.
    IntArray* beam = newArray<IntArray>(4);
    if (beam) {
      int32_t* b = beam->data();
      b[0] = self->m_screenX - BEAM_HALF_WIDTH;
      b[1] = self->m_screenY;
      b[2] = self->m_screenX + BEAM_HALF_WIDTH;
      b[3] = self->m_screenY + 1;
      hit = cActor::rectsOverlap(beam, r);
    }
  }
  if (hit) cActor::takeDamage(target, self->m_damage, self);
  return hit;
}

// Position and velocity of a projectile that has reached its aim point and rests there.
void restAtAim(cActor* self) {
  self->m_vx = self->m_vy = self->m_vz = 0;
  self->m_x = self->m_prevX;
  self->m_y = self->m_prevY;
  self->m_z = self->m_prevZ;
}

void steerToward(cActor* self, int32_t x, int32_t y, int32_t z, int32_t frames, int32_t limitX) {
  self->m_vx = steer(self->m_vx, (x - self->m_x) / frames, limitX);
  self->m_vy = steer(self->m_vy, (y - self->m_y) / frames, STEER_YZ);
  self->m_vz = steer(self->m_vz, (z - self->m_z) / frames, STEER_YZ);
}

// Steered to the fixed aim point, arriving with the flight counter.
void steerToAim(cActor* self) {
  self->updateAnimation();
  steerToward(self, self->m_prevX, self->m_prevY, self->m_prevZ, std::max(1, self->m_health + 1), STEER_X);
}

void flyHoming(cActor* self) {
  if (cActor* t = self->m_target) {
    self->m_prevX = t->m_x + t->getCentreOffsetX();
    self->m_prevY = t->m_y;
    self->m_prevZ = t->m_z + t->getCentreHeight();
  }
  const int32_t f = self->m_health, total = std::max(1, self->m_maxHealth);
  steerToward(self, self->m_prevX, self->m_prevY, self->m_prevZ, std::max(1, f + 1), STEER_X);
  if (f >= 0) {
    self->m_jitterZ = arcHeight(f, self->m_maxHealth);
    self->m_z = self->m_startZ + (self->m_targetZ - self->m_startZ) * (total - f) / total + self->m_jitterZ / 2;
  } else {
    restAtAim(self);
  }
}

void flyLobbed(cActor* self) {
  if (self->m_health > 0) {
    self->m_z -= self->m_jitterY;
    self->m_jitterY = arcHeight(self->m_health, self->m_maxHealth);
    self->m_z += self->m_jitterY;
  } else {
    restAtAim(self);
  }
}

// The guided missile may send the player it chases into its dodge, once.
void dodgeTest(cActor* self, int32_t aimX, int32_t aimY, int32_t aimZ) {
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  if (!p || self->m_target != p || self->distanceToPoint(aimX, aimY, aimZ) >= DODGE_REACH) return;
  if (cGame::isButtonPromptActive() || p->m_type != ActorType::PLAYER || p->m_state == PlayerState::DODGE) return;
  if (cActor::abs(p->m_y - self->m_y) >= DODGE_BAND && cActor::abs(p->m_z - self->m_z) >= DODGE_BAND) return;
  s.cActor_dodgeAirborne = cActor::isOffGroundState(p) ? 1 : 0;
  if (p->m_state != 93 && p->m_state != 27 && p->m_state != 30 && !self->m_struck) {
    cActor::setPlayerState(p, PlayerState::DODGE);
    s.cActor_dodgeProjectile = self;
    s.cGame_promptSucceeded = 0;
  } else {
    self->m_struck = 1;
  }
}

void flyGuided(cActor* self) {
  GameStatics& s = S();
  self->updateAnimation();
  cActor* t = self->m_target;
  int32_t aimX = self->m_prevX, aimY = self->m_prevY, aimZ = self->m_prevZ;
  int32_t moveX = 0, moveY = 0, moveZ = 0;
  if (self->m_projectileKind != 9 && t) {
    aimX = t->m_x + t->getCentreOffsetX();
    aimY = t->m_y;
    aimZ = t->m_z + t->getCentreHeight();
    moveX = t->m_x - t->m_prevX;
    moveY = t->m_y - t->m_prevY;
    moveZ = t->m_z - t->m_prevZ;
  }
  const int32_t d = self->distanceToPoint(aimX, aimY, aimZ);
  if (d < HIT_REACH) {
    cActor* p = s.cActor_player;
    if (p && self->m_y < p->m_y) self->m_y = p->m_y;
    self->m_timer = self->m_health = 0;
  } else {
    const int32_t r = cActor::vectorLength(self->m_vx - moveX, self->m_vy - moveY, self->m_vz - moveZ);
    const int32_t lead = r == 0 ? 1 : (d / r) >> 1;
    const int32_t ledX = aimX + lead * moveX, ledY = aimY + lead * moveY, ledZ = aimZ + lead * moveZ;
    self->m_timer = lead;
    const int32_t f = framesFor(self->distanceToPoint(ledX, ledY, ledZ), self->m_speed);
    self->m_health = f;
    const int32_t limitX = s.cGame_difficulty == 0 ? 640 : s.cGame_difficulty == 1 ? 960 : 1280;
    steerToward(self, ledX, ledY, ledZ, f, limitX);
  }
  if (self->m_y < s.cGame_cameraY) cGame::removeSecondaryActor(self);
  if (self->m_projectileKind == 15) dodgeTest(self, aimX, aimY, aimZ);
  if (self->m_health > 0) {
    self->m_z -= self->m_jitterZ;
    self->m_jitterZ = arcHeight(self->m_health, self->m_maxHealth);
    self->m_z += self->m_jitterZ;
  } else {
    self->m_vx = self->m_vy = self->m_vz = 0;
    if (self->distanceToPoint(aimX, aimY, aimZ) >= HIT_REACH) {
      self->m_x = aimX;
      self->m_y = aimY;
      self->m_z = aimZ;
    }
  }
}

// Straight on, swinging sideways ever wider: half a turn per 100 units travelled, 20 units growing to 150.
void flyWeaving(cActor* self) {
  self->updateAnimation();
  const int32_t f = self->m_health;
  if (f < 1) {
    restAtAim(self);
    return;
  }
  const int32_t total = std::max(1, self->m_maxHealth);
  const int32_t length = cActor::vectorLength(self->m_startX - self->m_prevX, self->m_startY - self->m_prevY,
                                              self->m_startZ - self->m_prevZ);
  const int32_t travelled = (total - f) * length / total;
  const int32_t p = static_cast<int32_t>(std::clamp<int64_t>((int64_t{total - f} << 8) / total, 0, 256));
  const int32_t amplitude = 5120 + (p * 33280 >> 8);
  const int32_t q = travelled / 25600;
  const int32_t phase = (q * 128 + ((travelled - q * 25600) * 128) / 25600) % 256;
  int32_t offset = static_cast<int32_t>(int64_t{cGame::cos(64 - phase)} * amplitude >> 8);
  if (self->m_projectileKind == 19) offset = -offset;
  self->m_x = self->m_x - self->m_jitterX + offset;
  self->m_jitterX = offset;
}

void blastAndHitNear(cActor* self) {
  cActor::spawnBlast(self->m_x, self->m_y, self->m_z, 256, 0, true);
  cActor* t = self->m_target;
  if (t && distanceToCentre(self, t) < HIT_REACH) cActor::takeDamage(t, self->m_damage, self);
}

void explodeGrenade(cActor* self) {
  S().cActor_seenTimer = 0;
  cActor::spawnBlast(self->m_x, self->m_y, self->m_z, 256, 0, true);
  for (int32_t i = 0;; ++i) {
    // Re-read each time: a hit may change the list.
    GameStatics& s = S();
    ObjectArray* list = s.cGame_actorList;
    if (!list || i >= s.cGame_actorCount || i >= list->m_length) break;
    Object* o = list->data()[i];
    if (!o || o->m_classId != ID_cActor) continue;
    cActor* a = static_cast<cActor*>(o);
    const int32_t d = distanceToCentre(self, a);
    if (d < GRENADE_FULL)
      cActor::takeDamage(a, self->m_damage, self);
    else if (d < GRENADE_REACH)
      cActor::takeDamage(a, (GRENADE_REACH - d) * self->m_damage / GRENADE_REACH, self);
  }
}

// The straight shots: a spark, and a hit (or a critical one) on the target.
void arriveStraight(cActor* self) {
  cActor* spark = newDefault<cActor>(ID_cActor);
  if (spark) spark->init(-1, ActorType::SPARK, -1, 0);
  cActor* t = self->m_target;
  cActor* cursor = S().cGame_targetCursor;
  bool critical = false;
  if (t) {
    if (cGame::drawRandom(0, 256) < self->m_projectileArg &&
        (!self->m_projectileFlag || cActor::pointInRect(self->m_screenX, self->m_screenY, t->screenRect(0))))
      cActor::takeDamage(t, self->m_damage, self);
    // Kept as the cursor states 4 and 5 would have it; the cursor takes no such state in play.
    if (cursor && (cursor->m_state == 4 || cursor->m_state == 5) &&
        cActor::pointInRect(self->m_screenX, self->m_screenY, t->screenSquare(CRITICAL_SQUARE)) && cGame::drawRandom(0, 512) < 256) {
      cActor::takeDamage(t, t->m_health, self);
      critical = true;
    }
  }
  if (!spark) return;
  if (t && t != cursor) {
    if (critical) {
      spark->attachTo(t, SPARK_SPRITE, 0, self->m_x, self->m_y, self->m_z);
      spark->m_effectTime = SPARK_HOLD;
    }
  } else {
    spark->attachTo(nullptr, SPARK_SPRITE, 0, self->m_x, self->m_y, self->m_z);
  }
}

void arrive(cActor* self) {
  cActor* t = self->m_target;
  switch (self->m_projectileKind) {
    case 0: case 16: case 17: case 19: case 20: case 21:
      if (t && cGame::drawRandom(0, 256) < self->m_projectileArg) strike(self);
      if (!t || self->m_projectileArg == 0) sparkAt(self->m_x, self->m_y, self->m_z);
      break;
    case 12: case 13: arriveStraight(self); break;
    case 3: case 9: case 14: case 15: blastAndHitNear(self); break;
    case 10: explodeGrenade(self); break;
    case 18: {
      cActor::spawnBlast(self->m_x, self->m_y, self->m_z, 256, 10, true);
      cActor* p = S().cActor_player;
      if (p && p->m_health > 0 && p->distanceToPoint(self->m_x, self->m_y, self->m_z) < SHELL_REACH)
        cActor::takeDamage(p, self->m_damage, self);
      break;
    }
    default: break;
  }
}

}  // namespace

void cActor::updateProjectile() {
  cActor* self = this;
  GameStatics& s = S();
  const int32_t kind = self->m_projectileKind;
  if (kind == 13) self->m_y = s.cActor_riderDepth;
  if (self->m_y < s.cGame_cameraY) {
    cGame::removeSecondaryActor(self);
    return;
  }
  switch (kind) {
    case 3: flyHoming(self); break;
    case 10: flyLobbed(self); break;
    case 9: case 14: case 15: flyGuided(self); break;
    case 17:
      if (self->m_target && cGame::drawRandom(0, 256) < self->m_projectileArg && distanceToCentre(self, self->m_target) < HIT_REACH &&
          strike(self)) {
        cGame::removeSecondaryActor(self);
        return;
      }
      steerToAim(self);
      break;
    case 16: case 18: case 21: steerToAim(self); break;
    case 19: case 20: flyWeaving(self); break;
    default: break;
  }
  const int32_t f = self->m_health--;
  if (f <= 0) {
    const int32_t wait = self->m_timer--;
    if (wait <= 0) {
      arrive(self);
      cGame::removeSecondaryActor(self);
    }
  }
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
  self->m_z += self->m_vz;
  if (kind == 13) {
    // Without a target it flies straight on; its true depth is kept all the same.
    if (cActor* t = self->m_target; t && cActor::abs(self->m_x - t->m_x) < cActor::abs(self->m_vx / 2)) {
      self->m_x = t->m_x + t->getCentreOffsetX();
      self->m_y = t->m_y;
      self->m_z = t->m_z + t->getCentreHeight();
    }
    s.cActor_riderDepth = self->m_y;
    if (cActor* p = s.cActor_player) self->m_y = p->m_y + RIDER_LEAD;
  }
}
