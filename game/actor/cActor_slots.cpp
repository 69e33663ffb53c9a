// cActor: box slots, the active level boxes, the walking enemies' probes, the blocks' children, the
// depth search over the draw list and the script placement.
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

// Hands out box slots from three parallel tables, tests points against them and the active level
// boxes, and links, searches and places actors through the draw list and level-object tables.
// allocBoxSlot returns an index that the caller must keep in m_boxSlot, since the methods changing
// an actor's own slot start from that field. Probe results end up in the actor's m_flags. A slot
// keeps its index while in use, and freed slots are reused before the count grows.
GameStatics& S() { return gameStatics(); }

constexpr int32_t BEAM_HAZARD = 9;
constexpr int32_t OPEN_HAZARD = 8;
constexpr int32_t LEVEL_BOX_32 = 0x20;
constexpr int32_t LEVEL_BOX_64 = 0x40;
constexpr int32_t BLOCK_KIND = 8;
constexpr int32_t PLACEMENT_HEIGHT = 25600;

// The slots every table has: the three tables are made together, 800 each.
int32_t slotCapacity() {
  GameStatics& s = S();
  if (!s.cActor_slotBoxes || !s.cActor_slotFlags || !s.cActor_slotOwners) return 0;
  // The shortest table sets the limit, so an index below the result is valid in all three; a
  // missing table gives 0 and the loops over slots do not run.
  int32_t n = cActor::BOX_SLOTS;
  for (int32_t length : {s.cActor_slotBoxes->m_length, s.cActor_slotFlags->m_length, s.cActor_slotOwners->m_length})
    if (length < n) n = length;
  return n;
}

// The slots below the count that the tables hold.
int32_t slotsInUse() {
  const int32_t count = S().cActor_slotCount, capacity = slotCapacity();
  return count < capacity ? count : capacity;
}

// Reads the table unchecked, so the caller must first have bounded the slot by slotCapacity or
// slotsInUse.
bool slotFree(int32_t slot) { return S().cActor_slotFlags->data()[slot] & BoxSlotFlags::FREE; }

// Appends value to a short list of the actor core; the position, or -1 when it is full.
int32_t append(ShortArray* list, int32_t& count, int32_t value, const char* what) {
  if (!list || count < 0 || count >= list->m_length) {
    g_Tally(DebugTally::LeftOut);
    g_DebugLog("%s: list full, level object %d left out", what, value);
    return -1;
  }
  list->data()[count] = static_cast<int16_t>(value);
  return count++;
}

cActor* actorIn(ObjectArray* list, int32_t i) {
  if (!list || i < 0 || i >= list->m_length) return nullptr;
  Object* o = list->data()[i];
  return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
}

}  // namespace

int32_t cActor::allocBoxSlot() {
  cActor* self = this;
  // Every allocation brings a fresh box: the slot's previous owner keeps the array it had.
  IntArray* box = newArray<IntArray>(6);
  // The tables are read after the box is made, because an allocation may move element storage and
  // leave earlier pointers stale.
  const int32_t capacity = slotCapacity();
  GameStatics& s = S();
  int32_t slot = s.cActor_slotCount;
  for (int32_t i = 0; i < slotsInUse(); ++i)
    if (slotFree(i)) {
      slot = i;
      break;
    }
  if (slot < 0 || slot >= capacity) {
    g_DebugLog("cActor::allocBoxSlot: all %d box slots in use, actor of type %d gets none", capacity, self->m_type);
    return -1;
  }
  // The count grows only when no hole was found: with count 5 and slot 2 free the result is 2 and
  // the count stays 5; with none free it is 5 and the count becomes 6.
  if (slot == s.cActor_slotCount) s.cActor_slotCount = slot + 1;
  // Clearing the whole word also removes FREE and DISABLED, either of which would make the probes
  // skip the slot.
  s.cActor_slotFlags->data()[slot] = 0;
  s.cActor_slotOwners->data()[slot] = self;
  s.cActor_slotBoxes->data()[slot] = box;
  return slot;
}

// Marks the slot free and then trims free slots off the end of the count. Slots in the middle stay
// as holes, so indexes held by other actors remain valid. With count 6 and slot 3 free, releasing
// 5 gives count 5, and releasing 4 then gives 3.
void cActor::releaseBoxSlot(int32_t slot) {
  if (slot < 0) return;
  if (slot >= slotCapacity()) {
    g_DebugLog("cActor::releaseBoxSlot: no slot %d", slot);
    return;
  }
  GameStatics& s = S();
  s.cActor_slotFlags->data()[slot] = static_cast<int16_t>(s.cActor_slotFlags->data()[slot] | BoxSlotFlags::FREE);
  // The count is brought within the tables first, so the trimming loop cannot index past their
  // end.
  if (s.cActor_slotCount > slotCapacity()) s.cActor_slotCount = slotCapacity();
  while (s.cActor_slotCount > 0 && slotFree(s.cActor_slotCount - 1)) --s.cActor_slotCount;
}

