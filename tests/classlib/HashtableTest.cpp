/*
 * Checks a chained hash table against recorded enumeration orders, and its growth, its failures
 * and its hold on its contents. The tests build a table with a helper, change it through put,
 * remove and clear, and mostly read it back by walking an enumerator into a list of ints. That
 * order depends on the bucket count and on which entry was added last, so many expected lists rest
 * on when the table grows. Exceptions stay pending after a call, so a test takes them before it
 * makes the next check that depends on them.
 */
#include "classlib/util/java_util_Hashtable.h"
#include "classlib/util/java_util_HashtableEntry.h"
#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"
#include "runtime/Class.h"
#include "runtime/JavaArray.h"
#include "tests/classlib/support/UtilTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

using utiltest::integer;
using utiltest::takePending;
using utiltest::TestKey;

class HashtableTest : public RuntimeTest {
 protected:
  HashtableTest() : RuntimeTest(utiltest::constants()) {}

  // capacity < 0: the default constructor.
  static java_util_Hashtable* table(int32_t capacity = -1) {
    // Allocation and construction are separate steps here: newDefault makes the object and one of
    // the init methods then sets up its buckets.
    java_util_Hashtable* h = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
    if (capacity < 0)
      h->init();
    else
      h->initWithCapacity(capacity);
    return h;
  }
  static int32_t buckets(java_util_Hashtable* h) { return JavaArray::arraylength(h->table); }
  // Everything an enumerator hands out, as the int values of Integers or TestKeys.
  static std::vector<int32_t> walk(Object* enumerator) {
    std::vector<int32_t> out;
    java_util_Enumeration* e = g_EnumerationOf(enumerator);
    while (e->hasMoreElements()) {
      Object* o = e->nextElement();
      auto* key = dynamic_cast<TestKey*>(o);
      out.push_back(key ? key->m_value : static_cast<java_lang_Integer*>(o)->value);
    }
    return out;
  }
};

namespace {
enum Op { PUT, REMOVE };
struct Step {
  Op op;
  int32_t key;
};
// One recorded run: the script to replay, then the keys and elements in the order they must be
// enumerated. The two lists are parallel, with elements[i] being the value stored under keys[i].
struct OrderRow {
  int32_t capacity;  // -1: the default constructor
  std::vector<Step> script;
  std::vector<int32_t> keys;
  std::vector<int32_t> elements;
};
// The included text is a list of initialisers for OrderRow, so its fields and the enum have to be
// declared above and keep their order.
const OrderRow ORDER_ROWS[] = {
#include "tests/classlib/fixtures/HashtableOrder.inc"
};
}  // namespace

TEST_F(HashtableTest, EnumerationOrderMatchesTheJdk) {
  for (const OrderRow& row : ORDER_ROWS) {
    java_util_Hashtable* h = table(row.capacity);
    for (size_t n = 0; n < row.script.size(); ++n) {
      const Step& step = row.script[n];
      // The value stored is the step's own index, so after repeated puts of a key the elements
      // show which put was the last to count.
      if (step.op == PUT)
        h->put(integer(step.key), integer(static_cast<int32_t>(n)));
      else
        h->remove(integer(step.key));
      ASSERT_EQ(takePending().classId, -1);
    }
    EXPECT_EQ(walk(h->keys()), row.keys) << "capacity " << row.capacity;
    EXPECT_EQ(walk(h->elements()), row.elements) << "capacity " << row.capacity;
    EXPECT_EQ(h->size(), static_cast<int32_t>(row.keys.size()));
    // Lookup must agree with enumeration, which ties each key to its value and not just to a place
    // in the list.
    for (size_t i = 0; i < row.keys.size(); ++i)
      EXPECT_EQ(static_cast<java_lang_Integer*>(h->get(integer(row.keys[i])))->value, row.elements[i]);
  }
}

