// Levels, written from the format: the geometry item (item 9 of the level pack: u16 N, N x u16 set
// sizes, the sets) and a level item (u16 M, M x u16 set ids, i16 O, S, E, then the object records,
// scripts and events). All numbers little-endian; layouts in game/world/check/LevelCheck.h.
//
// Strict mode refuses (DataError) a value a field cannot hold and runs the game's own level check on
// the pair, refusing what the game would refuse with its reason, and what it would load but warn about
// (a wall face that cannot draw); raw mode writes every value cut to
// its field and the counts and sizes given as overrides, so tests can make bad levels on purpose.
#pragma once

#include "tools/datakit/SpriteWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace datakit {

struct GeometryRecord {
  int32_t type = 0;   // 0 triangle, 1 rectangle; any other type is written as its header alone
  int32_t flags = 0;  // the header's upper four bits
  int32_t colour = 0;                 // type 0: index into the set's colour table
  std::array<int32_t, 9> vertices{};  // type 0: x0, y0, z0, x1, y1, z1, x2, y2, z2
  std::array<int32_t, 6> values{};    // type 1: image id, min x, y, top z, max x, bottom z

  static GeometryRecord triangle(int32_t flags, int32_t colour, std::array<int32_t, 9> v) {
    GeometryRecord r;
    r.flags = flags;
    r.colour = colour;
    r.vertices = v;
    return r;
  }
  static GeometryRecord rectangle(int32_t flags, std::array<int32_t, 6> w) {
    GeometryRecord r;
    r.type = 1;
    r.flags = flags;
    r.values = w;
    return r;
  }
};

struct GeometrySet {
  std::vector<GeometryRecord> records;
  std::vector<uint32_t> colours;
  std::optional<int32_t> recordCount;  // raw: written in place of the record count
  std::optional<int32_t> colourCount;  // raw: written in place of K
  std::vector<uint8_t> tail;           // raw: bytes after the colour table
};

struct GeometryModel {
  std::vector<GeometrySet> sets;
  std::optional<std::vector<int32_t>> sizes;  // raw: written in place of the set sizes
};

struct LevelObjectSpec {
  int32_t kind = 0;
  int32_t byteParam = 0xFF;  // 0xFF: none
  int32_t shape = -1;
  int32_t x = 0, y = 0, z = 0;  // whole units
  int32_t flags = 0;
  int32_t halfX = 0, halfY = 0;
  std::vector<int32_t> params;
  std::vector<int32_t> links;
};

struct ScriptInstruction {
  int32_t opcode = 0;
  std::vector<int32_t> operands;
};

struct EventStep {
  std::array<int32_t, 4> values{};
  std::vector<int32_t> operands;
};

struct LevelEvent {
  std::vector<std::array<int32_t, 3>> casts;  // the third value is a level object, -1 the player
  std::vector<EventStep> conditions;
  std::vector<EventStep> actions;
};

struct LevelModel {
  std::vector<int32_t> sets;  // geometry set ids the level builds, in order
  std::vector<LevelObjectSpec> objects;
  std::vector<std::vector<ScriptInstruction>> scripts;
  std::vector<LevelEvent> events;
  std::optional<int32_t> objectCount, scriptCount, eventCount;  // raw: written in place of O, S, E

  // Appends an object, script or event and hands back its index: the number that scripts, events,
  // links and routes name it by. The forms with `named` are for an entry named before it is added (a
  // zone names its script, a link a later object): they refuse (DataError) to add it at any index but
  // the one it is named by.
  int32_t add(LevelObjectSpec object);
  int32_t add(int32_t named, LevelObjectSpec object);
  int32_t addScript(std::vector<ScriptInstruction> script);
  int32_t addScript(int32_t named, std::vector<ScriptInstruction> script);
  int32_t addEvent(LevelEvent event);
  int32_t addEvent(int32_t named, LevelEvent event);
};

struct LevelPair {
  std::vector<uint8_t> level;
  std::vector<uint8_t> geometry;
};

std::vector<uint8_t> writeGeometry(const GeometryModel& model, WriteMode mode = WriteMode::Strict);
std::vector<uint8_t> writeLevel(const LevelModel& model, WriteMode mode = WriteMode::Strict);
// Both items; strict mode also runs the level check on the pair (DataError with its reason).
LevelPair writeLevelPair(const LevelModel& level, const GeometryModel& geometry, WriteMode mode = WriteMode::Strict);

// A small level that the check accepts: one geometry set (a wall quad, a floor quad, a camera-facing
// face, a rectangle), a player start of the given type, a prop, an item, a script and an event.
LevelModel sampleLevel(int32_t playerType = 20);
GeometryModel sampleGeometry();

}  // namespace datakit
