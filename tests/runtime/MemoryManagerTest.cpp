#include "runtime/MemoryManager.h"

#include "runtime/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(SKARNFELL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t HEAP = 64 * 1024;

struct Stats {
  size_t used, blocks, frees;
  bool operator==(const Stats&) const = default;
};

Stats statsOf(const MemoryManager& heap) { return {heap.used(), heap.blockCount(), heap.freeCount()}; }

size_t totalSize(const MemoryManager& heap, const void* payload) {
  return heap.blockSize(payload) + heap.headerSize();
}

// Every test's heap: each operation that may change it is followed by the check of every invariant.
class CheckedHeap : public MemoryManager {
 public:
  using MemoryManager::MemoryManager;
  void* alloc(size_t n) { return checked(MemoryManager::alloc(n), "alloc"); }
  int free(void* payload) { return checked(MemoryManager::free(payload), "free"); }
  void setOwner(void* payload, void** ownerSlot) {
    MemoryManager::setOwner(payload, ownerSlot);
    checked(0, "setOwner");
  }
  void compact() {
    MemoryManager::compact();
    checked(0, "compact");
  }

 private:
  template <class T>
  T checked(T result, const char* operation) {
    EXPECT_TRUE(check()) << "after " << operation;
    return result;
  }
};

class CountingCollector : public HeapCollector {
 public:
  void forcedCollection() override {
    ++collections;
    if (onCollect) onCollect();
  }
  void runStopped(const std::function<void()>& work) override {
    ++stoppedRuns;
    work();
  }
  int collections = 0;
  int stoppedRuns = 0;
  std::function<void()> onCollect;
};

class MemoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_SetDebugLogSink([this](const char* text) { m_log.emplace_back(text); });
  }
  void TearDown() override { g_SetDebugLogSink({}); }

  bool logged(const std::string& text) const {
    return std::any_of(m_log.begin(), m_log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  std::vector<std::string> m_log;
};

// A heap tiled with 512-byte blocks, one per mark: 'O' has an owner slot, 'N' none, 'S' an owner slot
// that no longer holds the payload, 'F' is freed again. Space past the marks stays one free block.
class Layout {
 public:
  static constexpr size_t BLOCK = 512;

  void build(CheckedHeap& heap, const std::string& marks) {
    m_marks = marks;
    m_slots.assign(marks.size(), nullptr);  // never resized again: the heap holds their addresses
    m_original.assign(marks.size(), nullptr);
    const size_t payload = BLOCK - heap.headerSize();
    for (size_t i = 0; i < marks.size(); ++i) {
      void* p = heap.alloc(payload);
      ASSERT_NE(p, nullptr) << i;
      memset(p, fillOf(i), payload);
      m_original[i] = m_slots[i] = p;
      if (marks[i] != 'N') heap.setOwner(p, &m_slots[i]);
      if (marks[i] == 'S') m_slots[i] = nullptr;
    }
    for (size_t i = 0; i < marks.size(); ++i) {
      if (marks[i] == 'F') {
        ASSERT_EQ(heap.free(m_original[i]), 1);
        m_slots[i] = m_original[i] = nullptr;
      }
    }
  }

  // Every kept block still holds its bytes, reached through its owner; blocks that may not move did not.
  void expectIntact(const MemoryManager& heap) const {
    const size_t payload = BLOCK - heap.headerSize();
    for (size_t i = 0; i < m_marks.size(); ++i) {
      if (m_marks[i] == 'F') continue;
      const void* p = m_marks[i] == 'O' ? m_slots[i] : m_original[i];
      if (m_marks[i] != 'O') {
        EXPECT_EQ(p, m_original[i]) << "block " << i << " moved";
        if (m_marks[i] == 'S') {
          EXPECT_EQ(m_slots[i], nullptr) << "stale owner " << i << " was written";
        }
      }
      ASSERT_EQ(heap.blockSize(p), payload) << i;
      const auto* bytes = static_cast<const uint8_t*>(p);
      EXPECT_TRUE(std::all_of(bytes, bytes + payload, [&](uint8_t b) { return b == fillOf(i); }))
          << "block " << i << " lost its contents";
    }
  }

  size_t movedCount() const {
    size_t moved = 0;
    for (size_t i = 0; i < m_marks.size(); ++i) moved += m_marks[i] == 'O' && m_slots[i] != m_original[i];
    return moved;
  }

  void* slot(size_t i) const { return m_slots[i]; }

 private:
  static uint8_t fillOf(size_t i) { return static_cast<uint8_t>(i * 13 + 1); }

  std::string m_marks;
  std::vector<void*> m_slots;
  std::vector<void*> m_original;
};

TEST_F(MemoryManagerTest, RequestSizesRoundToWordsPlusHeaderWithMinimum) {
  struct Case {
    size_t n, objectBlock, dataBlock;
  };
  // The object heap's smallest block also holds a freed object's header beside the free-list links.
  const Case cases[] = {{0, 40, 24}, {1, 40, 24}, {8, 40, 24}, {9, 40, 32}, {16, 40, 32}, {17, 40, 40}, {32, 40, 48}, {33, 48, 56}, {100, 112, 120}};
  for (bool movable : {false, true}) {
    for (const Case& c : cases) {
      CheckedHeap heap(HEAP, movable);
      const size_t expected = movable ? c.dataBlock : c.objectBlock;
      void* p = heap.alloc(c.n);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p, heap.base() + heap.headerSize());
      EXPECT_EQ(heap.used(), expected) << "n=" << c.n << " movable=" << movable;
      EXPECT_EQ(heap.blockSize(p), expected - heap.headerSize());
    }
  }
}

