// The draw list's depth sort (cGame::sortDrawList) at the main list's cap of 1300 actors, and on a
// list of 5000, from four orders: shuffled, reversed, nearly sorted (every tenth actor moved a few
// places, as a tick moves them) and sorted (a tick where nothing moved). Depths come in pairs, so half
// the actors tie with another and are ordered by their sideways distance from the player.
//
// Each iteration copies the unsorted order into the list (a few thousand pointers, well under a
// microsecond) and sorts it.
#include "bench/ActorBenchSupport.h"
#include "bench/BenchRuntime.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/JavaArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using actorbench::newActor;
using actorbench::U;

enum Order { SHUFFLED, REVERSED, NEARLY_SORTED, SORTED };

// Actors in depth order (pairs of equal depth, the nearer of each pair to the player first), then
// arranged in the order asked for.
std::vector<Object*> arranged(int32_t count, Order order) {
  std::vector<Object*> actors;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t side = (i % 2 == 0 ? 10 : 30) * ((i / 2) % 3 == 0 ? -1 : 1);
    actors.push_back(newActor(ActorType::IDLE_WALKER, side * U, (i / 2) * 20 * U, 0));
  }
  std::mt19937 random(1300);
  switch (order) {
    case SHUFFLED:
      std::shuffle(actors.begin(), actors.end(), random);
      break;
    case REVERSED:
      std::reverse(actors.begin(), actors.end());
      break;
    case NEARLY_SORTED:
      for (int32_t i = 0; i + 4 < count; i += 10) std::rotate(actors.begin() + i, actors.begin() + i + 1, actors.begin() + i + 4);
      break;
    case SORTED:
      break;
  }
  return actors;
}

void BM_SortDrawList(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const auto order = static_cast<Order>(state.range(1));
  registerGameClasses();
  BenchRuntime runtime;
  GameStatics& s = gameStatics();
  ObjectArray* list = newObjectArray(count);
  s.cGame_drawList = list;
  s.cGame_drawListCount = count;
  s.cActor_player = newActor(ActorType::PLAYER, 0, 0, 0);
  // Every actor is held by the draw list (a root) as well; nothing below allocates.
  const std::vector<Object*> unsorted = arranged(count, order);
  for (auto _ : state) {
    std::copy(unsorted.begin(), unsorted.end(), list->data());
    cGame::sortDrawList();
    benchmark::ClobberMemory();
  }
  int32_t outOfOrder = 0;
  for (int32_t i = 0; i + 1 < count; ++i)
    outOfOrder += static_cast<cActor*>(list->data()[i])->m_y > static_cast<cActor*>(list->data()[i + 1])->m_y;
  if (outOfOrder) state.SkipWithError("the list is not in depth order");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortDrawList)
    ->ArgNames({"actors", "order"})
    ->ArgsProduct({{1300}, {SHUFFLED, REVERSED, NEARLY_SORTED, SORTED}})
    ->Args({5000, SHUFFLED})
    ->Args({5000, REVERSED})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