// Growth goes from n buckets to 2n + 1, and the threshold is three quarters of the buckets rounded
// down: 11 gives 8, then 23 gives 17. A capacity of 0 still gets one bucket, but with threshold 0,
// so its very first put grows the table to 3.
TEST_F(HashtableTest, RehashHappensWhenCountReachesThreshold) {
  struct Case {
    int32_t capacity;
    std::vector<int32_t> bucketCounts, thresholds;
  } cases[] = {
      {-1, {11, 23, 47, 95, 191, 383, 767}, {8, 17, 35, 71, 143, 287, 575}},
      {0, {1, 3, 7, 15, 31}, {0, 2, 5, 11, 23}},
      {4, {4, 9, 19}, {3, 6, 14}},
  };
  for (const Case& c : cases) {
    java_util_Hashtable* h = table(c.capacity);
    // The sizes before any put are recorded first, which is why the expected lists begin with the
    // initial state.
    std::vector<int32_t> seenBuckets{buckets(h)}, seenThresholds{h->threshold};
    for (int32_t key = 0; static_cast<size_t>(seenBuckets.size()) < c.bucketCounts.size(); ++key) {
      int32_t before = h->threshold;
      // This is worked out before the put because growing comes before inserting. With threshold
      // 8, keys 0 to 7 fit in 11 buckets, and key 8 finds a count of 8 and moves the table to 23.
      bool rehashes = h->count >= before;
      h->put(integer(key), integer(key));
      if (rehashes) {
        seenBuckets.push_back(buckets(h));
        seenThresholds.push_back(h->threshold);
      } else {
        ASSERT_EQ(buckets(h), seenBuckets.back()) << "key " << key;
      }
      // A put of a key already present never rehashes, even at the threshold.
      int32_t now = buckets(h);
      // After key 7 the count equals the threshold of 8, so putting 7 again is the telling case:
      // it must replace the value and leave both the 11 buckets and the count alone.
      h->put(integer(key), integer(-key));
      ASSERT_EQ(buckets(h), now);
      ASSERT_EQ(h->count, key + 1);
    }
    EXPECT_EQ(seenBuckets, c.bucketCounts) << c.capacity;
    EXPECT_EQ(seenThresholds, c.thresholds) << c.capacity;
  }
}

TEST_F(HashtableTest, RehashKeepsEveryEntry) {
  constexpr int32_t COUNT = 300;
  java_util_Hashtable* h = table(0);
  // The first key is -1000, so a negative hash also has to find a valid bucket, and find it again
  // after each growth.
  for (int32_t k = 0; k < COUNT; ++k) h->put(integer(k * 7919 - 1000), integer(k));
  EXPECT_EQ(h->size(), COUNT);
  // Entries cannot outnumber buckets, because growth sets in at three quarters. Starting from one
  // bucket, 300 entries pass the threshold of 191 at 255 buckets and end in 511.
  EXPECT_GT(buckets(h), COUNT);
  for (int32_t k = 0; k < COUNT; ++k) {
    ASSERT_TRUE(h->containsKey(integer(k * 7919 - 1000))) << k;
    ASSERT_EQ(static_cast<java_lang_Integer*>(h->get(integer(k * 7919 - 1000)))->value, k);
  }
  // Enumeration order is not insertion order, so the values are sorted. Finding exactly k at place
  // k then shows that none was lost or handed out twice.
  std::vector<int32_t> values = walk(h->elements());
  std::sort(values.begin(), values.end());
  for (int32_t k = 0; k < COUNT; ++k) ASSERT_EQ(values[k], k);
}

