#include "runtime/SizeIndex.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <vector>

SizeIndex::~SizeIndex() { std::free(m_nodes); }

bool SizeIndex::init(size_t maxBlocks) {
  std::free(m_nodes);
  m_capacity = 0;
  // malloc, not calloc: nodes are written before they are read, and the pages stay untouched until then.
  m_nodes = static_cast<Node*>(std::malloc((maxBlocks + 1) * sizeof(Node)));
  if (m_nodes == nullptr || maxBlocks >= UINT32_MAX) return false;
  m_capacity = maxBlocks + 1;
  clear();
  return true;
}

void SizeIndex::clear() {
  m_highWater = 1;
  m_spare = 0;
  m_count = 0;
  std::fill(std::begin(m_bins), std::end(m_bins), 0);
  std::fill(std::begin(m_binsInUse), std::end(m_binsInUse), 0);
}

size_t SizeIndex::binOf(size_t sizeWords) {
  const size_t size = sizeWords * WORD;
  if (size <= SMALL_LIMIT) return sizeWords;
  constexpr int smallWidth = std::bit_width(SMALL_LIMIT);
  return SMALL_BINS + static_cast<size_t>(std::bit_width(size) - smallWidth);
}

size_t SizeIndex::firstBinInUse(size_t from) const {
  for (size_t w = from / 64; w < std::size(m_binsInUse); ++w) {
    const uint64_t bits = from / 64 == w ? m_binsInUse[w] & (~uint64_t{0} << (from % 64)) : m_binsInUse[w];
    if (bits != 0) return w * 64 + static_cast<size_t>(std::countr_zero(bits));
  }
  return NO_BIN;
}

// The descents pick a child from a comparison without branching on it: the comparison's outcome is
// data that a branch would mispredict at about every other level.
void SizeIndex::insert(uint64_t key) {
  uint32_t n = m_spare;
  if (n != 0) {
    m_spare = m_nodes[n].child[0];
  } else {
    n = m_highWater++;
  }
  m_nodes[n].key = key;
  ++m_count;
  const size_t bin = binOf(sizeOf(key));
  const uint64_t priority = priorityOf(key);
  uint32_t* slot = &m_bins[bin];
  while (*slot != 0 && priorityOf(m_nodes[*slot].key) >= priority) slot = &m_nodes[*slot].child[key > m_nodes[*slot].key];
  // The subtree at slot splits around the new key: its lower keys become the new node's lower child,
  // its higher ones the higher; sides[0] and sides[1] are where the next lower and higher parts go.
  uint32_t rest = *slot;
  uint32_t* sides[2] = {&m_nodes[n].child[0], &m_nodes[n].child[1]};
  while (rest != 0) {
    const bool lower = m_nodes[rest].key < key;
    uint32_t*& side = sides[lower ? 0 : 1];
    *side = rest;
    side = &m_nodes[rest].child[lower];  // a lower part goes on with its higher subtree, and so on
    rest = *side;
  }
  *sides[0] = 0;
  *sides[1] = 0;
  *slot = n;
  m_binsInUse[bin / 64] |= uint64_t{1} << (bin % 64);
}

void SizeIndex::erase(uint64_t key) {
  const size_t bin = binOf(sizeOf(key));
  uint32_t* slot = &m_bins[bin];
  while (m_nodes[*slot].key != key) slot = &m_nodes[*slot].child[key > m_nodes[*slot].key];
  const uint32_t n = *slot;
  // The children merge into its place, the higher priority on top.
  uint32_t a = m_nodes[n].child[0];
  uint32_t b = m_nodes[n].child[1];
  while (a != 0 && b != 0) {
    const bool fromLower = priorityOf(m_nodes[a].key) >= priorityOf(m_nodes[b].key);
    uint32_t& taken = fromLower ? a : b;
    *slot = taken;
    slot = &m_nodes[taken].child[fromLower];  // the lower one keeps its lower subtree, and so on
    taken = *slot;
  }
  *slot = a != 0 ? a : b;
  if (m_bins[bin] == 0) m_binsInUse[bin / 64] &= ~(uint64_t{1} << (bin % 64));
  m_nodes[n].child[0] = m_spare;
  m_spare = n;
  --m_count;
}

uint64_t SizeIndex::lowestIn(size_t bin, uint64_t from, bool after) const {
  uint64_t found = NONE;
  for (uint32_t n = m_bins[bin]; n != 0;) {
    const uint64_t key = m_nodes[n].key;
    const bool fits = after ? key > from : key >= from;
    found = fits ? key : found;
    n = m_nodes[n].child[!fits];
  }
  return found;
}

uint64_t SizeIndex::lowest(size_t needWords, uint64_t skipA, uint64_t skipB) const {
  // Bins after need's own hold only larger blocks; need's own may hold smaller ones (a power-of-two bin).
  const uint64_t from = uint64_t{needWords} << 32;
  for (size_t bin = firstBinInUse(binOf(needWords)); bin != NO_BIN; bin = firstBinInUse(bin + 1)) {
    uint64_t key = lowestIn(bin, from, false);
    while (key != NONE && (key == skipA || key == skipB)) key = lowestIn(bin, key, true);
    if (key != NONE) return key;
  }
  return NONE;
}

bool SizeIndex::check(const std::function<bool(uint64_t key)>& isFree,
                      const std::function<void(const char*)>& fault) const {
  size_t reached = 0;
  std::vector<uint32_t> path;  // the in-order walk's stack
  for (size_t bin = 0; bin < BIN_COUNT; ++bin) {
    const bool inUse = (m_binsInUse[bin / 64] >> (bin % 64)) & 1;
    if (inUse != (m_bins[bin] != 0)) {
      fault("bin in-use bit disagrees with its tree");
      return false;
    }
    uint64_t previous = 0;
    bool first = true;
    uint32_t n = m_bins[bin];
    while (n != 0 || !path.empty()) {
      while (n != 0) {
        // A node out of the pool, a cycle or a shared subtree shows here before it is followed further.
        if (n >= m_highWater || ++reached > m_count) {
          fault("size index node out of the pool, or reached twice");
          return false;
        }
        for (uint32_t c : m_nodes[n].child) {
          if (c != 0 && c < m_highWater && priorityOf(m_nodes[c].key) > priorityOf(m_nodes[n].key))
            fault("size index priority order");
        }
        path.push_back(n);
        n = m_nodes[n].child[0];
      }
      n = path.back();
      path.pop_back();
      const uint64_t key = m_nodes[n].key;
      if (binOf(sizeOf(key)) != bin) fault("size index key in the wrong bin");
      if (!first && !(previous < key)) fault("size index key order");
      if (!isFree(key)) fault("size index names a block that is not free with that size");
      previous = key;
      first = false;
      n = m_nodes[n].child[1];
    }
  }
  if (reached != m_count) {
    fault("size index count");
    return false;
  }
  return true;
}
