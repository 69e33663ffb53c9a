// cActor: pushable blocks and collapsing structures.
//
// A block (type 8) is solid: the player hides behind it, pushes the pushable ones into the screen (riding
// along at the block's pace) and destroys it. Destroyed, it becomes a wreck: a destruction animation or an
// effect of the shared sprites, cover lost, linked blocks destroyed, and a chained wreck falls to the
// ground crushing what lies under it. A structure (type 12) sinks amid explosions once destroyed, then
// stands back at its height as its ruin.
//
// Health of both: above 0 standing, 0 just destroyed, -1 wreck or sinking, -2 done. Parameters are read
// through paramAt (0 past the end); a block without a slot of its own does not push.
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t JUST_DESTROYED = 0;
constexpr int32_t WRECK = -1;
constexpr int32_t FINISHED = -2;

// A block's parameters.
constexpr int32_t WRECK_ANIMATION_PARAM = 3;
constexpr int32_t WRECK_SHAPE_PARAM = 4;
constexpr int32_t EFFECT_SPRITE_PARAM = 6;  // -1: no destruction effect
constexpr int32_t EFFECT_ANIMATION_PARAM = 7;
// A structure's parameters.
constexpr int32_t SINK_ANIMATION_PARAM = 2;
constexpr int32_t RUIN_SHAPE_PARAM = 5;

// Sprite 1 has no frame of its own for a block: its animation is left alone.
constexpr int32_t NO_FRAME_SPRITE = 1;
constexpr int32_t BLOCK_KIND = 8;
// Set by the actor script: the wreck gives its box slot up.
constexpr int32_t GIVES_UP_SLOT = 0x800;
// Sends the player out of cover (blown back) at its next input step.
constexpr int32_t BLOWN_OUT_OF_COVER = 0x400;
constexpr int32_t BLAST_ANIMATION_FLAG = 0x80;

constexpr int32_t PUSH_STEP = 1024;  // 4 units a frame
// The other box's near face stops the push within this of the block's far face (2 units).
constexpr int32_t PUSH_CONTACT = 512;
constexpr int32_t KEY_UP = 1, KEY_PAD_UP = 8;

constexpr int32_t BLOCK_BLAST_SIZE = 256;
constexpr int32_t FALL_STEP = 12800;  // 50 units a frame
constexpr int32_t GROUND_STEP = 5120;
constexpr int32_t LANDING_SHAKE_TIME = 30, LANDING_SHAKE_STRENGTH = 5;

constexpr int32_t SINK_BLAST_SIZE = 1280;
constexpr int32_t SINK_BLAST_ANIMATION = 7;
constexpr int32_t SINK_SHAKE_TIME = 30, SINK_SHAKE_STRENGTH = 1280;

const int32_t* boxValues(IntArray* box) { return box && box->m_length >= 6 ? box->data() : nullptr; }

// The other box o lies against the block b's far face: overlapping or touching across and in height, and
// its near face within 2 units of b's far face.
bool blocksPush(const int32_t* o, const int32_t* b) {
  const int32_t ow = cActor::abs(o[3] - o[0]), od = cActor::abs(o[4] - o[1]), oh = cActor::abs(o[5] - o[2]);
  const int32_t bw = cActor::abs(b[3] - b[0]), bd = cActor::abs(b[4] - b[1]), bh = cActor::abs(b[5] - b[2]);
  const bool apartX = cActor::abs(o[3] - b[0]) >= bw + ow && cActor::abs(b[3] - o[0]) >= bw + ow;
  const bool apartZ = cActor::abs(o[5] - b[2]) >= bh + oh && cActor::abs(b[5] - o[2]) >= bh + oh;
  const bool apartY = cActor::abs(o[4] - b[1]) > bd + od && cActor::abs(b[4] - o[1]) > bd + od;
  return !apartX && !apartZ && !apartY && cActor::abs(o[1] - b[4]) <= PUSH_CONTACT;
}

// Block and player move by dy in depth; the slot's box is the block's box.
void shiftPushed(cActor* block, int32_t dy) {
  block->m_y += dy;
  if (IntArray* box = block->m_box; box && box->m_length >= 6) {
    box->data()[1] += dy;
    box->data()[4] += dy;
  }
  if (cActor* player = S().cActor_player) player->m_y += dy;
}