TEST_F(MemoryManagerTest, SpareUpToHeaderPlus32IsTakenWholeMoreIsSplit) {
  constexpr size_t HOLE = 1000;
  for (bool movable : {false, true}) {
    for (size_t extra : {size_t{0}, size_t{8}}) {
      CheckedHeap heap(HEAP, movable);
      const size_t spare = heap.headerSize() + MemoryManager::SPLIT_SLACK + extra;
      void* hole = heap.alloc(HOLE - heap.headerSize());
      void* fence = heap.alloc(8);
      heap.free(hole);
      const Stats before = statsOf(heap);

      void* p = heap.alloc(HOLE - spare - heap.headerSize());
      ASSERT_EQ(p, hole) << "best fit must pick the hole";
      const bool whole = extra == 0;
      EXPECT_EQ(totalSize(heap, p), whole ? HOLE : HOLE - spare);
      EXPECT_EQ(heap.used(), totalSize(heap, fence) + totalSize(heap, p));
      EXPECT_EQ(heap.blockCount(), before.blocks + (whole ? 0 : 1));
      EXPECT_EQ(heap.freeCount(), before.frees - (whole ? 1 : 0));
      if (!whole) {
        const auto rest = heap.freeBlocks().front();
        EXPECT_EQ(rest.first, reinterpret_cast<uintptr_t>(p) + HOLE - spare);
        EXPECT_EQ(rest.second, static_cast<int64_t>(spare));
      }
      EXPECT_TRUE(heap.check());
    }
  }
}

TEST_F(MemoryManagerTest, BestFitTakesExactFitElseFirstSmallestThatHolds) {
  const size_t holes[] = {304, 200, 200, 120};  // total block sizes, fenced apart, then the free tail
  struct Case {
    size_t need;
    int hole;
  };
  const Case cases[] = {{150, 1}, {120, 3}, {96, 3}, {250, 0}, {200, 1}, {400, -1}};
  for (const Case& c : cases) {
    CheckedHeap heap(HEAP, false);
    std::vector<void*> payloads;
    for (size_t size : holes) {
      payloads.push_back(heap.alloc(size - heap.headerSize()));
      heap.alloc(8);
    }
    for (void* p : payloads) heap.free(p);
    heap.drainCache();  // best fit chooses among the blocks in the indexes
    void* p = heap.alloc(c.need - heap.headerSize());
    if (c.hole >= 0) {
      EXPECT_EQ(p, payloads[c.hole]) << "need " << c.need;
    } else {
      EXPECT_GT(p, payloads.back()) << "need " << c.need << " fits only the tail";
    }
  }
}