// m_boxSlot alone does not prove ownership: the player's probes also store there the slot they
// touched. The owner check keeps the callers from altering another actor's box.
int32_t cActor::ownBoxSlot() {
  const int32_t slot = m_boxSlot;
  if (slot < 0 || slot >= slotCapacity()) return -1;
  return S().cActor_slotOwners->data()[slot] == this ? slot : -1;
}

// With no slot of its own the index is -1, which releaseBoxSlot ignores.
void cActor::releaseOwnBoxSlot() { releaseBoxSlot(ownBoxSlot()); }

void cActor::changeSlotFlags(int32_t set, int32_t clear) {
  const int32_t slot = ownBoxSlot();
  if (slot < 0) return;
  int16_t* flags = S().cActor_slotFlags->data();
  // Clearing comes last, so a bit given in both arguments ends up off.
  flags[slot] = static_cast<int16_t>((flags[slot] | set) & ~clear);
}

void cActor::setBoxSlotBox(IntArray* box) {
  const int32_t slot = ownBoxSlot();
  // The array itself is stored, not a copy, so later writes to it move the slot's box.
  if (slot >= 0) S().cActor_slotBoxes->data()[slot] = box;
}

// Writes into the array the slot already has. Each first corner must not exceed its second, or
// pointInBox finds no point inside; equal z values make the box match at any height.
void cActor::setBoxSlotExtents(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  const int32_t slot = ownBoxSlot();
  if (slot < 0) return;
  auto* box = static_cast<IntArray*>(S().cActor_slotBoxes->data()[slot]);
  if (!box || box->m_length < 6) return;
  int32_t* b = box->data();
  b[0] = x1;
  b[1] = y1;
  b[2] = z1;
  b[3] = x2;
  b[4] = y2;
  b[5] = z2;
}

int32_t cActor::addActiveLevelBox(int32_t levelIndex) {
  GameStatics& s = S();
  return append(s.cActor_activeBoxes, s.cActor_activeBoxCount, levelIndex, "cActor::addActiveLevelBox");
}

bool cActor::pointInBox(int32_t x, int32_t y, int32_t z, IntArray* box) {
  if (!box || box->m_length < 6) return false;
  const int32_t* b = box->data();
  return b[0] <= x && x <= b[3] && b[1] <= y && y <= b[4] && (b[2] == b[5] || (b[2] <= z && z <= b[5]));
}

int32_t cActor::probeActorBoxes(int32_t x, int32_t y, int32_t z) { return probeSlots(x, y, z, false); }

int32_t cActor::probeActorRect(int32_t x, int32_t y, int32_t z) { return probeSlots(x, y, z, true); }

// Clears the three probe bits, tests level boxes and then slots, and stores the result in m_flags.
// IN_BEAM is not among the cleared bits, so one set by an earlier probe survives this one.
int32_t cActor::probeSlots(int32_t x, int32_t y, int32_t z, bool letThrough) {
  cActor* self = this;
  int32_t flags = self->m_flags & ~(ActorFlags::PROBE_BLOCKED | ActorFlags::PROBE_BOX_32 | ActorFlags::PROBE_BOX_64);
  GameStatics& s = S();
  ShortArray* boxes = s.cActor_activeBoxes;
  const int32_t boxCount = boxes ? (s.cActor_activeBoxCount < boxes->m_length ? s.cActor_activeBoxCount : boxes->m_length) : 0;
  for (int32_t i = 0; i < boxCount; ++i) {
    const int32_t o = boxes->data()[i];
    if (!hasLevelObject(o)) continue;
    const int32_t objectFlags = s.cActor_objectFlags->data()[o];
    if (objectFlags & ObjectFlags::INACTIVE) continue;
    const int32_t cx = s.cActor_objectX->data()[o], cy = s.cActor_objectY->data()[o];
    // Half sizes are in whole units, while the centres are in 1/256 units.
    const int32_t hx = s.cActor_objectHalfX->data()[o] << 8, hy = s.cActor_objectHalfY->data()[o] << 8;
    if (x < cx - hx || x > cx + hx || y < cy - hy || y > cy + hy) continue;
    flags |= ActorFlags::PROBE_BLOCKED;
    if (objectFlags & LEVEL_BOX_32) flags |= ActorFlags::PROBE_BOX_32;
    if (objectFlags & LEVEL_BOX_64) flags |= ActorFlags::PROBE_BOX_64;
  }
  for (int32_t i = 0; i < slotsInUse(); ++i) {
    // Without this skip an actor standing in its own box would block itself.
    if (i == self->m_boxSlot) continue;
    if (s.cActor_slotFlags->data()[i] & (BoxSlotFlags::FREE | BoxSlotFlags::DISABLED)) continue;
    if (!pointInBox(x, y, z, static_cast<IntArray*>(s.cActor_slotBoxes->data()[i]))) continue;
    cActor* owner = actorIn(s.cActor_slotOwners, i);
    if (!letThrough) {
      flags |= ActorFlags::PROBE_BLOCKED;
    } else if (owner && owner->m_type == ActorType::HAZARD && owner->paramAt(0) == BEAM_HAZARD) {
      flags |= ActorFlags::IN_BEAM;
    } else if (owner && ((owner->m_type == ActorType::HAZARD && owner->paramAt(0) == OPEN_HAZARD) ||
                         owner->m_type == ActorType::BLOCK)) {
      // An open hazard or a block cancels blocking found so far, level boxes included, but a later
      // slot can set it again, so slot order affects the result.
      flags &= ~ActorFlags::PROBE_BLOCKED;
    } else if (!owner || !(owner->m_flags & ActorFlags::TARGETABLE)) {
      flags |= ActorFlags::PROBE_BLOCKED;
    }
  }
  self->m_flags = flags;
  return flags;
}

