// cActor: the player's collision probes, one per form. Each starts from its cleared contact bits, so
// cActor_probeResult describes the last position probed; the reactions of contact (items, traps, the
// switch, pushed blocks) happen on every probe that finds them, trial positions included.
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t STRIP_DEPTH = 20 * 256;  // the ledge and climb strips in front of and behind a slot box
constexpr int32_t FLIGHT_PROBE_HEIGHT = 55 * 256;  // the flying forms meet slots this far above their z
constexpr int32_t OUTLINE_MARGIN = 10;  // whole units added across the flying form's outline
constexpr int32_t FLIGHT_ITEM_HEAT = 210;
constexpr int32_t FLASH_FRAMES = 20;
constexpr int32_t FLASH_PALETTE = 4;
constexpr int32_t SHIELD_HITS = 4;
constexpr int32_t SWITCH_READY = 0x400000;  // the switch's actor flag: it can be set off
constexpr int32_t BLOCK_LEDGE_SHOWN = 0x1000;  // a block's object flag, cleared while the player is at its ledge
constexpr int32_t TRAP_IMMUNE_STATE = 22;
constexpr int32_t FACING_AWAY = 2;
// The scrolling camera keeps the player between these screen x (pixels of the 800-pixel frame).
constexpr int32_t SCREEN_LEFT_LIMIT = 30;
constexpr int32_t SCREEN_RIGHT_LIMIT = 770;

// The three slot tables, their element pointers read once. Element storage may move when anything
// allocates, so reload() after every call out of the probe.
struct SlotTables {
  const int16_t* flags = nullptr;
  Object* const* boxes = nullptr;
  Object* const* owners = nullptr;
  int32_t count = 0;  // the slots below the count that all three tables hold

  SlotTables() { reload(); }
  void reload() {
    GameStatics& s = S();
    count = 0;
    if (!s.cActor_slotBoxes || !s.cActor_slotFlags || !s.cActor_slotOwners) return;
    count = s.cActor_slotCount;
    for (int32_t length : {s.cActor_slotBoxes->m_length, s.cActor_slotFlags->m_length, s.cActor_slotOwners->m_length})
      if (length < count) count = length;
    flags = s.cActor_slotFlags->data();
    boxes = s.cActor_slotBoxes->data();
    owners = s.cActor_slotOwners->data();
  }
  // The slot's box, or null when the probes skip the slot (disabled or free) or it has no box.
  IntArray* liveBox(int32_t slot) const {
    if (flags[slot] & (BoxSlotFlags::DISABLED | BoxSlotFlags::FREE)) return nullptr;
    auto* b = static_cast<IntArray*>(boxes[slot]);
    return b && b->m_length >= 6 ? b : nullptr;
  }
  cActor* owner(int32_t slot) const {
    Object* o = owners[slot];
    return o && o->m_classId == ID_cActor ? static_cast<cActor*>(o) : nullptr;
  }
};

bool inBox(int32_t x, int32_t y, int32_t z, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2 && (z1 == z2 || (z1 <= z && z <= z2));
}

void disableSlot(int32_t slot) {
  int16_t* flags = S().cActor_slotFlags->data();
  flags[slot] = static_cast<int16_t>(flags[slot] | BoxSlotFlags::DISABLED);
}

// The level object of an actor carries flag 4 (the trap or hazard counts for the player's fall).
bool objectFlagged(cActor* owner) {
  ShortArray* flags = S().cActor_objectFlags;
  const int32_t o = owner->m_levelIndex;
  return flags && o >= 0 && o < flags->m_length && (flags->data()[o] & ObjectFlags::OCCUPIED);
}

bool nearerLeft(int32_t x, int32_t left, int32_t right) {
  const int64_t toLeft = int64_t{x} - left, toRight = int64_t{x} - right;
  return (toLeft < 0 ? -toLeft : toLeft) < (toRight < 0 ? -toRight : toRight);
}

bool isLiftable(int32_t type) {
  return type == ActorType::LIFTABLE_152 || type == ActorType::LIFTABLE_154 || type == ActorType::LIFTABLE_160;
}

// The state an item the main form touches goes to: 1, 9, 5, 7 become 21, 25, 6, 8; -1 none.
int32_t collectedState(int32_t state) {
  switch (state) {
    case 1: return 21;
    case 9: return 25;
    case 5: return 6;
    case 7: return 8;
    default: return -1;
  }
}

// A level box's footprint {x1, y1, x2, y2}, bounds included, and its flags.
struct Footprint {
  int32_t x1, y1, x2, y2;
  int32_t flags;
};