TEST_F(MemoryManagerTest, FreeingThreeNeighboursInAnyOrderLeavesOneFreeBlock) {
  // Blocks small enough for the cache merge when it is drained (in the reverse order of their frees);
  // larger ones merge as they are freed.
  for (bool movable : {false, true}) {
    for (size_t n : {size_t{40}, MemoryManager::CACHE_LIMIT}) {
      std::array<int, 3> order = {0, 1, 2};
      do {
        SCOPED_TRACE(testing::Message() << "movable " << movable << " n " << n << " order " << order[0] << order[1]
                                        << order[2]);
        CheckedHeap heap(HEAP, movable);
        void* p[3];
        for (void*& q : p) q = heap.alloc(n);
        heap.alloc(n);  // fence: keeps the three apart from the heap's free tail
        const size_t blocks = heap.blockCount();
        const size_t size = totalSize(heap, p[0]);
        const bool cached = size <= MemoryManager::CACHE_LIMIT;
        for (int i : order) {
          ASSERT_EQ(heap.free(p[i]), 1);
          ASSERT_TRUE(heap.check());
        }
        EXPECT_EQ(heap.cachedCount(), cached ? 3u : 0u);
        if (cached) {
          EXPECT_EQ(heap.blockCount(), blocks) << "nothing merged while cached";
          EXPECT_EQ(heap.freeCount(), 4u);
          heap.drainCache();
          ASSERT_TRUE(heap.check());
        }
        EXPECT_EQ(heap.blockCount(), blocks - 2);
        EXPECT_EQ(heap.freeCount(), 2u);
        const auto first = heap.freeBlocks().front();
        EXPECT_EQ(first.first, reinterpret_cast<uintptr_t>(p[0]));
        EXPECT_EQ(first.second, static_cast<int64_t>(3 * size));
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
}

TEST_F(MemoryManagerTest, FixedHeapKeepsAFreedPayloadsFirstTwoWordsInEveryMerge) {
  // Three neighbours freed in every order: before a live fence, merging with the heap's free tail,
  // and as the heap's last blocks with nothing after them (blocks big enough to be split off). Small
  // blocks wait in the cache and merge when it is drained, larger ones merge as they are freed.
  struct Layout {
    const char* name;
    size_t heapBlocks;  // 0: HEAP bytes
    bool fence;
  };
  for (size_t payload : {size_t{48}, MemoryManager::CACHE_LIMIT}) {
    const size_t block = payload + MemoryManager::WORD;
    for (const Layout& layout : {Layout{"fenced", 0, true}, Layout{"before the free tail", 0, false},
                                 Layout{"at the heap's end", 3, false}}) {
      std::array<int, 3> order = {0, 1, 2};
      do {
        SCOPED_TRACE(testing::Message() << layout.name << " payload " << payload << " order " << order[0]
                                        << order[1] << order[2]);
        CheckedHeap heap(layout.heapBlocks != 0 ? layout.heapBlocks * block : HEAP, false);
        uint64_t* p[3];
        for (int i = 0; i < 3; ++i) {
          p[i] = static_cast<uint64_t*>(heap.alloc(payload));
          ASSERT_NE(p[i], nullptr);
          p[i][0] = 0x1000u + i;
          p[i][1] = 0x2000u + i;
        }
        if (layout.fence) heap.alloc(payload);
        for (int i : order) {
          ASSERT_EQ(heap.free(p[i]), 1);
          ASSERT_TRUE(heap.check());
        }
        heap.drainCache();
        ASSERT_TRUE(heap.check());
        EXPECT_EQ(heap.freeBlocks().size(), layout.fence ? 2u : 1u) << "the three merged";
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(p[i][0], 0x1000u + i) << i;
          EXPECT_EQ(p[i][1], 0x2000u + i) << i;
        }
      } while (std::next_permutation(order.begin(), order.end()));
    }
  }
}

TEST_F(MemoryManagerTest, FreedBlocksComeBackForTheirExactSizeLastFreedFirstUpToTheCachesDepth) {
  constexpr size_t PAYLOAD = 100;
  constexpr size_t COUNT = MemoryManager::CACHE_DEPTH + 1;
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "movable" : "fixed");
    CheckedHeap heap(HEAP, movable);
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < COUNT; ++i) {
      blocks.push_back(static_cast<uint8_t*>(heap.alloc(PAYLOAD)));
      heap.alloc(8);  // fence
    }
    const size_t block = totalSize(heap, blocks[0]);
    const Stats before = statsOf(heap);
    for (uint8_t* p : blocks) ASSERT_EQ(heap.free(p), 1);
    // The first CACHE_DEPTH wait in the cache; the last finds it full and goes to the indexes.
    EXPECT_EQ(heap.cachedCount(), size_t{MemoryManager::CACHE_DEPTH});
    EXPECT_EQ(statsOf(heap), (Stats{before.used - COUNT * block, before.blocks, before.frees + COUNT}));
    for (uint8_t* p : blocks) EXPECT_EQ(heap.blockSize(p), 0u) << "a cached block is not allocated";
#if defined(SKARNFELL_ASAN)
    // Past the words a freed block keeps, its bytes are poisoned as any free block's.
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[0] + (movable ? 0 : 2 * MemoryManager::WORD)));
#endif
    // Another size takes no cached block: best fit takes the one in the indexes.
    EXPECT_EQ(heap.alloc(PAYLOAD / 2), blocks[COUNT - 1]);
    // Their own size takes the cached ones back, the last freed first; then best fit again.
    for (size_t i = MemoryManager::CACHE_DEPTH; i-- > 0;) EXPECT_EQ(heap.alloc(PAYLOAD), blocks[i]) << i;
    EXPECT_EQ(heap.cachedCount(), 0u);
    const void* after = heap.alloc(PAYLOAD);
    EXPECT_EQ(std::find(blocks.begin(), blocks.end(), after), blocks.end());
  }
}

