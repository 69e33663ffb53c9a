/*
 * Checks the growable vector and the stack built on it: how capacity changes, what bad indexes and
 * refused allocations raise, how searches and removals treat nulls and equal elements, and which
 * objects a collection may destroy. A failing operation does not throw in C++; it returns normally
 * and leaves an exception that the test fetches with takePending, so each expected failure has to
 * be fetched before the next check of that kind. Elements are mostly TestKeys, whose numbers are
 * read back to compare contents, and plain nulls where only capacity matters. The last test uses
 * Probes, which count their own destruction.
 */
#include "classlib/util/java_util_Stack.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/JavaArray.h"
#include "tests/classlib/support/UtilTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <cstring>
#include <functional>

using utiltest::TestKey;
using utiltest::takePending;

class VectorTest : public RuntimeTest {
 protected:
  VectorTest() : RuntimeTest(utiltest::constants()) {}

  // An increment of 0 doubles the capacity on growth, while a positive one is added to it. The
  // arguments are passed on unchecked, so a bad capacity still returns a vector, with the
  // exception pending.
  static java_util_Vector* vector(int32_t capacity = VECTOR_DEFAULT_CAPACITY, int32_t increment = 0) {
    java_util_Vector* v = newDefault<java_util_Vector>(ID_java_util_Vector);
    v->init(capacity, increment);
    return v;
  }
  // A default vector holding TestKeys of the given values.
  static java_util_Vector* vectorOf(std::initializer_list<int32_t> values) {
    java_util_Vector* v = vector();
    for (int32_t value : values) v->addElement(TestKey::create(value));
    return v;
  }
  // The cast is unchecked and the result is dereferenced, so this and values() suit only vectors
  // whose elements are all TestKeys, with no nulls among them.
  static int32_t valueAt(java_util_Vector* v, int32_t i) { return static_cast<TestKey*>(v->elementAt(i))->m_value; }
  static std::vector<int32_t> values(java_util_Vector* v) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < v->size(); ++i) out.push_back(valueAt(v, i));
    return out;
  }
  // Every slot from elementCount to the capacity is null.
  static bool tailIsNull(java_util_Vector* v) {
    // The array is read directly because elementAt refuses indexes from elementCount up. A stale
    // pointer there would go unnoticed, yet could keep a removed object alive or reappear when
    // setSize grows the vector.
    for (int32_t i = v->elementCount; i < v->capacity(); ++i)
      if (v->elementData->data()[i]) return false;
    return true;
  }
};

namespace {
enum Form { DEFAULT, CAPACITY, CAPACITY_AND_INCREMENT };
// capacities[i] is the capacity expected after append i + 1. DEFAULT ignores both numbers and
// CAPACITY ignores the increment.
struct CapacityRow {
  Form form;
  int32_t initialCapacity;
  int32_t increment;
  std::vector<int32_t> capacities;
};
// The included file is pasted in as initializers, so its rows must follow the field order of
// CapacityRow.
const CapacityRow CAPACITY_ROWS[] = {
#include "tests/classlib/fixtures/VectorCapacities.inc"
};
}  // namespace

TEST_F(VectorTest, CapacityAfterEachAppendMatchesTheJdk) {
  for (const CapacityRow& row : CAPACITY_ROWS) {
    java_util_Vector* v = newDefault<java_util_Vector>(ID_java_util_Vector);
    switch (row.form) {
      case DEFAULT: v->initDefault(); break;
      case CAPACITY: v->initWithCapacity(row.initialCapacity); break;
      case CAPACITY_AND_INCREMENT: v->init(row.initialCapacity, row.increment); break;
    }
    for (size_t i = 0; i < row.capacities.size(); ++i) {
      v->addElement(nullptr);
      // Stops at the first mismatch, since each capacity derives from the one before and later
      // ones would fail too.
      ASSERT_EQ(v->capacity(), row.capacities[i]) << row.form << " " << row.initialCapacity << " "
                                                  << row.increment << " after append " << i + 1;
    }
    EXPECT_EQ(v->size(), static_cast<int32_t>(row.capacities.size()));
  }
}

