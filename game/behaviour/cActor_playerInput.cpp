// cActor: the main form's input. handlePlayerInput runs once per frame before the player's state
// machine and turns the game keys into speeds, attacks, grabs, the charge and the special attack; it
// keeps the player on the ground, sends it to death and rebuilds cActor_inputMask last, so the mask the
// fire steps read is the previous frame's. applyPlayerMoveInput moves the player along the mask.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <iterator>

namespace {

GameStatics& S() { return gameStatics(); }

// Game keys.
constexpr int32_t KEY_UP = 1, KEY_DOWN = 2, KEY_LEFT = 3, KEY_RIGHT = 4, KEY_FIRE = 5;
constexpr int32_t KEY_UP_LEFT = 7, KEY_PAD_UP = 8, KEY_UP_RIGHT = 9, KEY_PAD_LEFT = 10, KEY_PAD_FIRE = 11;
constexpr int32_t KEY_PAD_RIGHT = 12, KEY_DOWN_LEFT = 13, KEY_PAD_DOWN = 14, KEY_DOWN_RIGHT = 15;
constexpr int32_t KEY_SPECIAL = 17;

// Bits of cActor_inputMask.
constexpr int32_t MASK_UP = 1, MASK_DOWN = 2, MASK_LEFT = 4, MASK_RIGHT = 8;

// Ground speeds (24.8 per frame): the first step from standing, the step in moving states, the limit.
constexpr int32_t SIDE_START = 5120, SIDE_STEP = 768, SIDE_LIMIT = 23040;
constexpr int32_t INTO_START = 4096, INTO_STEP = 512, INTO_LIMIT = 23040, TOWARD_LIMIT = 7680;
// The rise over the large enemy: its speed and ceiling; below the landing height the player stands.
constexpr int32_t RISE_SPEED = 7680, RISE_CEILING = 12800, LANDING_HEIGHT = 7680;
// Auto fire holds while both ground speeds stay under 60 units.
constexpr int32_t AUTO_FIRE_SPEED = 15360;
// Frames a fire key is held in a standing state before the charge starts.
constexpr int32_t CHARGE_HOLD_FRAMES = 9;
// The step the ground search climbs, and the vertical speed's decay off the ground.
constexpr int32_t GROUND_STEP = 5120, VERTICAL_DECAY = 1024;

// The bit of m_flags an actor script or the loss of the player's cover sets to force state 14.
constexpr int32_t FORCED_STATE_FLAG = 0x400;

// Lift, grab and finish reach: depth and side distances.
constexpr int32_t LIFT_DEPTH = 51200, LIFT_SIDE = 28160, FINISH_REACH = 3840;

bool anyDown(std::initializer_list<int32_t> keys) {
  for (int32_t k : keys)
    if (cGame::isKeyDown(k)) return true;
  return false;
}

bool fireDown() { return anyDown({KEY_FIRE, KEY_PAD_FIRE}); }
bool fireHeld() {
  for (int32_t k : {KEY_FIRE, KEY_PAD_FIRE})
    if (cGame::isKeyDown(k) && !cGame::isKeyPressed(k)) return true;
  return false;
}

int32_t holdFrames(int32_t k) {
  IntArray* holds = S().cGame_keyHoldFrames;
  return holds && k < holds->m_length ? holds->data()[k] : 0;
}

bool inStates(int32_t state, std::initializer_list<int32_t> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

// States whose fire keys (and special key) are left alone: attacks, grabs, lifts, prompts, cover moves.
constexpr std::initializer_list<int32_t> FIRE_SKIPPED = {16, 22, 23, 26, 27, 29, 30, 34, 35, 37, 39, 41,
                                                         42, 43, 45, 47, 49, 50, 51, 64, 65, 66, 68, 69,
                                                         70, 74, 75, 78, 88, 89, 90, 91, 92, 93, 98};
// States in which the player is off the ground.
constexpr std::initializer_list<int32_t> OFF_GROUND = {28, 29, 37, 39, 43, 44, 82, 97, 98};

// What each direction mask does: the speeds it applies, the side and the facing it gives. Other masks
// (none, or opposite keys together) move nothing and leave no facing.
struct PlayerMove {
  int32_t mask;
  bool alongX, alongY;
  int32_t side, facing;
};
constexpr PlayerMove PLAYER_MOVES[] = {
    {MASK_UP, false, true, -1, 2},
    {MASK_DOWN, false, true, -1, 6},
    {MASK_LEFT, true, false, 1, 4},
    {MASK_UP | MASK_LEFT, true, true, 1, 3},
    {MASK_DOWN | MASK_LEFT, true, true, 1, 5},
    {MASK_RIGHT, true, false, 0, 0},
    {MASK_UP | MASK_RIGHT, true, true, 0, 1},
    {MASK_DOWN | MASK_RIGHT, true, true, 0, 7},
};

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// The ground under the player: the top of its support at its position, else the highest ground within
// a step below (which takes that as the support); cActor_supportHeight keeps the answer.
int32_t groundUnderPlayer(cActor* p) {
  int32_t h = cActor::surfaceHeightAt(p->m_support, p->m_x, p->m_y);
  if (h == cActor::NO_GROUND) h = p->findGroundBelow(GROUND_STEP);
  S().cActor_supportHeight = h;
  return h;
}

// Standing with a fire key down: lift the candidate object, else grab the candidate enemy, else finish
// the enemy held close enough.
void standingAction(cActor* self) {
  cActor* lift = S().cActor_liftCandidate;
  if (lift) {
    const int32_t depth = lift->m_y - self->m_y;
    if (depth > 0 && depth < LIFT_DEPTH && iabs(lift->m_x - self->m_x) < LIFT_SIDE &&
        inStates(lift->m_type, {ActorType::LIFTABLE_152, ActorType::LIFTABLE_154, ActorType::LIFTABLE_160}) &&
        lift->m_state == 0) {
      cActor::setPlayerState(self, 92);
      return;
    }
  }
  if (cActor* grab = S().cActor_grabCandidate) {
    cActor::setPlayerState(self, 78);
    if (grab->m_type == ActorType::AMBUSHER) {
      grab->m_x = self->m_x + 256;
      grab->m_y = self->m_y + 256;
      grab->setAnimation(118);
      grab->m_state = 8;
    } else {
      grab->setStateType106Group(8);
    }
    return;
  }
  cActor* held = S().cActor_grabbedEnemy;
  if (held && iabs(held->m_x - self->m_x) < FINISH_REACH && iabs(held->m_z - self->m_z) < FINISH_REACH) {
    cActor::setPlayerState(self, 88);
    self->m_timer = -1;
  }
}

// The ground speeds from the direction keys, in the walking, covering and airborne states; the rise and
// descent over the large enemy.
void moveByKeys(cActor* self) {
  if (!inStates(self->m_state, {0, 1, 45, 47, 28, 37, 39})) return;
  const bool boss = S().cActor_bossActive;
  if (anyDown({KEY_LEFT, KEY_PAD_LEFT, KEY_UP_LEFT})) {
    if (self->m_vx > 0)
      self->m_vx = self->m_vy = 0;
    else if (self->m_state == 0)
      self->m_vx = -SIDE_START;
    else
      self->m_vx = std::max(-SIDE_LIMIT, self->m_vx - SIDE_STEP);
  } else if (anyDown({KEY_RIGHT, KEY_PAD_RIGHT, KEY_UP_RIGHT})) {
    if (self->m_vx < 0)
      self->m_vx = self->m_vy = 0;
    else if (self->m_state == 0)
      self->m_vx = SIDE_START;
    else
      self->m_vx = std::min(SIDE_LIMIT, self->m_vx + SIDE_STEP);
  } else {
    self->m_vx = 0;
  }

  if (anyDown({KEY_UP, KEY_PAD_UP, KEY_UP_LEFT, KEY_UP_RIGHT})) {
    if (boss) {
      if (self->m_state == 28)
        self->m_vz = self->m_z < RISE_CEILING ? RISE_SPEED : 0;
      else
        cActor::setPlayerState(self, 28);
    } else if (self->m_vy >= 0) {
      self->m_vy = self->m_state == 0 ? INTO_START : std::min(INTO_LIMIT, self->m_vy + INTO_STEP);
    } else {
      self->m_vx = self->m_vy = 0;
    }
  } else if (anyDown({KEY_DOWN, KEY_PAD_DOWN})) {
    if (boss && self->m_state == 28) {
      if (self->m_z <= LANDING_HEIGHT) {
        self->m_vz = 0;
        self->m_z = 0;
        cActor::setPlayerState(self, 0);
      } else {
        self->m_vz = -RISE_SPEED;
      }
    } else if (!boss) {
      if (self->m_vy > 0)
        self->m_vx = self->m_vy = 0;
      else
        self->m_vy = self->m_state == 0 ? -INTO_START : std::max(-TOWARD_LIMIT, self->m_vy - INTO_STEP);
    }
  } else {
    self->m_vy = 0;
  }
}

// The fire keys outside auto fire: a press fires (not while ducking), a hold keeps firing when moving
// and charges when standing; the charge fires on release.
void fireByKeys(cActor* self, int32_t previousMask) {
  const int32_t state = self->m_state;
  if (state == 33 || state == 97) {
    if (fireHeld()) return;
    if (S().cGame_effectsOn) BraeLibPlayer::stopSound(2);
    cActor::setPlayerState(self, state == 33 ? 35 : 98);
    return;
  }
  if (!fireHeld()) {
    if (!fireDown()) return;
    if (!(previousMask & MASK_DOWN)) {
      self->m_timer = 0;
      S().cActor_fireTimer = 11;
      S().cActor_fireRequest = 1;
    }
    return;
  }
  const bool standing = state == 0 || (state == 28 && S().cActor_inputMask == 0);
  if (!standing) {
    if (!(previousMask & MASK_DOWN)) {
      self->m_timer = 0;
      S().cActor_fireRequest = 1;
    }
  } else if (holdFrames(KEY_FIRE) >= CHARGE_HOLD_FRAMES || holdFrames(KEY_PAD_FIRE) >= CHARGE_HOLD_FRAMES) {
    cActor::setPlayerState(self, state == 0 ? 33 : 97);
  }
}

}  // namespace

void cActor::handlePlayerInput() {
  cActor* self = this;
  GameStatics& s = S();
  s.cActor_fireRequest = 0;

  if (fireDown() && !s.cActor_autoFire)
    s.cActor_charge = s.cActor_charge == 7 ? 6 : s.cActor_charge + 1;
  else
    s.cActor_charge = 0;

  self->m_target = s.cActor_lockOnCount >= 1 && s.cActor_lockOnChoice >= 0 ? getLockOnTarget(s.cActor_lockOnChoice)
                                                                           : nullptr;

  if (cActor* support = self->m_support) {
    self->m_x += support->m_vx;
    self->m_y += support->m_vy;
    self->m_z += support->m_vz;
  }

  if (self->m_state != 15) {
    if (!self->m_target && self->m_health > 0) self->m_health = std::min(self->m_health, self->m_maxHealth);

    // Dashes: a double tap of a side key or its held diagonal.
    const bool dashLeft = cGame::isKeyDoubleTapped(KEY_LEFT) || cGame::isKeyDoubleTapped(KEY_PAD_LEFT) ||
                          cGame::isKeyDown(KEY_DOWN_LEFT);
    const bool dashRight = cGame::isKeyDoubleTapped(KEY_RIGHT) || cGame::isKeyDoubleTapped(KEY_PAD_RIGHT) ||
                           cGame::isKeyDown(KEY_DOWN_RIGHT);
    if (inStates(self->m_state, {0, 1, 45, 47})) {
      if (dashLeft)
        setPlayerState(self, 72);
      else if (dashRight)
        setPlayerState(self, 73);
    } else if (inStates(self->m_state, {28, 37, 39})) {
      if (dashLeft)
        setPlayerState(self, 95);
      else if (dashRight)
        setPlayerState(self, 96);
    }

    if (self->m_state == 0 && fireDown()) standingAction(self);

    moveByKeys(self);

    const int32_t previousMask = S().cActor_inputMask;
    const int32_t state = self->m_state;
    if (inStates(state, {0, 1, 28, 7}) && S().cActor_autoFire && !(previousMask & MASK_DOWN) && self->m_target &&
        !S().cGame_scriptedEventRunning && iabs(self->m_vx) < AUTO_FIRE_SPEED && iabs(self->m_vy) < AUTO_FIRE_SPEED)
      S().cActor_fireRequest = 1;

    if (!inStates(state, FIRE_SKIPPED)) {
      if (!S().cActor_autoFire) fireByKeys(self, previousMask);
      if (cGame::isKeyPressed(KEY_SPECIAL) && S().cActor_gauge >= 1) {
        if (self->m_state == 0)
          setPlayerState(self, 36);
        else if (self->m_state == 28)
          setPlayerState(self, 99);
      }
    }

    if (self->m_flags & FORCED_STATE_FLAG) setPlayerState(self, 14);

    if (!(S().cActor_probeResult & ProbeResult::AIRBORNE) && !inStates(self->m_state, OFF_GROUND)) {
      const int32_t h = groundUnderPlayer(self);
      if (h != NO_GROUND) self->m_z = h;
    } else {
      self->m_z += self->m_vz;
      self->m_vz = self->m_vz > 0 ? std::max(0, self->m_vz - VERTICAL_DECAY) : std::min(0, self->m_vz + VERTICAL_DECAY);
    }
    if (self->m_state == 30) {
      const int32_t h = groundUnderPlayer(self);
      if (h != NO_GROUND && self->m_z < h) self->m_z = h;
    }

    if (self->m_health < 1) {
      setPlayerState(self, 15);
      if (S().cGame_musicOn && !S().cGame_skippingCutscene) cGame::playSound(0, 5, false);
    }
  }

  int32_t mask = 0;
  if (anyDown({KEY_UP, KEY_PAD_UP})) mask |= MASK_UP;
  if (anyDown({KEY_DOWN, KEY_PAD_DOWN})) mask |= MASK_DOWN;
  if (anyDown({KEY_LEFT, KEY_PAD_LEFT})) mask |= MASK_LEFT;
  if (anyDown({KEY_RIGHT, KEY_PAD_RIGHT})) mask |= MASK_RIGHT;
  if (!S().cActor_viewMode || (S().cActor_probeResult & ProbeResult::ZONE)) {
    if (cGame::isKeyDown(KEY_UP_LEFT)) mask |= MASK_UP | MASK_LEFT;
    if (cGame::isKeyDown(KEY_UP_RIGHT)) mask |= MASK_UP | MASK_RIGHT;
    if (cGame::isKeyDown(KEY_DOWN_LEFT)) mask |= MASK_DOWN | MASK_LEFT;
    if (cGame::isKeyDown(KEY_DOWN_RIGHT)) mask |= MASK_DOWN | MASK_RIGHT;
  }
  S().cActor_inputMask = mask;
}

void cActor::applyPlayerMoveInput() {
  cActor* self = this;
  const int32_t mask = S().cActor_inputMask;
  const PlayerMove* move = std::find_if(std::begin(PLAYER_MOVES), std::end(PLAYER_MOVES),
                                        [mask](const PlayerMove& m) { return m.mask == mask; });
  if (move == std::end(PLAYER_MOVES)) {
    self->m_facing = -1;
    return;
  }
  // In side view a lone side key turns a player facing the other way before it moves it.
  if (move->alongX && (move->alongY || !S().cActor_viewMode || self->m_side == move->side)) self->m_x += self->m_vx;
  if (move->alongY) self->m_y += self->m_vy;
  self->m_side = move->side;
  self->m_facing = move->facing;
}

void cActor::accelerateForward() { m_vy = std::min(m_vy + 768, S().cGame_form24AltSpeedCap); }
