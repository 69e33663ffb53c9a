// cActor: the junction walker, a heavy walking machine that travels the junction roads of its level
// object's links. Each run follows one road (200..203) from junction to junction to the junction that
// ends it, turns there and makes that road's attack: the twin volley while standing and backing away
// (200), the gun salvo (201), the charge toward the camera (202) or the returnable cannon shell (203).
// Blocks in its way are crushed. Entry effects of its states are setWalkerState's.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <climits>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t NO_BLAST = 0x40;

constexpr int32_t ROUTE_VOLLEY = 200;
constexpr int32_t ROUTE_SALVO = 201;
constexpr int32_t ROUTE_CHARGE = 202;
constexpr int32_t ROUTE_CANNON = 203;

constexpr int32_t BLAST_ANIMATION = 5;
constexpr int32_t CRUSH_SIZE = 256;
constexpr int32_t WRECK_BLAST_SIZE = 320;
constexpr int32_t WRECK_PICKUPS = 10;

// Slot flags of a slot that is free or that every probe skips.
constexpr int32_t SLOT_UNUSED = BoxSlotFlags::FREE | BoxSlotFlags::DISABLED;

constexpr int32_t SHOT_ARGUMENT = 192;
constexpr int32_t TARGET_SPREAD = 2560;
constexpr int32_t TARGET_RAISE = 256;

constexpr int32_t VOLLEY_KIND = 16;
constexpr int32_t VOLLEY_DAMAGE = 20;
constexpr int32_t VOLLEY_SIDE = 22528;
constexpr int32_t VOLLEY_HEIGHT = 42496;
constexpr int32_t VOLLEY_RANGE = 153600;
constexpr int32_t VOLLEY_ANIMATION = 17;
constexpr int32_t BACKING_VOLLEY_RIGHT = 20;
constexpr int32_t BACKING_VOLLEY_LEFT = 23;
constexpr int32_t BACKING_SPEED = -1280;
constexpr int32_t VOLLEY_UNSEEN = 5;

constexpr int32_t SALVO_KIND = 9;
constexpr int32_t SALVO_DAMAGE = 100;
constexpr int32_t SALVO_ANIMATION = 26;
constexpr int32_t SALVO_RANGE = 307200;
// The salvo rows in use: the first and the third of the frame and offset tables.
constexpr int32_t SALVO_ROWS[] = {0, 2};

constexpr int32_t CANNON_KIND = 15;
constexpr int32_t CANNON_DAMAGE = 200;
constexpr int32_t CANNON_ANIMATION = 30;
constexpr int32_t CANNON_FRAME = 5;
constexpr int32_t CANNON_HEIGHT = 32768;
constexpr int32_t CANNON_RANGE = 358400;
// Seen this recently, the walker fires the cannon after the salvo instead of charging.
constexpr int32_t CANNON_SEEN = 10;

// Frames a waiting state looks for a target before the run starts over.
constexpr int32_t TARGET_WAIT = 74;

constexpr int32_t SLOT_DEPTH = 5120;
constexpr int32_t SLOT_BELOW = 2560;
constexpr int32_t SLOT_ABOVE = 22272;

