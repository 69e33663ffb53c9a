// MemoryManager: one heap carved from the system allocator, managed as blocks.
//
// Invariants kept at every return of a public operation:
// - Blocks tile [base, base + size) without gaps. Every block starts with header words of 8 bytes:
//   word 0 is the size word (positive: a free block of that many bytes, header included; negative: an
//   allocated block of minus that many bytes). In a movable heap an allocated block's word 1 is its
//   owner slot: the address of the one pointer variable that holds the payload's address, or null.
// - A freed block of at most CACHE_LIMIT bytes first waits in a cache of blocks of its exact size,
//   outside the heap: at most CACHE_DEPTH of each size, the last freed taken first. A request whose
//   block size has a cached block takes it; any other request, and every free that finds its size's
//   cache full, goes to the indexes below. A cached block is free (its size word positive, its kept
//   words and poison as any free block's, counted in freeCount, not in used) but in neither index and
//   not merged with its neighbours. The cache is drained, each block freed into the indexes and merged
//   as a free merges, when best fit finds nothing for a request, before defragmentation and compaction,
//   and through drainCache, which the collector calls before each collection: those see the heap as if
//   every free had merged at once.
// - The other free blocks are indexed twice, outside the heap. By address: a bit per free block's
//   start in a summarised bitmap (BlockStartSet), which gives the address order that merging,
//   defragmentation and the debug walks use. By size: SizeIndex, whose lowest key of at least the need
//   is the best fit: the smallest block that holds it and, among blocks of that size, the lowest (the
//   first a walk in address order would meet, an exact fit included). The free block that ends at the
//   heap's end (the top, from which a young heap serves most requests) is kept beside both instead: it
//   is always the last in address order.
// - A free block keeps its size word readable and, in a fixed heap (the object heap), words 1 and 2,
//   an object's vtable and class id words, as they were when the block was freed (under ASan too,
//   merged blocks included) until the memory is allocated again, so a freed object keeps the marker
//   the sweep wrote and a stale reference fails the null check. Its other bytes are poisoned under
//   ASan.
// - Header size is 8 bytes, 16 in a movable heap; sizes are multiples of 8; the smallest block is 24
//   bytes in a movable heap, 40 in a fixed one.
// - Two indexed free blocks are never adjacent (freeing coalesces); a cached block may lie beside any
//   free block.
// - Only a movable heap moves blocks, and only blocks that have an owner slot; a move re-points the
//   owner to the new payload. Moves happen only while the collector has stopped every other runtime
//   thread (defragmentation asks the collector to run it stopped).
// - The heap lock is never held across a call that may block or collect.
#pragma once

#include "runtime/BlockStartSet.h"
#include "runtime/HeapLock.h"
#include "runtime/SizeIndex.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// What a heap needs of the collector. Both calls are made without the heap lock held.
class HeapCollector {
 public:
  virtual ~HeapCollector() = default;
  // A collection that keeps the newest registered object (the allocation-failure collection).
  virtual void forcedCollection() = 0;
  // Runs work with every other runtime thread stopped.
  virtual void runStopped(const std::function<void()>& work) = 0;
};

class MemoryManager {
 public:
  static constexpr size_t WORD = 8;
  // Smallest blocks of a movable heap and of a fixed one.
  static constexpr size_t MIN_BLOCK = 3 * WORD;
  static constexpr size_t FIXED_MIN_BLOCK = 5 * WORD;
  static constexpr int DEFRAGMENT_PASSES = 20;
  // A block is taken whole when splitting would leave at most header size + SPLIT_SLACK bytes.
  static constexpr size_t SPLIT_SLACK = 32;
  // Freed blocks of up to CACHE_LIMIT bytes (headers included) are cached, CACHE_DEPTH of each size.
  static constexpr size_t CACHE_LIMIT = 512;
  static constexpr uint32_t CACHE_DEPTH = 8;

  MemoryManager(size_t size, bool movable, HeapCollector* collector = nullptr);
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // Payload address of a new block of at least n bytes, or null (logged). The payload is not cleared.
  void* alloc(size_t n);
  // 0 when the address is not inside this heap. 1 otherwise: the block is freed, or, when the address
  // is not the payload of an allocated block, the fault is logged and nothing changes.
  int free(void* payload);
  bool contains(const void* address) const;
  // Total block size minus header size; 0 for an address that is not an allocated payload of this heap.
  size_t blockSize(const void* payload) const;
  // Records the owner slot of an allocated payload in a movable heap (ignored otherwise).
  void setOwner(void* payload, void** ownerSlot);

  // Walks all blocks, both free-block indexes and the cache under the lock; true when every invariant
  // holds (faults logged).
  bool check();
  // Visits the free blocks, cached ones included, in address order, under the lock (visit must not call
  // into this heap).
  void walkFreeList(const std::function<void(void* block, size_t size)>& visit);
  // Rebuilds both free-block indexes by walking all blocks; neighbouring free blocks merge and the cache
  // is emptied into them.
  void rebuildFreeList();
  // Frees every cached block into the indexes, merging it with its free neighbours.
  void drainCache();
  // Blocks waiting in the cache.
  size_t cachedCount() const { return m_cached; }
  // Step 1, then step 2 when step 1 found nothing; the free block now holding need bytes, or null.
  // Called with the world stopped; takes the lock.
  uint8_t* defragment(size_t need);
  // Moves every movable block with an owner as low as a free block lets it go; vacated payloads are
  // poisoned. Used by the stress build; the caller has stopped the world.
  void compact();

