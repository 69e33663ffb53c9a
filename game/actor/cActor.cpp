#include "game/actor/cActor.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/ClassIds.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <cstring>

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

bool holds(JavaArray* table, int32_t i) { return table && i < table->m_length; }

// Every level-object table has row i. The loader makes them all of one length; a level index from a
// checkpoint snapshot is only as good as the save it came from.
bool hasLevelObject(int32_t i) {
  GameStatics& s = gameStatics();
  return i < s.cActor_objectCount && holds(s.cActor_objectKinds, i) && holds(s.cActor_objectScripts, i) &&
         holds(s.cActor_objectShapes, i) && holds(s.cActor_objectX, i) && holds(s.cActor_objectY, i) &&
         holds(s.cActor_objectZ, i) && holds(s.cActor_objectFlags, i) && holds(s.cActor_objectHalfX, i) &&
         holds(s.cActor_objectHalfY, i) && holds(s.cActor_objectParams, i) && holds(s.cActor_objectLinks, i);
}

// The test seam of the camera and the effects draws the construction's jitter as well.
int32_t drawRandom(int32_t min, int32_t max) {
  return cGame::s_testRandom ? cGame::s_testRandom(min, max) : cGame::randomInt(min, max);
}

// Parameter k of the actor's level object; 0 when the object has fewer.
int32_t param(ShortArray* params, int32_t k) { return params && k < params->m_length ? params->data()[k] : 0; }

}  // namespace

void* cActor::getInterface(int classId) {
  if (classId == ID_IDefines) return static_cast<IDefines*>(this);
  return nullptr;
}

void cActor::initFields() {
  cActor* self = this;
  // The header stays; every field of the record, from the first on, goes back to zero (all of them
  // are plain values and references).
  char* first = reinterpret_cast<char*>(&self->m_flags);
  std::memset(first, 0, static_cast<size_t>(reinterpret_cast<char*>(self) + sizeof(cActor) - first));
  StaticClass::registerReferenceFields(
      self, {&self->m_localRect, &self->m_box, &self->m_params, &self->m_links, &self->m_parent, &self->m_target,
             &self->m_effect, &self->m_points, &self->m_support, &self->m_damageTable, &self->m_part});
}

void cActor::init(int32_t spriteId, int32_t type, int32_t levelIndex, int32_t jitterWidth) {
  cActor* self = this;
  cGame::recordStubCall("cActor::init", spriteId, type, levelIndex, jitterWidth);
  self->initFields();
  self->m_savedSpriteId = -1;
  self->m_sizeFactor = 256;
  self->m_summonSlot = -1;
  self->m_flags = 0;
  self->m_spriteId = static_cast<int16_t>(spriteId);
  self->m_type = type;
  IntArray* rect = newArray<IntArray>(4);
  self->m_localRect = rect;
  IntArray* box = newArray<IntArray>(6);
  self->m_box = box;
  self->m_active = self->m_visible = 1;
  self->m_boxSlot = -1;
  self->m_aimState = -1;
  self->m_levelIndex = self->m_currentObject = self->m_targetObject = levelIndex;
  self->m_carrierObject = -1;
  self->m_parent = nullptr;
  self->m_script = -1;
  self->m_subMode = -1;
  self->m_facing = self->m_side = -1;
  self->m_senseRange = 0;
  self->m_jitterWidth = jitterWidth << 8;
  if (levelIndex >= 0) {
    if (hasLevelObject(levelIndex))
      self->initFromLevelObject(levelIndex);
    else
      g_DebugLog("cActor::init: no level object %d, type %d built without one", levelIndex, type);
  }
  switch (type) {
    case ActorType::SCENERY:
      self->m_active = 1;
      self->initSceneryBox();
      break;
    case ActorType::PLAYER:
    case ActorType::PLAYER_FLIGHT:
      self->m_spriteId = 0;
      self->initPlayerHealth();
      break;
    default:
      break;
  }
}

