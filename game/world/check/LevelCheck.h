// LevelCheck: the test a level item and the geometry item must pass before the game builds a level
// from them. The loader trusts its data (no range tests while it reads, script operands and level-
// object indices used as they stand), so everything it and the level's code would index with is
// checked here first, over the raw bytes: every read stays inside its item, counts are not negative,
// the geometry sets tile their item, indices name things that exist, and the level fits the world's
// fixed lists.
//
// Plain C++ over bytes, with no runtime, class library or platform: the sample-data builder runs the
// same checks on what it writes, so a level it accepts is a level the game loads.
//
// Both items are little-endian.
//   geometry item: u16 N, N x u16 set sizes, the sets one after the other; a set is u16 R, R records
//     (u8 header: type h & 15, flags h >> 4; type 0: u8 colour index, 9 x i16 vertices; type 1: 6 x
//     i16, the first an image id), u16 K, K x u32 colour table.
//   level item: u16 M, M x u16 set ids, i16 O, i16 S, i16 E, then O object records (u8 kind, u8 byte,
//     i16 shape, i16 x, y, z, flags, half x, half y, u8 n + n x i16 parameters, u8 m + m x i16 links;
//     a trigger zone's byte is its script, 255 none),
//     S scripts (u16 n, n x (i16 opcode, u16 k, k x i16)), E events (u16 casts, u16 conditions, u16
//     actions, casts x 3 x i16, (conditions + actions) x (4 x i16, u16 k, k x i16)).
#pragma once

#include "game/world/check/PackTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class LevelRule : uint8_t {
  Accepted,
  ReadOutside,     // a field runs past the end of its item (or of its geometry set)
  NegativeCount,   // O, S or E below 0
  SetSizes,        // the set sizes do not tile the geometry item, or a set ends before its size
  RecordType,      // a geometry record of a type other than 0 and 1
  ColourIndex,     // a triangle's colour index not below its set's K
  ImageId,         // an image id whose low byte is 255 (no such shared sprite)
  SetId,           // a set id of the level's list not below N
  Shape,           // an object's shape neither -1 nor below N
  Link,            // a link outside 0..O-1
  KindParameters,  // an object with fewer parameters than its kind, or the actor built from it, reads
  PlayerStart,     // not exactly one player start, one whose type is not 20, 24 or 25, or one after an
                   // object whose actor looks at the player when built (kinds 8, 12; kind 4 of type 127)
  PropCapacity,    // more than 400 props
  ActorCapacity,   // more than 1300 actors at load
  DrawCapacity,    // more than 1600 draw-list entries at load
  ZoneCapacity,    // more than 300 trigger zones
  BoxCapacity,     // more than 400 level boxes
  CastObject,      // an event cast object outside -1..O-1
  OperandCount,    // an instruction or event step with fewer operands than its rule needs
  OperandRange,    // an operand outside the range of its role
  ScriptCycle,     // scripts that call each other in a cycle
  NestedHolder,    // a holder's child or a cluster segment's member that is itself a holder (121, 127, 128);
                   // a cluster's segment may be a cluster that flags none of its links as children
};

struct LevelCheckResult {
  LevelRule rule = LevelRule::Accepted;
  std::string reason;  // empty when accepted
  // What the game loads but cannot show as the data means it: faces the wall painter draws nothing of
  // (geometry set and record named). They do not refuse the level.
  std::vector<std::string> warnings;
  bool ok() const { return rule == LevelRule::Accepted; }
};

// What an operand names, and so the range it must lie in.
enum class OperandRole : uint8_t {
  Any,
  LevelObject,          // 0..O-1
  LevelObjectOrPlayer,  // -1..O-1
  Script,               // below S; a negative script is "none"
  Event,                // below E; negative is "none"
  GeometrySet,          // -1..N-1
  OptionalLevelObject,  // negative is "none", else 0..O-1
  Cast,                 // event steps: a member of the event's cast, 0..casts-1
  OptionalCast,         // event steps: negative is "none", else a member of the cast
  PlayMode,             // 20..25, the player's forms
};

constexpr int MAX_RULE_OPERANDS = 6;

// Operands of one script opcode: at least minOperands, the first ones in the roles given.
struct OpcodeRule {
  int16_t opcode;
  uint8_t minOperands;
  OperandRole roles[MAX_RULE_OPERANDS];
  bool callsScript;  // the operand of role Script is run at once (a call edge for the cycle test)
};

// Operands of one event step, selected by the step's first value.
struct EventStepRule {
  int16_t step;
  uint8_t minOperands;
  OperandRole roles[MAX_RULE_OPERANDS];
};

// Parameters of one level-object kind.
struct KindRule {
  uint8_t kind;
  uint8_t minParameters;
};

class LevelCheck {
 public:
  static constexpr int MAX_PROPS = 400;
  static constexpr int MAX_ACTORS = 1300;
  static constexpr int MAX_DRAW_ENTRIES = 1600;
  static constexpr int MAX_TRIGGER_ZONES = 300;
  static constexpr int MAX_LEVEL_BOXES = 400;
  static constexpr int SHARED_SPRITE_COUNT = PackTables::SHARED_SPRITE_COUNT;

  static LevelCheckResult check(const uint8_t* level, size_t levelSize, const uint8_t* geometry,
                                size_t geometrySize);
  static const char* ruleName(LevelRule rule);

  // The rule tables; the script and event code adds to them as its opcodes gain checked operands.
  static const OpcodeRule* opcodeRule(int opcode);
  // The same for the actor scripts' instruction set. A script is checked by the rules of whoever runs
  // it: the actors, the level script's interpreter, or both.
  static const OpcodeRule* actorOpcodeRule(int opcode);
  static const EventStepRule* eventStepRule(int step);
  static const KindRule* kindRule(int kind);
  // The parameters a trigger zone with these flags reads (its timer, the type it watches, its height
  // band).
  static int zoneParameters(int flags);
  // The parameters the constructor of actor type `type` reads from the level object it is built from,
  // given the object's first parameter (a hazard's variant), its parameter count (an item without any
  // reads none), whether it has a shape and its flags. Kind-4 objects hold three parameters more than
  // the level item gives them.
  static int typeParameters(int type, int firstParameter, int count, bool shaped, int flags);
};