TEST_F(HashtableTest, NullArgumentsAndBadCapacityRaise) {
  struct Case {
    const char* name;
    std::function<void(java_util_Hashtable*)> call;
    int classId;
  } cases[] = {
      {"put(null, v)", [](java_util_Hashtable* h) { h->put(nullptr, integer(1)); }, ID_java_lang_NullPointerException},
      {"put(k, null)", [](java_util_Hashtable* h) { h->put(integer(1), nullptr); }, ID_java_lang_NullPointerException},
      {"get(null)", [](java_util_Hashtable* h) { h->get(nullptr); }, ID_java_lang_NullPointerException},
      {"containsKey(null)", [](java_util_Hashtable* h) { h->containsKey(nullptr); }, ID_java_lang_NullPointerException},
      {"remove(null)", [](java_util_Hashtable* h) { h->remove(nullptr); }, ID_java_lang_NullPointerException},
      {"contains(null)", [](java_util_Hashtable* h) { h->contains(nullptr); }, ID_java_lang_NullPointerException},
      // The stored key's equals decides: the argument's own (raising) equals is never asked.
      {"argument's equals", [](java_util_Hashtable* h) { h->get(TestKey::create(1, 1, true)); }, -1},
  };
  // Every case gets a new table holding 1 = 10, so that the checks after the call can show a
  // refused operation changed nothing. A classId of -1 means no exception is expected.
  for (const Case& c : cases) {
    java_util_Hashtable* h = table();
    h->put(integer(1), integer(10));
    c.call(h);
    utiltest::Raised r = takePending();
    EXPECT_EQ(r.classId, c.classId) << c.name;
    if (c.classId >= 0) {
      EXPECT_EQ(r.message, "default") << c.name;
    }
    EXPECT_EQ(h->size(), 1) << c.name;
    EXPECT_EQ(static_cast<java_lang_Integer*>(h->get(integer(1)))->value, 10) << c.name;
  }
  // The stored key's equals is the one called: a raising stored key raises for every same-hash lookup.
  java_util_Hashtable* h = table();
  // Storing this key asks no equals, since the table is empty. The lookup with hash 5 then reaches
  // it and raises, although the key being looked up would not raise itself.
  h->put(TestKey::create(1, 5, true), integer(1));
  EXPECT_EQ(h->get(TestKey::create(2, 5)), nullptr);
  EXPECT_EQ(takePending().classId, ID_java_lang_IllegalStateException);
  EXPECT_EQ(h->get(TestKey::create(2, 6)), nullptr);  // another hash: equals never asked
  EXPECT_EQ(takePending().classId, -1);

  newDefault<java_util_Hashtable>(ID_java_util_Hashtable)->initWithCapacity(-1);
  utiltest::Raised r = takePending();
  EXPECT_EQ(r.classId, ID_java_lang_IllegalArgumentException);
  EXPECT_EQ(r.message, "default");
}

// With 11 buckets the hashes 3, 14 and 25 all leave remainder 3, so the three keys share one chain
// and the order within it can be checked.
TEST_F(HashtableTest, PutRemoveClearAndContains) {
  java_util_Hashtable* h = table();
  TestKey* a = TestKey::create(1, 3);
  TestKey* b = TestKey::create(2, 3 + 11);  // the same bucket as a
  TestKey* c = TestKey::create(3, 3 + 22);
  EXPECT_EQ(h->put(a, integer(10)), nullptr);
  EXPECT_EQ(h->put(b, integer(20)), nullptr);
  EXPECT_EQ(h->put(c, integer(30)), nullptr);
  EXPECT_EQ(walk(h->keys()), (std::vector<int32_t>{3, 2, 1}));  // the newest heads its chain
  // This is a different object equal to b, so the put replaces b's value and returns the old 20.
  // The count stays at 3.
  EXPECT_EQ(static_cast<java_lang_Integer*>(h->put(TestKey::create(2, 14), integer(21)))->value, 20);
  EXPECT_EQ(h->size(), 3);
  EXPECT_EQ(h->get(TestKey::create(9, 3)), nullptr);  // same hash, not equal
  EXPECT_FALSE(h->containsKey(TestKey::create(9, 3)));
  EXPECT_TRUE(h->contains(integer(21)));
  EXPECT_FALSE(h->contains(integer(20)));
  // The hash matches b's but the key does not, so remove has to search the chain to its end and
  // leave it whole.
  EXPECT_EQ(h->remove(TestKey::create(9, 14)), nullptr);

  // The chain runs c, b, a. Removing b must link c to a, removing c must make the bucket itself
  // point to a, and removing a must leave the bucket empty.
  struct Case {
    TestKey* key;
    int32_t value;
    std::vector<int32_t> left;
  } cases[] = {{b, 21, {3, 1}}, {c, 30, {1}}, {a, 10, {}}};  // middle, head, last of the chain
  for (const Case& k : cases) {
    EXPECT_EQ(static_cast<java_lang_Integer*>(h->remove(k.key))->value, k.value);
    EXPECT_EQ(walk(h->keys()), k.left);
    // A second removal finds nothing and returns null, so an entry is not left reachable by
    // another path.
    EXPECT_EQ(h->remove(k.key), nullptr);
  }
  EXPECT_TRUE(h->isEmpty());

  // Twenty keys grow the table twice, at 8 entries to 23 buckets and at 17 to 47, which is where
  // the threshold of 35 below comes from.
  for (int32_t k = 0; k < 20; ++k) h->put(integer(k), integer(k));
  ObjectArray* bucketArray = h->table;
  h->clear();
  EXPECT_TRUE(h->isEmpty());
  // Clearing empties the buckets in place: the grown array and its threshold are kept, not set
  // back to the initial 11 and 8.
  EXPECT_EQ(h->table, bucketArray);
  EXPECT_EQ(h->threshold, 35);
  EXPECT_EQ(walk(h->keys()), std::vector<int32_t>{});
  EXPECT_EQ(h->get(integer(3)), nullptr);
}