TEST_F(MemoryManagerTest, ARequestThatNothingFitsDrainsTheCacheBeforeItCollects) {
  // Four blocks fill the heap; two neighbours freed wait in the cache. A request for both together
  // finds nothing in the indexes: the cache is drained, the two merge and the request takes them.
  constexpr size_t BLOCK = 64;
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "movable" : "fixed");
    CountingCollector collector;
    CheckedHeap heap(4 * BLOCK, movable, &collector);
    void* p[4];
    for (void*& q : p) {
      q = heap.alloc(BLOCK - heap.headerSize());
      ASSERT_NE(q, nullptr);
    }
    heap.free(p[1]);
    heap.free(p[2]);
    ASSERT_EQ(heap.cachedCount(), 2u);
    EXPECT_EQ(heap.alloc(2 * BLOCK - heap.headerSize()), p[1]);
    EXPECT_EQ(heap.cachedCount(), 0u);
    EXPECT_EQ(collector.collections, 0);
    EXPECT_EQ(collector.stoppedRuns, 0);
  }
}

TEST_F(MemoryManagerTest, FreeOfAddressOutsideTheHeapReturnsZero) {
  CheckedHeap heap(HEAP, true);
  heap.alloc(100);
  const Stats before = statsOf(heap);
  int local = 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(heap.base());
  for (void* p : {static_cast<void*>(nullptr), static_cast<void*>(&local), reinterpret_cast<void*>(base - 8),
                  reinterpret_cast<void*>(base + HEAP)}) {
    EXPECT_EQ(heap.free(p), 0) << p;
    EXPECT_EQ(heap.blockSize(p), 0u);
  }
  EXPECT_EQ(statsOf(heap), before);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(MemoryManagerTest, FreeOfNonPayloadInsideTheHeapIsLoggedAndChangesNothing) {
  struct Case {
    const char* name;
    uint8_t* (*address)(MemoryManager& heap, uint8_t* freed, uint8_t* live);
  };
  const Case cases[] = {
      {"double free", [](MemoryManager&, uint8_t* freed, uint8_t*) { return freed; }},
      {"interior pointer", [](MemoryManager&, uint8_t*, uint8_t* live) { return live + 8; }},
      {"block header", [](MemoryManager& h, uint8_t*, uint8_t* live) { return live - h.headerSize(); }},
      {"free tail payload",
       [](MemoryManager& h, uint8_t*, uint8_t*) { return reinterpret_cast<uint8_t*>(h.freeBlocks().back().first); }},
      {"last byte", [](MemoryManager& h, uint8_t*, uint8_t*) { return h.base() + h.heapSize() - 1; }},
  };
  for (bool movable : {false, true}) {
    for (const Case& c : cases) {
      CheckedHeap heap(HEAP, movable);
      auto* freed = static_cast<uint8_t*>(heap.alloc(100));
      auto* live = static_cast<uint8_t*>(heap.alloc(100));
      heap.free(freed);
      const Stats before = statsOf(heap);
      m_log.clear();

      uint8_t* p = c.address(heap, freed, live);
      EXPECT_EQ(heap.blockSize(p), 0u) << c.name;
      EXPECT_EQ(heap.free(p), 1) << c.name;
      ASSERT_EQ(m_log.size(), 1u) << c.name;
      EXPECT_NE(m_log[0].find("is not an allocated block"), std::string::npos) << m_log[0];
      EXPECT_EQ(statsOf(heap), before) << c.name;
      EXPECT_EQ(heap.blockSize(live), 104u) << c.name;
      EXPECT_TRUE(heap.check()) << c.name;
    }
  }
}

TEST_F(MemoryManagerTest, ImpossibleRequestsFailWithoutCollecting) {
  for (bool movable : {false, true}) {
    CountingCollector collector;
    CheckedHeap heap(HEAP, movable, &collector);
    const size_t header = heap.headerSize();
    for (size_t n : {SIZE_MAX, SIZE_MAX - 6, HEAP, HEAP - header + 1}) {
      m_log.clear();
      EXPECT_EQ(heap.alloc(n), nullptr) << n;
      EXPECT_TRUE(logged("totalFragmentSizeNeeded=")) << n;
    }
    EXPECT_EQ(collector.collections, 0);
    EXPECT_EQ(collector.stoppedRuns, 0);
    EXPECT_EQ(heap.used(), 0u);

    void* all = heap.alloc(HEAP - header);  // the largest request that fits
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap.used(), HEAP);
    EXPECT_EQ(heap.freeCount(), 0u);
    EXPECT_TRUE(heap.check());
    heap.free(all);
    EXPECT_EQ(statsOf(heap), (Stats{0, 1, 1}));
  }
}

