// cActor: the player's side-flying form (form 25). The view drifts sideways by cGame_form25DriftX every
// frame and the player steers inside a window around it (cActor_viewOffsetX/Z, which the camera reads);
// it fires, charges and releases the beam, launches the missile volley and dies like the flying form.
// Every change of state goes through setStatePlayerForm25.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

// States.
constexpr int32_t ARRIVAL = 1000, FLIGHT = 1001, DYING = 1005, VOLLEY = 1006, BOUNCE = 1007;
constexpr int32_t CHARGE = 1097, RELEASE = 1098;

// Game keys.
constexpr int32_t KEY_UP = 1, KEY_DOWN = 2, KEY_LEFT = 3, KEY_RIGHT = 4, KEY_FIRE = 5, KEY_PAD_UP = 8;
constexpr int32_t KEY_PAD_LEFT = 10, KEY_PAD_FIRE = 11, KEY_PAD_RIGHT = 12, KEY_PAD_DOWN = 14, KEY_SPECIAL = 17;

// Bits of cActor_inputMask.
constexpr int32_t MASK_UP = 1, MASK_DOWN = 2, MASK_LEFT = 4, MASK_RIGHT = 8;

// The steering window around the drifting view: the offset moves by a step, the player by one unit less.
constexpr int32_t SIDE_STEP = 2048, SIDE_MOVE = 2047, SIDE_LIMIT = 17920;
constexpr int32_t HEIGHT_STEP = 768, HEIGHT_MOVE = 2560, HIGHEST = -25600, LOWEST = 7680;

constexpr int32_t ARRIVAL_LIFT = 7680, ARRIVAL_LIFT_DECAY = 1024, ARRIVAL_LIFT_FRAME = 6;
constexpr int32_t FIRE_FRAMES = 11;  // a tap fires in its own frame and the nine after it
constexpr int32_t CHARGE_HOLD = 8;   // frames a fire key is held before the charge starts
constexpr int32_t OBSTACLE_DAMAGE = 20;
constexpr int32_t NOT_AN_OBSTACLE = 0x20;  // m_flags of a slot owner the player passes without a bounce

bool down(int32_t a, int32_t b) { return cGame::isKeyDown(a) || cGame::isKeyDown(b); }
bool held(int32_t k) { return cGame::isKeyDown(k) && !cGame::isKeyPressed(k); }
bool fireHeld() { return held(KEY_FIRE) || held(KEY_PAD_FIRE); }

int32_t holdFrames(int32_t k) {
  IntArray* holds = S().cGame_keyHoldFrames;
  return holds && k >= 0 && k < holds->m_length ? holds->data()[k] : 0;
}

bool alternate() { return S().cGame_alternateMode != 0; }
bool dead() { return (S().cActor_probeResult & ProbeResult::DYING) != 0; }

void stopChargeSound() {
  if (S().cGame_effectsOn == 1) cGame::stopSoundIfMusicOn(2);
}

