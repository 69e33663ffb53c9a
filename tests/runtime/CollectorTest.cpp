#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <cstring>

class CollectorTest : public RuntimeTest {
 protected:
  bool alive(const Object* o) { return o->m_classId != FREED_CLASS_ID && om()->isRegistered(const_cast<Object*>(o)); }
};

namespace {

// Allocates in the outermost frame, collects in the innermost: only the stack scan keeps it.
__attribute__((noinline)) int deepCollect(ObjectManager* om, int depth) {
  volatile int pad[8] = {depth};
  if (depth == 0) {
    om->gc(ObjectManager::GC_REQUESTED);
    return pad[0];
  }
  return deepCollect(om, depth - 1) + pad[0];
}

// Clears the dead stack below the caller so stale copies of pointers do not pin garbage (not
// instrumented: redzones would leave the top of the frame uncleared).
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  char area[16384];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");  // the stores must happen
}

__attribute__((noinline)) uintptr_t unreachableProbe() {
  // Hidden from the stack scan: only the complemented address survives this frame.
  return ~reinterpret_cast<uintptr_t>(Probe::create(7));
}

// Builds a chain in a frame of its own and checks it survives a collection; returns it hidden.
__attribute__((noinline)) uintptr_t chainSurvivesCollection(ObjectManager* om, int length, bool* intact) {
  Node* head = nullptr;
  for (int i = 0; i < length; ++i) head = Node::create(i, head);
  om->gc(ObjectManager::GC_REQUESTED);
  int n = 0;
  for (Node* p = head; p; p = static_cast<Node*>(p->m_next), ++n)
    if (p->m_value != length - 1 - n) break;
  *intact = n == length;
  return ~reinterpret_cast<uintptr_t>(head);
}

// Fills hidden with the complemented addresses of count probes made one after the other; the array
// holds them.
__attribute__((noinline)) ObjectArray* probesSideBySide(int count, uintptr_t* hidden) {
  ObjectArray* all = ObjectArray::create(ID_Object, count);
  for (int i = 0; i < count; ++i) {
    Probe* p = Probe::create(i);
    ObjectArray::set(all, i, p);
    hidden[i] = ~reinterpret_cast<uintptr_t>(p);
  }
  return all;
}

// True when the blocks of the hidden objects follow one another and a free block follows the last.
__attribute__((noinline)) bool tileARunUpToAFreeBlock(MemoryManager* heap, int count, const uintptr_t* hidden) {
  auto payload = [&](int i) { return reinterpret_cast<uint8_t*>(~hidden[i]); };
  for (int i = 0; i + 1 < count; ++i) {
    if (payload(i) + heap->blockSize(payload(i)) + heap->headerSize() != payload(i + 1)) return false;
  }
  const uint8_t* end = payload(count - 1) + heap->blockSize(payload(count - 1));
  bool endIsFree = false;
  heap->walkFreeList([&](void* block, size_t) { endIsFree = endIsFree || block == end; });
  return endIsFree;
}

__attribute__((noinline)) void makeCycle() {
  Node* a = Node::create(1);
  Node* b = Node::create(2, a);
  a->m_next = b;
}

}  // namespace

TEST_F(CollectorTest, LocalInADeepFrameSurvivesAndGarbageIsFreedOnce) {
  Probe::s_destroyed = 0;
  Probe* kept = Probe::create(1);
  uintptr_t hidden = unreachableProbe();
  scrubStack();
  deepCollect(om(), 60);
  EXPECT_TRUE(alive(kept));
  EXPECT_EQ(kept->m_value, 1);
  EXPECT_EQ(Probe::s_destroyed.load(), 1);
  (void)hidden;
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), 1);
  EXPECT_TRUE(alive(kept));  // still used here, so still held
}

TEST_F(CollectorTest, InteriorPointerKeepsItsObject) {
  Probe::s_destroyed = 0;
  Probe* p = Probe::create(3);
  volatile int32_t* inside = &p->m_value;
  p = nullptr;
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), 0);
  EXPECT_EQ(*inside, 3);
}