TEST_F(MemoryManagerTest, FailedSearchCollectsOnceThenRetries) {
  CountingCollector collector;
  CheckedHeap heap(HEAP, false, &collector);
  void* a = heap.alloc(HEAP / 2 - heap.headerSize());
  ASSERT_NE(heap.alloc(HEAP / 2 - heap.headerSize()), nullptr);
  collector.onCollect = [&] { heap.free(a); };

  EXPECT_EQ(heap.alloc(100), a);
  EXPECT_EQ(collector.collections, 1);

  collector.onCollect = nullptr;
  m_log.clear();
  EXPECT_EQ(heap.alloc(HEAP / 2), nullptr);
  EXPECT_EQ(collector.collections, 2);
  EXPECT_EQ(collector.stoppedRuns, 0) << "a heap that does not move never defragments";
  EXPECT_TRUE(logged("totalFragmentSizeNeeded=32776 m_heapUsed="));
  EXPECT_TRUE(heap.check());
}

TEST_F(MemoryManagerTest, RandomAllocFreeKeepsEveryInvariant) {
  struct Slot {
    void* p = nullptr;
    void* first = nullptr;
    size_t n = 0;
    uint8_t fill = 0;
  };
  for (bool movable : {false, true}) {
    CheckedHeap heap(HEAP, movable);
    std::vector<Slot> slots(256);  // never resized: the heap holds owner addresses into it
    std::mt19937 rng(20240611);
    size_t live = 0, failures = 0, moved = 0;
    auto intact = [](const Slot& s) {
      const auto* bytes = static_cast<const uint8_t*>(s.p);
      return std::all_of(bytes, bytes + s.n, [&](uint8_t b) { return b == s.fill; });
    };
    for (int step = 0; step < 4000; ++step) {
      Slot& s = slots[rng() % slots.size()];
      if (s.p == nullptr) {
        const unsigned kind = rng() % 20;
        s.n = kind < 14 ? rng() % 65 : kind < 19 ? 65 + rng() % 536 : 601 + rng() % 5400;
        s.p = heap.alloc(s.n);
        if (s.p == nullptr) {
          ++failures;
          continue;
        }
        ASSERT_GE(heap.blockSize(s.p), s.n);
        s.first = s.p;
        s.fill = static_cast<uint8_t>(step);
        memset(s.p, s.fill, s.n);
        heap.setOwner(s.p, &s.p);
        ++live;
      } else {
        ASSERT_TRUE(intact(s)) << "step " << step;
        moved += s.p != s.first;
        ASSERT_EQ(heap.free(s.p), 1);
        s.p = nullptr;
        --live;
      }
      ASSERT_TRUE(heap.check()) << "step " << step;
      size_t used = 0;
      for (const Slot& t : slots) used += t.p != nullptr ? totalSize(heap, t.p) : 0;
      ASSERT_EQ(heap.used(), used) << "step " << step;
    }
    for (const Slot& s : slots) {
      if (s.p != nullptr) {
        EXPECT_TRUE(intact(s));
      }
    }
    EXPECT_GT(failures, 0u) << "the run should fill the heap";
    if (movable) {
      EXPECT_GT(moved, 0u) << "the run should defragment";
    }
    EXPECT_GE(heap.peak(), heap.used());
  }
}

