#include "runtime/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Threads that allocate and free on one heap at once: no block is handed to two of them (each block
// keeps the bytes its thread wrote), and the heap's invariants hold when they are done. One thread
// checks the whole heap while the others work, so the walks meet the lock's waiters too.
TEST(MemoryManagerThreadTest, ConcurrentAllocFreeNeverSharesABlockAndKeepsEveryInvariant) {
  constexpr int THREADS = 4;
  constexpr int STEPS = 20000;
  MemoryManager heap(1 << 20, false);
  std::atomic<int> ready{0};
  std::atomic<int> faults{0};
  std::atomic<int> working{THREADS};
  auto work = [&](int id) {
    struct Slot {
      uint8_t* p = nullptr;
      size_t n = 0;
    };
    std::vector<Slot> slots(64);
    std::mt19937 rng(static_cast<unsigned>(id));
    const auto fill = static_cast<uint8_t>(id + 1);
    ++ready;
    while (ready.load() < THREADS) std::this_thread::yield();  // start together
    for (int step = 0; step < STEPS; ++step) {
      Slot& s = slots[rng() % slots.size()];
      if (s.p == nullptr) {
        s.n = 1 + rng() % 300;
        s.p = static_cast<uint8_t*>(heap.alloc(s.n));
        if (s.p != nullptr) memset(s.p, fill, s.n);
      } else {
        if (!std::all_of(s.p, s.p + s.n, [&](uint8_t b) { return b == fill; })) ++faults;
        heap.free(s.p);
        s.p = nullptr;
      }
    }
    for (Slot& s : slots) {
      if (s.p != nullptr) heap.free(s.p);
    }
    --working;
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < THREADS; ++id) threads.emplace_back(work, id);
  int walks = 0;
  while (ready.load() < THREADS) std::this_thread::yield();
  while (working.load() > 0 || walks == 0) {
    EXPECT_TRUE(heap.check());
    ++walks;
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_TRUE(heap.check());
  EXPECT_EQ(heap.used(), 0u);
  heap.drainCache();  // the blocks that wait in the cache merge with the rest
  EXPECT_TRUE(heap.check());
  EXPECT_EQ(heap.freeCount(), 1u);
}

}  // namespace
