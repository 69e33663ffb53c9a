// cActor: the actor calls of the level script, the events and the trigger zones: lookups by level
// object, the trigger-zone list and the end of an event.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t HOLDER_TYPE = 127;
constexpr int32_t HOLDER_LEAVING_ANIMATION = 21;

bool isActor(Object* o) { return o && o->m_classId == ID_cActor; }

// Actor i of a list, null for an empty slot, an index past the list or an entry of another class.
cActor* actorAt(ObjectArray* list, int32_t i) {
  if (!list || i < 0 || i >= list->m_length) return nullptr;
  Object* o = list->data()[i];
  return isActor(o) ? static_cast<cActor*>(o) : nullptr;
}

int32_t listed(ObjectArray* list, int32_t count) {
  if (!list) return 0;
  return count < list->m_length ? count : list->m_length;
}

// A walking holder that is leaving (animation 21) no longer answers for its level object in the main
// list; the draw list makes no such exception.
bool madeFrom(cActor* a, int32_t levelIndex, bool passLeavingHolder) {
  return a && a->m_levelIndex == levelIndex &&
         !(passLeavingHolder && a->m_type == HOLDER_TYPE && a->m_animation == HOLDER_LEAVING_ANIMATION);
}

cActor* lastMadeFrom(ObjectArray* list, int32_t count, int32_t levelIndex, bool passLeavingHolder) {
  for (int32_t i = listed(list, count) - 1; i >= 0; --i) {
    cActor* a = actorAt(list, i);
    if (madeFrom(a, levelIndex, passLeavingHolder)) return a;
  }
  return nullptr;
}

}  // namespace

cActor* cActor::findActorByLevelIndex(int32_t levelIndex) {
  return lastMadeFrom(S().cGame_actorList, S().cGame_actorCount, levelIndex, true);
}

cActor* cActor::findDrawnActorByLevelIndex(int32_t levelIndex) {
  return lastMadeFrom(S().cGame_drawList, S().cGame_drawListCount, levelIndex, false);
}

ObjectArray* cActor::findActorsByLevelIndex(int32_t levelIndex) {
  ObjectArray* found = newObjectArray(FOUND_ACTORS, ID_cActor);
  if (!found) return nullptr;
  int32_t n = 0;
  ObjectArray* list = S().cGame_actorList;
  for (int32_t i = listed(list, S().cGame_actorCount) - 1; i >= 0 && n < FOUND_ACTORS; --i) {
    cActor* a = actorAt(list, i);
    if (a && a->m_levelIndex == levelIndex) found->data()[n++] = a;
  }
  return found;
}

bool cActor::isOffGroundState(cActor* actor) {
  if (!actor) return false;
  switch (actor->m_state) {
    case 28: case 29: case 37: case 39: case 43: case 44: case 82: case 97: case 98: return true;
    default: return false;
  }
}

int32_t cActor::addTriggerZone(int32_t levelIndex) {
  GameStatics& s = S();
  ShortArray* zones = s.cActor_triggerZones;
  const int32_t capacity = zones ? (zones->m_length < MAX_TRIGGER_ZONES ? zones->m_length : MAX_TRIGGER_ZONES) : 0;
  if (s.cActor_triggerZoneCount < 0 || s.cActor_triggerZoneCount >= capacity) {
    g_Tally(DebugTally::LeftOut);
    g_DebugLog("cActor::addTriggerZone: the zone list is full, level object %d left out", levelIndex);
    return -1;
  }
  zones->data()[s.cActor_triggerZoneCount] = static_cast<int16_t>(levelIndex);
  return s.cActor_triggerZoneCount++;
}

void cActor::endScriptedEvent() {
  cGame::resetCamera();
  GameStatics& s = S();
  if (ObjectArray* cast = s.cGame_eventCast)
    for (int32_t i = 0; i < cast->m_length; ++i) cast->data()[i] = nullptr;
  // The event's conditions start over; its closing steps keep their flags.
  const int32_t e = s.cGame_eventId;
  if (s.cGame_eventStepFlags && e >= 0 && e < s.cGame_eventStepFlags->m_length)
    if (auto* flags = static_cast<ShortArray*>(s.cGame_eventStepFlags->data()[e])) {
      ShortArray* counts = s.cGame_eventConditionCount;
      const int32_t conditions = counts && e < counts->m_length ? counts->data()[e] : 0;
      for (int32_t j = 0; j < conditions && j < flags->m_length; ++j) flags->data()[j] = 0;
    }
  s.cGame_eventId = -1;
  if (s.cGame_messageTime <= 0) {
    s.cGame_scriptedEventRunning = 0;
    s.cGame_skippingCutscene = 0;
  }
}

ShortArray* cActor::damageTableOf(cActor* actor) {
  if (!actor) return nullptr;
  if (!actor->m_damageTable) {
    actor->m_damageTable = newArray<ShortArray>(6);
  }
  return actor->m_damageTable;
}
