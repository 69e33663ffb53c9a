// The player's collision probe and its move against the level, per call, on a level of 400 level boxes
// and 800 box slots (walls, ledges, climb zones and armed hazards spread over 4000 x 4000 units). The
// "calls_per_frame" counter is how many calls fit in one 66 ms frame (printed with a rate's "/s").
#include "bench/ActorBenchSupport.h"
#include "bench/BenchRuntime.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "tests/world/support/LevelObjectSupport.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using actorbench::newActor;
using actorbench::reportFrameShare;
using actorbench::U;
constexpr int32_t LEVEL_BOXES = 400;
constexpr int32_t SLOTS = 800;
constexpr int32_t SPAN = 4000;  // whole units of the level's side

// Level boxes 10 units across with a mix of the probe's flags (walls most), and slot boxes 20 units
// across owned by active actors. The player's corner for the worst move stays clear of both.
void buildLevel() {
  cGame::clearWorld();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> place(100, SPAN);
  const int32_t boxFlags[] = {0, 0, 0, 32, 64, 8, 2, 16, 0x80, 0x100};
  std::vector<worldtest::LevelObject> objects;
  for (int32_t i = 0; i < LEVEL_BOXES; ++i) {
    const int32_t x = place(rng) * U, y = place(rng) * U;
    objects.push_back({.kind = 5, .x = x, .y = y, .z = 20 * U, .flags = boxFlags[i % 10], .halfX = 5, .halfY = 5});
  }
  worldtest::setLevelObjects(objects);
  for (int32_t i = 0; i < LEVEL_BOXES; ++i) cActor::addActiveLevelBox(i);
  using F = BoxSlotFlags;
  const int32_t slotFlags[] = {0, 0, F::LEDGE, F::CLIMB, F::HAZARD_A | F::ARMED};
  for (int32_t i = 0; i < SLOTS; ++i) {
    const int32_t x = place(rng) * U, y = place(rng) * U;
    cActor* owner = newActor(ActorType::ENEMY_106, x, y, 0);
    owner->m_active = 1;
    owner->m_boxSlot = owner->allocBoxSlot();
    owner->setBoxSlotExtents(x - 10 * U, y - 10 * U, 0, x + 10 * U, y + 10 * U, 50 * U);
    gameStatics().cActor_slotFlags->data()[owner->m_boxSlot] = static_cast<int16_t>(slotFlags[i % 5]);
  }
}

cActor* newPlayer() {
  cActor* p = newActor(ActorType::PLAYER, 0, 0, 10 * U);
  gameStatics().cActor_player = p;
  return p;
}

void BM_ProbeLevelCollision(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildLevel();
  cActor* p = newPlayer();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> place(0, SPAN * U);
  for (auto _ : state) {
    const int32_t x = place(rng), y = place(rng);
    // A 5-unit step, so the swept hazard test runs for every armed hazard near the path.
    p->m_prevX = x - 5 * U;
    p->m_prevY = y - 5 * U;
    p->m_prevZ = 10 * U;
    benchmark::DoNotOptimize(p->probeLevelCollision(x, y, 10 * U));
  }
  reportFrameShare(state);
}
BENCHMARK(BM_ProbeLevelCollision)->Unit(benchmark::kMicrosecond);

// The worst move: into the inside corner of two walls (x >= 40 and y >= 40 units, placed in the clear
// corner of the level), where both single undos stay blocked, so it probes five times.
void BM_MoveWithCollisionWorstCase(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildLevel();
  GameStatics& s = gameStatics();
  // Two of the level boxes become the corner's walls.
  const int32_t walls[][4] = {{60, 0, 20, 60}, {0, 60, 60, 20}};  // centre x, y, half x, y (units)
  for (int32_t w = 0; w < 2; ++w) {
    s.cActor_objectX->data()[w] = walls[w][0] * U;
    s.cActor_objectY->data()[w] = walls[w][1] * U;
    s.cActor_objectHalfX->data()[w] = static_cast<int16_t>(walls[w][2]);
    s.cActor_objectHalfY->data()[w] = static_cast<int16_t>(walls[w][3]);
    s.cActor_objectFlags->data()[w] = 0;
  }
  cActor* p = newPlayer();
  gameStatics().cActor_inputMask = 8 | 1;
  int64_t probes = 0;
  for (auto _ : state) {
    p->m_prevX = p->m_prevY = 35 * U;
    p->m_x = p->m_y = 41 * U;
    p->m_z = 10 * U;
    p->moveWithCollision();
    benchmark::DoNotOptimize(p->m_x);
    probes += 5;
  }
  if (p->m_x != 35 * U || p->m_y != 35 * U) state.SkipWithError("the corner move did not go back to its start");
  state.SetItemsProcessed(probes);
  reportFrameShare(state);
}
BENCHMARK(BM_MoveWithCollisionWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace
