// java_util_Vector (class id 73): a growable list of object references.
//
// Slots 0..elementCount-1 are in use; the array's length is the capacity, and every slot at or beyond
// elementCount is null once an operation that shrinks the vector has finished. The operations that
// change or read the array as a whole hold the vector's monitor (re-entrant); size, isEmpty, capacity,
// get, indexOf and contains read or delegate without it. An index outside the elements in use makes
// java_lang_ArrayIndexOutOfBoundsException pending and touches nothing; growth that cannot be had
// (an array too large for the heap) makes java_lang_OutOfMemoryError pending and leaves the vector as
// it was.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;

class java_util_Vector : public Object {
 public:
  ObjectArray* elementData = nullptr;
  int32_t elementCount = 0;
  int32_t capacityIncrement = 0;  // 0 or less: the capacity doubles

  // Own vtable, in slot order.
  virtual int32_t size();
  virtual bool isEmpty();
  virtual bool contains(Object* o);
  virtual void removeAllElementsSynchronized();

  void initFields();
  // initialCapacity < 0: IllegalArgumentException (string constant 241) pending, fields left empty.
  void init(int32_t initialCapacity, int32_t increment);
  void initWithCapacity(int32_t n);
  void initDefault();
  void initFromVector(java_util_Vector* v);

  // Called with the monitor held.
  void ensureCapacityHelper(int32_t minCapacity);
  void ensureCapacity(int32_t minCapacity);
  void trimToSize();
  void setSize(int32_t newSize);
  int32_t capacity();

  // o matches a slot when both are null, or when o.equals(slot) answers true.
  int32_t indexOfFrom(Object* o, int32_t index);
  int32_t indexOf(Object* o);
  // index >= elementCount: IndexOutOfBoundsException whose message is the index alone.
  int32_t lastIndexOfFrom(Object* o, int32_t index);
  int32_t lastIndexOf(Object* o);

  Object* elementAt(int32_t i);
  Object* get(int32_t i);
  // Null on an empty vector.
  Object* firstElement();
  Object* lastElement();
  void setElementAt(Object* o, int32_t i);
  void set(int32_t i, Object* o);
  void copyInto(ObjectArray* array);

  void addElement(Object* o);
  void addElementSynchronized(Object* o);
  void insertElementAt(Object* o, int32_t i);
  void removeElementAt(int32_t i);
  bool removeElement(Object* o);
  bool remove(Object* o);
  void removeAllElements();
};

// Message of the IllegalArgumentException for a negative initial capacity.
constexpr int VECTOR_ILLEGAL_CAPACITY_TEXT = 241;
constexpr int32_t VECTOR_DEFAULT_CAPACITY = 10;
