// java_util_Enumeration (interface id 60): an interface part with two operations, in vtable order.
#pragma once

#include "runtime/Object.h"

class java_util_Enumeration {
 public:
  virtual bool hasMoreElements() = 0;
  virtual Object* nextElement() = 0;

 protected:
  ~java_util_Enumeration() = default;
};

// The Enumeration part of an object (getInterface with the interface id), or null.
inline java_util_Enumeration* g_EnumerationOf(Object* object) {
  return object ? static_cast<java_util_Enumeration*>(object->getInterface(ID_java_util_Enumeration)) : nullptr;
}
