#include "runtime/MemoryManager.h"

#include "runtime/DebugLog.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(SKARNFELL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t WORD = MemoryManager::WORD;
constexpr uint8_t POISON_BYTE = 0xDB;

// Header words. Word 0 is the size word; word 1 is the owner slot of an allocated block in a movable
// heap. The free-list links (MemoryManager::prevFree, nextFree) follow.
int64_t& sizeWord(uint8_t* block) { return *reinterpret_cast<int64_t*>(block); }
void**& ownerWord(uint8_t* block) { return *reinterpret_cast<void***>(block + WORD); }

size_t freeSize(uint8_t* block) { return static_cast<size_t>(sizeWord(block)); }
size_t allocatedSize(uint8_t* block) { return static_cast<size_t>(-sizeWord(block)); }
size_t anySize(uint8_t* block) {
  const int64_t s = sizeWord(block);
  return static_cast<size_t>(s < 0 ? -s : s);
}

// Under ASan the bytes of a free block other than its size word, its kept words and its links are
// poisoned, so a stale payload pointer is caught at its first use; the heap unpoisons memory before it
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

unsigned long long addressOf(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

MemoryManager::MemoryManager(size_t size, bool movable, HeapCollector* collector)
    : m_movable(movable ? 1 : 0),
      m_headerSize(movable ? 2 * WORD : WORD),
      m_linkOffset(movable ? WORD : 3 * WORD),
      m_minBlock(movable ? MIN_BLOCK : FIXED_MIN_BLOCK),
      m_collector(collector) {
  InitializeCriticalSection(&m_lock);
  size &= ~(WORD - 1);
  if (size < m_minBlock) return;  // an empty heap: every alloc fails
  auto* memory = static_cast<uint8_t*>(std::malloc(size));
  const size_t bitmapWords = (size / WORD + 63) / 64;
  auto* bitmap = static_cast<uint64_t*>(std::calloc(bitmapWords, sizeof(uint64_t)));
  if (memory == nullptr || bitmap == nullptr) {
    g_DebugLog("MemoryManager: no memory for a heap of %zu bytes", size);
    std::free(memory);
    std::free(bitmap);
    return;
  }
  m_base = memory;
  m_allocatedStarts = bitmap;
  m_size = size;
  poison(m_base + m_minBlock, size - m_minBlock);
  sizeWord(m_base) = static_cast<int64_t>(size);
  prevFree(m_base) = nullptr;
  nextFree(m_base) = nullptr;
  m_freeHead = m_freeTail = m_base;
  m_blockCount = 1;
  m_freeCount = 1;
}

MemoryManager::~MemoryManager() {
  if (m_base != nullptr) unpoison(m_base, m_size);
  std::free(m_base);
  std::free(m_allocatedStarts);
  DeleteCriticalSection(&m_lock);
}

// A free block's own words once it has merged into the free block before it: its size word and its
// links; in a fixed heap the object header words between them stay as they were.
void MemoryManager::retireMergedHeader(uint8_t* block) {
  retireFreeBytes(block, WORD);
  retireFreeBytes(block + m_linkOffset, m_minBlock - m_linkOffset);
}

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

uint8_t* MemoryManager::findBestFit(size_t need) const { return findBestFitExcept(need, nullptr, nullptr); }

uint8_t* MemoryManager::findBestFitExcept(size_t need, const uint8_t* a, const uint8_t* b) const {
  uint8_t* best = nullptr;
  for (uint8_t* p = m_freeHead; p != nullptr; p = nextFree(p)) {
    if (p == a || p == b) continue;
    const size_t size = freeSize(p);
    if (size == need) return p;
    if (size > need && (best == nullptr || size < freeSize(best))) best = p;
  }
  return best;
}

void MemoryManager::unlinkFree(uint8_t* block) {
  uint8_t* prev = prevFree(block);
  uint8_t* next = nextFree(block);
  (prev != nullptr ? nextFree(prev) : m_freeHead) = next;
  (next != nullptr ? prevFree(next) : m_freeTail) = prev;
}

void* MemoryManager::takeBlock(uint8_t* block, size_t need) {
  const size_t size = freeSize(block);
  const size_t rest = size - need;
  size_t taken;
  if (rest <= m_headerSize + SPLIT_SLACK) {
    unlinkFree(block);
    unpoison(block, size);
    taken = size;
    --m_freeCount;
  } else {
    // The upper part stays free in the block's place in the list.
    uint8_t* upper = block + need;
    unpoison(block, need + m_minBlock);
    uint8_t* prev = prevFree(block);
    uint8_t* next = nextFree(block);
    sizeWord(upper) = static_cast<int64_t>(rest);
    prevFree(upper) = prev;
    nextFree(upper) = next;
    (prev != nullptr ? nextFree(prev) : m_freeHead) = upper;
    (next != nullptr ? prevFree(next) : m_freeTail) = upper;
    taken = need;
    ++m_blockCount;
  }
  sizeWord(block) = -static_cast<int64_t>(taken);
  if (m_movable) ownerWord(block) = nullptr;  // word 1 kept an old header word while free
  markAllocated(block);
  m_used += taken;
  m_peak = std::max(m_peak, m_used);
  return block + m_headerSize;
}

void MemoryManager::freeBlock(uint8_t* block) {
  const size_t size = allocatedSize(block);
  clearAllocated(block);
  m_used -= size;
  retireFreeBytes(block + m_minBlock, size - m_minBlock);
  sizeWord(block) = static_cast<int64_t>(size);

  // Insert by address.
  uint8_t* prev = nullptr;
  if (m_freeHead == nullptr || block < m_freeHead) {
    prev = nullptr;
  } else if (block > m_freeTail) {
    prev = m_freeTail;
  } else {
    prev = m_freeHead;
    while (nextFree(prev) != nullptr && nextFree(prev) < block) prev = nextFree(prev);
  }
  uint8_t* next = prev != nullptr ? nextFree(prev) : m_freeHead;
  prevFree(block) = prev;
  nextFree(block) = next;
  (prev != nullptr ? nextFree(prev) : m_freeHead) = block;
  (next != nullptr ? prevFree(next) : m_freeTail) = block;
  ++m_freeCount;

  if (prev != nullptr && prev + freeSize(prev) == block) {
    sizeWord(prev) += sizeWord(block);
    nextFree(prev) = next;
    (next != nullptr ? prevFree(next) : m_freeTail) = prev;
    retireMergedHeader(block);
    --m_blockCount;
    --m_freeCount;
    block = prev;
  }
  if (next != nullptr && block + freeSize(block) == next) {
    uint8_t* after = nextFree(next);
    sizeWord(block) += sizeWord(next);
    nextFree(block) = after;
    (after != nullptr ? prevFree(after) : m_freeTail) = block;
    retireMergedHeader(next);
    --m_blockCount;
    --m_freeCount;
  }
}

void* MemoryManager::alloc(size_t n) {
  const size_t need = requestSize(n);
  if (need > m_size) {  // can never fit: no collection would help
    logExhausted(need);
    return nullptr;
  }
  EnterCriticalSection(&m_lock);
  uint8_t* block = findBestFit(need);
  if (block == nullptr && m_collector != nullptr) {
    // The collection frees blocks of both heaps, so it must not find this lock held.
    LeaveCriticalSection(&m_lock);
    m_collector->forcedCollection();
    EnterCriticalSection(&m_lock);
    block = findBestFit(need);
  }
  if (block == nullptr && m_movable) {
    if (m_used + need >= m_size) {
      logExhausted(need);
      LeaveCriticalSection(&m_lock);
      return nullptr;
    }
    if (m_collector != nullptr) {
      // Moving blocks re-points owner slots that other threads read: only with the world stopped.
      LeaveCriticalSection(&m_lock);
      void* payload = nullptr;
      m_collector->runStopped([&] {
        EnterCriticalSection(&m_lock);
        uint8_t* found = findBestFit(need);  // another thread may have freed in between
        if (found == nullptr) found = defragment(need);
        if (found != nullptr) payload = takeBlock(found, need);
        LeaveCriticalSection(&m_lock);
      });
      if (payload != nullptr) return payload;
      EnterCriticalSection(&m_lock);
    } else {
      block = defragment(need);
    }
  }
  if (block == nullptr) {
    logExhausted(need);
    LeaveCriticalSection(&m_lock);
    return nullptr;
  }
  void* payload = takeBlock(block, need);
  LeaveCriticalSection(&m_lock);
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
  EnterCriticalSection(&m_lock);
  uint8_t* block = allocatedBlockOf(payload);
  if (block == nullptr) {
    // A double free or an interior pointer: the memory is ours, so it must not reach the system's free.
    g_DebugLog("MemoryManager::free: 0x%llx is not an allocated block", addressOf(payload));
  } else {
    freeBlock(block);
  }
  LeaveCriticalSection(&m_lock);
  return 1;
}

bool MemoryManager::contains(const void* address) const {
  const auto* p = static_cast<const uint8_t*>(address);
  return m_base != nullptr && p >= m_base && p < end();
}

size_t MemoryManager::blockSize(const void* payload) const {
  auto* lock = const_cast<CRITICAL_SECTION*>(&m_lock);
  EnterCriticalSection(lock);
  uint8_t* block = allocatedBlockOf(payload);
  const size_t size = block != nullptr ? allocatedSize(block) - m_headerSize : 0;
  LeaveCriticalSection(lock);
  return size;
}

void MemoryManager::setOwner(void* payload, void** ownerSlot) {
  if (!m_movable) return;
  EnterCriticalSection(&m_lock);
  uint8_t* block = allocatedBlockOf(payload);
  if (block == nullptr || reinterpret_cast<uintptr_t>(ownerSlot) % alignof(void*) != 0) {
    g_DebugLog("MemoryManager::setOwner: 0x%llx is not an allocated block", addressOf(payload));
  } else {
    ownerWord(block) = ownerSlot;
  }
  LeaveCriticalSection(&m_lock);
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
  const size_t peak = m_peak;  // the run counts twice only for a moment
  takeBlock(target, length);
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
  freeBlock(start);
  m_peak = std::max(peak, m_used);
}

void MemoryManager::moveBlock(uint8_t* block, uint8_t* freeBlock) {
  moveRun(block, block + allocatedSize(block), freeBlock, false);
}

uint8_t* MemoryManager::defragment(size_t need) {
  if (!m_movable || m_base == nullptr) return nullptr;
  EnterCriticalSection(&m_lock);
  uint8_t* found = defragmentPairs(need);
  if (found == nullptr) found = defragmentTail(need);
  LeaveCriticalSection(&m_lock);
  return found;
}

// Closes the gap between two neighbouring free blocks by moving the allocated run between them into
// another free block; the pair that gains most goes first.
uint8_t* MemoryManager::defragmentPairs(size_t need) {
  for (int pass = 0; pass < DEFRAGMENT_PASSES; ++pass) {
    uint8_t* bestA = nullptr;
    uint8_t* bestC = nullptr;
    int64_t bestScore = 0;
    for (uint8_t* a = m_freeHead; a != nullptr && nextFree(a) != nullptr; a = nextFree(a)) {
      uint8_t* b = nextFree(a);
      uint8_t* runStart = a + freeSize(a);
      const size_t gap = static_cast<size_t>(b - runStart);
      const int64_t score = static_cast<int64_t>(freeSize(a) + freeSize(b)) - static_cast<int64_t>(gap);
      if (bestA != nullptr && score <= bestScore) continue;  // cannot win: ties keep the first
      if (!runCanMove(runStart, b)) continue;
      uint8_t* c = findBestFitExcept(gap, a, b);
      if (c == nullptr) continue;
      bestA = a;
      bestC = c;
      bestScore = score;
    }
    if (bestA == nullptr) return nullptr;
    uint8_t* runStart = bestA + freeSize(bestA);
    moveRun(runStart, nextFree(bestA), bestC, false);
    if (freeSize(bestA) >= need) return bestA;
  }
  return nullptr;
}

// Grows the largest free block by moving the allocated blocks after it elsewhere, one at a time.
uint8_t* MemoryManager::defragmentTail(size_t need) {
  for (int pass = 0; pass < DEFRAGMENT_PASSES; ++pass) {
    uint8_t* f = nullptr;
    for (uint8_t* p = m_freeHead; p != nullptr && static_cast<size_t>(end() - p) > need; p = nextFree(p)) {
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
  EnterCriticalSection(&m_lock);
  for (uint8_t* block = m_base; block < end();) {
    const size_t size = anySize(block);
    uint8_t* after = block + size;
    if (!canMove(block)) {
      block = after;
      continue;
    }
    uint8_t* target = m_freeHead;
    while (target != nullptr && target < block && freeSize(target) < size) target = nextFree(target);
    if (target == nullptr || target > block) {
      block = after;
      continue;
    }
    // The vacated place coalesces with a free block after it; go on past that one.
    if (after < end() && sizeWord(after) > 0) after += freeSize(after);
    moveRun(block, block + size, target, true);
    block = after;
  }
  LeaveCriticalSection(&m_lock);
}

bool MemoryManager::check() {
  EnterCriticalSection(&m_lock);
  bool ok = true;
  auto fault = [&ok](const char* what, const void* at) {
    g_DebugLog("MemoryManager::check: %s at 0x%llx", what, addressOf(at));
    ok = false;
  };
  size_t blocks = 0;
  size_t allocated = 0;
  size_t used = 0;
  std::vector<uint8_t*> freeWalk;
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
    if (isFree == isAllocatedStart(p)) fault("bitmap disagrees with block", p);
    if (isFree) {
      if (previousFree) fault("adjacent free blocks", p);
      freeWalk.push_back(p);
    } else {
      ++allocated;
      used += size;
    }
    previousFree = isFree;
    p += size;
  }
  if (ok && p != end()) fault("blocks do not end at the heap's end", p);

  size_t bits = 0;
  for (size_t i = 0; i < (m_size / WORD + 63) / 64; ++i) bits += std::popcount(m_allocatedStarts[i]);
  if (ok && bits != allocated) fault("bitmap marks a block start that is not one", m_base);

  uint8_t* prev = nullptr;
  size_t index = 0;
  for (uint8_t* f = m_freeHead; f != nullptr; prev = f, f = nextFree(f), ++index) {
    if (index >= freeWalk.size() || freeWalk[index] != f) {
      fault("free list does not match the free blocks in address order", f);
      break;
    }
    if (prevFree(f) != prev) fault("free list back link", f);
  }
  if (ok && index != freeWalk.size()) fault("free list misses free blocks", prev);
  if (ok && m_freeTail != prev) fault("free list tail", m_freeTail);
  if (blocks != m_blockCount) fault("block count", m_base);
  if (freeWalk.size() != m_freeCount) fault("free count", m_base);
  if (used != m_used) fault("used", m_base);
  if (m_peak < m_used) fault("peak below used", m_base);
  LeaveCriticalSection(&m_lock);
  return ok;
}

void MemoryManager::walkFreeList(const std::function<void(void* block, size_t size)>& visit) {
  EnterCriticalSection(&m_lock);
  for (uint8_t* f = m_freeHead; f != nullptr; f = nextFree(f)) visit(f, freeSize(f));
  LeaveCriticalSection(&m_lock);
}

void MemoryManager::rebuildFreeList() {
  EnterCriticalSection(&m_lock);
  m_freeHead = m_freeTail = nullptr;
  m_freeCount = 0;
  m_blockCount = 0;
  for (uint8_t* p = m_base; p < end(); p += anySize(p)) {
    const size_t size = anySize(p);
    if (size < m_minBlock || size % WORD != 0 || size > static_cast<size_t>(end() - p)) {
      g_DebugLog("MemoryManager::rebuildFreeList: bad size word at 0x%llx", addressOf(p));
      break;
    }
    ++m_blockCount;
    if (sizeWord(p) < 0) continue;
    prevFree(p) = m_freeTail;
    nextFree(p) = nullptr;
    (m_freeTail != nullptr ? nextFree(m_freeTail) : m_freeHead) = p;
    m_freeTail = p;
    ++m_freeCount;
  }
  LeaveCriticalSection(&m_lock);
}

std::vector<std::pair<uintptr_t, int64_t>> MemoryManager::freeBlocks() {
  std::vector<std::pair<uintptr_t, int64_t>> blocks;
  EnterCriticalSection(&m_lock);
  for (uint8_t* f = m_freeHead; f != nullptr; f = nextFree(f)) {
    blocks.emplace_back(reinterpret_cast<uintptr_t>(f + m_headerSize), sizeWord(f));
  }
  LeaveCriticalSection(&m_lock);
  return blocks;
}
