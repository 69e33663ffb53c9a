#include "game/actor/cActor.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/ClassIds.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"

#include <cstring>
#include <initializer_list>

namespace {

bool holds(JavaArray* table, int32_t i) { return table && i >= 0 && i < table->m_length; }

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

// Upgrade rows the actors read: 0 maximum health, 1 gauge cap, 2 special damage, 3 charge frames,
// 4 aimed damage, 5 blast radius. 0 for a row or level the tables do not hold.
int32_t cActor::upgradeValue(int32_t row) {
  GameStatics& s = gameStatics();
  IntArray* levels = s.cGame_upgradeLevels;
  ObjectArray* table = s.IMenus_UPGRADE_LEVEL_VALUES;
  if (!levels || row < 0 || row >= levels->m_length || !table || row >= table->m_length) return 0;
  auto* values = static_cast<IntArray*>(table->data()[row]);
  const int32_t level = levels->data()[row];
  return values && level >= 0 && level < values->m_length ? values->data()[level] : 0;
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
