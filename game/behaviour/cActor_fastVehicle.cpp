// cActor: the fast vehicle (type 112). A boss with its own music that races the graph of linked level
// objects, pauses at nodes flagged 0x100, fires a pair of shots at the player at nodes flagged 32 and
// vanishes at nodes flagged 64. Falling more than 400 units behind the player takes it out of the world
// at once, without blast or pickups; the level script can start it racing through sub-mode 10.
//
// m_attackDelay is the pause at a stop node; m_timer the frames left while vanishing.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

enum VehicleState : int32_t {
  PAUSED = 0,
  RACING = 1,
  WIND_UP = 7,
  FIRING = 8,
  RECOVER = 9,
  SCRIPTED_START = 10,
  DESTROYED = 12,
  VANISHING = 13,
};

constexpr int32_t BOSS_MUSIC = 8;
constexpr int32_t MUSIC_CHANNEL = 0;
// Flags of the node reached.
constexpr int32_t VANISH_NODE = 64;
constexpr int32_t ATTACK_NODE = 32;
constexpr int32_t STOP_NODE = 0x100;
constexpr int32_t STOP_FRAMES = 30;
constexpr int32_t NO_DEATH_BLAST = 0x40;
constexpr int32_t LEFT_BEHIND = 102400;  // 400 units nearer the camera than the player
constexpr int32_t GUN_OFFSET = 7680;  // 30 units to each side and up
constexpr int32_t AIM_SPREAD = 2560;
constexpr int32_t AIM_RAISE_Y = 256;
constexpr int32_t SHOT_KIND = 9;
constexpr int32_t SHOT_DAMAGE = 50;
constexpr int32_t SHOT_ARG = 192;
// The box slot: y + 20 units, z from 10 units down to 87 up.
constexpr int32_t SLOT_Y = 5120;
constexpr int32_t SLOT_Z_LOW = 2560;
constexpr int32_t SLOT_Z_HIGH = 22272;

int32_t stateAnimation(int32_t state) {
  switch (state) {
    case PAUSED: return 0;
    case RACING: return 5;
    case WIND_UP: return 25;
    case FIRING: return 26;
    case RECOVER: return 27;
    case SCRIPTED_START: return 35;
    case DESTROYED: return 36;
    default: return -1;
  }
}

// Both guns aim at one point near the player's centre.
void fireTwinShot(cActor* self) {
  cActor* player = S().cActor_player;
  if (!player) return;
  const int32_t tx = player->m_x + player->getCentreOffsetX() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t ty = player->m_y + AIM_RAISE_Y;
  const int32_t tz = player->m_z + player->getCentreHeight() + cGame::drawRandom(-AIM_SPREAD, AIM_SPREAD);
  const int32_t damage = S().cActor_enemyDamageScale * SHOT_DAMAGE >> 8;
  for (int32_t side : {-GUN_OFFSET, GUN_OFFSET})
    cActor::spawnProjectile(self->m_x + side, self->m_y, self->m_z + GUN_OFFSET, tx, ty, tz, player, SHOT_KIND, damage,
                            SHOT_ARG, false);
}

void goTo(cActor* self, int32_t animation, int32_t state) {
  self->setAnimation(animation);
  self->m_state = state;
}

void releaseSlot(cActor* self) {
  self->releaseOwnBoxSlot();
  self->m_boxSlot = -1;
}

void startVanishing(cActor* self) {
  releaseSlot(self);
  self->m_timer = 1;
  self->m_state = VANISHING;
}

// d: the distance to the target node before the step; -1 without a target node.
void race(cActor* self, int32_t d) {
  if (self->hasFreeNeighbourNode()) self->followLevelObjectLinks(self->m_speed, 4);
  if (d < 0 || d >= self->m_speed) return;
  ShortArray* table = S().cActor_objectFlags;
  const int32_t node = self->m_currentObject;
  const int32_t flags = table && node >= 0 && node < table->m_length ? table->data()[node] : 0;
  if (flags & VANISH_NODE) {
    startVanishing(self);
  } else if (flags & ATTACK_NODE) {
    goTo(self, 25, WIND_UP);
  } else if (flags & STOP_NODE) {
    self->m_attackDelay = STOP_FRAMES;
    goTo(self, 0, PAUSED);
  }
}

void stepState(cActor* self, int32_t d) {
  const bool ended = self->isAnimationFinished();
  switch (self->m_state) {
    case PAUSED:
      if (ended && self->m_attackDelay < 1) goTo(self, 5, RACING);
      if (self->m_attackDelay >= 1) --self->m_attackDelay;
      break;
    case RACING: race(self, d); break;
    case WIND_UP:
      if (ended) self->setStateType112(FIRING);
      break;
    case FIRING:
      if (ended) goTo(self, 27, RECOVER);
      break;
    case RECOVER:
      if (ended) goTo(self, 0, PAUSED);
      break;
    case SCRIPTED_START:
      if (ended) goTo(self, 5, RACING);
      break;
    case DESTROYED:
      if (!ended) break;
      if (!(self->m_flags & NO_DEATH_BLAST))
        cActor::spawnBlast(self->m_x, self->m_y - AIM_RAISE_Y, self->m_z + 2560, 320, 5, true);
      cGame::removeActor(self);
      break;
    case VANISHING:
      if (--self->m_timer <= 0) cGame::removeActor(self);
      break;
    default: break;
  }
}

// The solid box: half the frame's width (whole units) to each side.
void placeSlot(cActor* self) {
  IntArray* rect = self->computeFrameRect();
  if (self->m_state == DESTROYED || self->m_state == VANISHING || !rect || rect->m_length < 4) return;
  const int32_t half = ((rect->data()[2] - rect->data()[0]) / 2) << 8;
  self->setBoxSlotExtents(self->m_x - half, self->m_y, self->m_z - SLOT_Z_LOW, self->m_x + half, self->m_y + SLOT_Y,
                          self->m_z + SLOT_Z_HIGH);
}

}  // namespace

void cActor::setStateType112(int32_t state) {
  cActor* self = this;
  const int32_t animation = stateAnimation(state);
  if (animation >= 0) self->setAnimation(animation);
  if (state == FIRING) fireTwinShot(self);
  if (state == DESTROYED || state == VANISHING) releaseSlot(self);
  if (state == VANISHING) self->m_timer = 1;
  self->m_state = state;
}

void cActor::setSubModeType112(int32_t mode) {
  cActor* self = this;
  self->m_subMode = mode;
  if (mode == SCRIPTED_START) goTo(self, 5, RACING);
}

void cActor::updateType112() {
  cActor* self = this;
  if (BraeLibPlayer::getChannelSound(MUSIC_CHANNEL) != BOSS_MUSIC) cGame::playMusic(BOSS_MUSIC, true);
  self->updateAnimation();
  self->updateAttachedEffect();
  if (self->m_state != DESTROYED && self->m_state != VANISHING) {
    self->acquireTarget();
    if (self->m_health < 1 && !(self->m_flags & ActorFlags::UNHURT)) self->setStateType112(DESTROYED);
    cActor* player = S().cActor_player;
    if (player && self->m_y < player->m_y - LEFT_BEHIND) {
      self->setStateType112(DESTROYED);
      cGame::removeActor(self);
      return;
    }
  }
  // A target node outside the level counts as none: the vehicle reaches nothing.
  const int32_t d = hasLevelObject(self->m_targetObject) ? self->distanceToLevelObject(self->m_targetObject) : -1;
  stepState(self, d);
  self->applyDampedPush(false);
  placeSlot(self);
}
