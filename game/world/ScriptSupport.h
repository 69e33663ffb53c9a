// What the level script, the events and the trigger zones share: operand lists read into locals and
// checked against the level check's rules, the level-object tables read with their bounds, and the
// tests of actors in an object's rectangle.
//
// Operands are copied out of their short[] before an instruction runs, so that no payload pointer is
// held across the calls it makes. A level that passed the level check never fails these tests; they
// guard tables made by other means, and turn what would index outside a table into a logged no-op.
#pragma once

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/world/check/LevelCheck.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace scriptsupport {

constexpr int32_t MAX_OPERANDS = 8;

struct Operands {
  int32_t v[MAX_OPERANDS] = {};
  int32_t count = 0;
  int32_t operator[](int32_t k) const { return k >= 0 && k < MAX_OPERANDS ? v[k] : 0; }
};

Operands readOperands(ShortArray* list);

int32_t objectCount();
bool isObject(int32_t o);
int32_t kindOf(int32_t o);
int32_t flagsOf(int32_t o);
void setFlags(int32_t o, int32_t flags);
// The object's position (24.8); 0 for an index outside the tables.
int32_t objectX(int32_t o);
int32_t objectY(int32_t o);
int32_t objectZ(int32_t o);
ShortArray* paramsOf(int32_t o);
// Entry k of a short[], 0 when the array is missing or shorter.
int32_t entry(ShortArray* a, int32_t k);
int32_t scriptCount();
int32_t eventCount();

// Whether the operands fit the rule: enough of them, each inside the range of its role. casts is the
// running event's cast size (event steps only). Logs what does not fit, naming `where`.
bool fits(uint8_t minOperands, const OperandRole* roles, const Operands& ops, int32_t casts, const char* where,
          int32_t a, int32_t b);

// The level objects of these kinds have an actor that the scripts switch on and off with them.
bool hasActorKind(int32_t kind);
// Sets and clears bits of a box slot's flags; nothing for a slot outside the table.
void setSlotFlag(int32_t slot, int32_t set, int32_t clear);

// Instructions the level script and the actor scripts share (game/world/cGame_script.cpp): spawn an
// actor of type a0 from spawner object a1 (a2 frames apart, a3 only one living, a4 jitter width), and
// the blast of size a1 at object a0.
void spawnActor(const Operands& a);
void blastAtObject(const Operands& a);

// An actor that blasts and area kills hit: can be hit, alive (type 12 down to -1), not a cluster of
// segments and not a block that holds riders.
bool isHittable(cActor* a);
// x, y inside the object's ground rectangle, bounds included.
bool insideRect(int32_t o, int32_t x, int32_t y);

}  // namespace scriptsupport
