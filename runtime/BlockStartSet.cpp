/*
 * Allocates and searches a three-level bit set in which each upper bit stands for one word of the
 * level below. A search first tries the rest of its own word, then climbs a level to find the
 * nearest non-zero word and reads the answer out of that. The searches trust the summary bits, so
 * these must stay exact.
 */
#include "runtime/BlockStartSet.h"

#include <bit>
#include <cstdlib>
#include <cstring>

BlockStartSet::~BlockStartSet() { std::free(m_level[0]); }

bool BlockStartSet::init(size_t bits) {
  std::free(m_level[0]);
  size_t total = 0;
  for (int level = 0; level < LEVELS; ++level) {
    // Each level's word count becomes the next level's bit count: 100000 bits need 1563 words,
    // summarised by 25 words, summarised by 1.
    m_bits[level] = bits;
    m_words[level] = (bits + 63) / 64;
    total += m_words[level];
    bits = m_words[level];
  }
  // One allocation for all levels; calloc leaves the pages of an unused region untouched.
  auto* words = static_cast<uint64_t*>(std::calloc(total == 0 ? 1 : total, sizeof(uint64_t)));
  m_level[0] = words;
  if (words == nullptr) {
    for (int level = 0; level < LEVELS; ++level) m_bits[level] = m_words[level] = 0;
    return false;
  }
  for (int level = 1; level < LEVELS; ++level) m_level[level] = m_level[level - 1] + m_words[level - 1];
  return true;
}

void BlockStartSet::clear() {
  if (m_level[0] == nullptr) return;
  for (int level = 0; level < LEVELS; ++level) memset(m_level[level], 0, m_words[level] * sizeof(uint64_t));
}

size_t BlockStartSet::next(int level, size_t i) const {
  if (i >= m_bits[level]) return NONE;
  const uint64_t* words = m_level[level];
  size_t w = i / 64;
  // Drops the members below i: for i = 70 this is word 1 without its bits 0 to 5.
  const uint64_t bits = words[w] & (~uint64_t{0} << (i % 64));
  if (bits != 0) return w * 64 + static_cast<size_t>(std::countr_zero(bits));
  if (level == LEVELS - 1) {
    while (++w < m_words[level]) {
      if (words[w] != 0) return w * 64 + static_cast<size_t>(std::countr_zero(words[w]));
    }
    return NONE;
  }
  // Word w is already exhausted, so the climb starts at w + 1. A set summary bit promises a
  // non-zero word, which countr_zero below needs to give a valid position.
  w = next(level + 1, w + 1);  // the next non-zero word of this level
  return w == NONE ? NONE : w * 64 + static_cast<size_t>(std::countr_zero(words[w]));
}

size_t BlockStartSet::prev(int level, size_t i) const {
  if (i == 0) return NONE;
  if (i > m_bits[level]) i = m_bits[level];
  const size_t last = i - 1;  // the highest index that may answer
  const uint64_t* words = m_level[level];
  size_t w = last / 64;
  // Keeps bit last % 64 and those under it: i = 70 gives last = 69, a shift of 58, and bits 0 to 5
  // of word 1 remain.
  const uint64_t bits = words[w] & (~uint64_t{0} >> (63 - last % 64));
  if (bits != 0) return w * 64 + 63 - static_cast<size_t>(std::countl_zero(bits));
  if (level == LEVELS - 1) {
    while (w-- > 0) {
      if (words[w] != 0) return w * 64 + 63 - static_cast<size_t>(std::countl_zero(words[w]));
    }
    return NONE;
  }
  // The bound is exclusive, so passing w skips the word just searched; w = 0 ends the search with
  // NONE.
  w = prev(level + 1, w);  // the previous non-zero word of this level
  return w == NONE ? NONE : w * 64 + 63 - static_cast<size_t>(std::countl_zero(words[w]));
}

bool BlockStartSet::consistent() const {
  for (int level = 0; level + 1 < LEVELS; ++level) {
    for (size_t w = 0; w < m_words[level]; ++w) {
      const bool summary = (m_level[level + 1][w / 64] >> (w % 64)) & 1;
      if (summary != (m_level[level][w] != 0)) return false;
    }
  }
  return true;
}
