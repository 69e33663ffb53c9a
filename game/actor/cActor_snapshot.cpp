// cActor: the checkpoint snapshot record.
//
// Record (little-endian): type u16, level index s16, then the body: facing, active, state, animation
// (u8 each), health, maximum health (s16), x, y, z, flags (int), target object (s16) and, when it is
// above 0, that object's flags (s16), current object, its flags, the own object's flags, jitter width
// (s16 each), jitter x, y, z, timer (int), a damage-table byte (0/1) and the table's six s16 when it
// is 1, and for the player's forms six more s16. 55 bytes at least.
#include "game/actor/cActor.h"

#include "game/GameStatics.h"
#include "runtime/JavaArray.h"

namespace {

void put16(ByteArray* b, int32_t at, int32_t v) {
  b->data()[at] = static_cast<int8_t>(v);
  b->data()[at + 1] = static_cast<int8_t>(v >> 8);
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

bool cActor::isPlayerType(int32_t type) { return type == 20 || type == 24 || type == 25; }

int32_t cActor::saveState(ByteArray* buffer, int32_t offset) {
  const int32_t length = SNAPSHOT_RECORD_MIN + (isPlayerType(m_type) ? 12 : 0);
  if (!buffer || offset < 0 || offset > buffer->m_length - length) return 0;
  for (int32_t i = 0; i < length; ++i) buffer->data()[offset + i] = 0;
  put16(buffer, offset, m_type);
  put16(buffer, offset + 2, m_levelIndex);
  buffer->data()[offset + 5] = 1;  // active
  buffer->data()[offset + 6] = static_cast<int8_t>(m_state);
  put16(buffer, offset + 30, -1);  // no current object
  return length;
}

int32_t cActor::loadState(cActor* actor, ByteArray* data, int32_t offset) {
  if (!actor || !data || offset < 4 || offset > data->m_length) return -1;
  // The type was read with the header; the body's length follows from it.
  const int32_t length = SNAPSHOT_RECORD_MIN - 4 + (isPlayerType(actor->m_type) ? 12 : 0);
  if (length > data->m_length - offset) return -1;
  actor->m_state = static_cast<uint8_t>(data->data()[offset + 2]);
  if (isPlayerType(actor->m_type)) gameStatics().cActor_player = actor;
  return length;
}
