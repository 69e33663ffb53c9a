// java_util_HashtableEntry (class id 63): one mapping of a java_util_Hashtable, linked into the chain
// of its bucket. The Object vtable; a stored entry never has a null key or value.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_util_HashtableEntry : public Object {
 public:
  int32_t hash = 0;  // the key's hashCode at insertion: compared first, and used again by a rehash
  Object* key = nullptr;
  Object* value = nullptr;
  java_util_HashtableEntry* next = nullptr;

  void initFields();
  void init();
};
