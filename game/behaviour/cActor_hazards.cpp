// cActor: hazards, moving platforms and scripted extras: level objects whose data drives them.
//
// A hazard hurts only through the flags of its box slot, which the player's probe reads; here it springs
// (a trap), arms and reaches sideways until an obstacle cuts it short (a beam), or burns in a rhythm (a
// flame). A platform travels over the linked nodes and carries the player standing over it. A scripted
// extra plays what its actor script asks and walks the links. Every parameter is read through paramAt
// or the bounds-checked node tables (0 past the end), and a hazard without a slot of its own writes no
// slot.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

// A hazard's timer that waits for the script to arm it.
constexpr int32_t NO_TIMER = -2;
constexpr int32_t REACHES_LEFT = 3;
constexpr int32_t REACHES_RIGHT = 4;
constexpr int32_t TRAP_DAMAGE = 200;
constexpr int32_t TRAP_BLAST_HEIGHT = 2560;  // 10 units
constexpr int32_t TRAP_BLAST_ANIMATION = 9;
// The player is carried from this far in front of a platform's near face.
constexpr int32_t CARRY_MARGIN = 5120;  // 20 units

// Parameter k of level object `node`; 0 past its parameters or outside the tables.
int32_t nodeParam(int32_t node, int32_t k) {
  ObjectArray* table = S().cActor_objectParams;
  Object* o = table && node >= 0 && node < table->m_length ? table->data()[node] : nullptr;
  auto* params = static_cast<ShortArray*>(o);
  return params && k >= 0 && k < params->m_length ? params->data()[k] : 0;
}

bool isNode(int32_t node) {
  GameStatics& s = S();
  return node >= 0 && s.cActor_objectX && s.cActor_objectY && s.cActor_objectZ && node < s.cActor_objectX->m_length &&
         node < s.cActor_objectY->m_length && node < s.cActor_objectZ->m_length;
}

IntArray* boxOf(Object* o) {
  auto* box = o && o->m_classId == ID_IntArray ? static_cast<IntArray*>(o) : nullptr;
  return box && box->m_length >= 6 ? box : nullptr;
}

// The actor owning slot `slot` when it is an actor; null none.
cActor* ownerOf(int32_t slot) {
  ObjectArray* owners = S().cActor_slotOwners;
  Object* o = owners && slot >= 0 && slot < owners->m_length ? owners->data()[slot] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

bool isStillSprite(int32_t sprite) {
  switch (sprite) {
    case 36: case 37: case 12: case 42: case 43: return true;
    default: return false;
  }
}

// One frame of a hazard's countdown: true once m_timer has run out. A hazard without a timer waits for
// ever where `untimedWaits` holds.
bool countedDown(cActor* h, bool untimedWaits) {
  if (untimedWaits && h->m_timer == NO_TIMER) return false;
  h->m_timer -= 1;
  return h->m_timer <= 0;
}

// The trap's hit on the player, its blast, and the trap leaves the world.
void springTrap(cActor* self) {
  GameStatics& s = S();
  if (cActor* player = s.cActor_player) {
    // A trap on a flagged object takes the whole health; either share grows 10 % per difficulty step.
    const int32_t v = (s.cActor_probeResult & ProbeResult::FLAGGED_OBJECT) ? player->m_health : TRAP_DAMAGE;
    cActor::takeDamage(player, (s.cGame_difficulty + 10) * v * 10 / 100, self);
  }
  cActor::spawnBlast(self->m_x, self->m_y, self->m_z + TRAP_BLAST_HEIGHT, self->m_sizeFactor, TRAP_BLAST_ANIMATION,
                     true);
  cGame::removeActor(self);
}

}  // namespace

void cActor::startHazardArming(int32_t armNowState) {
  cActor* self = this;
  changeSlotFlags(BoxSlotFlags::HAZARD_A, BoxSlotFlags::ARMED);
  const int32_t p2 = self->paramAt(2);
  self->m_timer = p2 != 0 && self->paramAt(3) != 0 ? self->paramAt(1) : NO_TIMER;
  self->setObjectState(p2 != 0 ? 2 : armNowState);
}

// ---- hazards ----

void cActor::updateType9() {
  cActor* self = this;
  if (self->m_animation >= 0) self->updateAnimation();
  switch (self->m_state) {
    case 1:
      if (self->isAnimationFinished()) springTrap(self);
      break;
    case 2:
      if (countedDown(self, true)) self->setObjectState(5);
      break;
    case 3: self->setObjectState(5); break;
    case 4:
      if (self->m_frame == 0) self->setObjectState(3);
      break;
    case 5: reachToObstacle(); break;
    case 6:
      if (self->m_frame == 0) self->setObjectState(5);
      break;
    case 7:
      if (countedDown(self, false)) self->setObjectState(10);
      break;
    case 8:
      if (countedDown(self, false)) self->setObjectState(11);
      break;
    case 9:
      if (self->m_frame == 0) self->setObjectState(8);
      break;
    case 10:
      if (countedDown(self, true)) self->setObjectState(9);
      break;
    case 11:
      if (self->m_frame == 0) self->setObjectState(10);
      break;
    default: break;
  }
}

