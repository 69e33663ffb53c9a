// SizeIndex: a heap's free blocks by size, for best fit. Keys are (size, offset) in heap words, packed
// into one integer so that key order is size order and, within a size, address order: the lowest key
// of at least a size is the smallest block that holds it and, of those, the lowest in the heap.
//
// Bins: one per exact size up to SMALL_LIMIT bytes, one per power of two above it. A bin keeps its
// LINE_KEYS lowest keys sorted in a cache line of its own, where most bins' keys all fit, and the rest in a
// treap whose priorities are a hash of the key (so its shape does not depend on the order of frees);
// every key of the line is below every key of the treap, and the treap is empty unless the line is
// full. The treap's nodes live in a pool of their own, not in the free blocks: a search touches a
// few dense cache lines instead of one line per visited block all over the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class SizeIndex {
 public:
  static constexpr size_t WORD = 8;
  static constexpr size_t SMALL_LIMIT = 2048;
  static constexpr uint64_t NONE = UINT64_MAX;
  // Keys a bin keeps in its line before the rest go to its treap.
  static constexpr uint32_t LINE_KEYS = 7;

  SizeIndex() = default;
  ~SizeIndex();
  SizeIndex(const SizeIndex&) = delete;
  SizeIndex& operator=(const SizeIndex&) = delete;

  // Room for up to maxBlocks blocks at once; false when the memory cannot be had. The pool is reserved
  // whole but only the pages its busiest moment used are ever touched.
  bool init(size_t maxBlocks);
  void clear();

  static uint64_t keyOf(size_t sizeWords, size_t atWords) { return (uint64_t{sizeWords} << 32) | atWords; }
  static size_t sizeOf(uint64_t key) { return static_cast<size_t>(key >> 32); }
  static size_t atOf(uint64_t key) { return static_cast<size_t>(key & 0xFFFFFFFFu); }

  void insert(uint64_t key);
  // The key must be present.
  void erase(uint64_t key);
  // The lowest key whose size is at least needWords and whose offset is neither skipA nor skipB, or NONE.
  uint64_t lowest(size_t needWords, uint64_t skipA = NONE, uint64_t skipB = NONE) const {
    return m_binWordsInUse == 0 ? NONE : lowestInBins(needWords, skipA, skipB);
  }

  size_t count() const { return m_count; }
  // Walks every bin: each node reached once, in its own bin, in key order, below a parent of no lower
  // priority, the in-use bits right. isFree(key) says whether the key names a free block of that size.
  bool check(const std::function<bool(uint64_t key)>& isFree, const std::function<void(const char*)>& fault) const;

 private:
  static constexpr size_t SMALL_BINS = SMALL_LIMIT / WORD + 1;
  static constexpr size_t BIN_COUNT = SMALL_BINS + 64 - 11;
  static constexpr size_t NO_BIN = SIZE_MAX;
  static_assert(BIN_COUNT <= 64 * 64);

  struct Node {
    uint64_t key;
    uint32_t child[2];  // lower and higher keys; 0 is none
  };
  struct alignas(64) Bin {
    uint64_t low[LINE_KEYS];
    uint32_t lowCount;
    uint32_t tree;  // root node, 0 when empty
  };

  static size_t binOf(size_t sizeWords);
  static uint64_t priorityOf(uint64_t key) { return key * 0x9E3779B97F4A7C15ULL; }
  uint64_t lowestInBins(size_t needWords, uint64_t skipA, uint64_t skipB) const;
  size_t firstBinInUse(size_t from) const;
  // The lowest key of a bin at or above from (strictly above when after is set), or NONE.
  uint64_t lowestIn(const Bin& bin, uint64_t from, bool after) const;
  void treeInsert(uint32_t& root, uint64_t key);
  void treeErase(uint32_t& root, uint64_t key);
  // Removes and returns the lowest key of a non-empty tree.
  uint64_t treeTakeLowest(uint32_t& root);
  uint64_t treeLowest(uint32_t root, uint64_t from, bool after) const;

  Node* m_nodes = nullptr;  // node 0 is never used: index 0 means none
  size_t m_capacity = 0;
  uint32_t m_highWater = 1;
  uint32_t m_spare = 0;  // recycled nodes, chained through child[0]
  size_t m_count = 0;
  Bin m_bins[BIN_COUNT] = {};
  uint64_t m_binsInUse[(BIN_COUNT + 63) / 64] = {};
  uint64_t m_binWordsInUse = 0;  // a bit per non-zero word of m_binsInUse
};
