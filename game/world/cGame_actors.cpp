// cGame: the world's lists (main actor list, secondary list, draw list) and the reload of a
// checkpoint's actors.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

// Keeps the world's actors in two slot lists and one shared draw list, and rebuilds actors from
// the bytes of a checkpoint. Adding takes a free slot and then appends to the draw list, which is
// sorted again; removing undoes both. The slot lists may hold null holes, so an actor keeps its
// slot number while listed, whereas the draw list stays packed and its indexes shift. Restoring
// goes through addActor as well, so the same room checks apply to it.
GameStatics& S() { return gameStatics(); }

// The level object flag of an actor that is listed (taken) in the world.
constexpr int32_t OBJECT_TAKEN = 4;

bool drawListHasRoom() {
  ObjectArray* list = S().cGame_drawList;
  return list && S().cGame_drawListCount < list->m_length;
}

// The first null slot below count, else count itself; -1 when that is past the list.
int32_t freeSlot(ObjectArray* list, int32_t count) {
  if (!list) return -1;
  if (count > list->m_length) count = list->m_length;
  for (int32_t i = 0; i < count; ++i)
    if (!list->data()[i]) return i;
  return count < list->m_length ? count : -1;
}

// Nulls o's first slot below count, then trims count down past the null slots at its top.
void removeFrom(ObjectArray* list, int32_t& count, Object* o) {
  if (!list) return;
  if (count > list->m_length) count = list->m_length;
  for (int32_t i = 0; i < count; ++i)
    if (list->data()[i] == o) {
      // The slot stays behind as a hole so that the other actors keep their slot numbers. With a
      // count of 5 and slot 3 already null, removing the entry in slot 4 brings the count down to
      // 3.
      list->data()[i] = nullptr;
      break;
    }
  while (count > 0 && !list->data()[count - 1]) --count;
}

}  // namespace

int32_t cGame::addActor(cActor* actor) {
  const int32_t slot = freeSlot(S().cGame_actorList, S().cGame_actorCount);
  // Room on both lists is checked before either changes, so an actor is not listed without also
  // being drawn.
  if (slot < 0 || !drawListHasRoom()) {
    g_Tally(DebugTally::LeftOut);
    g_DebugLog("cGame::addActor: the actor list or the draw list is full, actor of type %d left out",
               actor ? actor->m_type : -1);
    return -1;
  }
  S().cGame_actorList->data()[slot] = actor;
  // Filling a hole leaves the count alone; only a slot just past the end raises it.
  if (slot == S().cGame_actorCount) S().cGame_actorCount = slot + 1;
  addToDrawList(actor);
  return slot;
}

bool cGame::addSecondaryActor(cActor* actor) {
  const int32_t slot = freeSlot(S().cGame_secondaryActorList, S().cGame_secondaryActorCount);
  if (slot < 0 || !drawListHasRoom()) {
    g_Tally(DebugTally::LeftOut);
    g_DebugLog("cGame::addSecondaryActor: the secondary list or the draw list is full, actor of type %d left out",
               actor ? actor->m_type : -1);
    return false;
  }
  S().cGame_secondaryActorList->data()[slot] = actor;
  if (slot == S().cGame_secondaryActorCount) S().cGame_secondaryActorCount = slot + 1;
  addToDrawList(actor);
  return true;
}

int32_t cGame::addToDrawList(Object* o) {
  if (!drawListHasRoom()) {
    g_DebugLog("cGame::addToDrawList: the draw list is full");
    return -1;
  }
  const int32_t n = S().cGame_drawListCount;
  S().cGame_drawList->data()[n] = o;
  S().cGame_drawListCount = n + 1;
  sortDrawList();
  // This is the index before the sort, so it tells success from -1 rather than where o now stands.
  return n;
}

void cGame::removeActor(cActor* actor) {
  if (!actor) return;
  ShortArray* flags = S().cGame_levelObjectFlags;
  const int32_t object = actor->m_currentObject;
  // Clears just the taken bit: a flag value of 13 becomes 9.
  if (object >= 0 && flags && object < flags->m_length)
    flags->data()[object] = static_cast<int16_t>(flags->data()[object] & ~OBJECT_TAKEN);
  // Only its own: a slot it gave up may be another actor's by now.
  actor->releaseOwnBoxSlot();
  GameStatics& s = S();
  removeFrom(s.cGame_actorList, s.cGame_actorCount, actor);
  removeFromDrawList(actor);
}

// Unlike removeActor, this touches neither a level object flag nor a box slot.
void cGame::removeSecondaryActor(cActor* actor) {
  if (!actor) return;
  GameStatics& s = S();
  removeFrom(s.cGame_secondaryActorList, s.cGame_secondaryActorCount, actor);
  removeFromDrawList(actor);
}

void cGame::removeFromDrawList(Object* o) {
  ObjectArray* list = S().cGame_drawList;
  if (!list || !o) return;
  int32_t n = S().cGame_drawListCount;
  if (n > list->m_length) n = list->m_length;
  Object** entries = list->data();
  for (int32_t i = 0; i < n; ++i) {
    if (entries[i] != o) continue;
    // Closing the gap keeps the order without a new sort, and addToDrawList relies on there being
    // no holes because it writes at the count.
    for (int32_t j = i; j + 1 < n; ++j) entries[j] = entries[j + 1];
    entries[n - 1] = nullptr;
    S().cGame_drawListCount = n - 1;
    return;
  }
}

void cGame::restoreCheckpointActors(ByteArray* snapshot) {
  if (!snapshot) return;
  int32_t p = 0;
  while (p < snapshot->m_length) {
    if (snapshot->m_length - p < 4) {
      g_DebugLog("cGame::restoreCheckpointActors: record header cut short at %d", p);
      return;
    }
    const int8_t* b = snapshot->data();
    // A record is two signed little-endian shorts, type and level object, followed by its state
    // bytes. Bytes FF FF read as -1. With 20 state bytes, the record at 0 is followed by one at
    // 24.
    const int32_t type = static_cast<int16_t>((b[p] & 0xFF) | ((b[p + 1] & 0xFF) << 8));
    const int32_t object = static_cast<int16_t>((b[p + 2] & 0xFF) | ((b[p + 3] & 0xFF) << 8));
    cActor* actor = newDefault<cActor>(ID_cActor);
    if (!actor) return;
    actor->init(-1, type, object, 0);
    const int32_t n = cActor::loadState(actor, snapshot, p + 4);
    // Tested before addActor, so a bad record lists nothing, while actors from earlier records
    // stay.
    if (n < 0 || n > snapshot->m_length - (p + 4)) {
      g_DebugLog("cGame::restoreCheckpointActors: record at %d passes the end", p);
      return;
    }
    p += 4 + n;
    addActor(actor);
  }
}

void cGame::restoreCheckpoint() {
  GameStatics& s = S();
  // A negative id clears the counters and the view mode but leaves both script values as they are.
  if (s.cGame_checkpointId >= 0) {
    restoreCheckpointActors(s.cGame_checkpointSnapshot);
    restoreLevelCounters();
    GameStatics& t = S();
    t.cGame_scriptValueA = t.cGame_checkpointValueA;
    t.cGame_scriptValueB = t.cGame_checkpointValueB;
    t.cActor_viewMode = t.cGame_checkpointViewMode;
  } else {
    clearLevelCounters();
    S().cActor_viewMode = 0;
  }
}
