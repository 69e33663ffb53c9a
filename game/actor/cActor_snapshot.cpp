// cActor: the checkpoint snapshot record.
//
// Record (little-endian): type u16, level index s16, then the body: facing, active (u8 each), state,
// health, maximum health (s16), x, y, z, flags (int), target object (s16) and, when it is above 0,
// that object's flags (s16), current object, its flags, the own object's flags, jitter width in whole
// units (s16 each), jitter x, y, z, timer (int), a damage-table byte (0/1) and the table's six s16
// when it is 1, and for the player's forms the probe bits, heat, gauge, vx, vy, vz (s16 each). 55
// bytes at least. The state takes 16 bits because the player's states run past 1000 and the width
// is kept in units because script spawns reach 128 units and more. An object index outside the
// level's objects has no flags word to give: 0 is written in its place, and a flags word read back is
// applied only to an object the level has.
//
// The constructor the restore runs first builds what the record does not carry; loadState then moves
// what depends on the position: a box made from the shape (and shared with the slot) follows the
// restored position, and a minion takes the reach it was summoned with.
#include "game/actor/cActor.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

constexpr int32_t PLAYER_VALUES = 6;
constexpr int32_t DAMAGE_TABLE_SIZE = 6;

class Writer {
 public:
  Writer(ByteArray* b, int32_t at) : m_bytes(b), m_at(at) {}
  void u8(int32_t v) { m_bytes->data()[m_at++] = static_cast<int8_t>(v); }
  void s16(int32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void s32(int32_t v) {
    s16(v);
    s16(v >> 16);
  }
  int32_t at() const { return m_at; }

 private:
  ByteArray* m_bytes;
  int32_t m_at;
};

// Reads from a range already checked to hold the body.
class Reader {
 public:
  Reader(ByteArray* b, int32_t at) : m_bytes(b), m_at(at) {}
  int32_t u8() { return m_bytes->data()[m_at++] & 0xFF; }
  int32_t s8() { return m_bytes->data()[m_at++]; }
  int32_t s16() {
    const int32_t lo = u8();
    return static_cast<int16_t>(lo | u8() << 8);
  }
  int32_t s32() {
    const uint32_t lo = static_cast<uint16_t>(s16());
    return static_cast<int32_t>(lo | static_cast<uint32_t>(s16()) << 16);
  }
  void skip(int32_t n) { m_at += n; }
  int32_t at() const { return m_at; }

 private:
  ByteArray* m_bytes;
  int32_t m_at;
};

int32_t objectFlagsAt(int32_t object) {
  ShortArray* flags = gameStatics().cActor_objectFlags;
  return flags && object >= 0 && object < flags->m_length ? flags->data()[object] : 0;
}

void setObjectFlags(int32_t object, int32_t value) {
  ShortArray* flags = gameStatics().cActor_objectFlags;
  if (flags && object >= 0 && object < flags->m_length) flags->data()[object] = static_cast<int16_t>(value);
}

}  // namespace

bool cActor::isSavedType(int32_t type) {
  switch (type) {
    case 8: case 12: case 102: case 104: case 105: case 106: case 107: case 108: case 109: case 110:
    case 112: case 113: case 116: case 117: case 122: case 123: case 124: case 125: case 126: case 127:
    case 129:
      return true;
    default:
      return false;
  }
}

bool cActor::isPlayerType(int32_t type) {
  return type == ActorType::PLAYER || type == ActorType::PLAYER_FLIGHT || type == ActorType::PLAYER_SIDE_FLIGHT;
}

int32_t cActor::saveState(ByteArray* buffer, int32_t offset) {
  const bool player = isPlayerType(m_type);
  const int32_t length = SNAPSHOT_RECORD_MIN + (m_targetObject > 0 ? 2 : 0) + (m_damageTable ? 2 * DAMAGE_TABLE_SIZE : 0) +
                         (player ? 2 * PLAYER_VALUES : 0);
  if (!buffer || offset < 0 || offset > buffer->m_length - length) return 0;
  Writer w(buffer, offset);
  w.s16(m_type);
  w.s16(m_levelIndex);
  w.u8(m_facing);
  w.u8(m_active ? 1 : 0);
  w.s16(m_state);
  w.s16(m_health);
  w.s16(m_maxHealth);
  w.s32(m_x);
  w.s32(m_y);
  w.s32(m_z);
  w.s32(m_flags);
  w.s16(m_targetObject);
  if (m_targetObject > 0) w.s16(objectFlagsAt(m_targetObject));
  w.s16(m_currentObject);
  w.s16(objectFlagsAt(m_currentObject));
  w.s16(objectFlagsAt(m_levelIndex));
  w.s16(m_jitterWidth >> 8);
  w.s32(m_jitterX);
  w.s32(m_jitterY);
  w.s32(m_jitterZ);
  w.s32(m_timer);
  ShortArray* table = m_damageTable;
  const bool hasTable = table && table->m_length >= DAMAGE_TABLE_SIZE;
  w.u8(hasTable ? 1 : 0);
  for (int32_t k = 0; hasTable && k < DAMAGE_TABLE_SIZE; ++k) w.s16(table->data()[k]);
  if (player) {
    GameStatics& s = gameStatics();
    for (int32_t v : {s.cActor_probeResult, s.cGame_playerGauge, s.cActor_gauge, m_vx, m_vy, m_vz}) w.s16(v);
  }
  return w.at() - offset;
}

