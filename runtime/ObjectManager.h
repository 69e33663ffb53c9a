// ObjectManager: the registry of every object of a compiled class, and its mark-and-sweep collector.
//
// What it treats as roots: the statics' root table, the string-constant array, the Application's
// five members (MIDlet, current displayable, screen image, screen graphics, scratch buffer), for every
// occupied thread slot the Thread object and the thread's pending exception, and, conservatively, every
// word on every runtime thread's stack (and the registers it spilled on entering its safe region) that
// points anywhere inside a registered object. An object-start bitmap over the object heap turns an
// interior pointer into its object without searching the registry.
//
// Guarantees:
// - Objects are registered right after their default constructor ran, so a sweep never calls into a
//   half-built vtable. Only registered objects are ever freed by a sweep.
// - A collection runs with every other runtime thread stopped (parked in a safe region) and holds no
//   heap or registry lock when it starts.
// - Marking uses an explicit stack that grows: no recursion, no overflow, whatever the depth.
// - A sweep runs each freed object's destructor exactly once and writes FREED_CLASS_ID into it; the
//   object heap keeps that marker until the memory is allocated again, so the null check catches a
//   stale reference.
#pragma once

#include "runtime/MemoryManager.h"
#include "platform/Threads.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class Object;
class Application;

class ObjectManager : public HeapCollector {
 public:
  // Collection modes are bit sets.
  static constexpr int GC_ORDINARY = 0;        // skipped within GC_INTERVAL_MS of the last one
  static constexpr int GC_FREE_ALL = 2;        // frees every registered object (shutdown)
  static constexpr int GC_REQUESTED = 4;       // runs at once
  static constexpr int GC_KEEP_NEWEST = 8;     // also keeps the newest registered object
  static constexpr int GC_ALLOC_FAILED = 9;
  static constexpr uint64_t GC_INTERVAL_MS = 2000;

  explicit ObjectManager(Application* application);
  ~ObjectManager() override;
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // untracked = 0: zeroed storage from the object heap for an object the caller constructs and then
  // registers. untracked = 1: zeroed storage from the data heap, else the system allocator.
  void* allocObject(size_t size, int untracked = 0);
  // Zeroed payload storage: the data heap, else the system allocator. The caller gives it an owner
  // slot (MemoryManager::setOwner) at once when it lies in the data heap.
  void* allocData(size_t size);
  // Returns storage to the data heap, else the object heap, else the system allocator.
  void freeData(void* address);
  void registerObject(Object* object);

  void gc(int mode);
  void mark(Object* object);
  void scanRange(const void* from, const void* to);
  void scanThreadStacks();

  bool isRegistered(Object* object);
  int count();
  int capacity();
  // The registered object containing address (interior pointers count), or null.
  Object* findObject(const void* address);
  // Number of collections that ran (not skipped); for tests and benchmarks.
  uint64_t collections() const { return m_collections.load(); }
  // Time the collections that ran kept the world stopped, in nanoseconds: all of them, and the longest.
  uint64_t collectionNanos() const { return m_collectionNanos.load(); }
  uint64_t longestCollectionNanos() const { return m_longestCollectionNanos.load(); }
  // The part of collectionNanos spent waiting for the other runtime threads to stop, and the processor
  // time the collecting threads used meanwhile (the rest is time the system ran other threads).
  uint64_t stopNanos() const { return m_stopNanos.load(); }
  uint64_t collectionCpuNanos() const { return m_collectionCpuNanos.load(); }
  // Storage the system allocator gave because the data heap had no room: blocks and bytes.
  uint64_t systemAllocations() const { return m_systemAllocations.load(); }
  uint64_t systemAllocatedBytes() const { return m_systemAllocatedBytes.load(); }

  // HeapCollector
  void forcedCollection() override;
  void runStopped(const std::function<void()>& work) override;

  // Shutdown stops the other threads for good; the final collection then neither stops nor resumes them.
  void setWorldStoppedForShutdown(bool stopped) { m_stoppedForShutdown = stopped; }

 private:
  void markRoots(int mode);
  void sweep();
  void releaseStorage(void* address);
  // The system allocator's storage when the data heap has no room, counted.
  void* systemAlloc(size_t size);
  void setObjectStart(const void* object, bool on);
  bool collectLocked(int mode, bool compactData);
  bool collectFromHere(int mode, bool compactData);
  bool lockCollection();
  void stressCollect();

  Object** m_registry = nullptr;
  int m_capacity = 0;
  int m_count = 0;
  Application* m_application = nullptr;
  std::vector<std::pair<Object*, size_t>> m_markStack;
  CRITICAL_SECTION m_registryLock;
  std::mutex m_collectionLock;
  std::vector<uint64_t> m_objectStarts;
  uint8_t* m_objectHeapBase = nullptr;
  size_t m_objectHeapSize = 0;
  std::atomic<uint64_t> m_collections{0};
  std::atomic<uint64_t> m_collectionNanos{0};
  std::atomic<uint64_t> m_longestCollectionNanos{0};
  std::atomic<uint64_t> m_stopNanos{0};
  std::atomic<uint64_t> m_collectionCpuNanos{0};
  std::atomic<uint64_t> m_systemAllocations{0};
  std::atomic<uint64_t> m_systemAllocatedBytes{0};
  std::atomic<uint64_t> m_allocations{0};
  bool m_stoppedForShutdown = false;
  const char* m_selfScanFrom = nullptr;
};

ObjectManager* g_GetObjectManager();
