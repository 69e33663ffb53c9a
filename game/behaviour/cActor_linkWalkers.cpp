// cActor: four actors that travel the graph of linked level objects. The drone (102) walks the links and
// shoots at the player in range; the artillery piece (109) shells every target post linked to the node
// it reaches and leaves at a vanish node; the walker (151) pauses at random between nodes; the driving
// vehicle (104), a level shape, keeps ahead of the player, may drive at the camera and may collapse part
// by part, and runs the level script's distance watch.
//
// While an actor script holds 102, 109 or 151 in a sub-mode, their behaviour is only the scripted wait.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t NO_BLAST = 0x40;
constexpr int32_t POST_KIND = 6;
constexpr int32_t VANISH_NODE = 0x40;

// Drone.
constexpr int32_t DAMAGED_HEALTH = 25;
constexpr int32_t DAMAGED_ANIMATIONS = 12;
constexpr int32_t WALK_ANIMATION = 3;
constexpr int32_t SHOOT_ANIMATION = 8;
constexpr int32_t WRECK_ANIMATION = 26;
constexpr int32_t WALK_TIME = 15;
constexpr int32_t SHOOT_TIME = 10;
constexpr int32_t DRONE_SHOT_KIND = 17;
constexpr int32_t DRONE_MUZZLE_DROP = 7680;  // 30 units below it
constexpr int32_t AIM_SPREAD = 2560;
constexpr int32_t DRONE_SHOT_DAMAGE = 20;
constexpr int32_t DRONE_SHOT_ARG = 192;
constexpr int32_t DRONE_BLAST_SIZE = 320;
constexpr int32_t DRONE_BLAST_ANIMATION = 6;

// Artillery.
constexpr int32_t SHELL_KIND = 18;
constexpr int32_t SHELL_DAMAGE = 250;
constexpr int32_t SHELL_ARG = 256;

// Walker.
constexpr int32_t PAUSE_MIN = 10;
constexpr int32_t PAUSE_END = 20;
constexpr int32_t STAND_ANIMATION = 3;
constexpr int32_t STRIDE_ANIMATION = 7;
constexpr int32_t SLOW_STRIDE_ANIMATION = 12;

// Driving vehicle.
constexpr int32_t WATCH_DISTANCE = 51200;  // 200 units
constexpr int32_t DRIVE_TIME = 3000;
constexpr int32_t FAR_GAP = 256000;  // 1000 units
constexpr int32_t NEAR_GAP = 64000;  // 250 units
constexpr int32_t FAR_SPEED = 10240;
constexpr int32_t MID_SPEED = 12800;
constexpr int32_t NEAR_SPEED = 16640;
constexpr int32_t TOWARD_CAMERA = -12800;
constexpr int32_t RUN_DOWN_LEAD = 102400;  // 400 units nearer the camera than the player
constexpr int32_t SHAPES_PER_PART = 6;
constexpr int32_t COLLAPSE_DROP = 38400;
constexpr int32_t HOLD_DEPTH = 2560;  // 10 units deeper than the player

// Held by an actor script, the walker still shows where it stands.
bool heldByScript(cActor* self) {
  if (!self->holdForScript()) return false;
  self->computeFrameRect();
  return true;
}

// Half the width of the frame rectangle, in whole units taken to 24.8.
int32_t halfFrameWidth(cActor* self) {
  IntArray* r = self->m_localRect;
  if (!r || r->m_length < 4) return 0;
  return ((r->data()[2] - r->data()[0]) >> 1) << 8;
}

int32_t droneAnimation(cActor* self, int32_t base) {
  const int32_t animation = self->m_facing + base;
  return self->m_health < DAMAGED_HEALTH ? animation + DAMAGED_ANIMATIONS : animation;
}

void startDroneWalk(cActor* self) {
  self->m_timer = WALK_TIME;
  self->setAnimation(droneAnimation(self, WALK_ANIMATION));
  self->m_state = 1;
}

void startDroneShooting(cActor* self) {
  self->m_timer = SHOOT_TIME;
  self->setAnimation(droneAnimation(self, SHOOT_ANIMATION));
  self->m_state = 2;
}

