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
#include <initializer_list>

namespace {

bool holds(JavaArray* table, int32_t i) { return table && i >= 0 && i < table->m_length; }

// The test seam of the camera and the effects draws the construction's jitter as well.
int32_t drawRandom(int32_t min, int32_t max) {
  return cGame::s_testRandom ? cGame::s_testRandom(min, max) : cGame::randomInt(min, max);
}

template <class A>
A* filled(std::initializer_list<int32_t> values) {
  A* a = newArray<A>(static_cast<int64_t>(values.size()));
  return a ? A::initElements(a, values) : nullptr;
}

constexpr int32_t WEAPON_ROWS[3][6] = {
    {60, 600, 10, 9, 8, 12}, {200, 600, 10, 9, 8, 13}, {200, 600, 10, 9, 8, 14}};
constexpr int32_t SALVO_OFFSETS[4][2] = {{8192, 28672}, {14080, 25600}, {7680, 16640}, {6912, 13824}};
constexpr int32_t TRAIL_LENGTH = 20;

}  // namespace

// Every level-object table has row i. The loader makes them all of one length; a level index from a
// checkpoint snapshot or a link is only as good as the data it came from.
bool cActor::hasLevelObject(int32_t i) {
  GameStatics& s = gameStatics();
  return i < s.cActor_objectCount && holds(s.cActor_objectKinds, i) && holds(s.cActor_objectScripts, i) &&
         holds(s.cActor_objectShapes, i) && holds(s.cActor_objectX, i) && holds(s.cActor_objectY, i) &&
         holds(s.cActor_objectZ, i) && holds(s.cActor_objectFlags, i) && holds(s.cActor_objectHalfX, i) &&
         holds(s.cActor_objectHalfY, i) && holds(s.cActor_objectParams, i) && holds(s.cActor_objectLinks, i);
}

int32_t cActor::paramAt(int32_t i) {
  ShortArray* params = m_params;
  return params && i >= 0 && i < params->m_length ? params->data()[i] : 0;
}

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
      const int32_t c = self->paramAt(0) * 256;
      const int32_t w = self->paramAt(1) * 256;
      const int32_t r = self->paramAt(2) * 256;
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

// The tables the behaviours read. The values of the other statics are their rows' initial values;
// the per-level tables (box slots, level boxes, zones, the lock-on lists) are made by cGame::clearWorld.
void cActor::staticInit() {
  ObjectArray* weapons = newObjectArray(3, ID_ShortArray);
  gameStatics().cActor_weaponTable = weapons;
  for (int32_t k = 0; weapons && k < 3; ++k) {
    const int32_t* w = WEAPON_ROWS[k];
    ShortArray* row = filled<ShortArray>({w[0], w[1], w[2], w[3], w[4], w[5]});
    gameStatics().cActor_weaponTable->data()[k] = row;
  }
  IntArray* t = filled<IntArray>({0x679DA0, 0x266D71, 0x76B3B6, 0x2B7C81, 0x93E0E3, 0x359BA1, 0xA1F3F7, 0x55C3C9,
                                  0xA1F3F7, 0x55C3C9, 0x93E0E3, 0x359BA1, 0x76B3B6, 0x2B7C81, 0x679DA0, 0x266D71});
  gameStatics().cActor_beamColoursUp = t;
  t = filled<IntArray>({0xFB5569, 0xDB4A5B, 0xFA253E, 0xDA2036, 0xE10C25, 0xB40A1E, 0xAF091D, 0x7D0615, 0xAF091D,
                        0x7D0615, 0xE10C25, 0xB40A1E, 0xFA253E, 0xDA2036, 0xFB5569, 0xDB4A5B});
  gameStatics().cActor_beamColoursSide = t;
  t = filled<IntArray>({3, 7, 11, 15});
  gameStatics().cActor_salvoFrames = t;
  ObjectArray* offsets = newObjectArray(4, ID_IntArray);
  gameStatics().cActor_salvoOffsets = offsets;
  for (int32_t k = 0; offsets && k < 4; ++k) {
    IntArray* pair = filled<IntArray>({SALVO_OFFSETS[k][0], SALVO_OFFSETS[k][1]});
    gameStatics().cActor_salvoOffsets->data()[k] = pair;
  }
  t = newArray<IntArray>(TRAIL_LENGTH);
  gameStatics().cActor_trailX = t;
  t = newArray<IntArray>(TRAIL_LENGTH);
  gameStatics().cActor_bossTrailX = t;
}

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
