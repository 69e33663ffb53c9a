// java_util_Hashtable_HashtableEnumerator (class id 61): walks the keys or the values of a
// java_util_Hashtable, implementing java_util_Enumeration (its part stands right behind the header).
//
// It keeps the bucket array it was made with and walks it from the highest bucket down to 0, each chain
// from its head; it never takes the table's monitor and never sees a later rehash. Its bucket reads
// stay inside the array it holds, whatever the table does meanwhile.
#pragma once

#include "classlib/util/java_util_Enumeration.h"
#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;
class java_util_Hashtable;
class java_util_HashtableEntry;

class java_util_Hashtable_HashtableEnumerator : public Object, public java_util_Enumeration {
 public:
  bool keys = false;  // true: hand out keys; false: values
  int32_t index = 0;  // bucket position; starts at the bucket count and counts down
  ObjectArray* table = nullptr;
  java_util_HashtableEntry* entry = nullptr;  // the next entry to hand out
  java_util_Hashtable* owner = nullptr;       // never read

  void* getInterface(int classId) override;
  bool hasMoreElements() override;
  // No element left: NoSuchElementException (string constant 266) pending, every time.
  Object* nextElement() override;

  void initFields();
  void init(java_util_Hashtable* from, ObjectArray* buckets, bool handOutKeys);
};

constexpr int HASHTABLE_ENUMERATOR_END_TEXT = 266;