TEST_F(VectorTest, ConstructionAndGrowthLimits) {
  java_util_Vector* bad = vector(-1, 0);
  utiltest::Raised r = takePending();
  EXPECT_EQ(r.classId, ID_java_lang_IllegalArgumentException);
  EXPECT_EQ(r.message, "Illegal Capacity");
  // A refused construction leaves no array behind.
  EXPECT_EQ(bad->elementData, nullptr);
  EXPECT_EQ(bad->elementCount, 0);

  // A step that no longer fits in an int grows only as far as needed.
  java_util_Vector* huge = vector(1, INT32_MAX);
  for (int32_t expected : {1, 2, 3}) {
    huge->addElement(nullptr);
    EXPECT_EQ(huge->capacity(), expected);
  }
  EXPECT_EQ(takePending().classId, -1);

  // Growth the heap refuses raises OutOfMemoryError and changes nothing.
  struct Case {
    const char* name;
    std::function<void(java_util_Vector*)> grow;
  } cases[] = {
      {"addElement", [](java_util_Vector* v) { v->addElement(nullptr); }},
      {"insertElementAt", [](java_util_Vector* v) { v->insertElementAt(nullptr, 0); }},
      {"setSize", [](java_util_Vector* v) { v->setSize(20'000'000); }},
      {"ensureCapacity", [](java_util_Vector* v) { v->ensureCapacity(20'000'000); }},
  };
  for (const Case& c : cases) {
    // One slot that is already filled makes the next append or insert grow, and the step of 20
    // million turns that growth into a request the heap refuses.
    java_util_Vector* v = vector(1, 20'000'000);
    v->addElement(TestKey::create(5));
    c.grow(v);
    EXPECT_EQ(takePending().classId, ID_java_lang_OutOfMemoryError) << c.name;
    // The new array has to be obtained before count or storage change; otherwise the element 5
    // would be lost here.
    EXPECT_EQ(v->size(), 1) << c.name;
    EXPECT_EQ(v->capacity(), 1) << c.name;
    EXPECT_EQ(valueAt(v, 0), 5) << c.name;
  }
}

TEST_F(VectorTest, SetSizeTrimAndEnsureCapacity) {
  java_util_Vector* v = vectorOf({1, 2, 3});
  v->setSize(25);
  EXPECT_EQ(v->capacity(), 25);  // straight to the wanted size, not 20
  EXPECT_EQ(v->size(), 25);
  for (int32_t i = 3; i < 25; ++i) EXPECT_EQ(v->elementAt(i), nullptr) << i;
  // Puts a real object in the last slot, so that the shrink below has something other than nulls
  // to clear.
  v->setElementAt(TestKey::create(9), 24);
  v->setSize(1);
  EXPECT_EQ(v->size(), 1);
  // Lowering the size keeps the storage; only trimToSize gives it back.
  EXPECT_EQ(v->capacity(), 25);
  EXPECT_TRUE(tailIsNull(v));
  v->ensureCapacity(5);
  EXPECT_EQ(v->capacity(), 25);
  v->ensureCapacity(60);
  EXPECT_EQ(v->capacity(), 60);  // doubling would give 50
  v->trimToSize();
  EXPECT_EQ(v->capacity(), 1);
  EXPECT_EQ(valueAt(v, 0), 1);

  java_util_Vector* empty = vector();
  empty->trimToSize();
  EXPECT_EQ(empty->capacity(), 0);
  // Doubling a capacity of 0 gives 0 again, so growth has to fall back on the size needed, which
  // is 1.
  empty->addElement(nullptr);
  EXPECT_EQ(empty->capacity(), 1);
}

