// cActor: the lock-on list (the targetable actors on screen ahead of the player, nearest first) and the
// target cursor that idles ahead of the player, slides onto the chosen target and stays locked on it.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <algorithm>

namespace {

GameStatics& S() { return gameStatics(); }

// Cursor states.
constexpr int32_t IDLE = 0;
constexpr int32_t LOCKING = 1;
constexpr int32_t LOCKED = 2;

// A candidate's last screen point lies in [41, 760) x [71, 440).
constexpr int32_t SCREEN_LEFT = 41;
constexpr int32_t SCREEN_RIGHT = 760;
constexpr int32_t SCREEN_TOP = 71;
constexpr int32_t SCREEN_BOTTOM = 440;
constexpr int32_t LARGE_ENEMY_UNLOCKABLE_STATE = 27;

// The idle cursor sits 1200 units ahead of the player and 50 up; its screen x is re-centred on 400.
constexpr int32_t IDLE_AHEAD = 307200;
constexpr int32_t IDLE_UP = 12800;
constexpr int32_t SCREEN_MIDDLE = 400;
// A locked cursor lets go of a target whose centre falls below this screen line.
constexpr int32_t LOWEST_LINE = 420;
// Frames of sliding before the cursor locks.
constexpr int32_t LOCK_FRAMES = 3;
constexpr int32_t ONE_UNIT = 256;

constexpr int32_t FIRE_KEY = 5;
constexpr int32_t FIRE_KEY_ALT = 11;
constexpr int32_t STAR_KEY = 16;

bool isCandidate(cActor* a, cActor* player) {
  GameStatics& s = S();
  if ((a->m_flags & (ActorFlags::TARGETABLE | ActorFlags::UNHURT)) != ActorFlags::TARGETABLE) return false;
  if (!a->m_active || a->m_health < 1) return false;
  if (a->m_y <= player->m_y || a->m_y >= s.cGame_cameraY + (s.cGame_actorViewDistance << 8)) return false;
  if (a->m_screenX < SCREEN_LEFT || a->m_screenX >= SCREEN_RIGHT) return false;
  if (a->m_screenY < SCREEN_TOP || a->m_screenY >= SCREEN_BOTTOM) return false;
  switch (a->m_type) {
    case ActorType::LARGE_ENEMY_PART: return a->isState1Or3();
    case ActorType::MINION: return a->isStateTwo();
    case ActorType::LARGE_ENEMY: return a->m_state != LARGE_ENEMY_UNLOCKABLE_STATE;
    case ActorType::TWO_PART_BOSS: return a->isLockOnCandidate();
    case ActorType::AMBUSHER: return a->isNearPlayer();
    default: return true;
  }
}

// The candidates in slot order into the scratch list with their ground distances to the player. The
// list holds 50: the first 50 in slot order are kept.
void collectCandidates() {
  GameStatics& s = S();
  s.cActor_lockOnScratchCount = 0;
  ShortArray* scratch = s.cActor_lockOnScratch;
  IntArray* distances = s.cActor_lockOnDistances;
  ObjectArray* actors = s.cGame_actorList;
  cActor* player = s.cActor_player;
  if (!scratch || !distances || !actors || !player) return;
  const int32_t room = std::min(scratch->m_length, distances->m_length);
  const int32_t count = std::min(s.cGame_actorCount, actors->m_length);
  int32_t n = 0;
  for (int32_t slot = 0; slot < count && n < room; ++slot) {
    Object* o = actors->data()[slot];
    if (!o || o->m_classId != ID_cActor) continue;
    auto* a = static_cast<cActor*>(o);
    if (!isCandidate(a, player)) continue;
    scratch->data()[n] = static_cast<int16_t>(slot);
    distances->data()[n] = player->distanceSquaredXY(a);
    ++n;
  }
  s.cActor_lockOnScratchCount = n;
}

// The new position of the actor the old list held at the choice, trying positions 0..last; -1 none.
int32_t findChoice(int32_t last) {
  GameStatics& s = S();
  const int32_t choice = s.cActor_lockOnChoice;
  if (choice < 0 || choice >= s.cActor_lockOnCount) return -1;
  const int16_t chosen = ShortArray::get(s.cActor_lockOnList, choice);
  for (int32_t j = 0; j <= last; ++j)
    if (ShortArray::get(s.cActor_lockOnScratch, j) == chosen) return j;
  return -1;
}

bool sameEntries(int32_t count) {
  GameStatics& s = S();
  for (int32_t k = 0; k < count; ++k)
    if (ShortArray::get(s.cActor_lockOnScratch, k) != ShortArray::get(s.cActor_lockOnList, k)) return false;
  return true;
}

// Where the target's visual centre projects: (sx, sy), and its depth d (24.8) from the camera. False,
// with nothing computed, when it lies less than 1 unit ahead (the projection would divide by zero).
bool projectCentre(cActor* t, int32_t& sx, int32_t& sy, int32_t& d) {
  GameStatics& s = S();
  d = t->m_y - s.cGame_cameraY;
  if (d < ONE_UNIT) return false;
  const int32_t cx = t->m_x + t->getCentreOffsetX(), cz = t->m_z + t->getCentreHeight();
  sx = s.cGame_screenCentreX + java::idiv((cx - s.cGame_cameraX) * s.cGame_focalLength, d);
  sy = s.cGame_horizonY + java::idiv((s.cGame_cameraZ - cz) * s.cGame_focalLength, d);
  return true;
}

int32_t paletteByHealth(cActor* t) {
  if (t->m_maxHealth <= 0) return 0;
  switch (java::idiv(t->m_health * 3, t->m_maxHealth)) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
  }
}

