/*
 * Hands out zeroed storage from an object heap and a data heap, keeps a table of registered
 * objects and frees the ones a mark-and-sweep pass cannot reach. An object arrives in two steps:
 * allocObject supplies the storage, and once it is constructed registerObject enters it in the
 * table and sets its bit in the object-start map. For a collection, collectFromHere spills the
 * registers and notes where the scan of its own stack begins, then collectLocked stops the other
 * threads, marks, sweeps and resumes them. findObject depends on the start map, so registration
 * and sweep must keep map and table in step.
 */
#include "runtime/ObjectManager.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/Object.h"
#include "runtime/StaticBlocks.h"
#include "runtime/StaticClass.h"

#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#ifndef SKARNFELL_GC_STRESS_N
// Counts allocations between stress collections: 1 collects at every allocation, 3 at the third,
// sixth and so on. It matters only when SKARNFELL_GC_STRESS is defined.
#define SKARNFELL_GC_STRESS_N 1
#endif

ObjectManager* g_GetObjectManager() {
  Application* app = g_GetApplication();
  return app ? app->m_objectManager : nullptr;
}

void* g_AllocObjectStorage(size_t size) {
  ObjectManager* om = g_GetObjectManager();
  return om ? om->allocObject(size, 0) : nullptr;
}

// No null test on the manager: newDefault gets here only after g_AllocObjectStorage returned
// storage, which already required a manager.
void g_RegisterNewObject(Object* object) { g_GetObjectManager()->registerObject(object); }

ObjectManager::ObjectManager(Application* application) : m_application(application) {
  InitializeCriticalSection(&m_registryLock);
  m_markStack.reserve(500);
  if (application && application->m_objectHeap) {
    m_objectHeapBase = application->m_objectHeap->base();
    m_objectHeapSize = application->m_objectHeap->heapSize();
    // One bit per heap word, 64 bits to an entry, rounded up so the tail of the heap is covered:
    // 100 words need (100 + 63) / 64 = 2 entries.
    m_objectStarts.assign((m_objectHeapSize / MemoryManager::WORD + 63) / 64, 0);
  }
}

ObjectManager::~ObjectManager() {
  std::free(m_registry);
  m_registry = nullptr;
  DeleteCriticalSection(&m_registryLock);
}

void* ObjectManager::allocObject(size_t size, int untracked) {
  // The safepoint comes before the storage is taken, so a thread that stops here holds no
  // unregistered block yet.
  ApplicationImpl::instance()->safepoint();
#ifdef SKARNFELL_GC_STRESS
  stressCollect();
#endif
  if (untracked) {
    void* p = m_application->m_dataHeap->alloc(size);
    if (!p) p = systemAlloc(size);
    if (p) std::memset(p, 0, size);
    return p;
  }
  void* p = m_application->m_objectHeap->alloc(size);
  if (!p) return nullptr;  // logged by the heap; nothing to clear or register
  std::memset(p, 0, size);
  return p;
}

void* ObjectManager::allocData(size_t size) {
  ApplicationImpl::instance()->safepoint();
#ifdef SKARNFELL_GC_STRESS
  stressCollect();
#endif
  void* p = m_application->m_dataHeap->alloc(size);
  if (!p) {
    // The limit applies only once the data heap has failed to supply the block. With a 1 MB heap a
    // request of exactly 4 MB still goes to the system allocator, and one byte more is refused
    // with null.
    if (size > m_application->m_dataHeap->heapSize() * 4) {
      g_Tally(DebugTally::Refused);
      g_DebugLog("ObjectManager::allocData: refused %zu bytes", size);
      return nullptr;
    }
    p = systemAlloc(size);
  }
  if (p) std::memset(p, 0, size);
  return p;
}

void* ObjectManager::systemAlloc(size_t size) {
  // malloc(0) may return null, which callers would read as failure, so an empty request asks for
  // one byte. The byte counter still adds the requested size, 0.
  void* p = std::malloc(size ? size : 1);
  if (p) {
    // Relaxed order is enough: these are plain totals, and no other data is published through
    // them.
    m_systemAllocations.fetch_add(1, std::memory_order_relaxed);
    m_systemAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
  }
  return p;
}