void cActor::reachToObstacle() {
  cActor* self = this;
  const int32_t slot = ownBoxSlot();
  if (slot < 0) return;
  GameStatics& s = S();
  IntArray* own = boxOf(s.cActor_slotBoxes->data()[slot]);
  if (!own) return;
  const int32_t variant = self->paramAt(0);
  if (variant == REACHES_RIGHT)
    own->data()[3] = self->m_boxX2;
  else if (variant == REACHES_LEFT)
    own->data()[0] = self->m_boxX1;
  const int32_t z = self->m_z;
  for (int32_t k = 0; k < s.cActor_slotCount && k < s.cActor_slotFlags->m_length; ++k) {
    cActor* owner = ownerOf(k);
    if (!owner) continue;
    if (!(s.cActor_slotFlags->data()[k] & BoxSlotFlags::PUSHABLE) && owner->m_type != ActorType::NODE_MODEL) continue;
    IntArray* ob = boxOf(owner->m_box);
    if (!ob) continue;
    // The hazard's box is read afresh: an earlier obstacle may have cut it already.
    const int32_t* o = ob->data();
    int32_t* h = own->data();
    const int32_t W = abs(o[3] - o[0]), D = abs(o[4] - o[1]);
    const int32_t w = abs(h[3] - h[0]), d = abs(h[4] - h[1]);
    const bool acrossX = abs(o[3] - h[0]) < w + W || abs(h[3] - o[0]) < w + W;
    const bool acrossY = abs(o[4] - h[1]) <= d + D || abs(h[4] - o[1]) <= d + D;
    if (!acrossX || !(o[2] < z && z < o[5]) || !acrossY) continue;
    if (variant == REACHES_RIGHT)
      h[3] = o[0];
    else if (variant == REACHES_LEFT)
      h[0] = o[3];
  }
}

// ---- moving platforms ----

void cActor::updateType10() {
  cActor* self = this;
  self->m_prevX = self->m_x;
  self->m_prevY = self->m_y;
  self->m_prevZ = self->m_z;
  if (self->m_state == 0) {
    if (self->m_timer < 1) self->setNodeState(1);
    if (self->m_timer >= 0) self->m_timer -= 1;
  }
  if (self->m_state == 1) {
    const int32_t walking = self->followLevelObjectLinks(self->m_speed, 4);
    if (walking == 0 || self->m_savedTargetObject != self->m_targetObject) {
      const int32_t node = self->m_currentObject;
      if (nodeParam(node, 0) < 1) {
        self->m_savedTargetObject = self->m_targetObject;
        self->m_speed = nodeParam(node, 1) << 8;
      } else {
        if (isNode(node)) {
          GameStatics& s = S();
          self->m_x = s.cActor_objectX->data()[node];
          self->m_y = s.cActor_objectY->data()[node];
          self->m_z = s.cActor_objectZ->data()[node];
        }
        self->setNodeState(0);
      }
    }
  }
  const int32_t vx = self->m_vx = self->m_x - self->m_prevX;
  const int32_t vy = self->m_vy = self->m_y - self->m_prevY;
  const int32_t vz = self->m_vz = self->m_z - self->m_prevZ;
  IntArray* box = boxOf(self->m_box);
  if (!box) return;
  int32_t* b = box->data();
  b[0] += vx, b[3] += vx;
  b[1] += vy, b[4] += vy;
  b[2] += vz, b[5] += vz;
  self->setBoxSlotBox(box);
  cActor* player = S().cActor_player;
  if (!player) return;
  const bool over = b[0] < player->m_x && player->m_x < b[3] && b[1] - CARRY_MARGIN < player->m_y &&
                    player->m_y < b[4] && player->m_z >= b[5] + 1;
  if (!over) return;
  player->m_x += vx;
  player->m_y += vy;
  player->m_z += vz;
  player->moveWithCollision();
}

// ---- scripted extras ----

void cActor::updateType13() {
  cActor* self = this;
  if (isStillSprite(self->m_spriteId)) return;
  self->updateAnimation();
  if (self->holdForScript()) return;
  switch (self->m_state) {
    case 0:
      if (self->hasFreeNeighbourNode()) {
        self->m_timer = 0;
        self->m_state = 1;
      }
      break;
    case 1:
      self->stepWalkerLink();
      if (self->m_timer > 0 && self->isAnimationFinished()) {
        self->m_timer -= 1;
        if (self->m_timer == 0) self->setAnimation(self->m_savedAnimation);
      }
      break;
    case 2:
      self->stepWalkerLink();
      if (self->m_timer > 0) self->m_timer -= 1;
      if (self->m_timer == 0) cGame::removeActor(self);
      break;
    default: break;
  }
}