// The active level boxes and the level-object tables their footprints come from, read once (nothing in
// the box loops allocates).
struct LevelBoxTables {
  const int16_t* list = nullptr;
  int32_t count = 0;
  const int16_t *flags = nullptr, *halfX = nullptr, *halfY = nullptr;
  const int32_t *x = nullptr, *y = nullptr;
  int32_t rows = 0;  // objects that every table holds

  LevelBoxTables() {
    GameStatics& s = S();
    if (!s.cActor_activeBoxes || !s.cActor_objectFlags || !s.cActor_objectX || !s.cActor_objectY ||
        !s.cActor_objectHalfX || !s.cActor_objectHalfY)
      return;
    list = s.cActor_activeBoxes->data();
    count = s.cActor_activeBoxCount < s.cActor_activeBoxes->m_length ? s.cActor_activeBoxCount
                                                                      : s.cActor_activeBoxes->m_length;
    rows = s.cActor_objectFlags->m_length;
    for (int32_t length : {s.cActor_objectX->m_length, s.cActor_objectY->m_length, s.cActor_objectHalfX->m_length,
                           s.cActor_objectHalfY->m_length})
      if (length < rows) rows = length;
    flags = s.cActor_objectFlags->data();
    x = s.cActor_objectX->data();
    y = s.cActor_objectY->data();
    halfX = s.cActor_objectHalfX->data();
    halfY = s.cActor_objectHalfY->data();
  }
  // Entry i's level object, and its footprint when it has one and is not inactive (flag 1).
  bool activeFootprint(int32_t i, int32_t& o, Footprint& f) const {
    o = list[i];
    if (o < 0 || o >= rows || (flags[o] & LevelBoxFlags::INACTIVE)) return false;
    const int32_t hx = halfX[o] << 8, hy = halfY[o] << 8;
    f = {x[o] - hx, y[o] - hy, x[o] + hx, y[o] + hy, flags[o]};
    return true;
  }
};

// Flags 8, 32 and 64 of a level box, as result bits.
int32_t copiedBoxBits(int32_t flags) {
  return flags & (LevelBoxFlags::MARK_8 | LevelBoxFlags::SLIDE_32 | LevelBoxFlags::SLIDE_64);
}

}  // namespace