void ObjectManager::freeData(void* address) { releaseStorage(address); }

void ObjectManager::releaseStorage(void* address) {
  if (!address) return;
  // Each heap is offered the address in turn and the first to accept it ends the search. What
  // neither accepts must have come from systemAlloc, hence std::free; an address from anywhere
  // else must not be passed in.
  if (m_application->m_dataHeap->free(address)) return;
  if (m_application->m_objectHeap->free(address)) return;
  std::free(address);
}

void ObjectManager::setObjectStart(const void* object, bool on) {
  // The object must lie inside the object heap, because the offset from the base is used as an
  // index without a range check. registerObject and sweep both test contains() first.
  size_t index = static_cast<size_t>(static_cast<const uint8_t*>(object) - m_objectHeapBase) / MemoryManager::WORD;
  uint64_t bit = uint64_t{1} << (index % 64);
  if (on)
    m_objectStarts[index / 64] |= bit;
  else
    m_objectStarts[index / 64] &= ~bit;
}

void ObjectManager::registerObject(Object* object) {
  EnterCriticalSection(&m_registryLock);
  if (m_count + 1 > m_capacity) {
    int capacity = m_capacity ? m_capacity * 2 : 512;
    // The larger table is obtained before the old one is released, so when calloc fails the
    // existing registry stays valid. Capacity runs 512, 1024, 2048 and so on.
    Object** grown = static_cast<Object**>(std::calloc(static_cast<size_t>(capacity), sizeof(Object*)));
    if (!grown) {
      LeaveCriticalSection(&m_registryLock);
      g_DebugLog("ObjectManager::registerObject: registry cannot grow");
      return;
    }
    if (m_count) std::memcpy(grown, m_registry, sizeof(Object*) * static_cast<size_t>(m_count));
    std::free(m_registry);
    m_registry = grown;
    m_capacity = capacity;
  }
  m_registry[m_count++] = object;
  // An object outside the object heap has no bit in the map. It is still swept through the
  // registry, but findObject cannot find it from a stack word.
  if (m_application->m_objectHeap->contains(object)) setObjectStart(object, true);
  LeaveCriticalSection(&m_registryLock);
}

bool ObjectManager::isRegistered(Object* object) {
  EnterCriticalSection(&m_registryLock);
  bool found = false;
  // Linear search under the lock; the collector itself uses the start map instead.
  for (int i = 0; i < m_count && !found; ++i) found = m_registry[i] == object;
  LeaveCriticalSection(&m_registryLock);
  return found;
}

int ObjectManager::count() {
  EnterCriticalSection(&m_registryLock);
  int n = m_count;
  LeaveCriticalSection(&m_registryLock);
  return n;
}

int ObjectManager::capacity() {
  EnterCriticalSection(&m_registryLock);
  int n = m_capacity;
  LeaveCriticalSection(&m_registryLock);
  return n;
}

// Reads memory the instrumentation knows nothing about (other threads' stacks, redzones).
__attribute__((no_sanitize("address", "thread"))) Object* ObjectManager::findObject(const void* address) {
  const uint8_t* p = static_cast<const uint8_t*>(address);
  if (p < m_objectHeapBase || p >= m_objectHeapBase + m_objectHeapSize) return nullptr;
  size_t index = static_cast<size_t>(p - m_objectHeapBase) / MemoryManager::WORD;
  size_t word = index / 64;
  // Keeps only the start bits at or below the address. For heap word 70 the entry is 1 and the
  // position 6, so the mask is ~0 >> 57, the low seven bits. If bit 3 is the highest left, the
  // candidate starts at word 64 + 3 = 67.
  uint64_t bits = m_objectStarts[word] & (~uint64_t{0} >> (63 - index % 64));
  for (;;) {
    if (bits) {
      size_t start = word * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits));
      const uint8_t* object = m_objectHeapBase + start * MemoryManager::WORD;
      // The nearest start below the address may belong to an object that ends before it, for
      // instance when the address lies in free space. The block size settles whether the address
      // is really inside.
      size_t size = m_application->m_objectHeap->blockSize(object);
      return p < object + size ? reinterpret_cast<Object*>(const_cast<uint8_t*>(object)) : nullptr;
    }
    if (word == 0) return nullptr;
    bits = m_objectStarts[--word];
  }
}

