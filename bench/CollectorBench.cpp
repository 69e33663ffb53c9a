// Collector figures: a full collection over N live small objects, and allocation throughput with the
// collections it triggers.
#include "classlib/lang/java_lang_Thread.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"

#include "bench/BenchRuntime.h"

#include <benchmark/benchmark.h>

namespace {


// N live objects: an object array of N small int arrays.
void BM_FullCollectionLiveObjects(benchmark::State& state) {
  BenchRuntime runtime;
  int32_t n = static_cast<int32_t>(state.range(0));
  ObjectArray* live = ObjectArray::create(ID_Object, n);
  for (int32_t i = 0; i < n; ++i) ObjectArray::set(live, i, IntArray::create(2));
  for (auto _ : state) g_GetObjectManager()->gc(ObjectManager::GC_REQUESTED);
  benchmark::DoNotOptimize(live);
  state.counters["objects"] = n;
}
BENCHMARK(BM_FullCollectionLiveObjects)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Short-lived small objects with a window of live ones; collections run when the heap fills.
void BM_AllocationThroughputWithCollections(benchmark::State& state) {
  BenchRuntime runtime;
  ObjectArray* window = ObjectArray::create(ID_Object, 1024);
  int32_t i = 0;
  uint64_t before = g_GetObjectManager()->collections();
  for (auto _ : state) {
    ObjectArray::set(window, i & 1023, IntArray::create(4));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["collections"] = static_cast<double>(g_GetObjectManager()->collections() - before);
}
BENCHMARK(BM_AllocationThroughputWithCollections);

}  // namespace