void cActor::initFromLevelObject(int32_t i) {
  cActor* self = this;
  GameStatics& s = gameStatics();
  const int32_t script = s.cActor_objectScripts->data()[i];
  const int32_t scriptNumber = script == -1 ? -1 : (script & 255);
  if (self->m_type == ActorType::BLOCK || self->m_type == ActorType::SINKING_STRUCTURE)
    self->m_arrivalScript = scriptNumber;
  else
    self->m_route = scriptNumber;
  const int32_t shape = s.cActor_objectShapes->data()[i];
  self->m_shape = shape == -1 ? -1 : (shape & 0xFFFF);
  const int32_t w = self->m_jitterWidth;
  const int32_t jitterX = drawRandom(-w / 2, w / 2);
  self->m_jitterX = jitterX;
  const int32_t jitterY = drawRandom(-w / 2, w / 2);
  self->m_jitterY = jitterY;
  self->m_jitterZ = 0;
  GameStatics& t = gameStatics();
  self->m_x = t.cActor_objectX->data()[i] + self->m_jitterX;
  self->m_y = t.cActor_objectY->data()[i] + self->m_jitterY;
  self->m_z = t.cActor_objectZ->data()[i];
  const int32_t flags = t.cActor_objectFlags->data()[i];
  self->m_objectFlags = flags;
  self->m_halfWidth = t.cActor_objectHalfX->data()[i] * 256;
  self->m_halfDepth = t.cActor_objectHalfY->data()[i] * 256;
  self->m_params = static_cast<ShortArray*>(t.cActor_objectParams->data()[i]);
  self->m_links = static_cast<ShortArray*>(t.cActor_objectLinks->data()[i]);
  self->m_active = (flags & ObjectFlags::INACTIVE) == 0;
  if (self->m_type == ActorType::MARKER)
    t.cActor_objectFlags->data()[i] = static_cast<int16_t>(flags | ObjectFlags::OCCUPIED);
}

// Scenery without a shape takes its box from the level object; a shape's bounds come with the
// collision model. Either way the actor then stands at the far side of its footprint.
void cActor::initSceneryBox() {
  cActor* self = this;
  if (self->m_shape >= 0) {
    self->m_halfWidth = self->m_halfDepth = 0;
  } else if (self->m_levelIndex >= 0 && self->m_box) {
    const int32_t x = self->m_x, y = self->m_y, z = self->m_z;
    const int32_t hw = self->m_halfWidth, hd = self->m_halfDepth;
    int32_t* b = self->m_box->data();
    b[1] = y - hd;
    b[4] = y + hd;
    if (self->m_objectFlags & ObjectFlags::INACTIVE) {
      // A flat box: no height limit in the box tests.
      b[0] = x - hw;
      b[3] = x + hw;
      b[2] = b[5] = z;
    } else {
      const int32_t c = param(self->m_params, 0) * 256;
      const int32_t w = param(self->m_params, 1) * 256;
      const int32_t r = param(self->m_params, 2) * 256;
      b[0] = std::min(x - hw, x - hw + c - w);
      b[3] = std::max(x + hw, x + hw + c + w);
      b[2] = std::min(z, z + r);
      b[5] = std::max(z, z + r);
    }
  }
  self->m_y += self->m_halfDepth;
}

// Full health at the health upgrade the player has bought.
void cActor::initPlayerHealth() {
  cActor* self = this;
  GameStatics& s = gameStatics();
  IntArray* levels = s.cGame_upgradeLevels;
  ObjectArray* table = s.IMenus_UPGRADE_LEVEL_VALUES;
  int32_t upgrade = levels && levels->m_length > 0 ? levels->data()[0] : 0;
  auto* values = table && table->m_length > 0 ? static_cast<IntArray*>(table->data()[0]) : nullptr;
  if (!values || values->m_length == 0) {
    g_DebugLog("cActor::init: no health table");
    return;
  }
  // An upgrade outside the table takes its nearest level rather than leaving the player dead.
  if (upgrade < 0 || upgrade >= values->m_length) {
    g_DebugLog("cActor::init: no health for upgrade %d", upgrade);
    upgrade = std::clamp(upgrade, 0, values->m_length - 1);
  }
  self->m_health = self->m_maxHealth = values->data()[upgrade];
}

void cActor::staticInit() {}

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