void ObjectManager::mark(Object* object) {
  // Null and already marked objects end here, so callers can pass any root without testing it, and
  // cycles terminate.
  if (!object || (object->m_mark & MARK_MASK)) return;
  object->m_mark = static_cast<uint8_t>((object->m_mark & ~MARK_MASK) | 1);
  m_markStack.clear();
  m_markStack.emplace_back(object, 0);
  while (!m_markStack.empty()) {
    Object* current = m_markStack.back().first;
    // Each stack entry pairs an object with the index of the next reference to examine, so work on
    // a parent resumes where it stopped when its child is done.
    size_t index = m_markStack.back().second;
    Object* next = nullptr;
    if (current->m_classId == ID_ObjectArray) {
      ObjectArray* array = static_cast<ObjectArray*>(current);
      Object** elements = array->data();
      size_t length = elements && array->m_length > 0 ? static_cast<size_t>(array->m_length) : 0;
      for (; index < length; ++index) {
        Object* ref = elements[index];
        if (ref && !(ref->m_mark & MARK_MASK)) {
          next = ref;
          ++index;
          break;
        }
      }
    } else {
      ClassRecord* record = StaticClass::getClassById(current->m_classId);
      size_t n = record ? static_cast<size_t>(record->m_refCount) : 0;
      for (; index < n; ++index) {
        // m_refOffsets holds byte offsets from the start of the object, so a wrong offset in a
        // class record would make the collector follow a word that is no reference.
        Object* ref = *reinterpret_cast<Object**>(reinterpret_cast<char*>(current) + record->m_refOffsets[index]);
        if (ref && !(ref->m_mark & MARK_MASK)) {
          next = ref;
          ++index;
          break;
        }
      }
    }
    if (!next) {
      m_markStack.pop_back();
      continue;
    }
    // The resume position must be stored before the child is pushed, since back() then names the
    // child. If element 1 of a three-element array is the first unmarked one, 2 is stored and the
    // array later continues with element 2.
    m_markStack.back().second = index;
    // Marked when discovered, not when popped, so an object reachable by several paths enters the
    // stack at most once.
    next->m_mark = static_cast<uint8_t>((next->m_mark & ~MARK_MASK) | 1);
    ClassRecord* nextRecord = StaticClass::getClassById(next->m_classId);
    // Leaves are only marked; objects with references are followed.
    if (next->m_classId == ID_ObjectArray || (nextRecord && nextRecord->m_refCount > 0))
      m_markStack.emplace_back(next, 0);
  }
}

__attribute__((no_sanitize("address", "thread"))) void ObjectManager::scanRange(const void* from, const void* to) {
  uintptr_t a = reinterpret_cast<uintptr_t>(from);
  uintptr_t b = reinterpret_cast<uintptr_t>(to);
  if (a > b) std::swap(a, b);
  a &= ~uintptr_t{7};
  // The upper bound is the address of the last byte included, which is why the test uses b + 1:
  // with b = 0x1007 the word at 0x1000 is still read, because 0x1008 <= 0x1008.
  for (uintptr_t p = a; p + sizeof(void*) <= b + 1; p += sizeof(void*)) {
    void* value = *reinterpret_cast<void* const*>(p);
    Object* object = findObject(value);
    if (object && !(object->m_mark & MARK_MASK)) mark(object);
  }
}

void ObjectManager::scanThreadStacks() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  int self = impl->currentSlot();
  // A thread that is just starting records its stack under this lock while it still counts as stopped.
  EnterCriticalSection(&impl->m_threadTableLock);
  for (int i = 0; i < ApplicationImpl::THREAD_SLOTS; ++i) {
    ThreadSlot& slot = impl->m_threads[i];
    if (!slot.m_thread || !slot.m_stackStart) continue;
    if (i == self) {
      // From where the collection was entered: deeper frames are the collector's own and hold
      // stale copies of registry entries, which must not count as roots.
      scanRange(m_selfScanFrom, slot.m_stackStart - 1);
    } else if (slot.m_savedStackPosition) {
      // For another thread the scan starts at the position it saved when it stopped; a slot
      // without one contributes no stack roots.
      scanRange(slot.m_savedStackPosition, slot.m_stackStart - 1);
    }
  }
  LeaveCriticalSection(&impl->m_threadTableLock);
}