TEST_F(CollectorTest, ObjectHeldOnlyThroughASubclassFieldSurvives) {
  DerivedPart* d = DerivedPart::create();
  d->m_ownRef = Probe::create(5);
  d->m_baseRef = Probe::create(6);
  uintptr_t hiddenOwn = ~reinterpret_cast<uintptr_t>(d->m_ownRef);
  Probe::s_destroyed = 0;
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), 0);
  EXPECT_EQ(reinterpret_cast<Probe*>(~hiddenOwn)->m_value, 5);
}

TEST_F(CollectorTest, LongChainSurvivesThenGoesAsAWhole) {
  int before = om()->count();
  bool intact = false;
  chainSurvivesCollection(om(), 5000, &intact);
  EXPECT_TRUE(intact);
  scrubStack();
  deepCollect(om(), 4);
  EXPECT_EQ(om()->count(), before);
}

TEST_F(CollectorTest, UnreachableCycleIsFreed) {
  int before = om()->count();
  makeCycle();
  scrubStack();
  deepCollect(om(), 4);
  EXPECT_EQ(om()->count(), before);
}

TEST_F(CollectorTest, PendingExceptionAndRootsSurvive) {
  Object* e = Probe::create(9);
  uintptr_t hidden = ~reinterpret_cast<uintptr_t>(e);
  ThreadState::current().m_pendingException = e;
  e = nullptr;
  Probe::s_destroyed = 0;
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), 0);
  EXPECT_EQ(reinterpret_cast<Probe*>(~hidden)->m_value, 9);
  Application::clearPendingException();
}

TEST_F(CollectorTest, ModesZeroNineAndRegistryGrowth) {
  // The last collection ended an interval ago: the first ordinary one runs, the second is skipped.
  ApplicationImpl::instance()->m_lastCollectionTime.store(platform::tickCount64() - ObjectManager::GC_INTERVAL_MS);
  uint64_t runs = om()->collections();
  uint64_t stopped = om()->collectionNanos();
  om()->gc(ObjectManager::GC_ORDINARY);
  EXPECT_EQ(om()->collections() - runs, 1u);
  EXPECT_GT(om()->collectionNanos(), stopped) << "the run's pause is counted";
  stopped = om()->collectionNanos();
  om()->gc(ObjectManager::GC_ORDINARY);
  EXPECT_EQ(om()->collections() - runs, 1u);
  EXPECT_EQ(om()->collectionNanos(), stopped) << "a skipped one stops nothing";
  EXPECT_LE(om()->longestCollectionNanos(), om()->collectionNanos());

  uintptr_t hidden = unreachableProbe();
  scrubStack();
  Probe::s_destroyed = 0;
  om()->gc(ObjectManager::GC_ALLOC_FAILED);
  EXPECT_EQ(Probe::s_destroyed.load(), 0) << "the newest object is kept";
  EXPECT_EQ(reinterpret_cast<Probe*>(~hidden)->m_value, 7);

  ObjectArray* keep = ObjectArray::create(ID_Object, 1200);
  int capacity = om()->capacity();
  for (int i = 0; i < 1200; ++i) ObjectArray::set(keep, i, Probe::create(i));
  EXPECT_GT(om()->capacity(), capacity);
  EXPECT_EQ(om()->capacity() % 512, 0);

  // A registry of its own: none at first, 512 entries with the first object, 1024 with the 513th.
  ObjectManager fresh(app());
  Probe* probe = Probe::create(1);
  EXPECT_EQ(fresh.capacity(), 0);
  for (int i = 1; i <= 513; ++i) {
    fresh.registerObject(probe);
    ASSERT_EQ(fresh.capacity(), i <= 512 ? 512 : 1024) << i;
  }
  EXPECT_EQ(fresh.count(), 513);
}

