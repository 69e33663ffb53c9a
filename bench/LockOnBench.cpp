// The lock-on list's rebuild, once per tick in play: 200 candidates spread over a full main list of
// 1300 slots (the other 1100 scenery the walk passes over), sorted nearest first and cut to 50. The
// "calls_per_frame" counter is how many rebuilds fit in one 66 ms frame (printed with a rate's "/s").
#include "bench/ActorBenchSupport.h"
#include "bench/BenchRuntime.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using actorbench::newActor;
using actorbench::reportFrameShare;
using actorbench::U;
constexpr int32_t LIST_SLOTS = 1300;
constexpr int32_t CANDIDATES = 200;

void buildWorld() {
  cGame::clearWorld();
  ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
  gameStatics().cGame_drawList = drawList;
  GameStatics& s = gameStatics();
  s.cGame_cameraY = 0;
  s.cGame_actorViewDistance = 1800;
  cActor* player = newActor(ActorType::PLAYER, 0, 10 * U, 0);
  gameStatics().cActor_player = player;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> across(-400, 400), ahead(20, 1700), screenX(41, 759), screenY(71, 439);
  for (int32_t slot = 0; slot < LIST_SLOTS; ++slot) {
    const bool candidate = slot % (LIST_SLOTS / CANDIDATES) == 0 && slot / (LIST_SLOTS / CANDIDATES) < CANDIDATES;
    cActor* a = newActor(candidate ? ActorType::ENEMY_106 : ActorType::SCENERY, across(rng) * U, ahead(rng) * U, 0);
    a->m_active = 1;
    if (candidate) {
      a->m_flags = ActorFlags::TARGETABLE;
      a->m_health = 100;
      a->m_screenX = screenX(rng);
      a->m_screenY = screenY(rng);
    }
    cGame::addActor(a);
  }
}

void BM_RefreshTargetList200Candidates(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildWorld();
  cActor* cursor = newActor(-1, 0, 0, 0);
  gameStatics().cGame_targetCursor = cursor;
  for (auto _ : state) benchmark::DoNotOptimize(cursor->refreshTargetList(true, true));
  if (gameStatics().cActor_lockOnCount != 50) state.SkipWithError("the list did not fill its 50 entries");
  reportFrameShare(state);
}
BENCHMARK(BM_RefreshTargetList200Candidates)->Unit(benchmark::kMicrosecond);

}  // namespace