void ObjectManager::markRoots(int mode) {
  StaticClass* record = m_application->m_staticClass;
  if (record) {
    for (int i = 0; i < record->m_rootCount; ++i)
      if (record->m_roots[i]) mark(*record->m_roots[i]);
    mark(reinterpret_cast<Object*>(record->m_constants));
    StaticBlocks::forEachRoot(
        record, [](void* self, void** slot) { static_cast<ObjectManager*>(self)->mark(static_cast<Object*>(*slot)); },
        this);
  }
  mark(reinterpret_cast<Object*>(m_application->m_midlet));
  mark(reinterpret_cast<Object*>(m_application->m_currentDisplayable));
  mark(reinterpret_cast<Object*>(m_application->m_screenImage));
  mark(reinterpret_cast<Object*>(m_application->m_screenGraphics));
  mark(reinterpret_cast<Object*>(m_application->m_scratchBuffer));
  ApplicationImpl* impl = ApplicationImpl::instance();
  for (ThreadSlot& slot : impl->m_threads) {
    if (!slot.m_thread) continue;
    // The pending exception is marked apart from the Thread object because it is kept in the
    // slot's thread state.
    mark(reinterpret_cast<Object*>(slot.m_thread));
    mark(slot.m_threadState.m_pendingException);
  }
  scanThreadStacks();
  // GC_ALLOC_FAILED is 9 and 9 & 8 is non-zero, so a collection forced by a failed allocation also
  // keeps the last registry entry.
  if ((mode & GC_KEEP_NEWEST) && m_count > 0) mark(m_registry[m_count - 1]);
}

void ObjectManager::sweep() {
  // Runs from the end so that the last entry can fill the hole. With four entries and a dead one
  // at index 1, entry 3 moves to index 1; it was examined already, so nothing is skipped.
  for (int i = m_count - 1; i >= 0; --i) {
    Object* object = m_registry[i];
    if ((object->m_mark & MARK_MASK) || !object->m_collectable) continue;
    m_registry[i] = m_registry[--m_count];
    m_registry[m_count] = nullptr;
    bool inObjectHeap = m_application->m_objectHeap->contains(object);
    // The start bit goes before the storage is released, otherwise findObject could still answer
    // this address for a stale stack word.
    if (inObjectHeap) setObjectStart(object, false);
    object->~Object();
    // Written after the destructor, which may still need the real class id, and before the
    // release, while the block still belongs to this object.
    object->m_classId = FREED_CLASS_ID;
    releaseStorage(object);
  }
}

__attribute__((noinline)) bool ObjectManager::collectLocked(int mode, bool compactData) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  uint64_t now = platform::tickCount64();
  // Repeats the test made in gc(): a thread that waited there for another thread's collection
  // finds the time just updated and need not collect again.
  if (mode == GC_ORDINARY && now - impl->m_lastCollectionTime.load() < GC_INTERVAL_MS) return false;
  impl->m_lastCollectionTime.store(now);
  // The processor clock first: reading it is a system call, where the system may hand the processor
  // to another thread, and that wait belongs to no part of the collection.
  const uint64_t cpuBegan = platform::threadCpuNanos();
  const auto began = std::chrono::steady_clock::now();
  bool stopOthers = !m_stoppedForShutdown;
  if (stopOthers) impl->suspendAllThreads();
  const auto stopped = std::chrono::steady_clock::now();
  // Blocks freed since the last collection may still wait in the heaps' caches: merged now, the heaps
  // are what the sweep and the compaction have always found.
  m_application->m_objectHeap->drainCache();
  m_application->m_dataHeap->drainCache();
  // Clears the collector's bits but keeps HAS_MONITOR_BIT. The mark of 1 that newDefault gives is
  // cleared too, so a new object survives only by being reached or by not being collectable.
  for (int i = 0; i < m_count; ++i) m_registry[i]->m_mark &= static_cast<uint8_t>(~MARK_MASK);
  if (mode & GC_FREE_ALL) {
    // With no marking done and every object made collectable, the sweep finds nothing to keep,
    // permanent threads included.
    for (int i = 0; i < m_count; ++i) m_registry[i]->m_collectable = 1;
  } else {
    markRoots(mode);
  }
  sweep();
  if (compactData) m_application->m_dataHeap->compact();
  m_collections.fetch_add(1);
  // Stored again at the end, so the interval for ordinary collections counts from completion, not
  // from the start.
  impl->m_lastCollectionTime.store(platform::tickCount64());
  if (stopOthers) impl->resumeAllThreads();
  const auto nanos = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count());
  m_collectionCpuNanos.fetch_add(platform::threadCpuNanos() - cpuBegan);
  m_collectionNanos.fetch_add(nanos);
  m_stopNanos.fetch_add(static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(stopped - began).count()));
  if (nanos > m_longestCollectionNanos.load()) m_longestCollectionNanos.store(nanos);  // under the collection lock
  return true;
}