TEST_F(MemoryManagerTest, DefragmentationMakesRoomAndRepointsOwners) {
  // "OFOF...": step 1 closes gaps between free pairs. "OOF OOF ...": every gap is larger than any free
  // block, so only step 2 can help. Block 2 (resp. 0) has no owner and must stay.
  std::string pairs(HEAP / Layout::BLOCK, 'O');
  std::string tail(HEAP / Layout::BLOCK, 'O');
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i % 2 == 1) pairs[i] = 'F';
    if (i % 3 == 2) tail[i] = 'F';
  }
  pairs[2] = 'N';
  pairs[4] = 'S';
  tail[0] = 'N';
  for (const std::string& marks : {pairs, tail}) {
    for (bool withCollector : {false, true}) {
      CountingCollector collector;
      CheckedHeap heap(HEAP, true, withCollector ? &collector : nullptr);
      Layout layout;
      ASSERT_NO_FATAL_FAILURE(layout.build(heap, marks));
      int64_t largestFree = 0;
      for (const auto& [payload, size] : heap.freeBlocks()) largestFree = std::max(largestFree, size);

      const MemoryManager::Counters before = heap.counters();
      void* p = heap.alloc(2000);
      ASSERT_NE(p, nullptr) << marks << " collector=" << withCollector;
      const MemoryManager::Counters after = heap.counters();
      EXPECT_EQ(after.allocations, before.allocations + 1) << "moves are no allocations";
      EXPECT_EQ(after.allocatedBytes, before.allocatedBytes + totalSize(heap, p));
      EXPECT_EQ(after.peak, std::max(before.peak, after.used));
      EXPECT_GT(heap.blockSize(p), static_cast<size_t>(largestFree));
      memset(p, 0xEE, 2000);
      layout.expectIntact(heap);
      EXPECT_GT(layout.movedCount(), 0u);
      EXPECT_TRUE(heap.check());
      if (withCollector) {
        EXPECT_EQ(collector.collections, 1);
        EXPECT_EQ(collector.stoppedRuns, 1);
      }
    }
  }
}

TEST_F(MemoryManagerTest, NoDefragmentationWhenUsedPlusNeedReachesSize) {
  std::string marks(HEAP / Layout::BLOCK, 'O');
  for (size_t i = 1; i < marks.size(); i += 2) marks[i] = 'F';
  for (size_t over : {size_t{0}, size_t{8}}) {
    CountingCollector collector;
    CheckedHeap heap(HEAP, true, &collector);
    Layout layout;
    ASSERT_NO_FATAL_FAILURE(layout.build(heap, marks));
    const auto freeBefore = heap.freeBlocks();
    const size_t need = HEAP - heap.used() + over;

    EXPECT_EQ(heap.alloc(need - heap.headerSize()), nullptr);
    EXPECT_EQ(collector.stoppedRuns, 0);
    EXPECT_EQ(layout.movedCount(), 0u);
    EXPECT_EQ(heap.freeBlocks(), freeBefore);
    layout.expectIntact(heap);
    EXPECT_TRUE(logged("totalFragmentSizeNeeded=" + std::to_string(need) + " m_heapUsed=32768 m_heapSize=65536"));
  }
}