void updateIdle(cActor* cursor) {
  GameStatics& s = S();
  cursor->refreshTargetList(true, true);
  if (s.cActor_lockOnCount > 0) {
    s.cActor_lockOnChoice = 0;
    cursor->setTargetCursorState(LOCKING);
    return;
  }
  cActor* player = s.cActor_player;
  if (!player) return;
  cursor->m_x = player->m_x;
  cursor->m_y = player->m_y + IDLE_AHEAD;
  cursor->m_z = player->m_z + IDLE_UP;
  cursor->projectWithin(S().cGame_modelViewDistance);
  cursor->m_screenX = cursor->m_screenX - S().cGame_screenCentreX + SCREEN_MIDDLE;
}

void updateLocking(cActor* cursor) {
  GameStatics& s = S();
  cursor->refreshTargetList(false, false);
  cActor* t = cActor::getLockOnTarget(s.cActor_lockOnChoice);
  int32_t sx = 0, sy = 0, d = 0;
  if (!t || !projectCentre(t, sx, sy, d)) {
    cursor->setTargetCursorState(IDLE);
    return;
  }
  // Unlike the locked state, the scale divides by the raw depth.
  cursor->m_scale = java::idiv(s.cGame_focalLength << 8, d);
  if (s.cActor_lockOnTimer >= LOCK_FRAMES) {
    cursor->m_screenX = sx;
    cursor->m_screenY = sy;
    cursor->setTargetCursorState(LOCKED);
  } else {
    cursor->m_screenX += java::idiv(sx - cursor->m_screenX, 2);
    cursor->m_screenY += java::idiv(sy - cursor->m_screenY, 2);
  }
  ++S().cActor_lockOnTimer;
}

void updateLocked(cActor* cursor) {
  GameStatics& s = S();
  if (s.cActor_lockOnChoice < 0) s.cActor_lockOnChoice = 0;
  cActor* player = s.cActor_player;
  if (cActor* t = player ? player->m_target : nullptr) {
    int32_t sx = 0, sy = 0, d = 0;
    if (!projectCentre(t, sx, sy, d)) {
      cursor->setTargetCursorState(IDLE);
      return;
    }
    cursor->m_scale = java::idiv(s.cGame_focalLength << 8, d >> 8);
    if (sy > LOWEST_LINE) {
      cursor->setTargetCursorState(IDLE);
      return;
    }
    cursor->m_palette = static_cast<int8_t>(paletteByHealth(t));
    cursor->m_screenX = sx;
    cursor->m_screenY = sy;
  }
  const bool keepForward =
      !cGame::isKeyDown(FIRE_KEY) && !cGame::isKeyDown(FIRE_KEY_ALT) && S().cActor_cursorIdle != 0;
  if (cursor->refreshTargetList(false, keepForward)) {
    S().cActor_lockOnChoice = 0;
    cursor->setTargetCursorState(LOCKING);
  }
  GameStatics& u = S();
  if (u.cActor_lockOnCount == 0) {
    cursor->setTargetCursorState(IDLE);
  } else if (u.cActor_lockOnCount >= 2 && cGame::isKeyPressed(STAR_KEY)) {
    u.cActor_lockOnChoice = u.cActor_lockOnChoice + 1 < u.cActor_lockOnCount ? u.cActor_lockOnChoice + 1 : 0;
    u.cActor_cursorIdle = 0;
    cursor->setTargetCursorState(LOCKING);
  }
}

}  // namespace

bool cActor::refreshTargetList(bool rebuild, bool keepForward) {
  collectCandidates();
  GameStatics& s = S();
  const int32_t count = s.cActor_lockOnScratchCount;
  if (count > 1) sortIndexesByKey(s.cActor_lockOnScratch, s.cActor_lockOnDistances, 0, count - 1);
  bool lost = rebuild;
  if (!rebuild) {
    const int32_t last = keepForward ? std::min(s.cActor_lockOnChoice, count - 1) : count - 1;
    if (count == s.cActor_lockOnCount) {
      if (count > 0 && !sameEntries(count)) {
        const int32_t j = findChoice(last);
        if (j >= 0) s.cActor_lockOnChoice = j;
      }
    } else if (count > 0) {
      const int32_t j = findChoice(last);
      if (j >= 0)
        s.cActor_lockOnChoice = j;
      else
        lost = true;
    } else {
      lost = true;
    }
  }
  ShortArray* list = s.cActor_lockOnList;
  ShortArray* scratch = s.cActor_lockOnScratch;
  if (list && scratch) std::copy_n(scratch->data(), std::min({count, list->m_length, scratch->m_length}), list->data());
  s.cActor_lockOnCount = count;
  return lost;
}

void cActor::updateTargetCursor(cActor* cursor) {
  if (!cursor) return;
  switch (cursor->m_state) {
    case IDLE: updateIdle(cursor); break;
    case LOCKING: updateLocking(cursor); break;
    case LOCKED: updateLocked(cursor); break;
    default: break;
  }
}