void ObjectManager::gc(int mode) {
  Application::pushCallTrace("ObjectManager::gc()");
  ApplicationImpl* impl = ApplicationImpl::instance();
  // Cheap early exit without the lock; collectLocked decides finally.
  if (mode == GC_ORDINARY &&
      platform::tickCount64() - impl->m_lastCollectionTime.load() < GC_INTERVAL_MS) {
    Application::leaveMethod();
    return;
  }
  // Waiting for another thread's collection counts as stopped.
  int slot = impl->currentSlot();
  // A thread without a slot has a negative index and no flag to set.
  if (slot >= 0) impl->m_threads[slot].m_parked.store(1);
  bool locked = lockCollection();
  if (slot >= 0) impl->m_threads[slot].m_parked.store(0);
  collectFromHere(mode, false);
  if (locked) m_collectionLock.unlock();
  Application::leaveMethod();
}

// The prologue saves every callee-saved register into this frame and setjmp catches the rest, so
// the caller's references held in registers lie above the marker, where the scan of our own stack
// begins.
__attribute__((noinline)) bool ObjectManager::collectFromHere(int mode, bool compactData) {
  __builtin_unwind_init();
  jmp_buf registers;
  setjmp(registers);
  volatile char marker = 0;
  // The order of locals in a frame is the compiler's choice, so the lower of the two addresses is
  // taken. Starting at the higher one could leave the register buffer out of the scan.
  char* low = reinterpret_cast<char*>(&registers);
  if (const_cast<char*>(&marker) < low) low = const_cast<char*>(&marker);
  m_selfScanFrom = low;
  bool ran = collectLocked(mode, compactData);
  // Makes the buffer count as used after the collection, so the compiler cannot drop it or reuse
  // its space while the stack is being scanned.
  asm volatile("" : : "r"(&registers) : "memory");
  return ran;
}

// Shutdown's final collection runs alone with every other thread stopped for good; one of them may
// have parked holding the collection lock, so that collection does not wait for it.
bool ObjectManager::lockCollection() {
  if (m_stoppedForShutdown) return false;
  // The wait happens inside a safe region: the lock's holder may be waiting for this thread to
  // stop, and a plain blocking wait would leave each waiting for the other.
  ApplicationImpl::instance()->safeRegion([this] { m_collectionLock.lock(); });
  return true;
}

void ObjectManager::forcedCollection() { gc(GC_ALLOC_FAILED); }

void ObjectManager::runStopped(const std::function<void()>& work) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  // The collection lock is held while work runs and std::mutex is not recursive, so work must not
  // start a collection itself.
  bool locked = lockCollection();
  bool stopOthers = !m_stoppedForShutdown;
  if (stopOthers) impl->suspendAllThreads();
  work();
  if (stopOthers) impl->resumeAllThreads();
  if (locked) m_collectionLock.unlock();
}

void ObjectManager::stressCollect() {
  // fetch_add returns the old value; adding 1 makes n the number of this allocation, counted from
  // 1.
  uint64_t n = m_allocations.fetch_add(1) + 1;
  if (n % SKARNFELL_GC_STRESS_N != 0) return;
  // No collection until the static class record exists, since the statics and string constants are
  // reached through it.
  if (!m_application->m_staticClass) return;
  bool locked = lockCollection();
  collectFromHere(GC_REQUESTED, true);
  if (locked) m_collectionLock.unlock();
}
