// cActor: holders and the riders they carry. The walking holder (127) follows the graph of linked level
// objects, halts at flagged nodes to let its riders (111) shoot, and once it has lost a rider turns to an
// attack cycle of its own. The standing holder (121) is neither updated nor painted; only its riders act.
// Holder and riders steer each other: the holder's setter sets its riders' states, and a rider's death
// switches the holder into its attack cycle.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t U = 256;

// Level-object flags: a walk node's, and a rider's own object.
constexpr int32_t NODE_WALK_HALT = 32;
constexpr int32_t NODE_EXIT = 64;
constexpr int32_t NODE_PASS = 0x100;
constexpr int32_t RIDER_ON_HOLDER = 128;
constexpr int32_t RIDER_FOLLOWS = 8;

// The walk uses two directions.
constexpr int32_t WALK_DIRECTIONS = 2;

// The holder's states.
constexpr int32_t IDLE = 0;
constexpr int32_t WALKING = 1;
constexpr int32_t HALTED = 6;
constexpr int32_t DESTROYED = 8;
constexpr int32_t LEFT = 9;
constexpr int32_t WALKING_RIDERS_FIRE = 15;
constexpr int32_t LOST_RIDER_HALTED = 18;
constexpr int32_t LOST_RIDER_WALKING = 19;
constexpr int32_t ATTACK_WAIT = 20;
constexpr int32_t ATTACK_WALK_WAIT = 21;
constexpr int32_t ATTACK_FIRE = 22;
constexpr int32_t ATTACK_WALK_FIRE = 23;

// The rider's states.
constexpr int32_t RIDER_DESTROYED = 3;
constexpr int32_t RIDER_DRAW = 4;
constexpr int32_t RIDER_AIM = 5;
constexpr int32_t RIDER_FIRE = 6;
constexpr int32_t RIDER_RECOVER = 7;
constexpr int32_t RIDER_REARM = 8;

constexpr int32_t WRECK_ANIMATION = 20;
constexpr int32_t WRECK_DONE_ANIMATION = 21;
constexpr int32_t WRECK_SINK = 30 * U;
constexpr int32_t WRECK_PICKUPS = 3;
constexpr int32_t RIDER_PICKUPS = 2;

// The holder's death: the blast point 58 units above it, and what the blast reaches.
constexpr int32_t BLAST_HEIGHT = 14848;
constexpr int32_t BLAST_REACH = 100 * U;
constexpr int32_t BLAST_SIZE = 320;

// The holder's muzzle: 15 units toward -x and 80 units up whatever the facing.
constexpr int32_t HOLDER_MUZZLE_X = -3840;
constexpr int32_t HOLDER_MUZZLE_Z = 20480;
constexpr int32_t HOLDER_FIRING_FRAME = 2;

// A rider on a walking holder fires from 15 units aside and 144 units up.
constexpr int32_t RIDER_MUZZLE_X = 3840;
constexpr int32_t RIDER_MUZZLE_Z = 36864;
// A rider on a standing holder fires from 78 units aside and 6 units up.
constexpr int32_t STANDING_MUZZLE_X = 19968;
constexpr int32_t STANDING_MUZZLE_Z = 1536;

constexpr int32_t AIM_SPREAD = 2560;
constexpr int32_t SHOT_ARG = 192;
constexpr int32_t SHOT_KIND = 17;
constexpr int32_t SHELL_KIND = 9;

bool isObject(int32_t i) {
  ShortArray* flags = S().cActor_objectFlags;
  return flags && i >= 0 && i < flags->m_length && i < S().cActor_objectCount;
}

int32_t objectFlags(int32_t i) { return isObject(i) ? S().cActor_objectFlags->data()[i] & 0xFFFF : 0; }

// Held by an actor script's wait, the actor still shows where it stands; that is all its frame does.
bool heldByScript(cActor* self) {
  if (!self->holdForScript()) return false;
  self->computeFrameRect();
  return true;
}

// The setters name an animation by facing: a negative one (no facing yet) leaves the animation as it is.
void show(cActor* self, int32_t animation) {
  if (animation >= 0) self->setAnimation(animation);
}

void releaseSlot(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
}

// The rider's holder: its parent while the rider's own level object says it rides one.
cActor* holderOf(cActor* rider) {
  return (objectFlags(rider->m_levelIndex) & RIDER_ON_HOLDER) ? rider->m_parent : nullptr;
}

bool isWalkingHolder(cActor* holder) { return holder && holder->m_type == ActorType::WALKING_HOLDER; }
bool isStandingHolder(cActor* holder) { return holder && holder->m_type == ActorType::STANDING_HOLDER; }