int32_t cActor::probeLevelCollision(int32_t x, int32_t y, int32_t z) {
  cActor* self = this;
  GameStatics& s = S();
  int32_t r = s.cActor_probeResult & ~ProbeResult::MAIN_FORM_BITS;
  self->m_boxSlot = -1;
  if (!(r & ProbeResult::SCRIPTED_JUMP)) {
    const LevelBoxTables boxes;
    for (int32_t i = 0; i < boxes.count; ++i) {
      int32_t o;
      Footprint f;
      if (!boxes.activeFootprint(i, o, f) || x < f.x1 || x > f.x2 || y < f.y1 || y > f.y2) continue;
      if (f.flags & LevelBoxFlags::TARGET_SPOT) {
        r |= ProbeResult::TARGET_SPOT;
        self->m_targetObject = o;
      } else if (f.flags & LevelBoxFlags::ZONE) {
        r |= ProbeResult::ZONE;
        s.cActor_nearLeftEdge = nearerLeft(x, f.x1, f.x2) ? 1 : 0;
      } else if (f.flags & LevelBoxFlags::SCRIPT_SPOT) {
        r |= ProbeResult::SCRIPT_SPOT;
        self->m_targetObject = o;
        ByteArray* scripts = s.cActor_objectScripts;
        const int32_t script = scripts && o < scripts->m_length ? scripts->data()[o] : -1;
        self->m_arrivalScript = script == -1 ? -1 : (script & 255);
      } else if (f.flags & LevelBoxFlags::STEP) {
        IntArray* heights = s.cActor_objectZ;
        const bool below = heights && o < heights->m_length && z < heights->data()[o];
        if (!below) continue;  // a step is not there at all for a point at or above its top
        r |= ProbeResult::BLOCKED;
      } else {
        r |= ProbeResult::BLOCKED;
      }
      r |= copiedBoxBits(f.flags);
    }
  }
  // The owners' reactions call out (and may change the slots): the word is written back before each
  // call, and the tables read again after it.
  SlotTables slots;
  for (int32_t slot = 0; slot < slots.count; ++slot) {
    IntArray* box = slots.liveBox(slot);
    if (!box) continue;
    const int32_t f = slots.flags[slot];
    const int32_t* b = box->data();
    const int32_t bx1 = b[0], by1 = b[1], bz1 = b[2], bx2 = b[3], by2 = b[4], bz2 = b[5];
    const bool inside = inBox(x, y, z, bx1, by1, bz1, bx2, by2, bz2);
    const bool swept = !inside && (f & BoxSlotFlags::HAZARD_A) && (f & BoxSlotFlags::ARMED) &&
                       segmentHitsBox(x, y, z, self->m_prevX, self->m_prevY, self->m_prevZ, box);
    const bool strips = f & (BoxSlotFlags::LEDGE | BoxSlotFlags::CLIMB);
    const bool inFront = strips && inBox(x, y, z, bx1, by1 - STRIP_DEPTH, bz1, bx2, by1, bz2);
    const bool behind = strips && inBox(x, y, z, bx1, by2, bz1, bx2, by2 + STRIP_DEPTH, bz2);
    if (!inside && !swept && !inFront && !behind) continue;
    cActor* owner = slots.owner(slot);
    if (!owner || !owner->m_active) continue;
    if (inside) {
      const int32_t collected = owner->m_type == ActorType::ITEM ? collectedState(owner->m_state) : -1;
      if (owner->m_type == ActorType::BLOCK && self->m_state == PlayerState::GROUND_STOMP) self->m_y = by1 - 256;
      if (f & BoxSlotFlags::TRAP) {
        if (self->m_type == ActorType::PLAYER && self->m_state != TRAP_IMMUNE_STATE) {
          owner->m_state = 1;
          disableSlot(slot);
          if (objectFlagged(owner)) r |= ProbeResult::FLAGGED_OBJECT;
        }
      } else if (f & BoxSlotFlags::HAZARD_A) {
        if (f & BoxSlotFlags::ARMED) r |= ProbeResult::HAZARD_A;
      } else if (f & BoxSlotFlags::HAZARD_B) {
        if (f & BoxSlotFlags::ARMED) {
          r |= ProbeResult::HAZARD_B;
          if (objectFlagged(owner)) r |= ProbeResult::FLAGGED_OBJECT;
        }
      } else if (owner->m_type == ActorType::MODEL_VEHICLE && (owner->m_flags & SWITCH_READY) && owner->m_state == 1) {
        S().cActor_probeResult = r;
        setPlayerState(self, PlayerState::DUEL_APPROACH);
        r = S().cActor_probeResult;
        slots.reload();
        S().cActor_activatedObject = owner;
        owner->m_timer = 7;
        owner->m_state = 6;
      } else if (isLiftable(owner->m_type) && owner->m_state == 0) {
        r |= ProbeResult::BLOCKED;
      } else if (collected >= 0) {
        disableSlot(slot);
        S().cActor_probeResult = r;
        owner->collectItem(collected);
        r = S().cActor_probeResult;
        slots.reload();
      } else if (f & BoxSlotFlags::PUSHABLE) {
        cActor* player = S().cActor_player;
        if (!isOffGroundState(player)) {
          if (player && player->m_facing == FACING_AWAY) {
            r |= ProbeResult::PUSHING;
            owner->m_moving = 1;
          }
          r |= ProbeResult::BLOCKED;
        }
      } else {
        r |= ProbeResult::BLOCKED;
      }
      self->m_boxSlot = slot;
    } else if (swept) {
      r |= ProbeResult::HAZARD_A;
      self->m_boxSlot = slot;
    }
    if ((f & BoxSlotFlags::LEDGE) && inFront) {
      r |= ProbeResult::ZONE;
      if (owner->m_type == ActorType::BLOCK) owner->m_objectFlags &= ~BLOCK_LEDGE_SHOWN;
      S().cActor_nearLeftEdge = nearerLeft(x, bx1, bx2) ? 1 : 0;
      if (f & BoxSlotFlags::LEDGE_OPEN_BEHIND) r |= ProbeResult::MARK_8;
      self->m_boxSlot = slot;
    }
    if ((f & BoxSlotFlags::CLIMB) && inFront) {
      r |= ProbeResult::CLIMB;
      if (f & BoxSlotFlags::LEDGE_OPEN_BEHIND) r |= ProbeResult::MARK_8;
      self->m_boxSlot = slot;
    }
    if (behind) {
      self->m_boxSlot = slot;
      if (!(f & BoxSlotFlags::LEDGE_OPEN_BEHIND)) r |= ProbeResult::BEHIND_LEDGE;
    }
  }
  S().cActor_probeResult = r;
  return r;
}