TEST_F(MemoryManagerTest, CompactMovesOwnedBlocksIntoTheLowestHoles) {
  CheckedHeap heap(HEAP, true);
  Layout layout;
  ASSERT_NO_FATAL_FAILURE(layout.build(heap, "FOFFONSO"));
  uint8_t* const base = heap.base();

  heap.compact();

  // Blocks 1, 4 and 7 slide into slots 0, 1 and 2; 5 and 6 may not move.
  EXPECT_EQ(layout.slot(1), base + heap.headerSize());
  EXPECT_EQ(layout.slot(4), base + Layout::BLOCK + heap.headerSize());
  EXPECT_EQ(layout.slot(7), base + 2 * Layout::BLOCK + heap.headerSize());
  layout.expectIntact(heap);
  EXPECT_TRUE(heap.check());
  EXPECT_EQ(heap.used(), 5 * Layout::BLOCK);

  // The vacated place of block 7, past the free block's own words, is poisoned.
  const uint8_t* vacated = base + 7 * Layout::BLOCK + MemoryManager::MIN_BLOCK;
  const size_t length = Layout::BLOCK - MemoryManager::MIN_BLOCK;
#if defined(SKARNFELL_ASAN)
  EXPECT_EQ(__asan_region_is_poisoned(const_cast<uint8_t*>(vacated), length), static_cast<const void*>(vacated));
#else
  EXPECT_TRUE(std::all_of(vacated, vacated + length, [](uint8_t b) { return b == 0xDB; }));
#endif
}

// The allocator as documented, on a plain map of blocks. A freed block of up to CACHE_LIMIT bytes waits
// in a stack of its exact size (at most CACHE_DEPTH deep) unmerged, and a request of that size takes
// the top one. Any other request takes the best fit among the other free blocks by a walk in address
// order (an exact fit at once, else the smallest that holds the need, the first of equal ones), after
// draining every cached block into them when nothing fits; the whole block is taken when at most
// header size + SPLIT_SLACK bytes would remain. Frees that do not wait in the cache, and drained
// blocks, merge with the free (not cached) blocks beside them.
class ReferenceHeap {
 public:
  ReferenceHeap(size_t size, size_t header, size_t minBlock) : m_header(header), m_minBlock(minBlock) {
    m_blocks[0] = {size, FREE};
  }

  // Offset of the chosen block, or SIZE_MAX when none holds the request.
  size_t alloc(size_t n) {
    const size_t need = std::max((n + 7) / 8 * 8 + m_header, m_minBlock);
    if (need <= MemoryManager::CACHE_LIMIT && !m_cache[need].empty()) {
      const size_t at = m_cache[need].back();
      m_cache[need].pop_back();
      m_blocks[at].state = USED;
      ++cacheHits;
      return at;
    }
    auto best = bestFit(need);
    if (best == m_blocks.end() && cached() != 0) {
      drain();
      ++drains;
      best = bestFit(need);
    }
    if (best == m_blocks.end()) return SIZE_MAX;
    const size_t rest = best->second.size - need;
    best->second.state = USED;
    if (rest > m_header + MemoryManager::SPLIT_SLACK) {
      best->second.size = need;
      m_blocks[best->first + need] = {rest, FREE};
    }
    return best->first;
  }

  void free(size_t at) {
    const size_t size = m_blocks.at(at).size;
    if (size <= MemoryManager::CACHE_LIMIT) {
      if (m_cache[size].size() < MemoryManager::CACHE_DEPTH) {
        m_cache[size].push_back(at);
        m_blocks[at].state = CACHED;
        return;
      }
      ++cacheFull;
    }
    merge(at);
  }

  // {offset, size} of every free block, cached ones included (or only the others), in address order.
  std::vector<std::pair<size_t, size_t>> freeBlocks(bool withCached = true) const {
    std::vector<std::pair<size_t, size_t>> blocks;
    for (const auto& [at, block] : m_blocks) {
      if (block.state == FREE || (withCached && block.state == CACHED)) blocks.emplace_back(at, block.size);
    }
    return blocks;
  }

  // What the run went through.
  size_t cacheHits = 0, cacheFull = 0, drains = 0;

 private:
  enum State { USED, FREE, CACHED };
  struct Block {
    size_t size;
    State state;
  };

  std::map<size_t, Block>::iterator bestFit(size_t need) {
    auto best = m_blocks.end();
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
      if (it->second.state != FREE || it->second.size < need) continue;
      if (it->second.size == need) return it;
      if (best == m_blocks.end() || it->second.size < best->second.size) best = it;
    }
    return best;
  }

  size_t cached() const {
    size_t n = 0;
    for (const auto& [size, stack] : m_cache) n += stack.size();
    return n;
  }

  void drain() {
    for (auto& [size, stack] : m_cache) {
      for (size_t at : stack) merge(at);
      stack.clear();
    }
  }

  void merge(size_t at) {
    auto it = m_blocks.find(at);
    it->second.state = FREE;
    auto next = std::next(it);
    if (next != m_blocks.end() && next->second.state == FREE) {
      it->second.size += next->second.size;
      m_blocks.erase(next);
    }
    if (it != m_blocks.begin() && std::prev(it)->second.state == FREE) {
      std::prev(it)->second.size += it->second.size;
      m_blocks.erase(it);
    }
  }

  size_t m_header, m_minBlock;
  std::map<size_t, Block> m_blocks;
  std::map<size_t, std::vector<size_t>> m_cache;  // block size -> offsets, the last freed at the end
};