void cActor::linkCarrierChildren() {
  GameStatics& s = S();
  ObjectArray* list = s.cGame_drawList;
  const int32_t n = list ? (s.cGame_drawListCount < list->m_length ? s.cGame_drawListCount : list->m_length) : 0;
  for (int32_t i = n - 1; i >= 0; --i) {
    cActor* block = actorIn(list, i);
    if (!block || block->m_type != ActorType::BLOCK || !block->m_links) continue;
    ShortArray* links = block->m_links;
    int32_t children = 0, targetable = 0;
    for (int32_t j = 0; j < links->m_length; ++j) {
      const int32_t k = links->data()[j];
      if (!hasLevelObject(k) || s.cActor_objectKinds->data()[k] != BLOCK_KIND ||
          !(s.cActor_objectFlags->data()[k] & ObjectFlags::CHILD))
        continue;
      cActor* child = findActorByLevelIndex(k);
      if (!child) continue;
      ++children;
      if (child->m_flags & ActorFlags::TARGETABLE) ++targetable;
      child->m_carrierObject = block->m_levelIndex;
    }
    if (children == 0) continue;
    block->m_flags |= ActorFlags::OWNS_CHILDREN;
    // A block that is not itself targetable gets one health point per targetable child: three
    // children of which two are targetable give health 2.
    if (!(block->m_flags & ActorFlags::TARGETABLE)) block->m_health = block->m_maxHealth = targetable;
  }
}

// Binary search that needs the draw list in ascending m_y. Depths 100, 200, 300 give index 1 for
// 200 and index 2 for 250; 400 also gives 2, as the result never passes the last entry. Among
// equal depths any match may be returned.
int32_t cActor::findDrawListIndexByDepth(int32_t y) {
  GameStatics& s = S();
  ObjectArray* list = s.cGame_drawList;
  const int32_t n = list ? (s.cGame_drawListCount < list->m_length ? s.cGame_drawListCount : list->m_length) : 0;
  int32_t lo = 0, hi = n - 1;
  if (hi < 1) return 0;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    cActor* a = actorIn(list, mid);
    if (!a) {
      g_DebugLog("cActor::findDrawListIndexByDepth: no actor at %d", mid);
      return lo;
    }
    if (a->m_y > y)
      hi = mid;
    else if (a->m_y == y)
      return mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void cActor::applyScriptPlacement(cActor* actor, int32_t levelObject, int32_t value, int32_t mode) {
  if (!actor) return;
  switch (mode) {
    case 0: case 1: case 2: case 7: case 8: actor->m_state = 0; break;
    case 3: case 4: case 5: case 6: actor->m_state = 1; break;
    default: break;
  }
  // Tests the state, not the mode, so an unlisted mode acts on the state the actor already had.
  // State 1 only records the value; state 0 puts the actor 100 units (25600 / 256) above the level
  // object.
  if (actor->m_state == 1) {
    S().cActor_placementValue = value;
  } else if (actor->m_state == 0) {
    if (!hasLevelObject(levelObject)) {
      g_DebugLog("cActor::applyScriptPlacement: no level object %d", levelObject);
      return;
    }
    GameStatics& s = S();
    actor->m_x = s.cActor_objectX->data()[levelObject];
    actor->m_y = s.cActor_objectY->data()[levelObject];
    actor->m_z = s.cActor_objectZ->data()[levelObject] + PLACEMENT_HEIGHT;
  }
}