void fireDroneShot(cActor* self) {
  cActor* t = self->m_target;
  const int32_t rx = cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t tx = t->m_x + t->getCentreOffsetX() + rx;
  const int32_t ty = t->m_y + 256;
  const int32_t rz = cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t tz = t->m_z + t->getCentreHeight() + rz;
  cActor::spawnProjectile(self->m_x, self->m_y, self->m_z - DRONE_MUZZLE_DROP, tx, ty, tz, self->m_target,
                          DRONE_SHOT_KIND, S().cActor_enemyDamageScale * DRONE_SHOT_DAMAGE >> 8, DRONE_SHOT_ARG,
                          true);
}

// State 0 leaves for state 1 once its timer has run out and a link is free; the timer stops at -1.
void waitForFreeLink(cActor* self) {
  if (self->m_state != 0) return;
  if (self->m_timer < 1 && self->hasFreeNeighbourNode()) self->m_state = 1;
  if (self->m_timer >= 0) self->m_timer -= 1;
}

int32_t vehicleSpeedForGap(int32_t gap) {
  if (gap > FAR_GAP) return FAR_SPEED;
  if (gap >= NEAR_GAP) return MID_SPEED;
  return NEAR_SPEED;
}

}  // namespace

void cActor::updateType102() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (heldByScript(self)) return;
  int32_t d = 0;
  if (self->m_state != 3 && self->m_state != 4) {
    self->acquireTarget();
    d = self->distanceTo(S().cActor_player);
    if (self->m_health <= 0 && !(self->m_flags & ActorFlags::UNHURT)) {
      self->releaseOwnBoxSlot();
      self->m_boxSlot = -1;
      self->setAnimation(WRECK_ANIMATION);
      self->m_state = 3;
    }
  }
  switch (self->m_state) {
    case 0:
      if (self->hasFreeNeighbourNode()) startDroneWalk(self);
      else if (self->m_target) startDroneShooting(self);
      break;
    case 1:
      if (self->m_timer < 1 && self->m_target) startDroneShooting(self);
      else if (self->m_timer >= 1) self->m_timer -= 1;
      self->updateLinkWalker();
      break;
    case 2:
      self->m_timer -= 1;
      if (self->m_timer < 1) {
        startDroneWalk(self);
      } else if (self->m_target && d < self->m_senseRange && self->m_frame == 0 && self->m_frameTime == 0) {
        fireDroneShot(self);
      }
      self->updateLinkWalker();
      break;
    case 3:
      if (self->isAnimationFinished()) {
        cActor::dropPickups(self->m_x, self->m_y, self->m_z, 1);
        if (!(self->m_flags & NO_BLAST))
          cActor::spawnBlast(self->m_x, self->m_y - 256, self->m_z + 2560, DRONE_BLAST_SIZE, DRONE_BLAST_ANIMATION,
                             true);
        cGame::removeActor(self);
      }
      break;
    default: break;  // 4: gone at a vanish node
  }
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
  self->computeFrameRect();
  if (self->m_state == 3 || self->m_state == 4) return;
  const int32_t h = halfFrameWidth(self);
  self->setBoxSlotExtents(self->m_x - h, self->m_y, self->m_z - 10240, self->m_x + h, self->m_y + 5120,
                          self->m_z + 5120);
}

void cActor::updateType109() {
  cActor* self = this;
  self->updateAnimation();
  if (heldByScript(self)) return;
  waitForFreeLink(self);
  if (self->m_state == 1) {
    const int32_t node = self->m_targetObject;
    // A target node outside the level is none: nothing to arrive at.
    if (node != self->m_currentObject && hasLevelObject(node) && self->distanceToLevelObject(node) < self->m_speed) {
      ShortArray* links = static_cast<ShortArray*>(S().cActor_objectLinks->data()[node]);
      for (int32_t j = 0; links && j < links->m_length; ++j) {
        const int32_t post = links->data()[j];
        GameStatics& s = S();
        if (!hasLevelObject(post) || s.cActor_objectKinds->data()[post] != POST_KIND ||
            (s.cActor_objectFlags->data()[post] & ObjectFlags::INACTIVE))
          continue;
        cActor::spawnProjectile(self->m_x, self->m_y, self->m_z, s.cActor_objectX->data()[post],
                                s.cActor_objectY->data()[post], s.cActor_objectZ->data()[post], nullptr, SHELL_KIND,
                                s.cActor_enemyDamageScale * SHELL_DAMAGE >> 8, SHELL_ARG, false);
      }
      if (S().cActor_objectFlags->data()[node] & VANISH_NODE) self->m_state = 2;
    }
    self->followLevelObjectLinks(self->m_speed, 4);
  }
  if (self->m_state == 2) {
    self->releaseOwnBoxSlot();
    self->m_boxSlot = -1;
    cGame::removeActor(self);
  }
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
}