  void setCollector(HeapCollector* collector) { m_collector = collector; }

  size_t heapSize() const { return m_size; }
  size_t used() const { return m_used; }
  size_t peak() const { return m_peak; }
  size_t blockCount() const { return m_blockCount; }
  size_t freeCount() const { return m_freeCount; }
  size_t headerSize() const { return m_headerSize; }
  size_t minBlock() const { return m_minBlock; }
  bool isMovable() const { return m_movable != 0; }
  uint8_t* base() const { return m_base; }

  // What the heap has handed out so far, read together under the lock (for benchmarks).
  struct Counters {
    size_t used;
    size_t peak;
    uint64_t allocations;
    uint64_t allocatedBytes;  // total block sizes, headers included
  };
  Counters counters() const;

  // Serialises the free blocks, cached ones included, in address order as {payload address, size word}
  // pairs under the lock (memory dump).
  std::vector<std::pair<uintptr_t, int64_t>> freeBlocks();

 private:
  uint8_t* end() const { return m_base + m_size; }
  // Total block size for a request of n bytes; SIZE_MAX when it cannot be formed.
  size_t requestSize(size_t n) const;
  uint8_t* findBestFit(size_t need) const;
  // Best fit that is neither a nor b.
  uint8_t* findBestFitExcept(size_t need, const uint8_t* a, const uint8_t* b) const;
  // Takes need bytes from a free block (whole or split); returns the payload.
  void* takeBlock(uint8_t* block, size_t need);
  // Makes a block of taken bytes allocated and counts it; returns the payload.
  void* handOut(uint8_t* block, size_t taken);
  // A cached block of exactly need bytes, else best fit, draining the cache when that finds nothing;
  // the payload, or null. The caller holds the lock.
  void* takeLocked(size_t need);
  void drainLocked();
  // The cached blocks in address order.
  std::vector<uint8_t*> cachedBlocks() const;

  // The block's key in the size index (it must be free).
  uint64_t keyOf(const uint8_t* block) const;
  // Both indexes: a block whose size word is set becomes free, or a free block leaves them.
  void linkFree(uint8_t* block);
  void unlinkFree(uint8_t* block);
  // Address order of the free blocks.
  uint8_t* firstFree() const;
  uint8_t* nextFreeAfter(const uint8_t* block) const;
  // The block right below block when it is free, else null.
  uint8_t* freeNeighbourBelow(const uint8_t* block) const;

  void retireMergedHeader(uint8_t* block);
  // Frees an allocated block into the cache when it may wait there, else with coalescing; the caller
  // holds the lock.
  void freeBlock(uint8_t* block, bool mayCache);
  // Indexes a block of size bytes that has just become free (not yet counted), merged with its free
  // neighbours.
  void mergeFree(uint8_t* block, size_t size);
  // The block whose payload this is, when it is an allocated block of this heap; else null.
  uint8_t* allocatedBlockOf(const void* payload) const;
  bool canMove(uint8_t* block) const;
  bool runCanMove(uint8_t* start, uint8_t* stop) const;
  // Moves the allocated blocks of [start, stop) into the free block target and frees their old place.
  void moveRun(uint8_t* start, uint8_t* stop, uint8_t* target, bool poisonOld);
  void moveBlock(uint8_t* block, uint8_t* freeBlock);
  uint8_t* defragmentLocked(size_t need);
  uint8_t* defragmentPairs(size_t need);
  uint8_t* defragmentTail(size_t need);
  [[gnu::noinline]] void* allocWithoutRoom(size_t need);
  [[gnu::cold]] void logExhausted(size_t need) const;
  [[gnu::cold]] void logNotAllocated(const void* payload) const;
  size_t bitIndex(const uint8_t* block) const { return static_cast<size_t>(block - m_base) / WORD; }
  bool isAllocatedStart(const uint8_t* block) const;
  void markAllocated(const uint8_t* block);
  void clearAllocated(const uint8_t* block);
  // The size index's and the cache's parts of check.
  bool checkSizes(size_t freeBlocks, const std::function<void(const char*, const void*)>& fault);
  bool checkCache(const std::vector<uint8_t*>& cached, const std::function<void(const char*, const void*)>& fault);

  uint8_t* m_base = nullptr;
  size_t m_size = 0;
  size_t m_blockCount = 0;
  size_t m_freeCount = 0;
  size_t m_used = 0;
  size_t m_peak = 0;
  uint64_t m_allocations = 0;
  uint64_t m_allocatedBytes = 0;
  int m_movable = 0;
  size_t m_headerSize = 0;
  size_t m_keptEnd = 0;  // a free block's bytes [0, m_keptEnd) stay readable
  size_t m_minBlock = 0;
  // Not recursive: no operation calls another public one while it holds the lock.
  mutable HeapLock m_lock;
  HeapCollector* m_collector = nullptr;
  // One bit per 8 bytes of heap, set at the start of every allocated block: lets free and blockSize
  // tell a payload from a stale or interior pointer without walking the heap.
  uint64_t* m_allocatedStarts = nullptr;
  BlockStartSet m_freeStarts;
  SizeIndex m_sizes;
  uint8_t* m_top = nullptr;
  // The cache: per block size in words, the word offsets of its blocks, the last freed at the end.
  static constexpr size_t CACHE_SIZES = CACHE_LIMIT / WORD + 1;
  uint32_t m_cache[CACHE_SIZES][CACHE_DEPTH] = {};
  uint8_t m_cacheCount[CACHE_SIZES] = {};
  size_t m_cached = 0;
};