// The rider state for an order of its holder; -1 for an order that does nothing.
int32_t riderStateFor(int32_t order) {
  switch (order) {
    case 0: return 0;
    case 1: return RIDER_DRAW;
    case 2: return RIDER_DESTROYED;
    case 3: return WALKING;
    default: return -1;
  }
}

// Every rider built from a linked child object of the holder enters the order's state.
void orderRiders(cActor* holder, int32_t order) {
  const int32_t state = riderStateFor(order);
  if (state < 0) return;
  for (int32_t j = 0; holder->m_links && j < holder->m_links->m_length; ++j) {
    const int32_t object = holder->m_links->data()[j];
    if (!(objectFlags(object) & ObjectFlags::CHILD)) continue;
    if (cActor* rider = cActor::findActorByLevelIndex(object)) rider->setStateType111(state);
  }
}

// A shot at the target's visual centre, spread across and in height.
void fireAtTarget(cActor* self, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t factor) {
  cActor* t = self->m_target;
  const int32_t r1 = cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t tx = t->m_x + t->getCentreOffsetX() + r1;
  const int32_t r2 = cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t tz = t->m_z + t->getCentreHeight() + r2;
  cActor::spawnProjectile(x, y, z, tx, t->m_y + U, tz, t, kind, (S().cActor_enemyDamageScale * factor) >> 8, SHOT_ARG,
                          true);
}

void fireHolderShot(cActor* self) {
  if (self->m_frame != HOLDER_FIRING_FRAME || !self->m_target) return;
  fireAtTarget(self, self->m_x + HOLDER_MUZZLE_X, self->m_y, self->m_z + HOLDER_MUZZLE_Z, SHOT_KIND, 20);
}

// The holder's death: the blast kills every blast-sensitive actor with health near it, then the wreck.
void destroyHolder(cActor* self) {
  const int32_t x = self->m_x, y = self->m_y - U, z = self->m_z + BLAST_HEIGHT;
  cActor::spawnExplosion(x, y, z, BLAST_SIZE, 5, true, 0, 0, 0);
  cActor::spawnEffect(x, y, z, BLAST_SIZE, 4, 2);
  for (int32_t i = 0;; ++i) {
    // Re-read each time: a hit may change the list.
    GameStatics& s = S();
    ObjectArray* list = s.cGame_actorList;
    if (!list || i >= s.cGame_actorCount || i >= list->m_length) break;
    Object* o = list->data()[i];
    if (!o || o->m_classId != ID_cActor) continue;
    cActor* a = static_cast<cActor*>(o);
    if (a->m_health > 0 && (a->m_flags & ActorFlags::TARGETABLE) && a->distanceToPoint(x, y, z) < BLAST_REACH)
      cActor::takeDamage(a, a->m_health, self);
  }
  self->setStateType127(DESTROYED);
}

}  // namespace

void cActor::setStateType127(int32_t state) {
  cActor* self = this;
  const int32_t f = self->m_facing;
  if (state == DESTROYED || state == LEFT) {
    // The riders go first: each asks this setter for state 18 or 19, and the store below wins.
    releaseSlot(self);
    self->m_timer = 1;
    if (state == DESTROYED) self->m_y += WRECK_SINK;
    self->setRiderStates(2);
    if (state == DESTROYED) show(self, WRECK_ANIMATION);
    else cGame::removeActor(self);
    self->m_state = state;
    return;
  }
  // Stored first: the riders' setter reads what the holder does.
  self->m_state = state;
  switch (state) {
    case IDLE:
      show(self, f);
      self->setRiderStates(0);
      break;
    case WALKING:
      show(self, f + 2);
      self->setRiderStates(3);
      break;
    case HALTED:
      show(self, f + 4);
      self->setRiderStates(1);
      break;
    case WALKING_RIDERS_FIRE:
      show(self, f + 6);
      self->setRiderStates(1);
      break;
    case LOST_RIDER_HALTED: show(self, f + 8); break;
    case LOST_RIDER_WALKING: show(self, f + 10); break;
    case ATTACK_WAIT:
      show(self, f + 12);
      self->m_timer = cGame::drawRandom(8, 13);
      break;
    case ATTACK_WALK_WAIT:
      show(self, f + 14);
      self->m_timer = cGame::drawRandom(10, 15);
      break;
    case ATTACK_FIRE: show(self, f + 16); break;
    case ATTACK_WALK_FIRE: show(self, f + 18); break;
    default: break;
  }
}

