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
  for (Bin& bin : m_bins) {
    bin.lowCount = 0;
    bin.tree = 0;
  }
  std::fill(std::begin(m_binsInUse), std::end(m_binsInUse), 0);
  m_binWordsInUse = 0;
}

size_t SizeIndex::binOf(size_t sizeWords) {
  const size_t size = sizeWords * WORD;
  if (size <= SMALL_LIMIT) return sizeWords;
  constexpr int smallWidth = std::bit_width(SMALL_LIMIT);
  return SMALL_BINS + static_cast<size_t>(std::bit_width(size) - smallWidth);
}

size_t SizeIndex::firstBinInUse(size_t from) const {
  if (from >= BIN_COUNT) return NO_BIN;
  size_t w = from / 64;
  const uint64_t bits = m_binsInUse[w] & (~uint64_t{0} << (from % 64));
  if (bits != 0) return w * 64 + static_cast<size_t>(std::countr_zero(bits));
  const uint64_t words = m_binWordsInUse & (~uint64_t{1} << w);  // the words above w
  if (words == 0) return NO_BIN;
  w = static_cast<size_t>(std::countr_zero(words));
  return w * 64 + static_cast<size_t>(std::countr_zero(m_binsInUse[w]));
}

void SizeIndex::insert(uint64_t key) {
  const size_t index = binOf(sizeOf(key));
  Bin& bin = m_bins[index];
  ++m_count;
  if (bin.lowCount == LINE_KEYS) {
    if (key > bin.low[LINE_KEYS - 1]) {
      treeInsert(bin.tree, key);
      return;
    }
    // The line's highest key makes room, as the treap's lowest.
    treeInsert(bin.tree, bin.low[LINE_KEYS - 1]);
    --bin.lowCount;
  }
  uint32_t at = bin.lowCount;
  for (; at > 0 && bin.low[at - 1] > key; --at) bin.low[at] = bin.low[at - 1];
  bin.low[at] = key;
  ++bin.lowCount;
  m_binsInUse[index / 64] |= uint64_t{1} << (index % 64);
  m_binWordsInUse |= uint64_t{1} << (index / 64);
}

void SizeIndex::erase(uint64_t key) {
  const size_t index = binOf(sizeOf(key));
  Bin& bin = m_bins[index];
  --m_count;
  if (bin.low[bin.lowCount - 1] < key) {
    treeErase(bin.tree, key);
    return;
  }
  uint32_t at = 0;
  while (bin.low[at] != key) ++at;
  for (; at + 1 < bin.lowCount; ++at) bin.low[at] = bin.low[at + 1];
  if (bin.tree != 0) {
    bin.low[LINE_KEYS - 1] = treeTakeLowest(bin.tree);
  } else if (--bin.lowCount == 0) {
    m_binsInUse[index / 64] &= ~(uint64_t{1} << (index % 64));
    if (m_binsInUse[index / 64] == 0) m_binWordsInUse &= ~(uint64_t{1} << (index / 64));
  }
}

uint64_t SizeIndex::lowestIn(const Bin& bin, uint64_t from, bool after) const {
  for (uint32_t i = 0; i < bin.lowCount; ++i) {
    if (after ? bin.low[i] > from : bin.low[i] >= from) return bin.low[i];
  }
  return bin.tree != 0 ? treeLowest(bin.tree, from, after) : NONE;
}

uint64_t SizeIndex::lowestInBins(size_t needWords, uint64_t skipA, uint64_t skipB) const {
  // Bins after need's own hold only larger blocks; need's own may hold smaller ones (a power-of-two bin).
  const uint64_t from = uint64_t{needWords} << 32;
  for (size_t bin = firstBinInUse(binOf(needWords)); bin != NO_BIN; bin = firstBinInUse(bin + 1)) {
    uint64_t key = lowestIn(m_bins[bin], from, false);
    while (key != NONE && (key == skipA || key == skipB)) key = lowestIn(m_bins[bin], key, true);
    if (key != NONE) return key;
  }
  return NONE;
}

// The treap's descents pick a child from a comparison without branching on it: the comparison's
// outcome is data that a branch would mispredict at about every other level.
void SizeIndex::treeInsert(uint32_t& root, uint64_t key) {
  uint32_t n = m_spare;
  if (n != 0) {
    m_spare = m_nodes[n].child[0];
  } else {
    n = m_highWater++;
  }
  m_nodes[n].key = key;
  const uint64_t priority = priorityOf(key);
  uint32_t* slot = &root;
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
}

void SizeIndex::treeErase(uint32_t& root, uint64_t key) {
  uint32_t* slot = &root;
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
  m_nodes[n].child[0] = m_spare;
  m_spare = n;
}

uint64_t SizeIndex::treeTakeLowest(uint32_t& root) {
  uint32_t* slot = &root;
  while (m_nodes[*slot].child[0] != 0) slot = &m_nodes[*slot].child[0];
  const uint32_t n = *slot;
  *slot = m_nodes[n].child[1];
  m_nodes[n].child[0] = m_spare;
  m_spare = n;
  return m_nodes[n].key;
}

uint64_t SizeIndex::treeLowest(uint32_t root, uint64_t from, bool after) const {
  uint64_t found = NONE;
  for (uint32_t n = root; n != 0;) {
    const uint64_t key = m_nodes[n].key;
    const bool fits = after ? key > from : key >= from;
    found = fits ? key : found;
    n = m_nodes[n].child[!fits];
  }
  return found;
}

bool SizeIndex::check(const std::function<bool(uint64_t key)>& isFree,
                      const std::function<void(const char*)>& fault) const {
  size_t reached = 0;
  std::vector<uint32_t> path;  // the in-order walk's stack
  for (size_t index = 0; index < BIN_COUNT; ++index) {
    const Bin& bin = m_bins[index];
    const bool inUse = (m_binsInUse[index / 64] >> (index % 64)) & 1;
    const bool wordInUse = (m_binWordsInUse >> (index / 64)) & 1;
    if (wordInUse != (m_binsInUse[index / 64] != 0) || bin.lowCount > LINE_KEYS || inUse != (bin.lowCount != 0) || (bin.tree != 0 && bin.lowCount != LINE_KEYS)) {
      fault("size bin's line disagrees with its in-use bit or its treap");
      return false;
    }
    uint64_t previous = 0;
    bool first = true;
    auto visit = [&](uint64_t key) {
      if (binOf(sizeOf(key)) != index) fault("size index key in the wrong bin");
      if (!first && !(previous < key)) fault("size index key order");
      if (!isFree(key)) fault("size index names a block that is not free with that size");
      previous = key;
      first = false;
    };
    for (uint32_t i = 0; i < bin.lowCount; ++i) {
      ++reached;
      visit(bin.low[i]);
    }
    uint32_t n = bin.tree;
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
      visit(m_nodes[n].key);
      n = m_nodes[n].child[1];
    }
  }
  if (reached != m_count) {
    fault("size index count");
    return false;
  }
  return true;
}