namespace {

// Steps 1 and 2 shared by the flying forms: the cleared word with MARK_8 set, then every level box
// without flag 1 that the actor's widened outline overlaps blocks, passing on 32 and 64 and clearing
// MARK_8 unless it has flag 8.
int32_t probeFlightLevelBoxes(cActor* self) {
  GameStatics& s = S();
  int32_t r = (s.cActor_probeResult & ~ProbeResult::FLIGHT_FORM_BITS) | ProbeResult::MARK_8;
  self->m_boxSlot = -1;
  IntArray* local = self->m_localRect;
  const int32_t* l = local && local->m_length >= 4 ? local->data() : nullptr;
  const int32_t minX = l ? l[0] : 0, top = l ? l[1] : 0, maxX = l ? l[2] : 0, bottom = l ? l[3] : 0;
  // Taken where the actor stands, not at the probed point.
  const int32_t ax1 = self->m_x + ((minX - OUTLINE_MARGIN) << 8), ay1 = self->m_y + ((top / 3) << 8);
  const int32_t ax2 = self->m_x + ((maxX + OUTLINE_MARGIN) << 8), ay2 = self->m_y + (bottom << 8);
  const LevelBoxTables boxes;
  for (int32_t i = 0; i < boxes.count; ++i) {
    int32_t o;
    Footprint f;
    if (!boxes.activeFootprint(i, o, f) || ax1 > f.x2 || ax2 < f.x1 || ay1 > f.y2 || ay2 < f.y1) continue;
    r |= ProbeResult::BLOCKED | (f.flags & (LevelBoxFlags::SLIDE_32 | LevelBoxFlags::SLIDE_64));
    if (!(f.flags & LevelBoxFlags::MARK_8)) r &= ~ProbeResult::MARK_8;
  }
  return r;
}

}  // namespace

int32_t cActor::probeCollisionsForm24(int32_t x, int32_t y, int32_t z) {
  cActor* self = this;
  int32_t r = probeFlightLevelBoxes(self);
  const int32_t zt = z + FLIGHT_PROBE_HEIGHT;
  SlotTables slots;
  for (int32_t slot = 0; slot < slots.count; ++slot) {
    IntArray* box = slots.liveBox(slot);
    if (!box) continue;
    const int32_t f = slots.flags[slot];
    if ((f & BoxSlotFlags::HAZARD_A) && (f & BoxSlotFlags::ARMED) && pointInBox(x, y, zt, box))
      r |= ProbeResult::HAZARD_A;
    if (!segmentHitsBox(x, y, zt, self->m_prevX, self->m_prevY, self->m_prevZ, box)) continue;
    cActor* owner = slots.owner(slot);
    const int32_t itemState = owner && owner->m_type == ActorType::ITEM ? owner->m_state : -1;
    S().cActor_probeResult = r;
    if (itemState == 5) {
      owner->collectItem(6);
      GameStatics& s = S();
      s.cGame_playerGauge = s.cGame_playerGauge > FLIGHT_ITEM_HEAT ? s.cGame_playerGauge - FLIGHT_ITEM_HEAT : 0;
      self->m_counter = FLASH_FRAMES;
      s.cGame_playerFlashPalette = FLASH_PALETTE;
    } else if (itemState == 9) {
      disableSlot(slot);
      owner->collectItem(25);
    } else if (itemState == 7) {
      owner->collectItem(8);
      S().cActor_shieldHits = SHIELD_HITS;
    } else {
      S().cActor_probeResult |= ProbeResult::BLOCKED;
    }
    r = S().cActor_probeResult;
    slots.reload();
    self->m_boxSlot = slot;
  }
  S().cActor_probeResult = r;
  return r;
}

int32_t cActor::probeBoxesSimple(int32_t x, int32_t y, int32_t z) {
  cActor* self = this;
  int32_t r = probeFlightLevelBoxes(self);
  const int32_t zt = z + FLIGHT_PROBE_HEIGHT;
  const SlotTables slots;
  for (int32_t slot = 0; slot < slots.count; ++slot) {
    if (!segmentHitsBox(x, y, zt, self->m_prevX, self->m_prevY, self->m_prevZ, slots.liveBox(slot))) continue;
    r |= ProbeResult::BLOCKED;
    self->m_boxSlot = slot;
  }
  S().cActor_probeResult = r;
  return r;
}

int32_t cActor::checkScreenEdge(int32_t screenX, int32_t dx) {
  GameStatics& s = S();
  int32_t r = s.cActor_probeResult & ~ProbeResult::SCREEN_EDGE_CLEARED;
  if (s.cGame_cameraMode == cGame::CAMERA_SCROLL &&
      ((screenX < SCREEN_LEFT_LIMIT && dx < 0) || (screenX >= SCREEN_RIGHT_LIMIT && dx > 0)))
    r |= ProbeResult::SCREEN_EDGE;
  s.cActor_probeResult = r;
  return r;
}
