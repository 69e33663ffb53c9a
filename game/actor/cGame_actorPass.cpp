// cGame: the actor pass of the play tick. It keeps nothing between frames: whether an actor acts is
// decided afresh from m_active and its depth ahead of the camera.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t ITEM_FLYING_TO_DISPLAY = 29;

// A slot of a list, or null for a hole, a slot past the array or anything that is no actor.
cActor* slotOf(ObjectArray* list, int32_t i) {
  Object* o = list && i >= 0 && i < list->m_length ? list->data()[i] : nullptr;
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

// The types the player may seize or hold: they drop out of the grab statics when they stop acting.
bool isGrabbable(int32_t type) {
  switch (type) {
    case 106: case 107: case 110: case 122: case 123: case 124: case 125: case 126: case 129: return true;
    default: return false;
  }
}

bool acts(cActor* a) {
  if (a->m_type == ActorType::ITEM && a->m_state == ITEM_FLYING_TO_DISPLAY) return true;
  // No lower bound: actors behind the camera act too.
  return a->m_active && ((a->m_y - S().cGame_cameraY) >> 8) < S().cGame_updateDistance;
}

void runTypeRoutine(cActor* a) {
  switch (a->m_type) {
    case 7: a->updateItem(); break;
    case 8: a->updateCarrier(); break;
    case 9: a->updateType9(); break;
    case 10: a->updateType10(); break;
    case 12: a->updateType12(); break;
    case 13: a->updateType13(); break;
    case 102: a->updateType102(); break;
    case 104: a->updateType104(); break;
    case 105: a->updateType105(); break;
    case 106: case 107: case 110: case 122: case 123: case 125: case 126: case 129: a->updateType106Group(); break;
    case 108: a->updateType108(); break;
    case 109: a->updateType109(); break;
    case 111: a->updateType111(); break;
    case 112: a->updateType112(); break;
    case 113: a->updateMinion(); break;
    case 116: a->updateType116(); break;
    case 117: a->updateType117(); break;
    case 118: a->updateType118(); break;
    case 119: a->updateType119(); break;
    case 124: a->updateType124(); break;
    case 127: a->updateType127(); break;
    case 128: a->updateType128(); break;
    case 151: a->updateType151(); break;
    case 152: case 154: case 160: a->updateLiftable(); break;
    case 161: a->updateType161(); break;
    default: break;  // the common step alone
  }
}

void runSecondary(cActor* a) {
  switch (a->m_type) {
    case 60: a->updateProjectile(); break;
    case 61: a->updateOneShot(); break;
    case 62: a->updateEffect(); break;
    case 67: a->decrementLifeAndExpire(); break;
    case 68: a->followPlayerForLife(); break;
    case 69: a->decrementTimerAndExpire(); break;
    default: break;  // 63..66 do nothing here
  }
}

void reportUpdate(cActor* a) {
  if (UsageRecorder::on()) UsageRecorder::report({UsageRequest::ACTOR_UPDATE, -1, a->m_type});
}

void walkMainList() {
  bool candidateSeen = false, grabbedSeen = false;
  // The count is read again after every slot: actors added during the walk are reached this frame,
  // removals that shorten the list end it early.
  for (int32_t i = 0; i < S().cGame_actorCount; ++i) {
    cActor* a = slotOf(S().cGame_actorList, i);
    if (!a) continue;
    if (a == S().cActor_grabCandidate) candidateSeen = true;
    if (a == S().cActor_grabbedEnemy) grabbedSeen = true;
    if (a->m_type == ActorType::STANDING_HOLDER) continue;
    if (acts(a)) {
      reportUpdate(a);
      runTypeRoutine(a);
      a->updateCommon();
    } else if (isGrabbable(a->m_type)) {
      if (a == S().cActor_grabCandidate) S().cActor_grabCandidate = nullptr;
      if (a == S().cActor_grabbedEnemy) S().cActor_grabbedEnemy = nullptr;
    }
  }
  if (!candidateSeen) S().cActor_grabCandidate = nullptr;
  if (!grabbedSeen) S().cActor_grabbedEnemy = nullptr;
}

void walkSecondaryList() {
  for (int32_t i = 0; i < S().cGame_secondaryActorCount; ++i) {
    cActor* a = slotOf(S().cGame_secondaryActorList, i);
    if (!a || !a->m_active || a->m_type < 60 || a->m_type > 69) continue;
    reportUpdate(a);
    runSecondary(a);
  }
}

}  // namespace

void cGame::updateActors() {
  GameStatics& s = S();
  // The debug options stop the world; the player's own update still runs after the pass.
  if (s.cGame_debugFreeze || s.cGame_debugCameraMode > 0 || s.cGame_debugCameraPreset > 0) return;
  walkMainList();
  walkSecondaryList();
  // The zones see where the actors ended up; the running event then sees what the zones started.
  updateTriggerZones();
  updateCurrentEvent();
}
