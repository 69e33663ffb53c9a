// cGame: random numbers and fixed-point math. Angles have 256 units per turn (0 along +x, 64 along +y);
// trigonometric results are 8.8 fixed point.
#include "game/flow/cGame.h"

#include "classlib/util/java_util_Random.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <cstdint>

namespace {

GameStatics& S() { return gameStatics(); }

// The cosine table arrives as a typed value: an int array, or a narrower one where the data chose it.
int32_t cosEntry(int32_t i) {
  Object* table = S().cGame_cosTable;
  if (table && table->m_classId == ID_ShortArray) return ShortArray::get(static_cast<ShortArray*>(table), i);
  if (table && table->m_classId != ID_IntArray) {
    g_DebugLog("cGame::cos: no cosine table");
    return 0;
  }
  return IntArray::get(static_cast<IntArray*>(table), i);
}

// |v| with Java's wrap-around (the most negative int stays itself).
int32_t iabs(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

}  // namespace

int32_t cGame::randomInt(int32_t min, int32_t max) {
  if (max == min) return max;
  java_util_Random* random = S().cGame_random;
  if (!Application::nullCheck(random)) return min;
  int32_t r;
  {
    SynchronizedGuard guard(random);
    const int64_t seed = (random->seed * java_util_Random::MULTIPLIER + java_util_Random::ADDEND) & java_util_Random::MASK;
    random->seed = seed;
    r = static_cast<int32_t>(static_cast<uint64_t>(seed) >> 16);
  }
  // |INT_MIN| does not fit: its distance 2^31 is reduced without sign, so the result stays in range.
  if (r == INT32_MIN && min < max)
    return static_cast<int32_t>(min + static_cast<int64_t>((uint64_t{1} << 31) % static_cast<uint64_t>(int64_t{max} - min)));
  const int32_t range = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
  return static_cast<int32_t>(static_cast<uint32_t>(min) + static_cast<uint32_t>(java::irem(iabs(r), range)));
}

int32_t cGame::sqrt(int64_t v) {
  if (v < 0) return 0;
  int64_t root = 0;
  int64_t bit = 32768;
  int32_t shift = 15;
  while (bit != 0) {
    const int64_t trial = ((root << 1) + bit) << shift;
    --shift;
    if (v - trial >= 0) {
      root += bit;
      v -= trial;
    }
    bit >>= 1;
  }
  return static_cast<int32_t>(root);
}

int32_t cGame::cos(int32_t angle) {
  const int32_t t = iabs(angle) & 255;
  if (t <= 64) return cosEntry(t);
  if (t < 128) return -cosEntry(128 - t);
  if (t <= 192) return -cosEntry(t - 128);
  return cosEntry(256 - t);
}

int32_t cGame::tan(int32_t angle) {
  const int32_t c = cos(angle);
  if (c == 0) return TAN_INFINITE;
  return java::idiv(java::ishl(cos(64 - angle), 8), c);
}

int32_t cGame::findAngleByTan(int32_t from, int32_t to, int32_t t) {
  for (int32_t a = from; a < to; ++a)
    if (tan(a) <= t && t < tan(a + 1)) return a;
  if (from == 64 || to == 64) return 64;
  if (from == 192 || to == 192) return 192;
  return 0;
}

int32_t cGame::atan2Search(int32_t x, int32_t y) {
  if (x == 0) return y > 0 ? 64 : y < 0 ? 192 : 0;
  const int32_t t = java::idiv(S().cGame_atanTableSize * y, x);
  if (x > 0) {
    if (y > 0) return findAngleByTan(0, 64, t);
    if (y < 0) return findAngleByTan(192, 256, t);
    return 0;
  }
  if (y > 0) return findAngleByTan(64, 128, t);
  if (y < 0) return findAngleByTan(128, 192, t);
  return 128;
}

int32_t cGame::atan2(int32_t x, int32_t y) {
  const int32_t n = S().cGame_atanTableSize;
  if (!S().cGame_atanTable) {
    IntArray* table = newArray<IntArray>(int64_t{n} + 1);
    if (!table) return 0;
    S().cGame_atanTable = table;
    for (int32_t i = 0; i <= n; ++i) table->data()[i] = atan2Search(n, i);
  }
  if (x == 0) return y > 0 ? 64 : y < 0 ? 192 : 0;
  IntArray* t = S().cGame_atanTable;
  const int32_t ax = iabs(x), ay = iabs(y);
  // Ties take the first row: the ratio of the smaller component to the larger one indexes the table.
  if (ax >= ay) {
    const int32_t a = IntArray::get(t, java::idiv(n * ay, ax));
    if (x > 0) return y >= 0 ? a : 256 - a;
    return y >= 0 ? 128 - a : 128 + a;
  }
  const int32_t a = IntArray::get(t, java::idiv(n * ax, ay));
  if (x > 0) return y >= 0 ? 64 - a : 192 + a;
  return y >= 0 ? 64 + a : 192 - a;
}