TEST_F(VectorTest, BadIndexesRaiseAndChangeNothing) {
  const std::string AIOOBE = "Array index out of range: ";
  // Two slots cannot take three elements, and the error names index 2, the first that does not
  // fit. The marker in slot 0 must survive, which shows that the length is checked before anything
  // is copied.
  ObjectArray* shortArray = ObjectArray::create(ID_Object, 2);
  Object* marker = TestKey::create(99);
  ObjectArray::set(shortArray, 0, marker);
  // With three elements, index 3 is bad for reading but valid for inserting, where it appends, so
  // the insert row uses 4. lastIndexOfFrom differs from the rest: it raises the plain
  // IndexOutOfBoundsException with the bare number as its message.
  struct Case {
    const char* name;
    std::function<void(java_util_Vector*)> call;
    int classId;
    std::string message;
  } cases[] = {
      {"elementAt(count)", [](java_util_Vector* v) { v->elementAt(3); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "3"},
      {"elementAt(-1)", [](java_util_Vector* v) { v->elementAt(-1); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"get(INT32_MIN)", [](java_util_Vector* v) { v->get(INT32_MIN); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-2147483648"},
      {"setElementAt(count)", [](java_util_Vector* v) { v->setElementAt(nullptr, 3); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "3"},
      {"set(-1)", [](java_util_Vector* v) { v->set(-1, nullptr); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"insertElementAt(count + 1)", [](java_util_Vector* v) { v->insertElementAt(nullptr, 4); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "4"},
      {"insertElementAt(-1)", [](java_util_Vector* v) { v->insertElementAt(nullptr, -1); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"removeElementAt(count)", [](java_util_Vector* v) { v->removeElementAt(3); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "3"},
      {"removeElementAt(-1)", [](java_util_Vector* v) { v->removeElementAt(-1); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"indexOfFrom(-1)", [](java_util_Vector* v) { v->indexOfFrom(nullptr, -1); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"setSize(-1)", [](java_util_Vector* v) { v->setSize(-1); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "-1"},
      {"lastIndexOfFrom(count)", [](java_util_Vector* v) { v->lastIndexOfFrom(nullptr, 3); }, ID_java_lang_IndexOutOfBoundsException, "3"},
      {"copyInto(short)", [shortArray](java_util_Vector* v) { v->copyInto(shortArray); }, ID_java_lang_ArrayIndexOutOfBoundsException, AIOOBE + "2"},
      {"copyInto(null)", [](java_util_Vector* v) { v->copyInto(nullptr); }, ID_java_lang_NullPointerException, "default"},
  };
  for (const Case& c : cases) {
    // A fresh vector for each row keeps one row's damage from showing up in another.
    java_util_Vector* v = vectorOf({10, 11, 12});
    c.call(v);
    utiltest::Raised r = takePending();
    EXPECT_EQ(r.classId, c.classId) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(values(v), (std::vector<int32_t>{10, 11, 12})) << c.name;
    EXPECT_EQ(v->capacity(), VECTOR_DEFAULT_CAPACITY) << c.name;
  }
  EXPECT_EQ(ObjectArray::get(shortArray, 0), marker);
  EXPECT_EQ(ObjectArray::get(shortArray, 1), nullptr);
}

TEST_F(VectorTest, SearchUsesTheArgumentsEquals) {
  java_util_Vector* v = vectorOf({1, 2, 3, 2});
  v->insertElementAt(nullptr, 1);  // 1, null, 2, 3, 2
  v->addElement(nullptr);          // 1, null, 2, 3, 2, null
  std::vector<int32_t> seen;
  // While this is set, the key's equals records the value of each element it is compared with,
  // which reveals the direction and extent of a search.
  TestKey::s_seen = &seen;
  TestKey* two = TestKey::create(2);
  EXPECT_EQ(v->indexOfFrom(two, 3), 4);
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2}));  // from the start index, the argument's equals
  seen.clear();
  EXPECT_EQ(v->lastIndexOfFrom(two, 3), 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2}));
  // The pointer refers to a local vector, so it must be cleared before this test returns.
  TestKey::s_seen = nullptr;

  struct Case {
    Object* o;
    int32_t indexOf, lastIndexOf;
  } cases[] = {{two, 2, 4}, {nullptr, 1, 5}, {TestKey::create(1), 0, 0}, {TestKey::create(7), -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(v->indexOf(c.o), c.indexOf);
    EXPECT_EQ(v->lastIndexOf(c.o), c.lastIndexOf);
    EXPECT_EQ(v->contains(c.o), c.indexOf >= 0);
  }
  // A start equal to the size simply finds nothing, and so does a backward search from -1. Only a
  // negative start for the forward search, or a backward start at or past the size, is an error.
  EXPECT_EQ(v->indexOfFrom(two, 6), -1);
  EXPECT_EQ(v->lastIndexOfFrom(two, -1), -1);
  EXPECT_EQ(vector()->lastIndexOf(nullptr), -1);
  EXPECT_EQ(vector()->indexOf(nullptr), -1);

  TestKey* raising = TestKey::create(0, 0, true);
  // -1 is also the answer for an absent element, so only the pending exception shows that equals
  // raised and the search was abandoned.
  EXPECT_EQ(v->indexOf(raising), -1);
  EXPECT_EQ(takePending().classId, ID_java_lang_IllegalStateException);
  EXPECT_FALSE(v->contains(raising));
  EXPECT_EQ(takePending().classId, ID_java_lang_IllegalStateException);
}

TEST_F(VectorTest, InsertRemoveAndCopy) {
  java_util_Vector* v = vectorOf({1, 2, 3});
  v->insertElementAt(TestKey::create(4), 3);  // appends
  v->insertElementAt(TestKey::create(0), 0);
  v->insertElementAt(TestKey::create(9), 2);
  EXPECT_EQ(values(v), (std::vector<int32_t>{0, 1, 9, 2, 3, 4}));
  EXPECT_EQ(static_cast<TestKey*>(v->firstElement())->m_value, 0);
  EXPECT_EQ(static_cast<TestKey*>(v->lastElement())->m_value, 4);

  v->removeElementAt(5);  // the last one: only its slot is cleared
  v->removeElementAt(2);
  EXPECT_EQ(values(v), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(tailIsNull(v));
  // The argument is a new object, so removal goes by equals and not by identity. There was a
  // single 2, which is why the second attempt returns false.
  EXPECT_TRUE(v->removeElement(TestKey::create(2)));
  EXPECT_FALSE(v->remove(TestKey::create(2)));
  EXPECT_TRUE(v->remove(TestKey::create(0)));
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 3}));

  ObjectArray* copy = ObjectArray::create(ID_Object, 4);
  v->copyInto(copy);
  EXPECT_EQ(ObjectArray::get(copy, 0), v->elementAt(0));
  EXPECT_EQ(ObjectArray::get(copy, 1), v->elementAt(1));
  // Only as many slots as there are elements are written; the rest of a longer array stays as it
  // was.
  EXPECT_EQ(ObjectArray::get(copy, 2), nullptr);

  java_util_Vector* twin = newDefault<java_util_Vector>(ID_java_util_Vector);
  twin->initFromVector(v);
  EXPECT_EQ(values(twin), values(v));
  // The copy is sized to the two elements, not to the source's capacity.
  EXPECT_EQ(twin->capacity(), 2);

  v->removeAllElementsSynchronized();
  EXPECT_TRUE(v->isEmpty());
  EXPECT_EQ(v->capacity(), VECTOR_DEFAULT_CAPACITY);
  EXPECT_TRUE(tailIsNull(v));
  // On an empty vector both ends read as null. The takePending below also covers these two calls,
  // so neither raises, unlike Java's NoSuchElementException.
  EXPECT_EQ(v->firstElement(), nullptr);
  EXPECT_EQ(v->lastElement(), nullptr);
  vector()->copyInto(nullptr);  // nothing to copy: no array needed
  EXPECT_EQ(takePending().classId, -1);

  java_util_Vector* one = vectorOf({7});
  one->removeElementAt(0);
  EXPECT_TRUE(one->isEmpty());
  EXPECT_EQ(one->capacity(), VECTOR_DEFAULT_CAPACITY);
  EXPECT_TRUE(tailIsNull(one));
}

TEST_F(VectorTest, StackOperations) {
  java_util_Stack* s = newDefault<java_util_Stack>(ID_java_util_Stack);
  s->init();
  EXPECT_EQ(s->capacity(), VECTOR_DEFAULT_CAPACITY);
  EXPECT_TRUE(s->empty());
  TestKey* a = TestKey::create(1);
  TestKey* b = TestKey::create(2);
  TestKey* c = TestKey::create(3);
  for (TestKey* k : {a, b, c}) EXPECT_EQ(s->push(k), k);
  // Search counts from the top starting at 1: c, pushed last, is at 1 and a, two below it, at 3.
  EXPECT_EQ(s->search(c), 1);
  EXPECT_EQ(s->search(a), 3);
  EXPECT_EQ(s->search(TestKey::create(8)), -1);
  EXPECT_EQ(s->peek(), c);
  EXPECT_EQ(s->pop(), c);
  EXPECT_EQ(s->pop(), b);
  EXPECT_EQ(s->pop(), a);
  EXPECT_TRUE(s->empty());
  EXPECT_EQ(s->search(a), -1);
  for (int i = 0; i < 2; ++i) {
    // Pop goes first, then peek; each returns null and leaves its own exception to fetch. The size
    // check after the loop shows that the failed pop did not take the count below 0.
    EXPECT_EQ(i == 0 ? s->pop() : s->peek(), nullptr);
    utiltest::Raised r = takePending();
    EXPECT_EQ(r.classId, ID_java_util_EmptyStackException);
    EXPECT_EQ(r.message, "default");
  }
  EXPECT_EQ(s->size(), 0);
}

namespace {

// Zeroes 16 KB of the stack below the caller, where finished calls may have left object pointers
// that a collector scanning the stack would take for live references. It must not be inlined, so
// that the area lies in a frame of its own, and the empty asm keeps the compiler from dropping the
// memset as a dead store.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  char area[16384];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

// Fills a vector in a frame of its own, growing it several times, so that only the vector holds the
// probes; returns the vector.
__attribute__((noinline)) java_util_Vector* fillWithProbes(int count) {
  java_util_Vector* v = newDefault<java_util_Vector>(ID_java_util_Vector);
  // Starting from one slot, 40 appends double the capacity through 2, 4, 8, 16 and 32 to 64, so
  // the pointers must survive six moves to a new array.
  v->init(1, 0);
  for (int i = 0; i < count; ++i) v->addElement(Probe::create(i));
  return v;
}

}  // namespace

TEST_F(VectorTest, VectorKeepsTheObjectsOnlyItHolds) {
  constexpr int COUNT = 40;
  // The counter is static and shared, so it has to start from 0 for the exact comparisons below.
  Probe::s_destroyed = 0;
  java_util_Vector* v = fillWithProbes(COUNT);
  scrubStack();
  collect();
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), 0);
  ASSERT_EQ(v->size(), COUNT);
  for (int i = 0; i < COUNT; ++i) EXPECT_EQ(static_cast<Probe*>(v->elementAt(i))->m_value, i);
  // The vector itself stays reachable through v, so the probes can go only if their slots are
  // really cleared; one forgotten slot would leave the count at 39.
  v->removeAllElements();
  // The loop above handled each probe's pointer, so the stack needs scrubbing again before this
  // collection.
  scrubStack();
  collect();
  EXPECT_EQ(Probe::s_destroyed.load(), COUNT);  // the vector was what held them
}
