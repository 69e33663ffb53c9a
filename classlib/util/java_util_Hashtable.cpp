/*
 * Stores mappings in chains hanging off a bucket array, new entries going to the head of their
 * chain. Lookups and put hash the key with hashOf and search with findEntry; remove walks the
 * chain itself because it needs the entry before the match. Key and value methods can raise, so
 * each such call is followed by a check for a pending exception before its result is used. When
 * the count reaches the threshold, put has rehash build a larger array and then starts over.
 */
#include "classlib/util/java_util_Hashtable.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_HashtableEntry.h"
#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <climits>

namespace {

using Entry = java_util_HashtableEntry;

// A new array of n empty buckets; null, with OutOfMemoryError pending, when the heap refuses it.
ObjectArray* newBuckets(int32_t n) {
  // The length is compared too, so an array of the wrong size also counts as a failed allocation.
  ObjectArray* buckets = ObjectArray::create(ID_Object, n);
  if (!buckets || buckets->m_length != n) {
    g_Throw(ID_java_lang_OutOfMemoryError);
    return nullptr;
  }
  return buckets;
}

// 75% of the buckets, worked out in 64 bits so that a large table cannot wrap.
int32_t thresholdFor(int32_t capacity) { return static_cast<int32_t>(int64_t{capacity} * 75 / 100); }

int32_t bucketCount(ObjectArray* tab) { return tab ? tab->m_length : 0; }

// The bucket of a hash; -1 for a table without buckets (its array could not be made).
int32_t bucketOf(int32_t hash, ObjectArray* tab) {
  int32_t n = bucketCount(tab);
  // Masking off the sign bit keeps the remainder from going negative: hash -1 becomes 2147483647,
  // which is bucket 1 of 11.
  return n > 0 ? (hash & 0x7FFFFFFF) % n : -1;
}

// Bucket payloads move when the data heap compacts: always read them through the array object.
Entry* headOf(ObjectArray* tab, int32_t i) { return static_cast<Entry*>(tab->data()[i]); }
void setHead(ObjectArray* tab, int32_t i, Entry* e) { tab->data()[i] = e; }

// The key's hashCode; false with NullPointerException (or the hashCode's own exception) pending.
bool hashOf(Object* key, int32_t* hash) {
  if (!key) {
    g_Throw(ID_java_lang_NullPointerException);
    return false;
  }
  *hash = key->hashCode();
  return !Application::checkPending(0);
}

// The entry of key in the current buckets, or null (also when the stored key's equals raised).
Entry* findEntry(java_util_Hashtable* h, Object* key, int32_t hash) {
  ObjectArray* tab = h->table;
  int32_t i = bucketOf(hash, tab);
  if (i < 0) return nullptr;
  for (Entry* e = headOf(tab, i); e; e = e->next) {
    // Comparing hashes first spares the call to equals for most other keys in the chain.
    bool same = e->hash == hash && e->key->equals(key);
    if (Application::checkPending(0)) return nullptr;
    if (same) return e;
  }
  return nullptr;
}

java_util_Hashtable_HashtableEnumerator* newEnumerator(java_util_Hashtable* owner, bool keys) {
  auto* en = newDefault<java_util_Hashtable_HashtableEnumerator>(ID_java_util_Hashtable_HashtableEnumerator);
  if (!en) return nullptr;
  // The enumerator gets the bucket array of this moment, so a later rehash does not change which
  // array it walks.
  en->init(owner, owner->table, keys);
  return en;
}

}  // namespace

// ---- construction ----

void java_util_Hashtable::initFields() {
  table = nullptr;
  count = 0;
  threshold = 0;
  StaticClass::registerReferenceFields(this, {&table});
}

// If the buckets cannot be made, table stays null and threshold 0; the lookups then find nothing,
// since bucketOf answers -1.
void java_util_Hashtable::init() {
  initFields();
  ObjectArray* buckets = newBuckets(HASHTABLE_DEFAULT_CAPACITY);
  if (!buckets) return;
  table = buckets;
  threshold = HASHTABLE_DEFAULT_THRESHOLD;
  count = 0;
}