void cActor::updateType151() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (heldByScript(self)) return;
  waitForFreeLink(self);
  if (self->m_state == 1) {
    if (self->followLevelObjectLinks(self->m_speed, 4) == 0) {
      self->setAnimation(self->m_facing + STAND_ANIMATION);
      self->m_timer = cGame::drawRandom(PAUSE_MIN, PAUSE_END);
      self->m_state = 0;
    } else if (self->m_stepCount < 1) {
      self->setAnimation(self->m_facing + ((self->m_flags & ActorFlags::SLOW) ? SLOW_STRIDE_ANIMATION : STRIDE_ANIMATION));
    } else {
      self->m_speed += self->m_step;
      self->m_stepCount -= 1;
    }
  }
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
}

void cActor::updateType104() {
  cActor* self = this;
  self->m_prevX = self->m_x;
  self->m_prevY = self->m_y;
  self->m_prevZ = self->m_z;
  self->updateAnimation();
  self->updateAttachedEffect();
  GameStatics& s = S();
  cActor* p = s.cActor_player;
  if (s.cGame_distanceWatchOn && self->distanceTo(p) > WATCH_DISTANCE) {
    s.cGame_distanceWatchOn = 0;
    cGame::runScript(s.cGame_distanceWatchScript, 0);
  }
  p = S().cActor_player;
  switch (self->m_state) {
    case 0:
      self->m_timer = DRIVE_TIME;
      self->m_state = 1;
      break;
    case 1:
      if (p && !(self->m_flags & ActorFlags::SLOW)) {
        self->m_speed = vehicleSpeedForGap(self->m_y - p->m_y);
      } else if (p) {
        self->m_vy = TOWARD_CAMERA;
        if (self->m_y < p->m_y - RUN_DOWN_LEAD) cActor::takeDamage(p, p->m_health, self);
      }
      if (self->hasFreeNeighbourNode()) self->followLevelObjectLinks(self->m_speed, 4);
      break;
    case 2:
    case 5:
      self->m_vx = self->m_vy = 0;
      break;
    case 3:
      self->m_vy = TOWARD_CAMERA;
      self->m_vx = 0;
      break;
    case 4: {
      self->m_vx = 0;
      self->m_vy -= self->m_step;
      if (self->m_vy < 0) self->m_vy = 0;
      const int32_t t = self->m_timer;
      ShortArray* links = self->m_links;
      const int32_t parts = links ? links->m_length : 0;
      const int32_t part = t / SHAPES_PER_PART;
      if (part < parts) {
        // A part outside the level, or one without this shape, leaves the shape as it is.
        const int32_t o = part >= 0 ? links->data()[part] : -1;
        const int32_t k = t % SHAPES_PER_PART;
        auto* params = hasLevelObject(o) ? static_cast<ShortArray*>(S().cActor_objectParams->data()[o]) : nullptr;
        if (params && k >= 0 && k < params->m_length) self->m_shape = params->data()[k];
      } else {
        self->computeBounds();
        if (self->m_box && self->m_box->m_length >= 6) {
          self->m_box->data()[1] -= COLLAPSE_DROP;
          self->m_box->data()[4] -= COLLAPSE_DROP;
        }
        self->m_state = 5;
      }
      self->m_timer += 1;
      break;
    }
    case 6:
      if (p && self->m_y < p->m_y + HOLD_DEPTH) {
        self->m_y = p->m_y + HOLD_DEPTH;
        self->m_vx = self->m_vy = 0;
      }
      self->m_timer -= 1;
      if (self->m_timer < 1) self->m_state = 2;
      break;
    default: break;
  }
  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
  // The box goes wherever the vehicle went this frame, link steps and holds included.
  if (self->m_box && self->m_box->m_length >= 6) {
    int32_t* b = self->m_box->data();
    const int32_t dx = self->m_x - self->m_prevX, dy = self->m_y - self->m_prevY, dz = self->m_z - self->m_prevZ;
    b[0] += dx, b[3] += dx;
    b[1] += dy, b[4] += dy;
    b[2] += dz, b[5] += dz;
  }
}
