// One actor pass (the main list's type routines and common steps, the second list, the zones and the
// event test) over a full main list of 1300 walkers and a full second list of 150 projectiles. The
// "calls_per_frame" counter is how many passes fit in one 66 ms frame (Google Benchmark prints it with
// a rate's "/s").
#include "bench/ActorBenchSupport.h"
#include "bench/BenchRuntime.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"

#include <benchmark/benchmark.h>

namespace {

using actorbench::newActor;
using actorbench::reportFrameShare;
using actorbench::U;
constexpr int32_t WALKERS = 1300;
constexpr int32_t PROJECTILES = 150;

// Straight shots on long flights (hundreds of frames); the pass refills the list as they arrive.
void addProjectiles() {
  for (int32_t i = gameStatics().cGame_secondaryActorCount; i < PROJECTILES; ++i)
    cActor::spawnProjectile(0, i * 20 * U, 10 * U, 0, (i * 20 + 40000) * U, 10 * U, nullptr, 0, 10, 256, false);
}

void buildWorld() {
  cGame::clearWorld();
  ObjectArray* drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
  gameStatics().cGame_drawList = drawList;
  GameStatics& s = gameStatics();
  s.cGame_cameraY = 0;
  s.cGame_updateDistance = 4000;
  for (int32_t i = 0; i < WALKERS; ++i) {
    cActor* walker = newActor(ActorType::IDLE_WALKER, (i % 40 - 20) * 10 * U, (i / 40) * 100 * U, 0);
    walker->m_active = 1;
    walker->m_script = -1;
    walker->m_subMode = -1;
    cGame::addActor(walker);
  }
  addProjectiles();
}

void BM_UpdateActors(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  buildWorld();
  if (gameStatics().cGame_actorCount != WALKERS || gameStatics().cGame_secondaryActorCount != PROJECTILES)
    state.SkipWithError("the lists did not take every actor");
  int64_t refills = 0;
  for (auto _ : state) {
    cGame::updateActors();
    if (gameStatics().cGame_secondaryActorCount < PROJECTILES) {
      state.PauseTiming();
      addProjectiles();
      ++refills;
      state.ResumeTiming();
    }
  }
  state.counters["refills"] = static_cast<double>(refills);
  reportFrameShare(state);
}
BENCHMARK(BM_UpdateActors)->Unit(benchmark::kMicrosecond);

}  // namespace
