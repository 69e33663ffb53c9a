// The object heap against glibc on the same request sequences; the ratios close the run.
#include "bench/RatioReporter.h"
#include "runtime/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Replays one pre-drawn sequence of block sizes and slot picks through two allocators with the
// same alloc and release interface, so the object heap and malloc serve identical requests. Each
// run builds its allocator and fills a window of live blocks before timing starts, then times
// either random replacement or bursts, and releases the window afterwards. The main function pairs
// the results by benchmark name.
constexpr size_t HEAP_SIZE = 6 * 1024 * 1024;
constexpr size_t WINDOW = 1000;  // blocks kept live throughout
constexpr size_t BURST = 100;
constexpr size_t SEQUENCE = 1 << 16;  // pre-drawn sizes and picks, reused cyclically

struct Sequence {
  std::vector<size_t> sizes;  // 16..256 bytes
  std::vector<size_t> picks;  // a slot of the live window
  // Sizes and picks are drawn alternately from one generator, so changing the order of the draws
  // changes both lists.
  Sequence() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> size(16, 256);
    std::uniform_int_distribution<size_t> pick(0, WINDOW - 1);
    for (size_t i = 0; i < SEQUENCE; ++i) {
      sizes.push_back(size(rng));
      picks.push_back(pick(rng));
    }
  }
};

// Built on the first call, which the benchmarks make before their timed loop.
const Sequence& sequence() {
  static const Sequence s;
  return s;
}

struct HeapAllocator {
  // A fresh heap for each adapter. The window and a burst together request at most 1100 x 256 =
  // 281,600 bytes, far below its size.
  MemoryManager heap{HEAP_SIZE, false};
  void* alloc(size_t n) { return heap.alloc(n); }
  void release(void* p) { heap.free(p); }
};

struct SystemAllocator {
  void* alloc(size_t n) { return std::malloc(n); }
  void release(void* p) { std::free(p); }
};

// Advances the caller's k, so the timed loop continues at entry 1000 instead of repeating the
// sizes used here.
template <class Allocator>
void fillWindow(Allocator& allocator, std::vector<void*>& live, size_t& k) {
  const Sequence& s = sequence();
  for (void*& p : live) {
    p = allocator.alloc(s.sizes[k++ % SEQUENCE]);
    static_cast<char*>(p)[0] = 1;
  }
}

// A window of live blocks; each step frees a random one and allocates its replacement.
template <class Allocator>
void randomFree(benchmark::State& state) {
  const Sequence& s = sequence();
  Allocator allocator;
  std::vector<void*> live(WINDOW);
  size_t k = 0;
  fillWindow(allocator, live, k);
  for (auto _ : state) {
    // The pick and the size below share one k, which advances only at the allocation.
    const size_t i = s.picks[k % SEQUENCE];
    allocator.release(live[i]);
    live[i] = allocator.alloc(s.sizes[k++ % SEQUENCE]);
    static_cast<char*>(live[i])[0] = 1;
    benchmark::DoNotOptimize(live[i]);
  }
  // Each step counts as two operations, a free and an allocation.
  state.SetItemsProcessed(static_cast<int64_t>(2 * state.iterations()));
  for (void* p : live) allocator.release(p);
}

// Above a window of live blocks, each step allocates a burst and frees it newest first.
template <class Allocator>
void lifoBurst(benchmark::State& state) {
  const Sequence& s = sequence();
  Allocator allocator;
  std::vector<void*> live(WINDOW);
  size_t k = 0;
  fillWindow(allocator, live, k);
  void* burst[BURST];
  for (auto _ : state) {
    for (void*& p : burst) {
      p = allocator.alloc(s.sizes[k++ % SEQUENCE]);
      static_cast<char*>(p)[0] = 1;
      benchmark::DoNotOptimize(p);
    }
    // The test decrements after comparing, so the unsigned index runs from 99 down to 0 and stops
    // without being used wrapped.
    for (size_t i = BURST; i-- > 0;) allocator.release(burst[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(2 * BURST * state.iterations()));
  for (void* p : live) allocator.release(p);
}

// These names are the keys main uses for its ratios, so rename them in both places.
BENCHMARK(randomFree<HeapAllocator>)->Name("RandomFree/MemoryManager");
BENCHMARK(randomFree<SystemAllocator>)->Name("RandomFree/malloc");
BENCHMARK(lifoBurst<HeapAllocator>)->Name("LifoBurst/MemoryManager");
BENCHMARK(lifoBurst<SystemAllocator>)->Name("LifoBurst/malloc");

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatios(argc, argv,
                                 {
                                     {"random free: object heap vs glibc malloc", "RandomFree/MemoryManager",
                                      "RandomFree/malloc", 0.5},
                                     {"LIFO bursts: object heap vs glibc malloc", "LifoBurst/MemoryManager",
                                      "LifoBurst/malloc", 0.8},
                                 });
}