cActor* ownerOf(int32_t slot) {
  ObjectArray* owners = S().cActor_slotOwners;
  if (!owners || slot < 0 || slot >= owners->m_length) return nullptr;
  Object* o = owners->data()[slot];
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

// A level object whose position the tables hold: other indices (none, or outside the level) count as
// no object.
bool placed(int32_t i) {
  GameStatics& s = S();
  return i >= 0 && i < s.cActor_objectCount && s.cActor_objectX && i < s.cActor_objectX->m_length &&
         s.cActor_objectY && i < s.cActor_objectY->m_length && s.cActor_objectZ && i < s.cActor_objectZ->m_length;
}

// The first tick of frame `frame` of animation `animation`.
bool onFrameStart(cActor* a, int32_t animation, int32_t frame) {
  return a->m_animation == animation && a->m_frame == frame && a->m_frameTime == 0;
}

// A target actor, or an aim post that the level holds.
bool hasAim(cActor* a) { return a->m_target || placed(a->m_aimState); }

// Where the salvo and the cannon shoot: the target's centre, else the aim post, each spread a little
// across and in height. False without either.
bool shotTarget(cActor* a, int32_t& x, int32_t& y, int32_t& z) {
  if (cActor* t = a->m_target) {
    x = t->m_x + t->getCentreOffsetX() + cGame::drawRandom(-TARGET_SPREAD, TARGET_SPREAD);
    y = t->m_y + TARGET_RAISE;
    z = t->m_z + t->getCentreHeight() + cGame::drawRandom(-TARGET_SPREAD, TARGET_SPREAD);
    return true;
  }
  const int32_t post = a->m_aimState;
  if (!placed(post)) return false;
  GameStatics& s = S();
  const int32_t px = s.cActor_objectX->data()[post], py = s.cActor_objectY->data()[post];
  const int32_t pz = s.cActor_objectZ->data()[post];
  x = px + cGame::drawRandom(-TARGET_SPREAD, TARGET_SPREAD);
  y = py;
  z = pz + cGame::drawRandom(-TARGET_SPREAD, TARGET_SPREAD);
  return true;
}

void fireTwinVolley(cActor* self) {
  if (!hasAim(self)) return;
  const int32_t z = self->m_z + VOLLEY_HEIGHT;
  cActor::spawnProjectile(self->m_x + VOLLEY_SIDE, self->m_y, z, self->m_aimX, self->m_aimY, self->m_aimZ,
                          self->m_target, VOLLEY_KIND, VOLLEY_DAMAGE, SHOT_ARGUMENT, true);
  cActor::spawnProjectile(self->m_x - VOLLEY_SIDE, self->m_y, z, self->m_aimX, self->m_aimY, self->m_aimZ,
                          self->m_target, VOLLEY_KIND, VOLLEY_DAMAGE, SHOT_ARGUMENT, true);
  self->m_timer += 1;
}

void fireSalvo(cActor* self) {
  if (self->m_animation != SALVO_ANIMATION || self->m_frameTime != 0 || !hasAim(self)) return;
  for (int32_t row : SALVO_ROWS) {
    GameStatics& s = S();
    if (IntArray::get(s.cActor_salvoFrames, row) != self->m_frame) continue;
    IntArray* offset = static_cast<IntArray*>(ObjectArray::get(s.cActor_salvoOffsets, row));
    const int32_t dx = IntArray::get(offset, 0), dz = IntArray::get(offset, 1);
    int32_t tx = 0, ty = 0, tz = 0;
    if (!shotTarget(self, tx, ty, tz)) return;
    cActor::spawnProjectile(self->m_x - dx, self->m_y, self->m_z + dz, tx, ty, tz, self->m_target, SALVO_KIND,
                            SALVO_DAMAGE, SHOT_ARGUMENT, false);
    cActor::spawnProjectile(self->m_x + dx, self->m_y, self->m_z + dz, tx, ty, tz, self->m_target, SALVO_KIND,
                            SALVO_DAMAGE, SHOT_ARGUMENT, false);
  }
}

// Without a target actor or an aim post the shell is held: there is nowhere to send it.
void fireCannon(cActor* self) {
  if (!onFrameStart(self, CANNON_ANIMATION, CANNON_FRAME)) return;
  int32_t tx = 0, ty = 0, tz = 0;
  if (!shotTarget(self, tx, ty, tz)) return;
  cActor::spawnProjectile(self->m_x, self->m_y, self->m_z + CANNON_HEIGHT, tx, ty, tz, self->m_target, CANNON_KIND,
                          CANNON_DAMAGE, SHOT_ARGUMENT, false);
  GameStatics& s = S();
  s.cActor_holder = self;
  s.cActor_holdValue = CANNON_DAMAGE;
}

// The road's next leg from the junction reached: it becomes current and the exit for `route` the target.
void takeNextLeg(cActor* self, int32_t route) {
  self->m_currentObject = self->m_targetObject;
  self->m_targetObject = self->chooseJunctionExit(self->m_currentObject, route);
}

// A walking state's frame: a step, or the arrival with its event; the speed ramps while it steps.
bool walk(cActor* self, int32_t event) {
  if (!self->stepTowardTargetObject(self->m_speed)) {
    self->arriveAtJunction(event);
    return false;
  }
  if (self->m_stepCount > 0) {
    self->m_speed += self->m_step;
    self->m_stepCount -= 1;
  }
  return true;
}

// At the end of a road the attack by route (the charge's end turns a salvo or volley road the same way).
void startRouteAttack(cActor* self) {
  switch (self->m_route) {
    case ROUTE_VOLLEY: self->setWalkerState(8); break;
    case ROUTE_SALVO: self->setWalkerState(12); break;
    case ROUTE_CHARGE: self->setWalkerState(6); break;
    case ROUTE_CANNON: self->setWalkerState(16); break;
    default: break;
  }
}

// States 13 and 17: with aim on to the attack, else after a while the run starts over.
void waitForTarget(cActor* self, int32_t attack) {
  if (hasAim(self)) {
    self->setWalkerState(attack);
    return;
  }
  self->m_timer += 1;
  if (self->m_timer > TARGET_WAIT) {
    self->m_timer = -1;
    self->setWalkerState(0);
  }
}

void startRun(cActor* self) {
  if (!placed(self->m_targetObject)) return;
  if (self->m_targetObject == self->m_currentObject && self->m_timer == 0) return;
  self->m_route = self->m_timer2 < 1 ? ROUTE_CANNON : ROUTE_VOLLEY;
  takeNextLeg(self, self->m_route);
  self->setWalkerState(3);
}

void standAndVolley(cActor* self, int32_t d) {
  if (S().cActor_seenTimer < VOLLEY_UNSEEN && self->m_pauseDelay > 0) {
    self->m_pauseDelay -= 1;
    if (!hasAim(self) || d > VOLLEY_RANGE) {
      takeNextLeg(self, ROUTE_VOLLEY);
      self->setWalkerState(11);
    } else if (onFrameStart(self, VOLLEY_ANIMATION, 0)) {
      fireTwinVolley(self);
    }
    return;
  }
  self->setWalkerState(10);
}

// The wreck counts its timer down by animation cycles; when the count reaches 0 it drops its pickups
// and leaves. A wreck whose timer started at 0 (flag 0x2000) has nothing to count and stays. False once
// it has left.
bool updateWreck(cActor* self) {
  if (self->m_timer <= 0 || !self->isAnimationFinished()) return true;
  self->m_timer -= 1;
  if (self->m_timer > 0) return true;
  cActor::dropPickups(self->m_x, self->m_y, self->m_z, WRECK_PICKUPS);
  cGame::removeActor(self);
  return false;
}

// One frame of the state; false when the walker left the world.
bool runState(cActor* self, int32_t d) {
  const bool ended = self->isAnimationFinished();
  switch (self->m_state) {
    case 0:
      if (self->m_timer < 1) startRun(self);
      else self->m_timer -= 1;
      break;
    case 1: return updateWreck(self);
    case 2: walk(self, 2); break;
    case 3:
      if (ended) self->setWalkerState(2);
      break;
    case 4:
      if (ended) startRouteAttack(self);
      break;
    case 5: walk(self, 5); break;
    case 6:
      if (ended) {
        takeNextLeg(self, ROUTE_CHARGE);
        self->setWalkerState(5);
      }
      break;
    case 7:
      if (!ended) break;
      if (self->m_route == ROUTE_CHARGE) {
        self->m_route = ROUTE_CANNON;
        self->m_targetObject = self->chooseJunctionExit(self->m_currentObject, ROUTE_CANNON);
        self->setWalkerState(3);
      } else {
        startRouteAttack(self);
      }
      break;
    case 8:
      if (ended) self->setWalkerState(9);
      break;
    case 9: standAndVolley(self, d); break;
    case 10:
      if (ended) {
        self->m_route = ROUTE_SALVO;
        takeNextLeg(self, ROUTE_SALVO);
        self->setWalkerState(2);
      }
      break;
    case 11:
      if (walk(self, 11)) {
        self->m_vy = BACKING_SPEED;
        if (onFrameStart(self, BACKING_VOLLEY_RIGHT, 0) || onFrameStart(self, BACKING_VOLLEY_LEFT, 0))
          fireTwinVolley(self);
      }
      break;
    case 12:
      if (ended) self->setWalkerState(hasAim(self) && d <= SALVO_RANGE ? 14 : 13);
      break;
    case 13: waitForTarget(self, 14); break;
    case 14:
      fireSalvo(self);
      if (ended) self->setWalkerState(15);
      break;
    case 15:
      if (!ended) break;
      if (S().cActor_seenTimer < CANNON_SEEN) {
        self->m_timer = -1;
        self->setWalkerState(16);
      } else {
        self->m_route = ROUTE_CHARGE;
        self->m_targetObject = self->chooseJunctionExit(self->m_currentObject, ROUTE_CHARGE);
        self->setWalkerState(2);
      }
      break;
    case 16:
      if (ended) self->setWalkerState(hasAim(self) && d <= CANNON_RANGE ? 18 : 17);
      break;
    case 17: waitForTarget(self, 18); break;
    case 18:
      fireCannon(self);
      if (ended) self->setWalkerState(19);
      break;
    case 19:
      if (ended) self->setWalkerState(20);
      break;
    case 20:
      if (self->m_timer >= 1) self->m_timer -= 1;
      else self->setWalkerState(21);
      break;
    case 21:
      if (ended) {
        self->m_timer = -1;
        self->setWalkerState(0);
      }
      break;
    case 24:
      if (ended) self->setWalkerState(19);
      break;
    default: break;
  }
  return true;
}

}  // namespace