// One frame of the push: a step into the screen, undone once for each box slot the block runs into.
void pushStep(cActor* self) {
  shiftPushed(self, PUSH_STEP);
  self->setBoxSlotBox(self->m_box);
  for (int32_t i = 0;; ++i) {
    GameStatics& s = S();
    ObjectArray* owners = s.cActor_slotOwners;
    ShortArray* flags = s.cActor_slotFlags;
    if (!owners || !flags || i >= s.cActor_slotCount || i >= owners->m_length || i >= flags->m_length) break;
    if (flags->data()[i] & BoxSlotFlags::FREE) continue;
    Object* owner = owners->data()[i];
    // A slot without an owner has no box to run into.
    if (!owner || owner == self || owner->m_classId != ID_cActor) continue;
    const int32_t* o = boxValues(static_cast<cActor*>(owner)->m_box);
    const int32_t* b = boxValues(self->m_box);
    if (o && b && blocksPush(o, b)) shiftPushed(self, -PUSH_STEP);
  }
  cActor* player = S().cActor_player;
  const bool goesOn =
      (player && player->m_state == PlayerState::PUSHING_BLOCK) || cGame::isKeyDown(KEY_UP) ||
      cGame::isKeyDown(KEY_PAD_UP);
  if (!goesOn) self->m_moving = 0;
}

bool isChildBlockObject(int32_t k) {
  GameStatics& s = S();
  ShortArray* kinds = s.cActor_objectKinds;
  ShortArray* flags = s.cActor_objectFlags;
  if (!kinds || !flags || k < 0 || k >= kinds->m_length || k >= flags->m_length) return false;
  return kinds->data()[k] == BLOCK_KIND && (flags->data()[k] & ObjectFlags::CHILD);
}

// What a destroyed block does to the blocks it is linked with: its carrier loses one of its children,
// its children are destroyed with it.
void destroyLinked(cActor* self) {
  if ((self->m_flags & ActorFlags::LINKED) && (self->m_flags & ActorFlags::TARGETABLE))
    if (cActor* carrier = cActor::findActorByLevelIndex(self->m_carrierObject)) carrier->m_health -= 1;
  if (!(self->m_flags & ActorFlags::OWNS_CHILDREN) || !(self->m_flags & ActorFlags::TARGETABLE)) return;
  for (int32_t j = 0; self->m_links && j < self->m_links->m_length; ++j) {
    const int32_t k = self->m_links->data()[j];
    if (!isChildBlockObject(k)) continue;
    if (cActor* child = cActor::findActorByLevelIndex(k)) child->m_health = JUST_DESTROYED;
  }
}

bool sharedSpriteLoaded(int32_t id) {
  ObjectArray* sprites = S().cGame_sharedSprites;
  return sprites && id >= 0 && id < sprites->m_length && sprites->data()[id];
}

// A wreck on the way down kills every targetable actor whose centre lies inside it.
void crushUnder(cActor* self) {
  for (int32_t i = 0; i < S().cGame_actorCount; ++i) {
    ObjectArray* list = S().cGame_actorList;
    Object* o = list && i < list->m_length ? list->data()[i] : nullptr;
    if (!o || o->m_classId != ID_cActor) continue;
    auto* a = static_cast<cActor*>(o);
    if (a->m_health < 1 || !(a->m_flags & ActorFlags::TARGETABLE) || a->m_type == ActorType::BLOCK) continue;
    if (cActor::pointInBox(a->m_x + a->getCentreOffsetX(), a->m_y, a->m_z + a->getCentreHeight(), self->m_box))
      cActor::takeDamage(a, a->m_health, self);
  }
}

// A chained wreck that stands above the ground falls a step, rests on the ground it reaches (the view
// shakes) and crushes what lies under it on the way.
void fallStep(cActor* self) {
  const int32_t chained = ActorFlags::LINKED | ActorFlags::OWNS_CHILDREN;
  if (!(self->m_flags & chained) || (self->m_flags & ActorFlags::TARGETABLE) || self->m_z <= self->m_groundZ) return;
  self->m_z -= FALL_STEP;
  self->computeBounds();
  self->setBoxSlotBox(self->m_box);
  int32_t ground = cActor::surfaceHeightAt(self->m_support, self->m_x, self->m_y);
  if (ground == cActor::NO_GROUND) ground = self->findGroundBelow(GROUND_STEP);
  self->m_groundZ = ground;
  if (ground != cActor::NO_GROUND && self->m_z < ground) {
    self->m_z = ground;
    cGame::shakeCamera(LANDING_SHAKE_TIME, LANDING_SHAKE_STRENGTH);
  }
  crushUnder(self);
}

}  // namespace