cActor* slotOwner(int32_t slot) {
  ObjectArray* owners = S().cActor_slotOwners;
  Object* o = owners && slot >= 0 && slot < owners->m_length ? owners->data()[slot] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

int32_t inputMask() {
  int32_t mask = 0;
  if (down(KEY_UP, KEY_PAD_UP)) mask |= MASK_UP;
  if (down(KEY_DOWN, KEY_PAD_DOWN)) mask |= MASK_DOWN;
  if (down(KEY_LEFT, KEY_PAD_LEFT)) mask |= MASK_LEFT;
  if (down(KEY_RIGHT, KEY_PAD_RIGHT)) mask |= MASK_RIGHT;
  return mask;
}

class SideFlightFrame {
 public:
  explicit SideFlightFrame(cActor* p) : p_(p) {}
  void steer();
  void fireAndSpecial();
  void move();
  void runState();
  void collide();

 private:
  cActor* p_;

  void set(int32_t state) { cActor::setStatePlayerForm25(p_, state); }
  bool ends() { return p_->isAnimationFinished(); }
  void startVolley() {
    if (S().cActor_gauge >= 1 && p_->m_state == FLIGHT) set(VOLLEY);
  }
  void flight();
  void charge();
};

// The offsets move inside the window and the player with them; a step that would leave the window, or
// take the player below height 0, is undone and the player stays.
void SideFlightFrame::steer() {
  GameStatics& s = S();
  cActor* p = p_;
  p->m_vx = 0;
  p->m_vz = 0;
  if (p->m_state == CHARGE || p->m_state == RELEASE) return;
  if (down(KEY_LEFT, KEY_PAD_LEFT)) {
    s.cActor_viewOffsetX -= SIDE_STEP;
    p->m_vx = -SIDE_MOVE;
    if (s.cActor_viewOffsetX < -SIDE_LIMIT) {
      s.cActor_viewOffsetX += SIDE_STEP;
      p->m_vx = 0;
    }
  } else if (down(KEY_RIGHT, KEY_PAD_RIGHT)) {
    s.cActor_viewOffsetX += SIDE_STEP;
    p->m_vx = SIDE_MOVE;
    if (s.cActor_viewOffsetX > SIDE_LIMIT) {
      s.cActor_viewOffsetX -= SIDE_STEP;
      p->m_vx = 0;
    }
  }
  if (down(KEY_UP, KEY_PAD_UP)) {
    s.cActor_viewOffsetZ -= HEIGHT_STEP;
    p->m_vz = HEIGHT_MOVE;
    if (s.cActor_viewOffsetZ < HIGHEST) {
      s.cActor_viewOffsetZ += HEIGHT_STEP;
      p->m_vz = 0;
    }
  } else if (down(KEY_DOWN, KEY_PAD_DOWN)) {
    s.cActor_viewOffsetZ += HEIGHT_STEP;
    p->m_vz = -HEIGHT_MOVE;
    if (s.cActor_viewOffsetZ > LOWEST || p->m_z - HEIGHT_MOVE < 0) {
      s.cActor_viewOffsetZ -= HEIGHT_STEP;
      p->m_vz = 0;
    }
  }
}

// A press fires for FIRE_FRAMES; a hold keeps asking for shots while steering, and in level flight
// starts the charge once held long enough; letting go during the charge releases the beam.
void SideFlightFrame::fireAndSpecial() {
  GameStatics& s = S();
  cActor* p = p_;
  if (s.cActor_autoFire) {
    if (cGame::isKeyPressed(KEY_SPECIAL))
      startVolley();
    else if (p->m_target)
      s.cActor_fireRequest = 1;
  } else if (p->m_state == CHARGE) {
    if (fireHeld()) return;
    stopChargeSound();
    set(RELEASE);
  } else if (!fireHeld()) {
    if (down(KEY_FIRE, KEY_PAD_FIRE)) {
      s.cActor_fireTimer = FIRE_FRAMES;
      s.cActor_fireRequest = 1;
    } else if (cGame::isKeyPressed(KEY_SPECIAL)) {
      startVolley();
    }
  } else if (p->m_state == FLIGHT && s.cActor_inputMask == 0) {
    if (holdFrames(KEY_FIRE) > CHARGE_HOLD || holdFrames(KEY_PAD_FIRE) > CHARGE_HOLD) set(CHARGE);
  } else {
    s.cActor_fireRequest = 1;
  }
}

void SideFlightFrame::move() {
  GameStatics& s = S();
  cActor* p = p_;
  if (dead()) return;
  if (p->m_health < 1) set(DYING);
  if (!p->m_target && p->m_health > p->m_maxHealth) p->m_health = p->m_maxHealth;
  p->m_x += s.cGame_form25DriftX + p->m_vx;
  p->m_y += p->m_vy;
  p->m_z += p->m_vz;
}

void SideFlightFrame::flight() {
  GameStatics& s = S();
  cActor* p = p_;
  if (s.cActor_fireRequest || s.cActor_fireTimer >= 1) {
    p->fireWeaponForm25();
    return;
  }
  int32_t animation;
  switch (s.cActor_inputMask) {
    case MASK_UP: animation = 80; break;
    case MASK_DOWN: animation = 84; break;
    case MASK_LEFT: animation = 103; break;
    case MASK_RIGHT: animation = 105; break;
    default: animation = s.cGame_form25DriftX < 1 ? 103 : 105; break;
  }
  if (animation != p->m_animation && ends()) p->setAnimation(animation);
}

void SideFlightFrame::charge() {
  if (p_->stepBeamCharge()) set(RELEASE);
}

void SideFlightFrame::runState() {
  GameStatics& s = S();
  cActor* p = p_;
  switch (p->m_state) {
    case ARRIVAL:
      if (p->m_frame == ARRIVAL_LIFT_FRAME) {
        s.cActor_probeResult |= ProbeResult::AIRBORNE;
        p->m_vz = ARRIVAL_LIFT;
      }
      if (ends()) set(FLIGHT);
      p->m_z += p->m_vz;
      if (p->m_vz > 0) p->m_vz = p->m_vz > ARRIVAL_LIFT_DECAY ? p->m_vz - ARRIVAL_LIFT_DECAY : 0;
      break;
    case FLIGHT: flight(); break;
    case DYING:
      if (ends()) cGame::failLevel();
      break;
    case VOLLEY:
      if (p->m_frame == 1) p->fireWeaponSimple();
      --p->m_timer;
      if (ends()) {
        s.cGame_weaponIndex = 0;
        set(FLIGHT);
      }
      break;
    case BOUNCE:
      if (ends()) set(FLIGHT);
      break;
    case CHARGE: charge(); break;
    case RELEASE:
      if (p->fireWeaponAimed()) {
        s.cGame_weaponIndex = 0;
        set(FLIGHT);
      }
      break;
    default: break;  // 1002..1004 and others: stored only
  }
}

// A level box undoes the move on the axis that ran into it (the drift's x is kept); a live obstacle's
// slot bounces the player, costs it 20 and disarms the obstacle.
void SideFlightFrame::collide() {
  GameStatics& s = S();
  cActor* p = p_;
  const int32_t r = p->probeBoxesSimple(p->m_x, p->m_y, p->m_z);
  if (!(r & ProbeResult::BLOCKED) || (r & ProbeResult::DYING)) return;
  if (p->m_boxSlot == -1) {
    if (p->probeBoxesSimple(p->m_prevX, p->m_y, p->m_z) & ProbeResult::BLOCKED) {
      if (p->probeBoxesSimple(p->m_x, p->m_prevY, p->m_z) & ProbeResult::BLOCKED) {
        p->m_y = p->m_prevY;
        s.cActor_probeResult = r;
      } else {
        p->m_y = p->m_prevY;
        if (p->m_x == p->m_prevX && p->m_facing == 1)
          p->m_x += (r & ProbeResult::SLIDE_64) ? -(p->m_vy >> 2) : p->m_vy >> 2;
      }
    } else {
      p->m_x = p->m_prevX;
      if (p->m_y == p->m_prevY && (p->m_facing == 0 || p->m_facing == 2))
        p->m_y += (r & ProbeResult::SLIDE_32) ? -(p->m_vy >> 2) : p->m_vy >> 2;
    }
    return;
  }
  cActor* o = slotOwner(p->m_boxSlot);
  if (!o || o->m_maxHealth <= 0 || (o->m_flags & NOT_AN_OBSTACLE)) return;
  set(BOUNCE);
  cActor::takeDamage(p, OBSTACLE_DAMAGE, o);
  o->m_maxHealth = 0;
}

}  // namespace