void cActor::updateType127() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (heldByScript(self)) return;
  self->acquireTarget();
  if (self->m_state != DESTROYED && self->m_health <= 0) destroyHolder(self);

  switch (self->m_state) {
    case IDLE:
      self->setStateType127(self->followLevelObjectLinks(self->m_speed, WALK_DIRECTIONS) ? WALKING : HALTED);
      break;
    case WALKING:
    case WALKING_RIDERS_FIRE: self->walkLinksType127(); break;
    case DESTROYED:
      if (self->isAnimationFinished() && self->m_animation == WRECK_ANIMATION) {
        self->setAnimation(WRECK_DONE_ANIMATION);
        cActor::dropPickups(self->m_x, self->m_y, self->m_z, WRECK_PICKUPS);
      }
      break;
    case LOST_RIDER_HALTED:
      if (self->isAnimationFinished()) {
        self->setStateType127(ATTACK_WAIT);
        self->m_flags &= ~ActorFlags::UNHURT;
      }
      break;
    case LOST_RIDER_WALKING:
      self->walkLinksType127();
      if (self->m_state == LEFT) break;
      if (self->isAnimationFinished()) {
        self->setStateType127(ATTACK_WALK_WAIT);
        self->m_flags &= ~ActorFlags::UNHURT;
      }
      break;
    case ATTACK_WAIT:
      self->m_timer -= 1;
      if (self->m_timer <= 0) self->setStateType127(ATTACK_FIRE);
      break;
    case ATTACK_WALK_WAIT:
      self->walkLinksType127();
      if (self->m_state == LEFT) break;
      self->m_timer -= 1;
      if (self->m_timer <= 0) self->setStateType127(ATTACK_WALK_FIRE);
      break;
    case ATTACK_FIRE:
      fireHolderShot(self);
      if (self->isAnimationFinished()) self->setStateType127(ATTACK_WAIT);
      break;
    case ATTACK_WALK_FIRE:
      self->walkLinksType127();
      if (self->m_state == LEFT) break;
      fireHolderShot(self);
      if (self->isAnimationFinished()) self->setStateType127(ATTACK_WALK_WAIT);
      break;
    default: break;
  }

  self->m_x += self->m_vx;
  self->m_y += self->m_vy;
  self->computeFrameRect();
  if (self->m_state == DESTROYED || self->m_state == LEFT) return;
  IntArray* r = self->m_localRect;
  if (!r || r->m_length < 4) return;
  const int32_t h = (((r->data()[2] - r->data()[0]) << 7) & ~0xFF) * 3;
  self->setBoxSlotExtents(self->m_x - h, self->m_y, self->m_z - 10 * U, self->m_x + h, self->m_y + 60 * U,
                          self->m_z + 96 * U);
}

void cActor::walkLinksType127() {
  cActor* self = this;
  const int32_t target = self->m_targetObject;
  // A target outside the level is never reached (its distance would be measured from the origin).
  if (isObject(target) && target != self->m_currentObject && self->distanceToLevelObject(target) < self->m_speed) {
    const int32_t flags = objectFlags(target);
    if (flags & NODE_EXIT) {
      self->setStateType127(LEFT);
      // Gone from the world, it walks no further: a step onto the exit node would hold that node for good.
      return;
    }
    if (!(flags & NODE_PASS) && (flags & NODE_WALK_HALT) && self->m_state == WALKING)
      self->setStateType127(self->followLevelObjectLinks(self->m_speed, WALK_DIRECTIONS) ? WALKING_RIDERS_FIRE
                                                                                          : HALTED);
  }
  self->followLevelObjectLinks(self->m_speed, WALK_DIRECTIONS);
}

void cActor::setRiderStates(int32_t order) { orderRiders(this, order); }

void cActor::setRiderStatesAlt(int32_t order) { orderRiders(this, order); }

void cActor::setRiderOrder(int32_t order) {
  const int32_t state = riderStateFor(order);
  if (state >= 0) setStateType111(state);
}

