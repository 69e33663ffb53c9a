// What the actor core's benchmarks share: a bare actor, and the counter of calls per 66 ms frame
// (Google Benchmark prints it with a rate's "/s").
#pragma once

#include "game/actor/cActor.h"
#include "runtime/Object.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace actorbench {

constexpr int32_t U = 256;
constexpr double FRAME_SECONDS = 0.066;

inline cActor* newActor(int32_t type, int32_t x, int32_t y, int32_t z) {
  cActor* a = newDefault<cActor>(ID_cActor);
  a->initFields();
  a->m_type = type;
  a->m_x = x;
  a->m_y = y;
  a->m_z = z;
  a->m_boxSlot = -1;
  return a;
}

inline void reportFrameShare(benchmark::State& state) {
  state.counters["calls_per_frame"] =
      benchmark::Counter(FRAME_SECONDS * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace actorbench