void cActor::updatePlayerForm25(cActor* player) {
  GameStatics& s = S();
  cActor* p = player;
  if (!p) return;
  p->beginFlyingFrame();
  if (p->m_subMode >= 0 || s.cGame_scriptedEventRunning) return;

  SideFlightFrame frame(p);
  s.cActor_inputMask = inputMask();
  frame.steer();
  p->m_target =
      s.cActor_lockOnCount >= 1 && s.cActor_lockOnChoice >= 0 ? getLockOnTarget(s.cActor_lockOnChoice) : nullptr;
  frame.fireAndSpecial();
  frame.move();
  if (s.cActor_fireTimer > 0) --s.cActor_fireTimer;
  frame.runState();
  frame.collide();
  p->endFlyingFrame();
}

void cActor::setStatePlayerForm25(cActor* player, int32_t state) {
  GameStatics& s = S();
  cActor* p = player;
  if (!p) return;
  s.cGame_weaponIndex = 0;
  const int32_t previous = p->m_state;
  switch (state) {
    case ARRIVAL: p->setAnimation(34); break;
    case FLIGHT:
      if (previous == 1002 && p->m_facing == 4)
        p->setAnimation(103);
      else if (previous == 1003 && p->m_facing == 0)
        p->setAnimation(105);
      else
        p->setAnimation(s.cGame_form25DriftX > 0 ? 105 : 103);
      break;
    case DYING:
      p->setAnimation(90);
      s.cActor_probeResult |= ProbeResult::DYING;
      break;
    case VOLLEY:
      cGame::playEffect(15);
      s.cGame_weaponIndex = 2;
      if (previous != VOLLEY) {
        p->m_side = -1;
        p->m_timer = 0;
        p->setAnimation(alternate() ? 165 : 170);
      }
      break;
    case BOUNCE: p->setAnimation(91); break;
    case CHARGE: p->startBeamCharge(); break;
    case RELEASE: p->releaseBeamCharge(); break;
    default: break;
  }
  p->m_state = state;
}
