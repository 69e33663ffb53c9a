// Array creation for the game's code: null unless the array has exactly the length asked for (a
// negative or impossible length, or no storage), so callers never index an array that came back
// shorter than they think.
#pragma once

#include "runtime/JavaArray.h"

#include <cstdint>

template <class A>
A* newArray(int64_t length) {
  if (length < 0 || length > INT32_MAX) return nullptr;
  A* a = A::create(static_cast<int32_t>(length));
  return a && a->m_length == length ? a : nullptr;
}

inline ObjectArray* newObjectArray(int64_t length, int elementClassId = ID_Object) {
  if (length < 0 || length > INT32_MAX) return nullptr;
  ObjectArray* a = ObjectArray::create(elementClassId, static_cast<int32_t>(length));
  return a && a->m_length == length ? a : nullptr;
}
