// cGame: depth order of the draw list: nearest first, equal depths by sideways distance from the
// player, equal keys in the order they were in.
//
// The order is the one a sort that only ever swaps neighbours that are strictly out of order gives
// (a two-way bubble sort): equal keys never pass each other, so it is the one stable order of the
// keys, and any stable sort over the same keys gives it too. This one is a merge sort that stays
// linear on the usual nearly sorted list: each entry's key is read once into native memory, a list
// already in order costs one pass that writes nothing, runs of 32 are sorted by insertion (a few moves when little
// moved), and two sorted halves already in order are not merged. At worst O(n log n).
//
// A null entry never moves and nothing passes it (no order is defined for it): the entries
// between nulls are sorted each on their own.
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Keyed {
  uint64_t key;
  Object* actor;
};

constexpr int32_t INSERTION_RUN = 32;

// |a - b| with Java's int arithmetic (the positions are far inside the range).
int32_t distance(int32_t a, int32_t b) {
  const int32_t d = a - b;
  return d < 0 ? -d : d;
}

// The depth, then the distance from the player (0 without one), both signed: packed so that one
// unsigned comparison orders them.
uint64_t keyOf(const cActor* a, const cActor* player) {
  const uint32_t depth = static_cast<uint32_t>(a->m_y) ^ 0x80000000u;
  const uint32_t side = player ? static_cast<uint32_t>(distance(a->m_x, player->m_x)) ^ 0x80000000u : 0x80000000u;
  return uint64_t{depth} << 32 | side;
}

// Stable: an entry moves left only past strictly greater keys.
void insertionSort(Keyed* first, Keyed* last) {
  for (Keyed* i = first + 1; i < last; ++i) {
    if (!(i->key < (i - 1)->key)) continue;
    const Keyed moving = *i;
    Keyed* j = i;
    do {
      *j = *(j - 1);
      --j;
    } while (j > first && moving.key < (j - 1)->key);
    *j = moving;
  }
}

// Merges the sorted [first, middle) and [middle, last) through scratch; stable: on equal keys the
// left one goes first.
void merge(Keyed* first, Keyed* middle, Keyed* last, Keyed* scratch) {
  if (!(middle->key < (middle - 1)->key)) return;  // already in order
  std::copy(first, middle, scratch);
  Keyed* left = scratch;
  Keyed* leftEnd = scratch + (middle - first);
  Keyed* right = middle;
  Keyed* out = first;
  while (left < leftEnd && right < last) *out++ = right->key < left->key ? *right++ : *left++;
  std::copy(left, leftEnd, out);
}

void sortKeyed(Keyed* keyed, int32_t n, Keyed* scratch) {
  for (int32_t i = 0; i < n; i += INSERTION_RUN) insertionSort(keyed + i, keyed + std::min(n, i + INSERTION_RUN));
  for (int32_t width = INSERTION_RUN; width < n; width *= 2) {
    for (int32_t i = 0; i + width < n; i += 2 * width)
      merge(keyed + i, keyed + i + width, keyed + std::min(n, i + 2 * width), scratch);
  }
}

// Sorts list[first .. last), which holds no null.
void sortRun(Object** list, int32_t first, int32_t last, const cActor* player) {
  const int32_t n = last - first;
  if (n < 2) return;
  // The usual tick: nothing moved. One pass, nothing written.
  uint64_t previous = keyOf(static_cast<cActor*>(list[first]), player);
  int32_t i = first + 1;
  for (; i < last; ++i) {
    const uint64_t key = keyOf(static_cast<cActor*>(list[i]), player);
    if (key < previous) break;
    previous = key;
  }
  if (i == last) return;
  // Native scratch, kept between ticks; the actors stay in the list (a root) meanwhile and nothing
  // here allocates from the collected heaps.
  static thread_local std::vector<Keyed> keyed, scratch;
  if (static_cast<int32_t>(keyed.size()) < n) {
    keyed.resize(static_cast<size_t>(n));
    scratch.resize(static_cast<size_t>(n));
  }
  for (int32_t k = 0; k < n; ++k) keyed[k] = {keyOf(static_cast<cActor*>(list[first + k]), player), list[first + k]};
  sortKeyed(keyed.data(), n, scratch.data());
  for (int32_t k = 0; k < n; ++k) list[first + k] = keyed[k].actor;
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
  int32_t first = 0;
  for (int32_t i = 0; i <= count; ++i) {
    if (i < count && list[i]) continue;
    sortRun(list, first, i, player);
    first = i + 1;
  }
}