TEST_F(HashtableTest, ToString) {
  java_util_Hashtable* h = table();
  EXPECT_EQ(h->toString()->toStdUtf8(), "{}");
  h->put(integer(1), integer(2));
  EXPECT_EQ(h->toString()->toStdUtf8(), "{1=2}");
  // Key 12 falls into bucket 1 of 11 with key 1 and heads that chain, while key 3 sits in bucket
  // 3. The walk runs from high buckets to low, which gives 3, 12, 1.
  h->put(integer(12), TestKey::create(-5));
  h->put(integer(3), integer(4));
  EXPECT_EQ(h->toString()->toStdUtf8(), "{3=4, 12=-5, 1=2}");  // enumeration order
  // One value whose toString raises spoils the whole text: the result is null, not a partial
  // string, and the exception stays pending.
  h->put(integer(5), TestKey::create(0, 0, true));
  EXPECT_EQ(h->toString(), nullptr);
  EXPECT_EQ(takePending().classId, ID_java_lang_IllegalStateException);
}

TEST_F(HashtableTest, EnumeratorInterfaceAndExhaustion) {
  java_util_Hashtable* h = table(3);
  h->put(integer(7), integer(70));
  Object* k = h->keys();
  auto* en = static_cast<java_util_Hashtable_HashtableEnumerator*>(k);
  EXPECT_EQ(k->m_classId, ID_java_util_Hashtable_HashtableEnumerator);
  java_util_Enumeration* part = g_EnumerationOf(k);
  ASSERT_NE(part, nullptr);
  // The interface part is a subobject directly behind the Object base, so its address differs from
  // the enumerator's own. Code holding a plain Object pointer has to go through g_EnumerationOf
  // and must not reinterpret the pointer.
  EXPECT_EQ(reinterpret_cast<char*>(part) - reinterpret_cast<char*>(k), static_cast<ptrdiff_t>(sizeof(Object)));
  EXPECT_TRUE(Object::isInstanceOf(k, ID_java_util_Enumeration));
  for (int id : {ID_java_util_Hashtable_HashtableEnumerator, ID_java_lang_Runnable, ID_Object})
    EXPECT_EQ(k->getInterface(id), nullptr) << id;
  EXPECT_EQ(en->owner, h);
  // The position starts at the bucket count, here 3, and moves down, so nothing has been visited
  // yet.
  EXPECT_EQ(en->index, 3);

  EXPECT_EQ(static_cast<java_lang_Integer*>(part->nextElement())->value, 7);  // no hasMoreElements first
  // Repeating the calls shows that exhaustion is lasting: asking again neither revives the
  // enumerator nor alters the exception.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(part->hasMoreElements());
    EXPECT_EQ(part->nextElement(), nullptr);
    utiltest::Raised r = takePending();
    EXPECT_EQ(r.classId, ID_java_util_NoSuchElementException);
    EXPECT_EQ(r.message, "Hashtable Enumerator");
  }
  // An exhausted enumerator counts its position down without ever wrapping round to the top.
  en->index = INT32_MIN + 1;
  EXPECT_FALSE(part->hasMoreElements());
  // The first call takes the index from INT32_MIN + 1 to INT32_MIN, and this one must leave it
  // there, as one more decrement would overflow.
  EXPECT_FALSE(part->hasMoreElements());
  EXPECT_EQ(en->index, INT32_MIN);
}

