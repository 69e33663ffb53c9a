/*
 * Reads and writes little-endian numbers in byte arrays and sets the class's statics at start-up.
 * The writers return the offset just after the value even when the write was refused, so chained
 * calls keep their positions; the readers answer 0 for a bad offset.
 */
#include "game/world/Util.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

namespace {

constexpr int32_t STRING_COUNT = 19;

// Whether n bytes at off lie inside b; a bad access is logged and does nothing.
bool fits(ByteArray* b, int32_t off, int32_t n, const char* where) {
  // The 64-bit sum stops an offset near the int32 limit from wrapping round and passing.
  if (b && off >= 0 && int64_t{off} + n <= b->m_length) return true;
  g_DebugLog("%s: offset %d outside the array", where, off);
  return false;
}

int32_t byteAt(ByteArray* b, int32_t i) { return b->data()[i] & 0xFF; }

}  // namespace

void Util::staticInit() {
  ObjectArray* strings = newObjectArray(STRING_COUNT, ID_String);
  gameStatics().Util_UTIL_STRINGS = strings;
  for (int32_t i = 0; strings && i < STRING_COUNT; ++i) {
    // Slot i takes constant i + 1, so constants 1 to 19 fill slots 0 to 18.
    String* text = StaticClass::getConstantString(i + 1);
    gameStatics().Util_UTIL_STRINGS->data()[i] = text;
  }
  GameStatics& s = gameStatics();
  s.Util_UTIL_QUARTER = 512;
  s.Util_UTIL_FULL = 2048;
  s.Util_UTIL_HALF = 1024;
  // One less than the full 2048, a power of two, so masking wraps a value: 2050 & 2047 is 2.
  s.Util_UTIL_MASK = 2047;
}

int32_t Util::writeShortLE(ByteArray* b, int32_t off, int32_t v) {
  if (fits(b, off, 2, "Util.writeShortLE")) {
    b->data()[off] = static_cast<int8_t>(v);
    b->data()[off + 1] = static_cast<int8_t>(v >> 8);
  }
  return off + 2;
}

int32_t Util::writeIntLE(ByteArray* b, int32_t off, int32_t v) {
  if (fits(b, off, 4, "Util.writeIntLE"))
    for (int32_t i = 0; i < 4; ++i) b->data()[off + i] = static_cast<int8_t>(v >> (8 * i));
  return off + 4;
}

int32_t Util::readShortLE(ByteArray* b, int32_t off) {
  if (!fits(b, off, 2, "Util.readShortLE")) return 0;
  // The low byte is unsigned and the high byte keeps its sign, so bytes FE FF give 254 - 256 = -2.
  return byteAt(b, off) + 256 * b->data()[off + 1];
}

int32_t Util::readIntLE(ByteArray* b, int32_t off) {
  if (!fits(b, off, 4, "Util.readIntLE")) return 0;
  uint32_t v = 0;
  for (int32_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byteAt(b, off + i)) << (8 * i);
  return static_cast<int32_t>(v);
}
