// java_util_Hashtable (class id 62): keys to values, separately chained in an array of buckets.
//
// A key's bucket is (hashCode AND 0x7FFFFFFF) modulo the bucket count; an entry matches a key when its
// hash equals the key's and the stored key's equals answers true for it. Neither a key nor a value is
// ever null: a null one makes java_lang_NullPointerException pending. The table only grows: a put of a
// new key when count >= threshold first rehashes to twice the buckets plus one (threshold 75% of
// them). The lookups and changes hold the table's monitor (re-entrant); size and isEmpty read count
// without it, and enumerators never take it.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;
class String;

class java_util_Hashtable : public Object {
 public:
  ObjectArray* table = nullptr;  // bucket heads (java_util_HashtableEntry) or null
  int32_t count = 0;
  int32_t threshold = 0;  // the count at which the next new key first rehashes

  // "{key=value, ...}" in enumeration order.
  String* toString() override;
  // Own vtable, in slot order.
  virtual int32_t size();
  virtual bool isEmpty();
  // Whether some stored value's equals answers true for value.
  virtual bool contains(Object* value);
  virtual void clear();

  void initFields();
  // 11 buckets, threshold 8.
  void init();
  // initialCapacity < 0: IllegalArgumentException pending; 0 means one bucket.
  void initWithCapacity(int32_t initialCapacity);

  Object* get(Object* key);
  bool containsKey(Object* key);
  // The replaced value, or null for a new key.
  Object* put(Object* key, Object* value);
  // The removed value, or null when no entry matches.
  Object* remove(Object* key);
  // New java_util_Hashtable_HashtableEnumerator objects over the current bucket array (references to
  // Enumerations: reach their operations through g_EnumerationOf).
  Object* keys();
  Object* elements();
  // Called with the monitor held.
  void rehash();
};

constexpr int32_t HASHTABLE_DEFAULT_CAPACITY = 11;
constexpr int32_t HASHTABLE_DEFAULT_THRESHOLD = 8;
// The texts of toString: the opening, between key and value, between mappings, the closing.
constexpr int HASHTABLE_TEXT_OPEN = 263;
constexpr int HASHTABLE_TEXT_EQUALS = 34;
constexpr int HASHTABLE_TEXT_SEPARATOR = 264;
constexpr int HASHTABLE_TEXT_CLOSE = 265;
