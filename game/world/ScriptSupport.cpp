/*
 * Stands between the script and event code and the level's tables, so that bad numbers never
 * become bad indexes. An instruction's operands are copied by readOperands and then judged by fits
 * against its rule. The object accessors go through isObject, which rests on objectCount, and
 * answer a default for an index it refuses. Counts are worked out from the statics on every call,
 * so they follow tables that are replaced.
 */
#include "game/world/ScriptSupport.h"

#include "runtime/DebugLog.h"

namespace scriptsupport {

namespace {

GameStatics& S() { return gameStatics(); }

template <class A>
int32_t length(A* a) {
  return a ? a->m_length : 0;
}

}  // namespace

// The count keeps the list's full length even when not all of it is copied: a list of 10 gives
// count 10, the first 8 values, and 0 for ops[8]. A null list gives count 0.
Operands readOperands(ShortArray* list) {
  Operands ops;
  if (!list) return ops;
  ops.count = list->m_length;
  for (int32_t k = 0; k < ops.count && k < MAX_OPERANDS; ++k) ops.v[k] = list->data()[k];
  return ops;
}

// The shortest table decides: a stored count of 40 with only 38 parameter entries gives 38. A
// missing table has length 0, which leaves no objects at all.
int32_t objectCount() {
  GameStatics& s = S();
  int32_t n = s.cGame_levelObjectCount;
  // Every table must hold the object.
  for (int32_t len : {length(s.cGame_levelObjectKind), length(s.cGame_levelObjectFlags), length(s.cGame_levelObjectX),
                      length(s.cGame_levelObjectY), length(s.cGame_levelObjectZ), length(s.cGame_levelObjectHalfSizeX),
                      length(s.cGame_levelObjectHalfSizeY), length(s.cGame_levelObjectParams)})
    if (len < n) n = len;
  return n < 0 ? 0 : n;
}

bool isObject(int32_t o) { return o >= 0 && o < objectCount(); }

// A bad index answers -1 here, while flagsOf answers 0, meaning no bits set.
int32_t kindOf(int32_t o) { return isObject(o) ? S().cGame_levelObjectKind->data()[o] : -1; }

int32_t flagsOf(int32_t o) { return isObject(o) ? S().cGame_levelObjectFlags->data()[o] : 0; }

// Only the low 16 bits are kept, and bit 15 becomes the sign.
void setFlags(int32_t o, int32_t flags) {
  if (isObject(o)) S().cGame_levelObjectFlags->data()[o] = static_cast<int16_t>(flags);
}

int32_t objectX(int32_t o) { return isObject(o) ? S().cGame_levelObjectX->data()[o] : 0; }
int32_t objectY(int32_t o) { return isObject(o) ? S().cGame_levelObjectY->data()[o] : 0; }
int32_t objectZ(int32_t o) { return isObject(o) ? S().cGame_levelObjectZ->data()[o] : 0; }

ShortArray* paramsOf(int32_t o) {
  if (!isObject(o)) return nullptr;
  Object* p = S().cGame_levelObjectParams->data()[o];
  // The table holds plain objects, so the class id is tested before the cast; anything but a
  // short[] counts as no parameters, which entry() then reads as zeros.
  return p && p->m_classId == ID_ShortArray ? static_cast<ShortArray*>(p) : nullptr;
}

int32_t entry(ShortArray* a, int32_t k) { return a && k >= 0 && k < a->m_length ? a->data()[k] : 0; }

int32_t scriptCount() {
  GameStatics& s = S();
  const int32_t a = length(s.cGame_scriptOpcodes), b = length(s.cGame_scriptOperands);
  return a < b ? a : b;
}

// An event needs an entry in each of these tables, so the shortest one sets the count.
int32_t eventCount() {
  GameStatics& s = S();
  int32_t n = length(s.cGame_eventStepA);
  for (int32_t len : {length(s.cGame_eventCastA), length(s.cGame_eventCastObject), length(s.cGame_eventStepB),
                      length(s.cGame_eventStepC), length(s.cGame_eventStepD), length(s.cGame_eventStepOperands),
                      length(s.cGame_eventStepFlags), length(s.cGame_eventConditionCount)})
    if (len < n) n = len;
  return n;
}

// The operand count is tested first, then each operand by its role. Operands beyond either limit
// in the loop are not checked, and with null roles only the count matters.
bool fits(uint8_t minOperands, const OperandRole* roles, const Operands& ops, int32_t casts, const char* where,
          int32_t a, int32_t b) {
  if (ops.count < minOperands) {
    g_DebugLog("%s %d, %d: %d operands, %d needed; passed over", where, a, b, ops.count, minOperands);
    return false;
  }
  for (int32_t k = 0; roles && k < ops.count && k < MAX_RULE_OPERANDS && k < MAX_OPERANDS; ++k) {
    const int32_t v = ops[k];
    bool inside = true;
    switch (roles[k]) {
      case OperandRole::Any: break;
      case OperandRole::LevelObject: inside = isObject(v); break;
      // Only -1 is accepted besides a real object; the optional role below takes any negative
      // number.
      case OperandRole::LevelObjectOrPlayer: inside = v == -1 || isObject(v); break;
      case OperandRole::OptionalLevelObject: inside = v < 0 || isObject(v); break;
      // Only the upper end is tested, here and for Event and OptionalCast, so a negative number
      // passes and reaches the instruction.
      case OperandRole::Script: inside = v < scriptCount(); break;
      case OperandRole::Event: inside = v < eventCount(); break;
      case OperandRole::GeometrySet: inside = v >= -1 && v < length(S().cGame_levelSetRecords); break;
      case OperandRole::Cast: inside = v >= 0 && v < casts; break;
      case OperandRole::OptionalCast: inside = v < casts; break;
      case OperandRole::PlayMode: inside = v >= 20 && v <= 25; break;
    }
    if (!inside) {
      g_DebugLog("%s %d, %d: operand %d (%d) names nothing; passed over", where, a, b, k, v);
      return false;
    }
  }
  return true;
}

bool hasActorKind(int32_t kind) {
  switch (kind) {
    case 1: case 7: case 8: case 9: case 10: case 11: case 12: case 14: return true;
    default: return false;
  }
}

void setSlotFlag(int32_t slot, int32_t set, int32_t clear) {
  ShortArray* flags = S().cActor_slotFlags;
  if (!flags || slot < 0 || slot >= flags->m_length) return;
  // Clearing comes after setting, so a bit named in both ends up clear: flags 1 with set 6 and
  // clear 2 gives 7, then 5.
  flags->data()[slot] = static_cast<int16_t>((flags->data()[slot] | set) & ~clear);
}

bool isHittable(cActor* a) {
  if (!a || !(a->m_flags & 0x20)) return false;
  // Type 12 still counts at health 0 and -1; every other type needs health above 0.
  if (!(a->m_health > 0 || (a->m_type == 12 && a->m_health >= -1))) return false;
  if (a->m_type == 128) return false;
  // Type 8 is refused while either of the two bits in this mask is set.
  return !(a->m_type == 8 && (a->m_flags & 0xC000000));
}

bool insideRect(int32_t o, int32_t x, int32_t y) {
  if (!isObject(o)) return false;
  GameStatics& s = S();
  const int64_t cx = s.cGame_levelObjectX->data()[o], cy = s.cGame_levelObjectY->data()[o];
  // Half sizes are in whole units and positions in 24.8, hence the factor 256. An object at 5120
  // with half size 10 covers 2560 to 7680. The 64-bit values keep the edges from overflowing.
  const int64_t hx = static_cast<int64_t>(s.cGame_levelObjectHalfSizeX->data()[o]) * 256;
  const int64_t hy = static_cast<int64_t>(s.cGame_levelObjectHalfSizeY->data()[o]) * 256;
  return x >= cx - hx && x <= cx + hx && y >= cy - hy && y <= cy + hy;
}

}  // namespace scriptsupport
