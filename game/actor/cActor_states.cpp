// cActor: the state setters the constructor and several behaviours share: the hazard's first states,
// the node state of part-model objects, the junction walker, the target cursor, the player's side view
// and the two-part enemy's pools. Each makes the entry actions of the new state, then stores it.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <initializer_list>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t KEEP = -1000;
// A hazard's timer that waits for the script to arm it.
constexpr int32_t TIMER_WAITS_FOR_SCRIPT = -2;
constexpr int32_t NO_WAIT = 0x2000;
constexpr int32_t PART_POOL = 500;
// The target cursor lets go of a target whose centre falls below this screen line.
constexpr int32_t CURSOR_LOWEST_LINE = 420;

// The junction walker's animation by state (KEEP: unchanged); 2, 3, 4 and 11 go by facing.
constexpr int16_t WALKER_ANIMATIONS[] = {0,  36, KEEP, KEEP, KEEP, 14, 13, 15, 16, 17, 18, KEEP, 25,
                                         28, 26, 27,   29,   32,   30, 31, 33, 34, KEEP, KEEP, 35};
constexpr int32_t WALKER_STATES = sizeof(WALKER_ANIMATIONS) / sizeof(WALKER_ANIMATIONS[0]);

int32_t byFacing(int32_t facing, std::initializer_list<int32_t> animations, int32_t otherwise) {
  return facing >= 0 && facing < static_cast<int32_t>(animations.size()) ? animations.begin()[facing] : otherwise;
}

// Parameter k of a parameter array; 0 past its end or without one.
int32_t entry(ShortArray* params, int32_t k) { return params && k < params->m_length ? params->data()[k] : 0; }

// Where the target's visual centre projects: below the line, or at the camera's own depth.
bool centreBelowLine(cActor* target) {
  GameStatics& s = S();
  const int32_t depth = target->m_y - s.cGame_cameraY;
  if (depth == 0) return true;
  const int32_t dz = s.cGame_cameraZ - target->m_z - target->getCentreHeight();
  return s.cGame_horizonY + java::idiv(dz * s.cGame_focalLength, depth) > CURSOR_LOWEST_LINE;
}

}  // namespace

void cActor::setObjectState(int32_t state) {
  switch (state) {
    case 2: case 4: case 6: case 9: case 11: case 18:
      setAnimation(0);
      break;
    case 5:
      if (paramAt(0) == 4)
        setAnimation(0);
      else if (paramAt(0) == 3)
        setAnimation(1);
      if (m_timer != TIMER_WAITS_FOR_SCRIPT) m_timer = paramAt(2);
      changeSlotFlags(BoxSlotFlags::ARMED, 0);
      break;
    case 7:
      m_animation = -1;
      break;
    case 8:
      m_animation = -1;
      m_timer = paramAt(3);
      changeSlotFlags(0, BoxSlotFlags::HAZARD_B);
      break;
    case 10:
      setAnimation(0);
      if (m_timer != TIMER_WAITS_FOR_SCRIPT) m_timer = paramAt(2);
      changeSlotFlags(BoxSlotFlags::HAZARD_B, 0);
      break;
    case 19:
      // The slot is given up for good: once another actor takes it, this one must not touch it.
      m_animation = -1;
      releaseOwnBoxSlot();
      m_boxSlot = -1;
      break;
    default:
      break;
  }
  m_state = state;
}

void cActor::setNodeState(int32_t state) {
  if (state == 0) {
    GameStatics& s = S();
    ShortArray* q = nullptr;
    if (hasLevelObject(m_currentObject))
      q = static_cast<ShortArray*>(s.cActor_objectParams->data()[m_currentObject]);
    else
      g_DebugLog("cActor::setNodeState: no level object %d", m_currentObject);
    m_timer = entry(q, 0);
    m_speed = entry(q, 1) << 8;
    m_savedTargetObject = m_targetObject;
  }
  m_state = state;
}

void cActor::faceTargetObject(int32_t directions) {
  const int32_t t = m_targetObject;
  if (!hasLevelObject(t)) {
    g_DebugLog("cActor::faceTargetObject: no level object %d", t);
    return;
  }
  GameStatics& s = S();
  setFacingToward(s.cActor_objectX->data()[t] - m_jitterX - m_x, s.cActor_objectY->data()[t] - m_jitterY - m_y,
                  directions);
}

void cActor::setWalkerState(int32_t state) {
  int32_t animation = state >= 0 && state < WALKER_STATES ? WALKER_ANIMATIONS[state] : KEEP;
  switch (state) {
    case 1:
      releaseOwnBoxSlot();
      m_boxSlot = -1;
      m_timer = (m_flags & NO_WAIT) ? 0 : 20;
      break;
    case 2:
      faceTargetObject(4);
      animation = byFacing(m_facing, {11, 5, 8, 2}, 2);
      break;
    case 3:
      faceTargetObject(4);
      animation = byFacing(m_facing, {10, 4, 7, 1}, 1);
      break;
    case 4:
      animation = byFacing(m_facing, {12, 6, 9, 3}, 3);
      break;
    case 6:
      m_facing = 3;
      m_speed = 10240;
      break;
    case 7:
      m_speed = 5120;
      break;
    case 9:
      m_pauseDelay = 70;
      m_timer = 0;
      break;
    case 11:
      faceTargetObject(2);
      animation = m_facing == 0 ? 20 : 23;
      m_timer = 0;
      break;
    case 13: case 14: case 17: case 18:
      m_timer = 0;
      break;
    case 20:
      m_timer = 75;
      break;
    default:
      break;
  }
  if (animation != KEEP) setAnimation(animation);
  m_state = state;
}

void cActor::setTargetCursorState(int32_t state) {
  m_state = state;
  GameStatics& s = S();
  if (state == 0) {
    s.cActor_lockOnChoice = -1;
    m_scale = 256;
    s.cActor_cursorIdle = 1;
    m_palette = 0;
  } else if (state == 1) {
    if (cActor* target = getLockOnTarget(s.cActor_lockOnChoice)) {
      m_palette = 3;
      // Back to idle, without idle's entry actions.
      if (centreBelowLine(target)) m_state = 0;
    }
    S().cActor_lockOnTimer = 0;
  }
}

void cActor::setPlayerViewMode(bool on) {
  GameStatics& s = S();
  if ((s.cActor_viewMode != 0) == on) return;
  cActor* player = s.cActor_player;
  if (on) {
    if (player) {
      switch (player->m_facing) {
        case 0: case 1: case 7: player->m_side = 0; break;
        case 2: case 6: player->m_side = -1; break;
        case 3: case 4: case 5: player->m_side = 1; break;
        default: break;
      }
    }
    cGame::setCameraOffset(13312, -68864, 25600);
  } else {
    cGame::setCameraOffset(0, -61440, 39680);
    if (player) player->m_vx = player->m_vy = 0;
  }
  S().cActor_viewMode = on ? 1 : 0;
}

void cActor::resetPartCounters() {
  GameStatics& s = S();
  s.cActor_partPoolLeft = s.cActor_partPoolRight = PART_POOL;
}