int32_t cActor::stepTowardTargetObject(int32_t speed) {
  cActor* self = this;
  const int32_t t = self->m_targetObject;
  // A speed below 1 would divide by nothing: no step.
  if (speed < 1 || !placed(t)) return 0;
  const int32_t d = self->distanceToLevelObject(t);
  if (d < speed) return 0;
  const int64_t n = (int64_t{d} << 8) / speed;
  GameStatics& s = S();
  const int32_t tx = s.cActor_objectX->data()[t] + self->m_jitterX;
  const int32_t ty = s.cActor_objectY->data()[t] + self->m_jitterY;
  const int32_t tz = s.cActor_objectZ->data()[t] + self->m_jitterZ;
  const int32_t x = self->m_x + static_cast<int32_t>(((int64_t{tx} - self->m_x) << 8) / n);
  const int32_t y = self->m_y + static_cast<int32_t>(((int64_t{ty} - self->m_y) << 8) / n);
  const int32_t z = self->m_z + static_cast<int32_t>(((int64_t{tz} - self->m_z) << 8) / n);
  if (self->explodeBoxesAt(x, y, z)) return 0;
  self->m_x = x;
  self->m_y = y;
  self->m_z = z;
  return 1;
}

int32_t cActor::explodeBoxesAt(int32_t x, int32_t y, int32_t z) {
  cActor* self = this;
  for (int32_t i = 0;; ++i) {
    GameStatics& s = S();
    ShortArray* flags = s.cActor_slotFlags;
    ObjectArray* boxes = s.cActor_slotBoxes;
    if (!flags || !boxes || i >= s.cActor_slotCount || i >= flags->m_length || i >= boxes->m_length) return 0;
    if (i == self->m_boxSlot || (flags->data()[i] & SLOT_UNUSED)) continue;
    cActor* block = ownerOf(i);
    if (!block || block->m_type != ActorType::BLOCK) continue;
    if (!pointInBox(x, y, z, static_cast<IntArray*>(boxes->data()[i]))) continue;
    block->m_health = 0;
    spawnExplosion(block->m_x, block->m_y, 0, CRUSH_SIZE, BLAST_ANIMATION, true, 0, 0, 0);
    block->releaseOwnBoxSlot();
    block->m_boxSlot = -1;
    cGame::removeActor(block);
    self->m_timer2 -= 1;
    return 1;
  }
}

void cActor::updateType108() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->m_counter > 0 && self->m_state != 20) self->m_counter = 0;

  if (self->holdForScript()) {
    self->computeFrameRect();
    return;
  }

  int32_t d = INT32_MAX;
  if (self->m_state != 1) {
    self->acquireTarget();
    d = self->distanceTo(S().cActor_player);
    if (self->m_health < 1 && !(self->m_flags & ActorFlags::UNHURT)) {
      if (!(self->m_flags & NO_BLAST))
        spawnBlast(self->m_x, self->m_y - 256, self->m_z + 28672, WRECK_BLAST_SIZE, BLAST_ANIMATION, true);
      self->setWalkerState(1);
    }
  }

  if (!runState(self, d)) return;

  self->applyDampedPush(false);
  IntArray* rect = self->computeFrameRect();
  if (self->m_state != 1) {
    const int32_t half = (IntArray::get(rect, 2) - IntArray::get(rect, 0)) / 2 * 256;
    self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - SLOT_BELOW, self->m_x + half,
                            self->m_y + SLOT_DEPTH, self->m_z + SLOT_ABOVE);
  }
}