int32_t cActor::loadState(cActor* actor, ByteArray* data, int32_t offset) {
  if (!actor || !data || offset < 4 || offset > data->m_length) return -1;
  const int32_t available = data->m_length - offset;
  // The fixed part, then the parts the target object and the damage-table byte announce.
  int32_t length = SNAPSHOT_RECORD_MIN - 4;
  if (available < length) {
    g_DebugLog("cActor::loadState: record body cut short at %d", offset);
    return -1;
  }
  const bool targetFlags = Reader(data, offset + 24).s16() > 0;
  if (targetFlags) length += 2;
  if (available < length) {
    g_DebugLog("cActor::loadState: record body cut short at %d", offset);
    return -1;
  }
  const int32_t tableByte = Reader(data, offset + length - 1).u8();
  if (tableByte > 1) {
    g_DebugLog("cActor::loadState: bad damage-table byte %d at %d", tableByte, offset + length - 1);
    return -1;
  }
  const bool player = isPlayerType(actor->m_type);
  length += (tableByte ? 2 * DAMAGE_TABLE_SIZE : 0) + (player ? 2 * PLAYER_VALUES : 0);
  if (available < length) {
    g_DebugLog("cActor::loadState: record body cut short at %d", offset);
    return -1;
  }
  // The table is made before anything is read, so the reads below see no allocation.
  ShortArray* table = tableByte ? newArray<ShortArray>(DAMAGE_TABLE_SIZE) : nullptr;
  if (tableByte && !table) return -1;
  Reader r(data, offset);
  actor->m_facing = r.s8();
  actor->m_active = r.u8() != 0;
  actor->m_state = r.s16();
  const int32_t builtX = actor->m_x, builtY = actor->m_y, builtZ = actor->m_z;
  actor->m_health = r.s16();
  actor->m_maxHealth = r.s16();
  actor->m_x = r.s32();
  actor->m_y = r.s32();
  actor->m_z = r.s32();
  actor->m_flags = r.s32();
  actor->m_targetObject = r.s16();
  if (targetFlags) setObjectFlags(actor->m_targetObject, r.s16());
  actor->m_currentObject = r.s16();
  setObjectFlags(actor->m_currentObject, r.s16());
  setObjectFlags(actor->m_levelIndex, r.s16());
  actor->m_jitterWidth = r.s16() << 8;
  actor->m_jitterX = r.s32();
  actor->m_jitterY = r.s32();
  actor->m_jitterZ = r.s32();
  actor->m_timer = r.s32();
  r.skip(1);
  if (table) {
    for (int32_t k = 0; k < DAMAGE_TABLE_SIZE; ++k) table->data()[k] = static_cast<int16_t>(r.s16());
    actor->m_damageTable = table;
  }
  if (player) {
    GameStatics& s = gameStatics();
    s.cActor_probeResult = r.s16();
    s.cGame_playerGauge = r.s16();
    s.cActor_gauge = r.s16();
    actor->m_vx = r.s16();
    actor->m_vy = r.s16();
    actor->m_vz = r.s16();
    s.cActor_player = actor;
  }
  actor->m_script = -1;
  actor->placeRestoredParts(actor->m_x - builtX, actor->m_y - builtY, actor->m_z - builtZ);
  return r.at() - offset;
}

void cActor::placeRestoredParts(int32_t dx, int32_t dy, int32_t dz) {
  switch (m_type) {
    case ActorType::BLOCK:
    case ActorType::SINKING_STRUCTURE:
    case ActorType::MODEL_VEHICLE:
      if (IntArray* box = m_box; box && box->m_length >= 6) {
        int32_t* b = box->data();
        b[0] += dx;
        b[3] += dx;
        b[1] += dy;
        b[4] += dy;
        b[2] += dz;
        b[5] += dz;
      }
      break;
    case ActorType::MINION: setMinionReach(); break;
    default: break;
  }
}
