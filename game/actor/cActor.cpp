#include "game/actor/cActor.h"

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

namespace {

// Appends value to a short list of the actor core; the position, or -1 when it is full.
int32_t append(ShortArray* list, int32_t& count, int32_t value, const char* what) {
  if (!list || count < 0 || count >= list->m_length) {
    g_DebugLog("%s: list full, level object %d left out", what, value);
    return -1;
  }
  list->data()[count] = static_cast<int16_t>(value);
  return count++;
}

}  // namespace

void cActor::initFields() {
  m_spriteId = 0;
  m_type = 0;
  m_state = 0;
  m_levelIndex = 0;
  m_jitterWidth = 0;
  m_sizeFactor = 0;
  m_subMode = 0;
  m_currentObject = 0;
  m_boxSlot = 0;
  m_health = 0;
  m_maxHealth = 0;
  m_side = 0;
  m_savedSpriteId = 0;
  m_shape = 0;
  m_params = nullptr;
  StaticClass::registerReferenceFields(this, {&m_params});
}

void cActor::init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth) {
  initFields();
  m_spriteId = static_cast<int16_t>(spriteId);
  m_type = type;
  m_levelIndex = levelIndex;
  m_jitterWidth = jitterWidth << 8;
  m_sizeFactor = 256;
  m_subMode = -1;
  m_currentObject = levelIndex;
  m_boxSlot = -1;
  m_side = -1;
  m_savedSpriteId = -1;
  GameStatics& s = gameStatics();
  if (levelIndex >= 0 && levelIndex < s.cActor_objectCount) {
    const int32_t shape = ShortArray::get(s.cActor_objectShapes, levelIndex);
    m_shape = shape == -1 ? -1 : (shape & 0xFFFF);
    m_params = static_cast<ShortArray*>(ObjectArray::get(s.cActor_objectParams, levelIndex));
  }
  cGame::recordStubCall("cActor::init", spriteId, type, levelIndex, jitterWidth);
}

void cActor::staticInit() {}

int32_t cActor::addTriggerZone(int32_t levelIndex) {
  cGame::recordStubCall("cActor::addTriggerZone", levelIndex);
  GameStatics& s = gameStatics();
  return append(s.cActor_triggerZones, s.cActor_triggerZoneCount, levelIndex, "cActor::addTriggerZone");
}

int32_t cActor::addActiveLevelBox(int32_t levelIndex) {
  cGame::recordStubCall("cActor::addActiveLevelBox", levelIndex);
  GameStatics& s = gameStatics();
  return append(s.cActor_activeBoxes, s.cActor_activeBoxCount, levelIndex, "cActor::addActiveLevelBox");
}

void cActor::linkCarrierChildren() { cGame::recordStubCall("cActor::linkCarrierChildren"); }

void cActor::releaseBoxSlot(int32_t slot) { cGame::recordStubCall("cActor::releaseBoxSlot", slot); }

void cActor::updatePlayer(cActor* player) { cGame::recordStubCall("cActor::updatePlayer", player ? player->m_type : -1); }

void cActor::updatePlayerForm24(cActor* player) {
  cGame::recordStubCall("cActor::updatePlayerForm24", player ? player->m_type : -1);
}

void cActor::updatePlayerForm25(cActor* player) {
  cGame::recordStubCall("cActor::updatePlayerForm25", player ? player->m_type : -1);
}

void cActor::updateTargetCursor(cActor* cursor) {
  cGame::recordStubCall("cActor::updateTargetCursor", cursor ? cursor->m_type : -1);
}

void cActor::setPlayerState(cActor* player, int32_t state) {
  cGame::recordStubCall("cActor::setPlayerState", player ? player->m_type : -1, state);
  if (player) player->m_state = state;
}