TEST_F(MemoryManagerTest, RandomSequenceChoosesTheBlocksOfTheCacheAndOfAnAddressOrderedBestFitWalk) {
  constexpr size_t SIZE = 64 * 1024;
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "movable" : "fixed");
    CheckedHeap heap(SIZE, movable);
    ReferenceHeap model(SIZE, heap.headerSize(), heap.minBlock());
    std::mt19937 rng(31337);
    std::vector<void*> live;
    // Of the free blocks in the indexes: most of one size, and the largest before the heap's end.
    size_t failures = 0, mostOfOneSize = 0, largestFree = 0;
    auto sameAsModel = [&] {
      std::vector<std::pair<size_t, size_t>> blocks;
      for (const auto& [payload, size] : heap.freeBlocks())
        blocks.emplace_back(payload - heap.headerSize() - reinterpret_cast<uintptr_t>(heap.base()), size);
      std::map<size_t, size_t> bySize;
      for (const auto& [at, size] : model.freeBlocks(false)) {
        mostOfOneSize = std::max(mostOfOneSize, ++bySize[size]);
        if (at + size != SIZE) largestFree = std::max(largestFree, size);
      }
      return blocks == model.freeBlocks();
    };
    for (int step = 0; step < 6000; ++step) {
      const unsigned kind = rng() % 100;
      if (kind < 60 || live.empty()) {
        // Mostly a few small sizes, so that many free blocks share a size; some medium and large ones.
        const unsigned range = rng() % 10;
        const size_t n = range < 7 ? 8 * (rng() % 4) : range < 9 ? rng() % 700 : 700 + rng() % 6000;
        const size_t burst = rng() % 10 == 0 ? 1 + rng() % 12 : 1;
        for (size_t i = 0; i < burst; ++i) {
          void* p = heap.alloc(n);
          const size_t expected = model.alloc(n);
          if (expected == SIZE_MAX) {
            ASSERT_EQ(p, nullptr) << "step " << step;
            ++failures;
            break;
          }
          ASSERT_EQ(p, heap.base() + expected + heap.headerSize()) << "step " << step << " n " << n;
          live.push_back(p);
        }
      } else {
        // Newest first now and then (a burst's end), else any live block.
        const size_t count = kind < 68 ? std::min<size_t>(live.size(), 1 + rng() % 8) : 1;
        for (size_t i = 0; i < count; ++i) {
          const size_t at = kind < 68 ? live.size() - 1 : rng() % live.size();
          model.free(static_cast<uint8_t*>(live[at]) - heap.headerSize() - heap.base());
          ASSERT_EQ(heap.free(live[at]), 1);
          live[at] = live.back();
          live.pop_back();
        }
      }
      if (step % 25 == 0) {
        ASSERT_TRUE(sameAsModel()) << "step " << step;
      }
    }
    EXPECT_TRUE(sameAsModel());
    EXPECT_GT(failures, 0u) << "the run should fill the heap";
    EXPECT_GT(mostOfOneSize, size_t{SizeIndex::LINE_KEYS}) << "the run should overflow a size bin's line";
    EXPECT_GT(largestFree, SizeIndex::SMALL_LIMIT) << "the run should use the power-of-two bins";
    EXPECT_GT(model.cacheHits, 0u) << "the run should take blocks from the cache";
    EXPECT_GT(model.cacheFull, 0u) << "the run should fill a size's cache";
    EXPECT_GT(model.drains, 0u) << "the run should drain the cache for a request";
  }
}

TEST_F(MemoryManagerTest, HeapTooSmallForOneBlockIsEmpty) {
  CheckedHeap heap(16, true);
  int local = 0;
  EXPECT_EQ(heap.alloc(1), nullptr);
  EXPECT_EQ(heap.free(&local), 0);
  EXPECT_EQ(heap.blockCount(), 0u);
  EXPECT_TRUE(heap.check());
  heap.compact();
}

}  // namespace
