// BlockStartSet: a set of word indices of one heap (one bit per 8-byte word) with two summary levels
// above it, each holding one bit per non-zero word of the level below. The nearest member above or
// below an index is then a few word scans away however sparse the set is: the heaps keep their free
// blocks' starts here, which gives address order to merging, defragmentation and the debug walks.
#pragma once

#include <cstddef>
#include <cstdint>

class BlockStartSet {
 public:
  static constexpr size_t NONE = SIZE_MAX;

  BlockStartSet() = default;
  ~BlockStartSet();
  BlockStartSet(const BlockStartSet&) = delete;
  BlockStartSet& operator=(const BlockStartSet&) = delete;

  // Room for indices [0, bits), all absent; false when the memory cannot be had.
  bool init(size_t bits);
  void clear();

  bool contains(size_t i) const { return (m_level[0][i / 64] >> (i % 64)) & 1; }
  // Members 64w .. 64w + 63 as bits.
  uint64_t word(size_t w) const { return m_level[0][w]; }
  void insert(size_t i) {
    for (int level = 0; level < LEVELS; ++level, i /= 64) {
      uint64_t& word = m_level[level][i / 64];
      const bool wasEmpty = word == 0;
      word |= uint64_t{1} << (i % 64);
      if (!wasEmpty) return;  // the levels above already mark this word
    }
  }
  void erase(size_t i) {
    for (int level = 0; level < LEVELS; ++level, i /= 64) {
      uint64_t& word = m_level[level][i / 64];
      word &= ~(uint64_t{1} << (i % 64));
      if (word != 0) return;
    }
  }

  // The lowest member >= i, or NONE.
  size_t nextFrom(size_t i) const { return next(0, i); }
  // The highest member < i, or NONE.
  size_t prevBefore(size_t i) const { return prev(0, i); }

  // Every summary bit says whether its word below is non-zero (for the heap's check).
  bool consistent() const;

 private:
  static constexpr int LEVELS = 3;
  size_t next(int level, size_t i) const;
  size_t prev(int level, size_t i) const;

  uint64_t* m_level[LEVELS] = {};
  size_t m_bits[LEVELS] = {};
  size_t m_words[LEVELS] = {};
};
