// cGame: random numbers and fixed-point math.
#include "game/flow/cGame.h"

#include "game/GameStatics.h"
#include "runtime/JavaArray.h"

int32_t cGame::randomInt(int32_t min, int32_t) { return min; }

// The table read alone, for the camera's effects until the math services land.
int32_t cGame::cos(int32_t angle) {
  const int32_t t = (angle < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(angle)) : angle) & 255;
  IntArray* table = gameStatics().cGame_cosTable && gameStatics().cGame_cosTable->m_classId == ID_IntArray
                        ? static_cast<IntArray*>(gameStatics().cGame_cosTable)
                        : nullptr;
  if (t <= 64) return IntArray::get(table, t);
  if (t < 128) return -IntArray::get(table, 128 - t);
  if (t <= 192) return -IntArray::get(table, t - 128);
  return IntArray::get(table, 256 - t);
}
