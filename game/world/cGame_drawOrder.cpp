// cGame: depth order of the draw list. The list is nearly sorted every tick, so a bidirectional
// bubble sort settles it in one or two passes and moves a far-moved entity across in one.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

namespace {

// |a - b| with Java's int arithmetic (the positions are far inside the range).
int32_t distance(int32_t a, int32_t b) {
  const int32_t d = a - b;
  return d < 0 ? -d : d;
}

// Whether b (after a) belongs before a; equal keys never swap, which keeps the sort stable.
bool outOfOrder(const cActor* a, const cActor* b, const cActor* player) {
  if (!a || !b) return false;
  if (b->m_y != a->m_y) return b->m_y < a->m_y;
  return player && distance(b->m_x, player->m_x) < distance(a->m_x, player->m_x);
}

bool testAndSwap(Object** list, int32_t i, const cActor* player) {
  if (!outOfOrder(static_cast<cActor*>(list[i]), static_cast<cActor*>(list[i + 1]), player)) return false;
  Object* a = list[i];
  list[i] = list[i + 1];
  list[i + 1] = a;
  return true;
}

}  // namespace

void cGame::sortDrawList() {
  GameStatics& s = gameStatics();
  ObjectArray* array = s.cGame_drawList;
  if (!array) return;
  const int32_t count = s.cGame_drawListCount < array->m_length ? s.cGame_drawListCount : array->m_length;
  if (count < 2) return;
  const cActor* player = s.cActor_player;
  // Nothing below allocates, so the element pointer stays valid.
  Object** list = array->data();
  for (;;) {
    bool swapped = false;
    for (int32_t i = count - 2; i >= 0; --i) swapped |= testAndSwap(list, i, player);
    if (!swapped) return;
    swapped = false;
    for (int32_t i = 0; i <= count - 2; ++i) swapped |= testAndSwap(list, i, player);
    if (!swapped) return;
  }
}