TEST_F(HashtableTest, EnumeratorKeepsWalkingItsOwnArrayAfterTheTableChanges) {
  java_util_Hashtable* h = table();
  // Eight keys just reach the threshold without passing it, so the enumerator is made over the
  // original 11 buckets. Key 8 below sets off the first growth.
  for (int32_t k = 0; k < 8; ++k) h->put(integer(k), integer(k));
  Object* before = h->keys();
  ObjectArray* oldBuckets = h->table;
  for (int32_t k = 8; k < 200; ++k) h->put(integer(k), integer(k));
  h->remove(integer(3));
  EXPECT_NE(h->table, oldBuckets);
  EXPECT_EQ(static_cast<java_util_Hashtable_HashtableEnumerator*>(before)->table, oldBuckets);
  // The old array's chains now run into the new table's: what it hands out are stored keys, and the
  // walk ends.
  std::vector<int32_t> seen = walk(before);
  EXPECT_FALSE(seen.empty());
  // No exact order is expected here, because rehashing relinks the same entries that the old array
  // still points to.
  for (int32_t k : seen) EXPECT_TRUE(k >= 0 && k < 200) << k;

  Object* current = h->keys();
  // No growth happens between making the enumerator and clearing, so both use the same array and
  // the enumerator sees its buckets emptied.
  h->clear();
  EXPECT_EQ(walk(current), std::vector<int32_t>{});  // cleared in place: nothing left to walk
}

TEST_F(HashtableTest, FactoryMakesTheInstantiableClasses) {
  for (int id : {ID_java_util_Hashtable_HashtableEnumerator, ID_java_util_Hashtable, ID_java_util_HashtableEntry,
                 ID_java_util_Vector}) {
    Object* o = Class::newInstanceOf(id);
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->m_classId, id);
  }
  EXPECT_EQ(Class::newInstanceOf(ID_java_util_Stack), nullptr);
  EXPECT_EQ(Class::newInstanceOf(ID_java_util_Enumeration), nullptr);
  // A factory-made table, not yet constructed, takes its first key by growing from no buckets.
  auto* bare = static_cast<java_util_Hashtable*>(Class::newInstanceOf(ID_java_util_Hashtable));
  // A lookup has to cope with the missing buckets too: it answers null and does not raise.
  EXPECT_EQ(bare->get(integer(1)), nullptr);
  bare->put(integer(1), integer(2));
  EXPECT_EQ(static_cast<java_lang_Integer*>(bare->get(integer(1)))->value, 2);
}

namespace {

// Overwrites the stack area that returned calls used, so that old pointers left there cannot be
// mistaken for references to the probes. It must not be inlined, or it would clear part of the
// caller's frame instead, and the asm statement keeps the compiler from dropping a memset whose
// result is never read.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  char area[16384];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

// Fills a table in a frame of its own (rehashing on the way) with probes as keys and values.
__attribute__((noinline)) java_util_Hashtable* fillWithProbes(int count) {
  java_util_Hashtable* h = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  h->init();
  for (int i = 0; i < count; ++i) h->put(Probe::create(i), Probe::create(1000 + i));
  return h;
}

}  // namespace

TEST_F(HashtableTest, TableKeepsTheObjectsOnlyItHolds) {
  constexpr int COUNT = 40;
  // The counter is static and outlives a test, so it is reset before the first probe is made.
  Probe::s_destroyed = 0;
  java_util_Hashtable* h = fillWithProbes(COUNT);
  scrubStack();
  collect();
  collect();
  // The table is the sole holder of the 80 probes, so one destroyed here would mean that the
  // entries or the bucket array did not keep their contents alive.
  EXPECT_EQ(Probe::s_destroyed.load(), 0);
  ASSERT_EQ(h->size(), COUNT);
  java_util_Enumeration* keys = g_EnumerationOf(h->keys());
  std::set<int32_t> seen;
  while (keys->hasMoreElements()) {
    auto* key = static_cast<Probe*>(keys->nextElement());
    auto* value = static_cast<Probe*>(h->get(key));
    ASSERT_NE(value, nullptr);
    // Value i was made as 1000 + i, so the sum shows that the pairs are still matched after
    // rehashing and collection.
    EXPECT_EQ(value->m_value, 1000 + key->m_value);
    seen.insert(key->m_value);
  }
  // The set drops repeats, so a size of 40 means 40 different keys were handed out.
  EXPECT_EQ(seen.size(), static_cast<size_t>(COUNT));
}