void java_util_Hashtable::initWithCapacity(int32_t initialCapacity) {
  initFields();
  if (initialCapacity < 0) {
    g_Throw(ID_java_lang_IllegalArgumentException);
    return;
  }
  // One bucket gives a threshold of 0 (75 / 100 rounds down), so the first put rehashes to 3
  // buckets with threshold 2 before it stores anything.
  int32_t capacity = initialCapacity == 0 ? 1 : initialCapacity;
  ObjectArray* buckets = newBuckets(capacity);
  if (!buckets) return;
  table = buckets;
  threshold = thresholdFor(capacity);
}

// ---- queries ----

int32_t java_util_Hashtable::size() { return count; }

bool java_util_Hashtable::isEmpty() { return count == 0; }

Object* java_util_Hashtable::get(Object* key) {
  SynchronizedGuard sync(this);
  int32_t hash = 0;
  if (!hashOf(key, &hash)) return nullptr;
  Entry* e = findEntry(this, key, hash);
  if (Application::checkPending(0)) return nullptr;
  return e ? e->value : nullptr;
}

bool java_util_Hashtable::containsKey(Object* key) {
  SynchronizedGuard sync(this);
  int32_t hash = 0;
  if (!hashOf(key, &hash)) return false;
  Entry* e = findEntry(this, key, hash);
  if (Application::checkPending(0)) return false;
  return e != nullptr;
}

// Values are not indexed, so this visits the whole table, from the highest bucket down, until one
// matches.
bool java_util_Hashtable::contains(Object* value) {
  SynchronizedGuard sync(this);
  if (!value) {
    g_Throw(ID_java_lang_NullPointerException);
    return false;
  }
  ObjectArray* tab = table;
  for (int32_t i = bucketCount(tab) - 1; i >= 0; --i) {
    for (Entry* e = headOf(tab, i); e; e = e->next) {
      bool same = e->value->equals(value);
      if (Application::checkPending(0)) return false;
      if (same) return true;
    }
  }
  return false;
}

// ---- changes ----

Object* java_util_Hashtable::put(Object* key, Object* value) {
  {
    // The inner block releases this guard before the retry below.
    SynchronizedGuard sync(this);
    if (!value) {
      g_Throw(ID_java_lang_NullPointerException);
      return nullptr;
    }
    int32_t hash = 0;
    if (!hashOf(key, &hash)) return nullptr;
    Entry* found = findEntry(this, key, hash);
    if (Application::checkPending(0)) return nullptr;
    // Replacing a value keeps the entry and its original key object, and leaves count alone.
    if (found) {
      Object* old = found->value;
      found->value = value;
      return old;
    }
    if (count < threshold) {
      ObjectArray* tab = table;
      int32_t i = bucketOf(hash, tab);
      Entry* e = i >= 0 ? newDefault<Entry>(ID_java_util_HashtableEntry) : nullptr;
      if (!e) {
        g_Throw(ID_java_lang_OutOfMemoryError);
        return nullptr;
      }
      e->init();
      e->hash = hash;
      e->key = key;
      e->value = value;
      // The head is read only after the entry has been allocated, because the allocation may move
      // the bucket payload. The index stays valid, as the array object is the same.
      e->next = headOf(tab, i);
      setHead(tab, i, e);
      ++count;
      return nullptr;
    }
    // Each rehash raises the threshold, so the retry ends: a table without buckets grows to 1,
    // then to 3, and then stores the entry.
    rehash();
    if (Application::checkPending(1)) return nullptr;
  }
  // The retry takes the monitor afresh.
  return put(key, value);
}

Object* java_util_Hashtable::remove(Object* key) {
  SynchronizedGuard sync(this);
  int32_t hash = 0;
  if (!hashOf(key, &hash)) return nullptr;
  ObjectArray* tab = table;
  int32_t i = bucketOf(hash, tab);
  if (i < 0) return nullptr;
  for (Entry *e = headOf(tab, i), *prev = nullptr; e; prev = e, e = e->next) {
    bool same = e->hash == hash && e->key->equals(key);
    if (Application::checkPending(0)) return nullptr;
    if (!same) continue;
    // The removed entry keeps its own next link, so an enumerator already standing on it can still
    // go on down the chain.
    if (prev)
      prev->next = e->next;
    else
      setHead(tab, i, e->next);
    --count;
    return e->value;
  }
  return nullptr;
}