void cActor::setStateType111(int32_t state) {
  cActor* self = this;
  cActor* holder = holderOf(self);
  if (holder) self->m_facing = holder->m_facing;
  // A standing holder's rider keeps its state; only its death is taken, so that it leaves the world once.
  if (isStandingHolder(holder) && state != RIDER_DESTROYED) return;
  const int32_t f = self->m_facing;
  const bool onWalker = isWalkingHolder(holder);
  const int32_t h = onWalker ? holder->m_state : -1;
  switch (state) {
    case 0:
      if (onWalker) show(self, f + 22);
      break;
    case WALKING:
      if (onWalker) show(self, f + 24);
      break;
    case RIDER_DESTROYED:
      cActor::dropPickups(self->m_x, self->m_y, self->m_z, RIDER_PICKUPS);
      if (onWalker)
        holder->setStateType127(h == WALKING_RIDERS_FIRE || h == WALKING ? LOST_RIDER_WALKING : LOST_RIDER_HALTED);
      releaseSlot(self);
      self->m_timer = 1;
      cGame::removeActor(self);
      break;
    case RIDER_DRAW:
      if (h == HALTED) show(self, f + 26);
      else if (h == WALKING_RIDERS_FIRE) show(self, f + 34);
      break;
    case RIDER_AIM:
      if (h == HALTED) {
        show(self, f + 28);
        self->m_timer = cGame::drawRandom(17, 27);
      } else if (h == WALKING_RIDERS_FIRE) {
        show(self, f + 36);
        self->m_timer = cGame::drawRandom(20, 30);
      }
      break;
    case RIDER_FIRE:
      if (h == HALTED) show(self, f + 30);
      else if (h == WALKING_RIDERS_FIRE) show(self, f + 38);
      break;
    case RIDER_RECOVER:
      if (h == HALTED) {
        show(self, f + 32);
        self->m_timer = 13;
      }
      break;
    default: break;
  }
  self->m_state = state;
}

void cActor::updateType111() {
  cActor* self = this;
  self->updateAnimation();
  self->updateAttachedEffect();
  if (heldByScript(self)) return;
  cActor* holder = holderOf(self);
  self->acquireTarget();
  if (holder) self->m_facing = holder->m_facing;
  const bool onWalker = isWalkingHolder(holder);

  if (self->m_state != RIDER_DESTROYED && self->m_health < 1) {
    const int32_t dx = onWalker ? (self->m_facing != 0 ? RIDER_MUZZLE_X : -RIDER_MUZZLE_X) : 0;
    const int32_t dz = onWalker ? RIDER_MUZZLE_Z : 0;
    cActor::spawnExplosion(self->m_x + dx, self->m_y, self->m_z + dz, U, 3, true, 0, 0, 0);
    self->setStateType111(RIDER_DESTROYED);
  }

  switch (self->m_state) {
    case RIDER_DRAW:
      if (holder && self->isAnimationFinished()) self->setStateType111(RIDER_AIM);
      break;
    case RIDER_AIM:
      self->m_timer -= 1;
      if (self->m_timer <= 0 && holder) self->setStateType111(RIDER_FIRE);
      break;
    case RIDER_FIRE:
      if (isStandingHolder(holder)) {
        if (self->m_timer % 2 == 0 && self->m_target) {
          const int32_t x = self->m_x + (self->m_facing != 0 ? STANDING_MUZZLE_X : -STANDING_MUZZLE_X);
          fireAtTarget(self, x, self->m_y, self->m_z + STANDING_MUZZLE_Z, SHOT_KIND, 20);
        }
        self->m_timer -= 1;
        if (self->m_timer <= 0) self->setStateType111(RIDER_REARM);
        break;
      }
      if (!self->isAnimationFinished()) break;
      if (cActor* t = self->m_target) {
        if (onWalker) {
          const int32_t x = self->m_x + (self->m_facing != 0 ? RIDER_MUZZLE_X : -RIDER_MUZZLE_X);
          fireAtTarget(self, x, self->m_y, self->m_z + RIDER_MUZZLE_Z, SHELL_KIND, 50);
        } else {
          cActor::spawnProjectile(self->m_x, self->m_y, self->m_z, t->m_x + t->getCentreOffsetX(), t->m_y,
                                  t->m_z + t->getCentreHeight(), t, SHELL_KIND, 0, 0, true);
        }
      }
      if (!onWalker) self->setStateType111(RIDER_RECOVER);
      else if (holder->m_state == HALTED) self->setStateType111(RIDER_RECOVER);
      else if (holder->m_state == WALKING_RIDERS_FIRE) self->setStateType111(RIDER_AIM);
      break;
    case RIDER_RECOVER:
      self->m_timer -= 1;
      if (self->m_timer <= 0 && holder) self->setStateType111(onWalker ? RIDER_AIM : RIDER_REARM);
      break;
    case RIDER_REARM:
      if (!holder || !self->isAnimationFinished()) break;
      if (!isStandingHolder(holder)) {
        self->setStateType111(RIDER_AIM);
      } else {
        holder->m_timer = 20;
        holder->setRiderStatesAlt(3);
        holder->m_state = WALKING;
      }
      break;
    default: break;
  }

  const int32_t own = objectFlags(self->m_levelIndex);
  if (!(own & RIDER_ON_HOLDER)) {
    self->m_x += self->m_vx;
    self->m_y += self->m_vy;
  } else if ((own & RIDER_FOLLOWS) && holder) {
    self->m_x = holder->m_x;
    self->m_y = holder->m_y - U;
    self->m_z = holder->m_z;
  }
}