void cActor::updateCarrier() {
  cActor* self = this;
  if (self->m_moving) {
    if (self->ownBoxSlot() >= 0)
      pushStep(self);
    else
      self->m_moving = 0;
  }
  self->updateAttachedEffect();

  if (self->m_health == JUST_DESTROYED) {
    if (self->m_spriteId != NO_FRAME_SPRITE) self->setAnimation(self->paramAt(WRECK_ANIMATION_PARAM));
    if (self->paramAt(EFFECT_SPRITE_PARAM) == -1 && self->m_maxHealth != 0) {
      const int32_t animation = (self->m_objectFlags & BLAST_ANIMATION_FLAG) ? 6 : 0;
      spawnExplosion(self->m_x, self->m_y, 0, BLOCK_BLAST_SIZE, animation, true, 0, 0, 0);
    }
    // The player hiding behind this block is blown out of its cover. A block without a slot covers nobody.
    cActor* player = S().cActor_player;
    if (player && self->m_boxSlot >= 0 && player->m_boxSlot == self->m_boxSlot &&
        (S().cActor_probeResult & ProbeResult::ZONE))
      player->m_flags |= BLOWN_OUT_OF_COVER;
    self->m_shape = self->paramAt(WRECK_SHAPE_PARAM);
    if (self->m_flags & GIVES_UP_SLOT) {
      self->releaseOwnBoxSlot();
      self->m_boxSlot = -1;
    } else {
      if (!(self->m_flags & (ActorFlags::LINKED | ActorFlags::OWNS_CHILDREN)))
        self->changeSlotFlags(BoxSlotFlags::CLIMB | BoxSlotFlags::LEDGE_OPEN_BEHIND, BoxSlotFlags::LEDGE);
      self->computeBounds();
      self->setBoxSlotBox(self->m_box);
    }
    self->m_groundZ = NO_GROUND;
    self->m_health = WRECK;
    destroyLinked(self);
    const int32_t effectSprite = self->paramAt(EFFECT_SPRITE_PARAM);
    if (effectSprite >= 0) {
      self->m_spriteId = static_cast<int16_t>(effectSprite);
      self->setAnimation(self->paramAt(EFFECT_ANIMATION_PARAM));
    }
    if (self->m_arrivalScript >= 0) cGame::runScript(self->m_arrivalScript, 0);
  }
  if (self->m_health != WRECK) return;

  if (self->paramAt(EFFECT_SPRITE_PARAM) >= 0) {
    // The effect plays once; an effect sprite that is not loaded has nothing to play and ends the wreck.
    if (!sharedSpriteLoaded(self->m_spriteId)) {
      self->m_health = FINISHED;
      return;
    }
    self->updateSharedAnimation();
    if (self->isSharedAnimationFinished()) self->m_health = FINISHED;
    return;
  }
  if (self->m_spriteId != NO_FRAME_SPRITE) self->updateAnimation();
  fallStep(self);
}

void cActor::updateType12() {
  cActor* self = this;
  self->updateAttachedEffect();
  if (self->m_health == JUST_DESTROYED) {
    self->setAnimation(self->paramAt(SINK_ANIMATION_PARAM));
    self->m_health = WRECK;
  }
  if (self->m_health != WRECK) return;

  // A structure that cannot sink (speed 0 or less) is sunk at once.
  const int32_t speed = self->m_vz;
  if (speed > 0) {
    self->updateAnimation();
    self->m_z -= speed;
    self->m_jitterZ += speed;
    if (self->m_frame == 0) {
      IntArray* box = self->m_box;
      const int32_t* b = boxValues(box);
      const int32_t x1 = b ? b[0] : self->m_x, x2 = b ? b[3] : self->m_x;
      const int32_t y = b ? b[1] : self->m_y, z2 = b ? b[5] : self->m_z;
      const int32_t x = cGame::drawRandom(x1, x2);
      const int32_t z = cGame::drawRandom(self->m_prevZ, z2);
      spawnExplosion(x, y, z, SINK_BLAST_SIZE, SINK_BLAST_ANIMATION, true, 0, 0, 0);
      GameStatics& s = S();
      if ((s.cGame_shakeStrength & ~0xFF) < SINK_SHAKE_STRENGTH || s.cGame_shakeTimer < 1) {
        s.cGame_shakeStrength = SINK_SHAKE_STRENGTH;
        s.cGame_shakeTimer = SINK_SHAKE_TIME;
      }
    }
  }
  if (speed <= 0 || self->m_jitterZ >= self->m_speed) {
    self->m_health = FINISHED;
    self->m_shape = self->paramAt(RUIN_SHAPE_PARAM);
    self->m_z = self->m_prevZ;
    if (self->m_arrivalScript >= 0) cGame::runScript(self->m_arrivalScript, 0);
  }
  self->computeBounds();
  self->setBoxSlotBox(self->m_box);
}
