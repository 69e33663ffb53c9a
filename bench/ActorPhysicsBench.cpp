// The ground search and the swept box test per call, on a level of 1600 draw entries (ground strips and
// platforms, 40 units apart in depth) and 800 box slots. The "calls_per_frame" counter is how many
// calls fit in one 66 ms frame (Google Benchmark prints it with a rate's "/s").
#include "bench/BenchRuntime.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int32_t U = 256;
constexpr int32_t ENTRIES = 1600;
constexpr int32_t SPACING = 40 * U;
constexpr double FRAME_SECONDS = 0.066;

cActor* newActor(int32_t type, int32_t x, int32_t y, int32_t z) {
  cActor* a = newDefault<cActor>(ID_cActor);
  a->initFields();
  a->m_type = type;
  a->m_x = x;
  a->m_y = y;
  a->m_z = z;
  a->m_boxSlot = -1;
  return a;
}

IntArray* box(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {
  IntArray* b = newArray<IntArray>(6);
  int32_t* v = b->data();
  v[0] = x1, v[1] = y1, v[2] = z1, v[3] = x2, v[4] = y2, v[5] = z2;
  return b;
}

// Even entries: strips 40 units deep and 200 wide; odd entries: platforms with a slot (800 of them).
void buildLevel() {
  cGame::clearWorld();
  ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
  gameStatics().cGame_drawList = drawList;
  for (int32_t i = 0; i < ENTRIES; ++i) {
    const int32_t y = i * SPACING;
    if (i % 2 == 0) {
      cActor* strip = newActor(ActorType::SCENERY, 0, y, (i % 7) * U);
      strip->m_shape = -1;
      strip->m_halfWidth = 100 * U;
      strip->m_halfDepth = SPACING / 2;
      IntArray* b = box(-100 * U, y - SPACING, 0, 100 * U, y, 10 * U);
      strip->m_box = b;
      cGame::addToDrawList(strip);
    } else {
      cActor* platform = newActor(ActorType::NODE_MODEL, (i % 5 - 2) * 30 * U, y, 0);
      IntArray* b = box(platform->m_x - 20 * U, y - 20 * U, 0, platform->m_x + 20 * U, y + 20 * U, 5 * U);
      platform->m_box = b;
      platform->m_boxSlot = platform->allocBoxSlot();
      platform->setBoxSlotBox(platform->m_box);
      cGame::addToDrawList(platform);
    }
  }
}

void reportFrameShare(benchmark::State& state) {
  state.counters["calls_per_frame"] =
      benchmark::Counter(FRAME_SECONDS * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FindGroundBelow(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildLevel();
  cActor* walker = newActor(ActorType::HEAVY_ENEMY, 0, 0, 20 * U);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> depth(0, ENTRIES * SPACING);
  std::uniform_int_distribution<int32_t> across(-80 * U, 80 * U);
  for (auto _ : state) {
    walker->m_x = across(rng);
    walker->m_y = depth(rng);
    benchmark::DoNotOptimize(walker->findGroundBelow(10 * U));
  }
  reportFrameShare(state);
}
BENCHMARK(BM_FindGroundBelow)->Unit(benchmark::kMicrosecond);

// A 60-unit swept move against every one of the 800 slot boxes, as a projectile's flight tests them.
void BM_SegmentHitsEverySlot(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildLevel();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int32_t> depth(0, ENTRIES * SPACING);
  std::uniform_int_distribution<int32_t> across(-80 * U, 80 * U);
  int64_t tests = 0;
  for (auto _ : state) {
    const int32_t x = across(rng), y = depth(rng);
    ObjectArray* boxes = gameStatics().cActor_slotBoxes;
    int32_t hits = 0;
    for (int32_t i = 0; i < gameStatics().cActor_slotCount; ++i)
      hits += cActor::segmentHitsBox(x, y, 2 * U, x + 20 * U, y + 60 * U, 2 * U, static_cast<IntArray*>(boxes->data()[i]));
    benchmark::DoNotOptimize(hits);
    tests += gameStatics().cActor_slotCount;
  }
  state.SetItemsProcessed(tests);
  reportFrameShare(state);
}
BENCHMARK(BM_SegmentHitsEverySlot)->Unit(benchmark::kMicrosecond);

}  // namespace