// Empties the chains but keeps the bucket array and the threshold, so a table that has grown stays
// large.
void java_util_Hashtable::clear() {
  SynchronizedGuard sync(this);
  ObjectArray* tab = table;
  for (int32_t i = bucketCount(tab) - 1; i >= 0; --i) setHead(tab, i, nullptr);
  count = 0;
}

// Moves the existing entries into the new array rather than copying them, and uses their stored
// hashes, so no key method runs. Table and threshold change only once the new array exists; a
// failure before that leaves the old table whole.
void java_util_Hashtable::rehash() {
  ObjectArray* oldMap = table;
  int32_t oldCapacity = bucketCount(oldMap);
  // Worked out in 64 bits: 1073741823 buckets still grow to 2147483647, while one more would pass
  // the int range and raises instead.
  int64_t wanted = int64_t{oldCapacity} * 2 + 1;
  if (wanted > INT32_MAX) {
    g_Throw(ID_java_lang_OutOfMemoryError);
    return;
  }
  int32_t newCapacity = static_cast<int32_t>(wanted);
  ObjectArray* newMap = newBuckets(newCapacity);
  if (!newMap) return;
  table = newMap;
  threshold = thresholdFor(newCapacity);
  for (int32_t i = oldCapacity - 1; i >= 0; --i) {
    for (Entry* old = headOf(oldMap, i); old;) {
      Entry* e = old;
      // The next link must be read before the entry is relinked, or the rest of the old chain
      // would be lost. Hash 25, for example, moves from bucket 3 of 11 to bucket 2 of 23.
      old = old->next;
      int32_t index = (e->hash & 0x7FFFFFFF) % newCapacity;
      e->next = headOf(newMap, index);
      setHead(newMap, index, e);
    }
  }
}

// ---- enumeration and text ----

Object* java_util_Hashtable::keys() {
  SynchronizedGuard sync(this);
  return newEnumerator(this, true);
}

Object* java_util_Hashtable::elements() {
  SynchronizedGuard sync(this);
  return newEnumerator(this, false);
}

String* java_util_Hashtable::toString() {
  SynchronizedGuard sync(this);
  // An empty table makes max -1, so the loop is skipped and only the opening and closing texts
  // appear.
  int32_t max = size() - 1;
  StringBuffer* buf = StringBuffer::create(16);
  // Both enumerators walk the same array in the same order, so their nth results belong to one
  // mapping. The monitor held here keeps other threads' put, remove and clear out meanwhile.
  Object* k = keys();
  Object* e = elements();
  java_util_Enumeration* keyWalk = g_EnumerationOf(k);
  java_util_Enumeration* valueWalk = g_EnumerationOf(e);
  if (!buf || !keyWalk || !valueWalk) return nullptr;
  buf->appendString(StaticClass::getConstantString(HASHTABLE_TEXT_OPEN));
  for (int32_t i = 0; i <= max; ++i) {
    Object* key = keyWalk->nextElement();
    if (Application::checkPending(0)) return nullptr;
    String* s1 = key->toString();
    if (Application::checkPending(1)) return nullptr;
    Object* value = valueWalk->nextElement();
    if (Application::checkPending(2)) return nullptr;
    String* s2 = value->toString();
    if (Application::checkPending(3)) return nullptr;
    StringBuffer* pair = StringBuffer::create(16);
    if (!pair) return nullptr;
    pair->appendString(s1);
    pair->appendString(StaticClass::getConstantString(HASHTABLE_TEXT_EQUALS));
    pair->appendString(s2);
    buf->appendString(pair->toString());
    if (i < max) buf->appendString(StaticClass::getConstantString(HASHTABLE_TEXT_SEPARATOR));
  }
  buf->appendString(StaticClass::getConstantString(HASHTABLE_TEXT_CLOSE));
  return buf->toString();
}