TEST_F(CollectorTest, DataHeapDefragmentsAndKeepsArrayContents) {
  // Fill the data heap with 100 KiB arrays, drop every other one, then ask for more than any single
  // hole: the allocation collects, defragments and succeeds; survivors keep their bytes.
  constexpr int COUNT = 90;
  constexpr int SIZE = 100 * 1024;
  ObjectArray* all = ObjectArray::create(ID_Object, COUNT);
  for (int i = 0; i < COUNT; ++i) {
    ByteArray* b = ByteArray::create(SIZE);
    ASSERT_NE(b->m_elements, nullptr);
    std::memset(b->m_elements, i, SIZE);
    ObjectArray::set(all, i, b);
  }
  for (int i = 0; i < COUNT; i += 2) ObjectArray::set(all, i, nullptr);
  ByteArray* big = ByteArray::create(1024 * 1024);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->m_elements, nullptr);
  EXPECT_TRUE(app()->m_dataHeap->contains(big->m_elements));
  for (int i = 1; i < COUNT; i += 2) {
    ByteArray* b = static_cast<ByteArray*>(ObjectArray::get(all, i));
    ASSERT_TRUE(app()->m_dataHeap->contains(b->m_elements));
    const int8_t* data = b->data();
    for (int k = 0; k < SIZE; k += 4099) ASSERT_EQ(data[k], static_cast<int8_t>(i)) << i;
  }
  EXPECT_TRUE(app()->m_dataHeap->check());
}

TEST_F(CollectorTest, AFreedObjectKeepsItsMarkerWhateverIsFreedBesideIt) {
  // Probes side by side, the last one before the heap's free end. The first collection frees every
  // other one into the heap's cache; the second drains it first (each block alone between live ones,
  // the last merging with the free end) and frees the rest, which merge with the free blocks on both
  // sides when the cache is drained again. The probes are made in a frame of their own and the dead
  // stack is cleared before each collection: a stale copy of an address there would keep its probe,
  // and the scan is right to count it.
  constexpr int COUNT = 8;
  uintptr_t hidden[COUNT];
  ObjectArray* all = probesSideBySide(COUNT, hidden);
  auto stale = [&](int i) { return reinterpret_cast<Object*>(~hidden[i]); };
  ASSERT_TRUE(tileARunUpToAFreeBlock(app()->m_objectHeap, COUNT, hidden));
  for (int round = 0; round < 3; ++round) {
    if (round < 2) {
      for (int i = 1 - round; i < COUNT; i += 2) ObjectArray::set(all, i, nullptr);
      scrubStack();
      collect();
    } else {
      app()->m_objectHeap->drainCache();
    }
    for (int i = round == 1 ? 0 : 1; i < COUNT; i += round == 2 ? 1 : 2) {
      SCOPED_TRACE(testing::Message() << "round " << round << " probe " << i);
      ASSERT_FALSE(om()->isRegistered(stale(i)));
      EXPECT_EQ(stale(i)->m_classId, FREED_CLASS_ID);
      EXPECT_FALSE(Application::nullCheck(stale(i)));
    }
  }
  EXPECT_TRUE(app()->m_objectHeap->check());
}

namespace {

// Arrays made and dropped in a frame of their own: objects in the object heap, elements in the data heap.
__attribute__((noinline)) void makeGarbageArrays() {
  for (int i = 0; i < 8; ++i) IntArray::create(4 + i);
}

}  // namespace

TEST_F(CollectorTest, ACollectionMergesTheBlocksWaitingInTheHeapsCachesFirst) {
  makeGarbageArrays();
  scrubStack();
  collect();
  // The sweep freed into the caches.
  EXPECT_GT(app()->m_objectHeap->cachedCount(), 0u);
  EXPECT_GT(app()->m_dataHeap->cachedCount(), 0u);
  collect();  // nothing more to free
  EXPECT_EQ(app()->m_objectHeap->cachedCount(), 0u);
  EXPECT_EQ(app()->m_dataHeap->cachedCount(), 0u);
  EXPECT_TRUE(app()->m_objectHeap->check());
  EXPECT_TRUE(app()->m_dataHeap->check());
}

TEST_F(CollectorTest, PayloadTheDataHeapCannotHoldComesFromTheSystemAndIsCounted) {
  const uint64_t blocks = om()->systemAllocations();
  const uint64_t bytes = om()->systemAllocatedBytes();
  const size_t size = app()->m_dataHeap->heapSize() + 8;
  void* p = om()->allocData(size);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(app()->m_dataHeap->contains(p));
  EXPECT_EQ(om()->systemAllocations(), blocks + 1);
  EXPECT_EQ(om()->systemAllocatedBytes(), bytes + size);
  om()->freeData(p);
}
