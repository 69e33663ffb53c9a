#include "runtime/MemoryManager.h"

#include "runtime/DebugLog.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>

#if defined(SKARNFELL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t WORD = MemoryManager::WORD;
constexpr uint8_t POISON_BYTE = 0xDB;

// Header words. Word 0 is the size word; word 1 is the owner slot of an allocated block in a movable
// heap. The size index's links (MemoryManager::left, right) follow.
int64_t& sizeWord(uint8_t* block) { return *reinterpret_cast<int64_t*>(block); }
void**& ownerWord(uint8_t* block) { return *reinterpret_cast<void***>(block + WORD); }

size_t freeSize(uint8_t* block) { return static_cast<size_t>(sizeWord(block)); }
size_t allocatedSize(uint8_t* block) { return static_cast<size_t>(-sizeWord(block)); }
size_t anySize(uint8_t* block) {
  const int64_t s = sizeWord(block);
  return static_cast<size_t>(s < 0 ? -s : s);
}

// Under ASan the bytes of a free block other than its size word and kept words are poisoned, so a stale payload pointer is caught at its first use; the heap unpoisons memory before it
// writes headers there again.
void poison(void* p, size_t n) {
#if defined(SKARNFELL_ASAN)
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}
void unpoison(void* p, size_t n) {
#if defined(SKARNFELL_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

// Bytes of a block that has just become free, past the free block's own words. The stress build fills
// them so that a use after free reads garbage at once.
void retireFreeBytes(uint8_t* p, size_t n) {
#if defined(SKARNFELL_GC_STRESS)
  memset(p, POISON_BYTE, n);
#endif
  poison(p, n);
}

// The steps of alloc and free, inlined into them: at a few nanoseconds per block, calls would cost
// as much as the steps.
#define HOT_PATH [[gnu::always_inline]] inline

unsigned long long addressOf(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

MemoryManager::MemoryManager(size_t size, bool movable, HeapCollector* collector)
    : m_movable(movable ? 1 : 0),
      m_headerSize(movable ? 2 * WORD : WORD),
      m_keptEnd(movable ? WORD : 3 * WORD),
      m_minBlock(movable ? MIN_BLOCK : FIXED_MIN_BLOCK),
      m_collector(collector) {
  size &= ~(WORD - 1);
  if (size < m_minBlock) return;  // an empty heap: every alloc fails
  auto* memory = static_cast<uint8_t*>(std::malloc(size));
  const size_t bitmapWords = (size / WORD + 63) / 64;
  auto* bitmap = static_cast<uint64_t*>(std::calloc(bitmapWords, sizeof(uint64_t)));
  // The size index keeps offsets and sizes in words as 32-bit numbers, and never holds more blocks than
  // the smallest block fits into the heap.
  if (memory == nullptr || bitmap == nullptr || size / WORD > UINT32_MAX || !m_freeStarts.init(size / WORD) ||
      !m_sizes.init(size / m_minBlock)) {
    g_DebugLog("MemoryManager: no memory for a heap of %zu bytes", size);
    std::free(memory);
    std::free(bitmap);
    return;
  }
  m_base = memory;
  m_allocatedStarts = bitmap;
  m_size = size;
  poison(m_base + WORD, size - WORD);
  sizeWord(m_base) = static_cast<int64_t>(size);
  linkFree(m_base);
  m_blockCount = 1;
  m_freeCount = 1;
}

MemoryManager::~MemoryManager() {
  if (m_base != nullptr) unpoison(m_base, m_size);
  std::free(m_base);
  std::free(m_allocatedStarts);
}

// A free block's size word once it has merged into the free block before it; in a fixed heap the
// object header words after it stay as they were.
void MemoryManager::retireMergedHeader(uint8_t* block) { retireFreeBytes(block, WORD); }

bool MemoryManager::isAllocatedStart(const uint8_t* block) const {
  const size_t i = bitIndex(block);
  return (m_allocatedStarts[i / 64] >> (i % 64)) & 1;
}

void MemoryManager::markAllocated(const uint8_t* block) {
  const size_t i = bitIndex(block);
  m_allocatedStarts[i / 64] |= uint64_t{1} << (i % 64);
}

void MemoryManager::clearAllocated(const uint8_t* block) {
  const size_t i = bitIndex(block);
  m_allocatedStarts[i / 64] &= ~(uint64_t{1} << (i % 64));
}

size_t MemoryManager::requestSize(size_t n) const {
  if (n > SIZE_MAX - (WORD - 1) - m_headerSize) return SIZE_MAX;
  const size_t need = ((n + WORD - 1) & ~(WORD - 1)) + m_headerSize;
  return std::max(need, m_minBlock);
}

void MemoryManager::logExhausted(size_t need) const {
  g_DebugLog("totalFragmentSizeNeeded=%zu m_heapUsed=%zu m_heapSize=%zu", need, m_used, m_size);
}

HOT_PATH uint64_t MemoryManager::keyOf(const uint8_t* block) const {
  return SizeIndex::keyOf(freeSize(const_cast<uint8_t*>(block)) / WORD, bitIndex(block));
}

HOT_PATH uint8_t* MemoryManager::findBestFit(size_t need) const { return findBestFitExcept(need, nullptr, nullptr); }

HOT_PATH uint8_t* MemoryManager::findBestFitExcept(size_t need, const uint8_t* a, const uint8_t* b) const {
  // Only a free block can be found, so only a free one needs skipping.
  auto skipped = [this](const uint8_t* p) {
    return p != nullptr && p != m_top && m_freeStarts.contains(bitIndex(p)) ? keyOf(p) : SizeIndex::NONE;
  };
  const uint64_t key = m_sizes.lowest(need / WORD, skipped(a), skipped(b));
  uint8_t* found = key == SizeIndex::NONE ? nullptr : m_base + SizeIndex::atOf(key) * WORD;
  if (m_top != nullptr && m_top != a && m_top != b && freeSize(m_top) >= need &&
      (found == nullptr || keyOf(m_top) < key))
    found = m_top;
  return found;
}

HOT_PATH void MemoryManager::linkFree(uint8_t* block) {
  if (block + freeSize(block) == end()) {
    m_top = block;
  } else {
    m_freeStarts.insert(bitIndex(block));
    m_sizes.insert(keyOf(block));
  }
}

HOT_PATH void MemoryManager::unlinkFree(uint8_t* block) {
  if (block == m_top) {
    m_top = nullptr;
  } else {
    m_sizes.erase(keyOf(block));
    m_freeStarts.erase(bitIndex(block));
  }
}

uint8_t* MemoryManager::firstFree() const {
  const size_t i = m_freeStarts.nextFrom(0);
  return i == BlockStartSet::NONE ? m_top : m_base + i * WORD;
}

uint8_t* MemoryManager::nextFreeAfter(const uint8_t* block) const {
  const size_t i = m_freeStarts.nextFrom(bitIndex(block) + 1);
  if (i != BlockStartSet::NONE) return m_base + i * WORD;
  return m_top > block ? m_top : nullptr;
}

HOT_PATH uint8_t* MemoryManager::freeNeighbourBelow(const uint8_t* block) const {
  const size_t i = bitIndex(block);
  if (i == 0) return nullptr;
  // Blocks tile the heap: the highest block start below this one, of either kind, is the neighbour's.
  // It is usually within the two bitmap words below; a longer neighbour is found through the free starts.
  size_t w = (i - 1) / 64;
  const uint64_t below = ~uint64_t{0} >> (63 - (i - 1) % 64);
  uint64_t free = m_freeStarts.word(w) & below;
  uint64_t starts = (m_allocatedStarts[w] & below) | free;
  if (starts == 0 && w > 0) {
    --w;
    free = m_freeStarts.word(w);
    starts = m_allocatedStarts[w] | free;
  }
  size_t j;
  if (starts != 0) {
    if (free == 0) return nullptr;
    const int highest = 63 - std::countl_zero(starts);
    if (((free >> highest) & 1) == 0) return nullptr;
    j = w * 64 + static_cast<size_t>(highest);
  } else {
    j = m_freeStarts.prevBefore(i);
    if (j == BlockStartSet::NONE) return nullptr;
  }
  uint8_t* neighbour = m_base + j * WORD;
  return neighbour + freeSize(neighbour) == block ? neighbour : nullptr;
}

HOT_PATH void* MemoryManager::takeBlock(uint8_t* block, size_t need) {
  const size_t size = freeSize(block);
  const size_t rest = size - need;
  size_t taken;
  unlinkFree(block);
  if (rest <= m_headerSize + SPLIT_SLACK) {
    unpoison(block, size);
    taken = size;
    --m_freeCount;
  } else {
    // The upper part stays free.
    uint8_t* upper = block + need;
    unpoison(block, need + WORD);
    sizeWord(upper) = static_cast<int64_t>(rest);
    linkFree(upper);
    taken = need;
    ++m_blockCount;
  }
  return handOut(block, taken);
}

HOT_PATH void* MemoryManager::handOut(uint8_t* block, size_t taken) {
  sizeWord(block) = -static_cast<int64_t>(taken);
  if (m_movable) ownerWord(block) = nullptr;  // word 1 held free bytes
  markAllocated(block);
  m_used += taken;
  m_peak = std::max(m_peak, m_used);
  ++m_allocations;
  m_allocatedBytes += taken;
  return block + m_headerSize;
}

HOT_PATH void* MemoryManager::takeLocked(size_t need) {
  if (need <= CACHE_LIMIT) {
    uint8_t& count = m_cacheCount[need / WORD];
    if (count != 0) {
      uint8_t* block = m_base + size_t{m_cache[need / WORD][--count]} * WORD;
      --m_cached;
      --m_freeCount;
      unpoison(block, need);
      return handOut(block, need);
    }
  }
  uint8_t* block = findBestFit(need);
  if (block == nullptr && m_cached != 0) {
    drainLocked();
    block = findBestFit(need);
  }
  return block != nullptr ? takeBlock(block, need) : nullptr;
}

HOT_PATH void MemoryManager::freeBlock(uint8_t* block, bool mayCache) {
  const size_t size = allocatedSize(block);
  clearAllocated(block);
  m_used -= size;
  retireFreeBytes(block + m_keptEnd, size - m_keptEnd);
  if (mayCache && size <= CACHE_LIMIT && m_cacheCount[size / WORD] < CACHE_DEPTH) {
    // Merging and indexing wait until the block is drained, if it is not taken again before.
    sizeWord(block) = static_cast<int64_t>(size);
    m_cache[size / WORD][m_cacheCount[size / WORD]++] = static_cast<uint32_t>(bitIndex(block));
    ++m_cached;
    ++m_freeCount;
    return;
  }
  mergeFree(block, size);
}

void MemoryManager::drainLocked() {
  if (m_cached == 0) return;
  for (size_t words = 0; words < CACHE_SIZES; ++words) {
    while (m_cacheCount[words] != 0) {
      uint8_t* block = m_base + size_t{m_cache[words][--m_cacheCount[words]]} * WORD;
      --m_freeCount;
      mergeFree(block, words * WORD);
    }
  }
  m_cached = 0;
}

void MemoryManager::drainCache() {
  m_lock.lock();
  drainLocked();
  m_lock.unlock();
}

HOT_PATH void MemoryManager::mergeFree(uint8_t* block, size_t size) {
  // Merge with the free neighbours; the merged block is indexed once its size is final.
  uint8_t* start = block;
  size_t total = size;
  uint8_t* before = freeNeighbourBelow(block);
  if (before != nullptr) {
    unlinkFree(before);
    start = before;
    total += freeSize(before);
    retireMergedHeader(block);
    --m_blockCount;
    --m_freeCount;
  }
  uint8_t* after = block + size;
  if (after == m_top || (after < end() && m_freeStarts.contains(bitIndex(after)))) {
    unlinkFree(after);
    total += freeSize(after);
    retireMergedHeader(after);
    --m_blockCount;
    --m_freeCount;
  }
  sizeWord(start) = static_cast<int64_t>(total);
  linkFree(start);
  ++m_freeCount;
}

void* MemoryManager::alloc(size_t n) {
  const size_t need = requestSize(n);
  if (need <= m_size) {
    m_lock.lock();
    void* payload = takeLocked(need);
    m_lock.unlock();
    if (payload != nullptr) return payload;
  }
  return allocWithoutRoom(need);
}

// When the search found nothing: a collection, then for a movable heap defragmentation. Out of line,
// so that the common path keeps to few registers.
void* MemoryManager::allocWithoutRoom(size_t need) {
  if (need > m_size) {  // can never fit: no collection would help
    logExhausted(need);
    return nullptr;
  }
  // The collection frees blocks of both heaps, so it must not find this lock held.
  if (m_collector != nullptr) m_collector->forcedCollection();
  m_lock.lock();
  void* payload = takeLocked(need);
  if (payload == nullptr && m_movable) {
    if (m_used + need >= m_size) {
      logExhausted(need);
      m_lock.unlock();
      return nullptr;
    }
    if (m_collector != nullptr) {
      // Moving blocks re-points owner slots that other threads read: only with the world stopped.
      m_lock.unlock();
      m_collector->runStopped([&] {
        std::lock_guard<HeapLock> hold(m_lock);
        payload = takeLocked(need);  // another thread may have freed in between
        if (payload != nullptr) return;
        if (uint8_t* found = defragmentLocked(need)) payload = takeBlock(found, need);
      });
      if (payload != nullptr) return payload;
      m_lock.lock();
    } else if (uint8_t* found = defragmentLocked(need)) {
      payload = takeBlock(found, need);
    }
  }
  if (payload == nullptr) logExhausted(need);
  m_lock.unlock();
  return payload;
}

uint8_t* MemoryManager::allocatedBlockOf(const void* payload) const {
  const auto* p = static_cast<const uint8_t*>(payload);
  if (m_base == nullptr || p < m_base + m_headerSize || p >= end()) return nullptr;
  uint8_t* block = m_base + (p - m_base) - m_headerSize;
  if ((block - m_base) % WORD != 0 || !isAllocatedStart(block)) return nullptr;
  return block;
}

int MemoryManager::free(void* payload) {
  if (!contains(payload)) return 0;
  m_lock.lock();
  uint8_t* block = allocatedBlockOf(payload);
  if (block != nullptr) {
    freeBlock(block, true);
  } else {
    // A double free or an interior pointer: the memory is ours, so it must not reach the system's free.
    logNotAllocated(payload);
  }
  m_lock.unlock();
  return 1;
}

void MemoryManager::logNotAllocated(const void* payload) const {
  g_DebugLog("MemoryManager::free: 0x%llx is not an allocated block", addressOf(payload));
}

MemoryManager::Counters MemoryManager::counters() const {
  std::lock_guard<HeapLock> hold(m_lock);
  return {m_used, m_peak, m_allocations, m_allocatedBytes};
}

bool MemoryManager::contains(const void* address) const {
  const auto* p = static_cast<const uint8_t*>(address);
  return m_base != nullptr && p >= m_base && p < end();
}

size_t MemoryManager::blockSize(const void* payload) const {
  std::lock_guard<HeapLock> hold(m_lock);
  uint8_t* block = allocatedBlockOf(payload);
  return block != nullptr ? allocatedSize(block) - m_headerSize : 0;
}

void MemoryManager::setOwner(void* payload, void** ownerSlot) {
  if (!m_movable) return;
  m_lock.lock();
  uint8_t* block = allocatedBlockOf(payload);
  if (block == nullptr || reinterpret_cast<uintptr_t>(ownerSlot) % alignof(void*) != 0) {
    g_DebugLog("MemoryManager::setOwner: 0x%llx is not an allocated block", addressOf(payload));
  } else {
    ownerWord(block) = ownerSlot;
  }
  m_lock.unlock();
}

// A block moves only when its owner slot, outside this heap, still holds its payload: a block without
// an owner, or whose recorded owner has since been reused, stays where it is.
bool MemoryManager::canMove(uint8_t* block) const {
  if (!m_movable || sizeWord(block) >= 0) return false;
  void** owner = ownerWord(block);
  return owner != nullptr && !contains(owner) && *owner == block + m_headerSize;
}

bool MemoryManager::runCanMove(uint8_t* start, uint8_t* stop) const {
  for (uint8_t* p = start; p < stop; p += anySize(p)) {
    if (!canMove(p)) return false;
  }
  return true;
}

void MemoryManager::moveRun(uint8_t* start, uint8_t* stop, uint8_t* target, bool poisonOld) {
  const size_t length = static_cast<size_t>(stop - start);
  // The run counts twice only for a moment, and a move is no allocation.
  const size_t peak = m_peak;
  const uint64_t allocations = m_allocations;
  const uint64_t allocatedBytes = m_allocatedBytes;
  takeBlock(target, length);
  m_allocations = allocations;
  m_allocatedBytes = allocatedBytes;
  const size_t taken = allocatedSize(target);
  memcpy(target, start, length);
  uint8_t* last = target;
  for (uint8_t* p = target; p < target + length; p += allocatedSize(p)) {
    markAllocated(p);
    *ownerWord(p) = p + m_headerSize;
    last = p;
  }
  // A free block taken whole leaves its spare bytes to the last moved block.
  sizeWord(last) -= static_cast<int64_t>(taken - length);
  for (uint8_t* p = start; p < stop; p += allocatedSize(p)) clearAllocated(p);
  if (poisonOld) memset(start + m_headerSize, POISON_BYTE, length - m_headerSize);
  sizeWord(start) = -static_cast<int64_t>(length);
  markAllocated(start);
  freeBlock(start, false);
  m_peak = std::max(peak, m_used);
}

void MemoryManager::moveBlock(uint8_t* block, uint8_t* freeBlock) {
  moveRun(block, block + allocatedSize(block), freeBlock, false);
}

uint8_t* MemoryManager::defragment(size_t need) {
  std::lock_guard<HeapLock> hold(m_lock);
  return defragmentLocked(need);
}

uint8_t* MemoryManager::defragmentLocked(size_t need) {
  if (!m_movable || m_base == nullptr) return nullptr;
  drainLocked();
  uint8_t* found = defragmentPairs(need);
  if (found == nullptr) found = defragmentTail(need);
  return found;
}

// Closes the gap between two neighbouring free blocks by moving the allocated run between them into
// another free block; the pair that gains most goes first.
uint8_t* MemoryManager::defragmentPairs(size_t need) {
  for (int pass = 0; pass < DEFRAGMENT_PASSES; ++pass) {
    uint8_t* bestA = nullptr;
    uint8_t* bestC = nullptr;
    int64_t bestScore = 0;
    uint8_t* bestB = nullptr;
    for (uint8_t *a = firstFree(), *b = a != nullptr ? nextFreeAfter(a) : nullptr; b != nullptr;
         a = b, b = nextFreeAfter(b)) {
      uint8_t* runStart = a + freeSize(a);
      const size_t gap = static_cast<size_t>(b - runStart);
      const int64_t score = static_cast<int64_t>(freeSize(a) + freeSize(b)) - static_cast<int64_t>(gap);
      if (bestA != nullptr && score <= bestScore) continue;  // cannot win: ties keep the first
      if (!runCanMove(runStart, b)) continue;
      uint8_t* c = findBestFitExcept(gap, a, b);
      if (c == nullptr) continue;
      bestA = a;
      bestB = b;
      bestC = c;
      bestScore = score;
    }
    if (bestA == nullptr) return nullptr;
    uint8_t* runStart = bestA + freeSize(bestA);
    moveRun(runStart, bestB, bestC, false);
    if (freeSize(bestA) >= need) return bestA;
  }
  return nullptr;
}

// Grows the largest free block by moving the allocated blocks after it elsewhere, one at a time.
uint8_t* MemoryManager::defragmentTail(size_t need) {
  for (int pass = 0; pass < DEFRAGMENT_PASSES; ++pass) {
    uint8_t* f = nullptr;
    for (uint8_t* p = firstFree(); p != nullptr && static_cast<size_t>(end() - p) > need; p = nextFreeAfter(p)) {
      if (f == nullptr || freeSize(p) > freeSize(f)) f = p;
    }
    if (f == nullptr) return nullptr;
    for (;;) {
      if (freeSize(f) >= need) return f;
      uint8_t* block = f + freeSize(f);
      if (block == end() || !canMove(block)) break;
      uint8_t* target = findBestFitExcept(allocatedSize(block), f, block);
      if (target == nullptr) break;
      moveBlock(block, target);
    }
  }
  return nullptr;
}

void MemoryManager::compact() {
  if (!m_movable || m_base == nullptr) return;
  m_lock.lock();
  drainLocked();
  for (uint8_t* block = m_base; block < end();) {
    const size_t size = anySize(block);
    uint8_t* after = block + size;
    if (!canMove(block)) {
      block = after;
      continue;
    }
    uint8_t* target = firstFree();
    while (target != nullptr && target < block && freeSize(target) < size) target = nextFreeAfter(target);
    if (target == nullptr || target > block) {
      block = after;
      continue;
    }
    // The vacated place coalesces with a free block after it; go on past that one.
    if (after < end() && sizeWord(after) > 0) after += freeSize(after);
    moveRun(block, block + size, target, true);
    block = after;
  }
  m_lock.unlock();
}

bool MemoryManager::check() {
  m_lock.lock();
  bool ok = true;
  auto fault = [&ok](const char* what, const void* at) {
    g_DebugLog("MemoryManager::check: %s at 0x%llx", what, addressOf(at));
    ok = false;
  };
  size_t blocks = 0;
  size_t allocated = 0;
  size_t used = 0;
  const std::vector<uint8_t*> cached = cachedBlocks();
  size_t cachedWalk = 0;
  std::vector<uint8_t*> freeWalk;  // the indexed ones
  bool previousFree = false;
  uint8_t* p = m_base;
  while (p < end()) {
    const int64_t word = sizeWord(p);
    const size_t size = anySize(p);
    if (word == 0 || size % WORD != 0 || size < m_minBlock || size > static_cast<size_t>(end() - p)) {
      fault("bad size word", p);
      break;
    }
    ++blocks;
    const bool isFree = word > 0;
    const bool isCached = isFree && std::binary_search(cached.begin(), cached.end(), p);
    if (isFree == isAllocatedStart(p)) fault("bitmap disagrees with block", p);
    if (isCached) {
      ++cachedWalk;
    } else if (isFree) {
      if (previousFree) fault("adjacent free blocks", p);
      freeWalk.push_back(p);
    } else {
      ++allocated;
      used += size;
    }
    previousFree = isFree && !isCached;
    p += size;
  }
  if (ok && cachedWalk != cached.size()) fault("cache holds a block that is not a free block", m_base);
  if (ok) checkCache(cached, fault);
  if (ok && p != end()) fault("blocks do not end at the heap's end", p);

  size_t bits = 0;
  for (size_t i = 0; i < (m_size / WORD + 63) / 64; ++i) bits += std::popcount(m_allocatedStarts[i]);
  if (ok && bits != allocated) fault("bitmap marks a block start that is not one", m_base);

  if (!m_freeStarts.consistent()) fault("free-start summaries disagree with their bits", m_base);
  size_t index = 0;
  for (uint8_t* f = firstFree(); f != nullptr; f = nextFreeAfter(f), ++index) {
    if (index >= freeWalk.size() || freeWalk[index] != f) {
      fault("free starts do not match the free blocks", f);
      break;
    }
  }
  if (ok && index != freeWalk.size()) fault("free starts miss free blocks", m_base);
  if (ok) checkSizes(freeWalk.size(), fault);
  if (blocks != m_blockCount) fault("block count", m_base);
  if (freeWalk.size() + cached.size() != m_freeCount) fault("free count", m_base);
  if (used != m_used) fault("used", m_base);
  if (m_peak < m_used) fault("peak below used", m_base);
  m_lock.unlock();
  return ok;
}

// With the free blocks known good (each is one, and the free starts are exactly them), the size index
// holds every free block but the top once, under its size, and the top is the free block at the end.
bool MemoryManager::checkSizes(size_t freeBlocks, const std::function<void(const char*, const void*)>& fault) {
  bool ok = m_sizes.check(
      [this](uint64_t key) {
        const size_t at = SizeIndex::atOf(key);
        if (at >= m_size / WORD || !m_freeStarts.contains(at)) return false;
        return freeSize(m_base + at * WORD) == SizeIndex::sizeOf(key) * WORD;
      },
      [&](const char* what) { fault(what, m_base); });
  if (m_top != nullptr) {
    if (m_freeStarts.contains(bitIndex(m_top)) || m_top + freeSize(m_top) != end()) {
      fault("top is not the free block at the heap's end", m_top);
      ok = false;
    }
  } else if (const size_t last = m_freeStarts.prevBefore(m_size / WORD); last != BlockStartSet::NONE) {
    if (m_base + last * WORD + freeSize(m_base + last * WORD) == end()) {
      fault("the free block at the heap's end is not the top", m_base + last * WORD);
      ok = false;
    }
  }
  if (m_sizes.count() + (m_top != nullptr ? 1 : 0) != freeBlocks) {
    fault("size index misses free blocks", m_base);
    ok = false;
  }
  return ok;
}

// Each cached block once, in the size its cache says, outside both indexes.
bool MemoryManager::checkCache(const std::vector<uint8_t*>& cached,
                               const std::function<void(const char*, const void*)>& fault) {
  bool ok = true;
  size_t counted = 0;
  for (size_t words = 0; words < CACHE_SIZES; ++words) {
    counted += m_cacheCount[words];
    if (m_cacheCount[words] > CACHE_DEPTH) {
      fault("cache of one size over its depth", m_base);
      return false;
    }
    for (uint32_t i = 0; i < m_cacheCount[words]; ++i) {
      uint8_t* block = m_base + size_t{m_cache[words][i]} * WORD;
      if (freeSize(block) != words * WORD || block == m_top || m_freeStarts.contains(bitIndex(block))) {
        fault("cached block of another size, or indexed as well", block);
        ok = false;
      }
    }
  }
  if (counted != m_cached || std::adjacent_find(cached.begin(), cached.end()) != cached.end()) {
    fault("cache count, or a block cached twice", m_base);
    ok = false;
  }
  return ok;
}

std::vector<uint8_t*> MemoryManager::cachedBlocks() const {
  std::vector<uint8_t*> blocks;
  blocks.reserve(m_cached);
  for (size_t words = 0; words < CACHE_SIZES; ++words) {
    for (uint32_t i = 0; i < m_cacheCount[words]; ++i) blocks.push_back(m_base + size_t{m_cache[words][i]} * WORD);
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

void MemoryManager::walkFreeList(const std::function<void(void* block, size_t size)>& visit) {
  m_lock.lock();
  const std::vector<uint8_t*> cached = cachedBlocks();
  auto c = cached.begin();
  for (uint8_t* f = firstFree(); f != nullptr || c != cached.end();) {
    uint8_t* next = f;
    if (c != cached.end() && (f == nullptr || *c < f)) {
      next = *c++;
    } else {
      f = nextFreeAfter(f);
    }
    visit(next, freeSize(next));
  }
  m_lock.unlock();
}

void MemoryManager::rebuildFreeList() {
  m_lock.lock();
  m_freeStarts.clear();
  m_sizes.clear();
  m_top = nullptr;
  m_freeCount = 0;
  m_blockCount = 0;
  std::fill(std::begin(m_cacheCount), std::end(m_cacheCount), 0);
  m_cached = 0;
  for (uint8_t* p = m_base; p < end(); p += anySize(p)) {
    const size_t size = anySize(p);
    if (size < m_minBlock || size % WORD != 0 || size > static_cast<size_t>(end() - p)) {
      g_DebugLog("MemoryManager::rebuildFreeList: bad size word at 0x%llx", addressOf(p));
      break;
    }
    ++m_blockCount;
    if (sizeWord(p) < 0) continue;
    // Free blocks that were cached beside others merge with them now.
    for (uint8_t* after = p + size; after < end() && sizeWord(after) > 0; after = p + freeSize(p)) {
      const size_t more = freeSize(after);
      if (more < m_minBlock || more % WORD != 0 || more > static_cast<size_t>(end() - after)) break;
      sizeWord(p) += static_cast<int64_t>(more);
      retireMergedHeader(after);
    }
    linkFree(p);
    ++m_freeCount;
  }
  m_lock.unlock();
}

std::vector<std::pair<uintptr_t, int64_t>> MemoryManager::freeBlocks() {
  std::vector<std::pair<uintptr_t, int64_t>> blocks;
  walkFreeList([&](void* block, size_t) {
    blocks.emplace_back(reinterpret_cast<uintptr_t>(static_cast<uint8_t*>(block) + m_headerSize),
                        sizeWord(static_cast<uint8_t*>(block)));
  });
  return blocks;
}
