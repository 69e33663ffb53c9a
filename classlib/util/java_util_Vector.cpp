/*
 * Keeps a list in an ObjectArray that is replaced by a larger copy when an addition finds it full.
 * Removing an element shifts the later ones down and nulls the slot left over, so the array holds
 * no stale reference. Failures are left as a pending exception while control returns normally, so
 * a caller has to test for one after each step that can fail, before it uses the result. Methods
 * that call one another under the lock, such as removeElement and indexOfFrom, rely on the monitor
 * being re-entrant.
 */
#include "classlib/util/java_util_Vector.h"

#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <climits>

namespace {

void raiseIndex(int32_t index) {
  auto* e = newDefault<java_lang_ArrayIndexOutOfBoundsException>(ID_java_lang_ArrayIndexOutOfBoundsException);
  if (e) e->initWithIndex(index);
  Application::throwException(e);
}

// A new array of exactly n null slots; null, with OutOfMemoryError pending, when the heap refuses it.
ObjectArray* newSlots(int32_t n) {
  ObjectArray* slots = ObjectArray::create(ID_Object, n);
  // The length is compared too, so an array of any other size than asked for counts as a refusal.
  if (!slots || slots->m_length != n) {
    g_Throw(ID_java_lang_OutOfMemoryError);
    return nullptr;
  }
  return slots;
}

// Grows v (monitor held) so that it holds needed slots; false with the exception pending when it
// cannot. needed is 64-bit so that "count + 1" of a full vector cannot wrap.
bool makeRoom(java_util_Vector* v, int64_t needed) {
  if (needed <= v->capacity()) return true;
  if (needed > INT32_MAX) {
    g_Throw(ID_java_lang_OutOfMemoryError);
    return false;
  }
  v->ensureCapacityHelper(static_cast<int32_t>(needed));
  // ensureCapacityHelper returns nothing, so a pending exception is the only sign that it failed.
  return !Application::checkPending(0);
}

// Whether o matches the stored element: both null, or o's own equals answers true. The caller checks
// for a pending exception after it.
bool matches(Object* o, Object* stored) { return o ? o->equals(stored) : stored == nullptr; }

// The array's payload moves when the data heap compacts: read slots through here, never through a
// pointer kept across a call.
Object*& slot(java_util_Vector* v, int32_t i) { return v->elementData->data()[i]; }

}  // namespace

// ---- construction ----

void java_util_Vector::initFields() {
  elementData = nullptr;
  elementCount = 0;
  capacityIncrement = 0;
  StaticClass::registerReferenceFields(this, {&elementData});
}

void java_util_Vector::init(int32_t initialCapacity, int32_t increment) {
  initFields();
  if (initialCapacity < 0) {
    Application::throwException(java_lang_Throwable::createWithMessage(
        ID_java_lang_IllegalArgumentException, StaticClass::getConstantString(VECTOR_ILLEGAL_CAPACITY_TEXT)));
    return;
  }
  ObjectArray* slots = newSlots(initialCapacity);
  if (!slots) return;
  elementData = slots;
  capacityIncrement = increment;
}

void java_util_Vector::initWithCapacity(int32_t n) { init(n, 0); }

void java_util_Vector::initDefault() { init(VECTOR_DEFAULT_CAPACITY, 0); }

void java_util_Vector::initFromVector(java_util_Vector* v) {
  if (!v) {
    // The fields are set up even on this path, so the object is left as an empty vector without an
    // array.
    initFields();
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  init(v->size(), 0);
  if (Application::checkPending(0)) return;
  // The monitor of v is held only inside each elementAt call, not across the copy, so its size is
  // read again on each pass. If v grows meanwhile, addElement makes the extra room; if it shrinks
  // between the test and the read, the index exception ends the copy with the elements taken so
  // far.
  for (int32_t i = 0; i < v->size(); ++i) {
    Object* element = v->elementAt(i);
    if (Application::checkPending(1)) return;
    addElement(element);
    if (Application::checkPending(2)) return;
  }
}

// ---- capacity and size ----

void java_util_Vector::ensureCapacityHelper(int32_t minCapacity) {
  int32_t old = capacity();
  // Worked out in 64 bits: a step that no longer fits in an int grows only as far as needed.
  int64_t wanted = capacityIncrement > 0 ? int64_t{old} + capacityIncrement : int64_t{old} * 2;
  if (wanted > INT32_MAX) wanted = minCapacity;
  // Lifts a step that falls short. Capacity 10 with no increment doubles to 20 for an eleventh
  // element, but capacity 0 doubles to 0 and is raised to the 1 that is needed; with increment 5,
  // a request for 40 gives 40, not 15.
  if (wanted < minCapacity) wanted = minCapacity;
  ObjectArray* grown = newSlots(static_cast<int32_t>(wanted));
  if (!grown) return;
  if (elementCount > 0) {
    java_lang_System::arraycopy(elementData, 0, grown, 0, elementCount);
    if (Application::checkPending(0)) return;
  }
  // The new array is put in place only after the copy has succeeded, so a failure above leaves the
  // vector on its old one.
  elementData = grown;
}

void java_util_Vector::ensureCapacity(int32_t minCapacity) {
  SynchronizedGuard sync(this);
  if (minCapacity > capacity()) ensureCapacityHelper(minCapacity);
}

void java_util_Vector::trimToSize() {
  SynchronizedGuard sync(this);
  if (elementCount >= capacity()) return;
  // An empty vector gets an array of length 0 here; the next addition still works, since growth
  // goes at least to the size needed.
  ObjectArray* trimmed = newSlots(elementCount);
  if (!trimmed) return;
  if (elementCount > 0) {
    java_lang_System::arraycopy(elementData, 0, trimmed, 0, elementCount);
    if (Application::checkPending(0)) return;
  }
  elementData = trimmed;
}

void java_util_Vector::setSize(int32_t newSize) {
  SynchronizedGuard sync(this);
  if (newSize < 0) {
    raiseIndex(newSize);
    return;
  }
  if (newSize > elementCount && newSize > capacity()) {
    ensureCapacityHelper(newSize);
    if (Application::checkPending(0)) return;
  } else {
    // Clears the slots cut off: going from 8 elements to 5 nulls slots 5 to 7. When the vector
    // grows within its capacity the loop makes no pass, and the slots that come into use are null
    // already.
    for (int32_t i = newSize; i < elementCount; ++i) slot(this, i) = nullptr;
  }
  elementCount = newSize;
}

int32_t java_util_Vector::capacity() { return JavaArray::arraylength(elementData); }

int32_t java_util_Vector::size() { return elementCount; }

bool java_util_Vector::isEmpty() { return elementCount == 0; }

// ---- search ----

int32_t java_util_Vector::indexOfFrom(Object* o, int32_t index) {
  SynchronizedGuard sync(this);
  if (index >= elementCount) return -1;
  if (index < 0) {
    raiseIndex(index);
    return -1;
  }
  // The count is read again at each step: equals may change the vector (the monitor is re-entrant).
  for (int32_t i = index; i < elementCount; ++i) {
    bool same = matches(o, slot(this, i));
    // -1 stands for a failed equals as well as for no match, so contains and removeElement look
    // for a pending exception before they trust the result.
    if (Application::checkPending(0)) return -1;
    if (same) return i;
  }
  return -1;
}

int32_t java_util_Vector::indexOf(Object* o) { return indexOfFrom(o, 0); }

bool java_util_Vector::contains(Object* o) {
  int32_t i = indexOfFrom(o, 0);
  if (Application::checkPending(0)) return false;
  return i >= 0;
}

int32_t java_util_Vector::lastIndexOfFrom(Object* o, int32_t index) {
  SynchronizedGuard sync(this);
  if (index >= elementCount) {
    Application::throwException(
        java_lang_Throwable::createWithMessage(ID_java_lang_IndexOutOfBoundsException, String::valueOfInt(index)));
    return -1;
  }
  // A negative index makes no pass and gives -1 without an exception; lastIndexOf relies on this
  // for an empty vector, where its start is 0 - 1.
  for (int32_t i = index; i >= 0; --i) {
    if (i >= elementCount) {  // an equals call shrank the vector under us
      raiseIndex(i);
      return -1;
    }
    bool same = matches(o, slot(this, i));
    if (Application::checkPending(0)) return -1;
    if (same) return i;
  }
  return -1;
}

int32_t java_util_Vector::lastIndexOf(Object* o) { return lastIndexOfFrom(o, elementCount - 1); }

// ---- element access ----

Object* java_util_Vector::elementAt(int32_t i) {
  SynchronizedGuard sync(this);
  if (i < 0 || i >= elementCount) {
    raiseIndex(i);
    return nullptr;
  }
  return slot(this, i);
}

Object* java_util_Vector::get(int32_t i) { return elementAt(i); }

Object* java_util_Vector::firstElement() {
  SynchronizedGuard sync(this);
  // A null answer does not prove that the vector is empty, since null can be stored as an element.
  return elementCount == 0 ? nullptr : slot(this, 0);
}

Object* java_util_Vector::lastElement() {
  SynchronizedGuard sync(this);
  return elementCount == 0 ? nullptr : slot(this, elementCount - 1);
}

void java_util_Vector::setElementAt(Object* o, int32_t i) {
  SynchronizedGuard sync(this);
  if (i < 0 || i >= elementCount) {
    raiseIndex(i);
    return;
  }
  slot(this, i) = o;
}

void java_util_Vector::set(int32_t i, Object* o) {
  SynchronizedGuard sync(this);
  // The two methods take their arguments in opposite order, hence the swap.
  setElementAt(o, i);
}

void java_util_Vector::copyInto(ObjectArray* array) {
  SynchronizedGuard sync(this);
  // Tested before the array is looked at, so copying an empty vector succeeds even into a null
  // array.
  if (elementCount == 0) return;
  if (!array || array->m_classId == FREED_CLASS_ID) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  // The copy runs from the top down, so a short array fails at its first store, before any change.
  if (array->m_length < elementCount) {
    // The index reported is that of the first store: five elements and an array of three give 4.
    raiseIndex(elementCount - 1);
    return;
  }
  // Slots of the target beyond elementCount keep what they held.
  for (int32_t i = elementCount - 1; i >= 0; --i) array->data()[i] = slot(this, i);
}

// ---- changes ----

void java_util_Vector::addElement(Object* o) {
  SynchronizedGuard sync(this);
  if (!makeRoom(this, int64_t{elementCount} + 1)) return;
  // The slot is looked up only after makeRoom, which may have replaced the array.
  slot(this, elementCount) = o;
  ++elementCount;
}

void java_util_Vector::addElementSynchronized(Object* o) {
  SynchronizedGuard sync(this);
  addElement(o);
}

void java_util_Vector::insertElementAt(Object* o, int32_t i) {
  SynchronizedGuard sync(this);
  // An index equal to elementCount is allowed and appends, in which case nothing has to be
  // shifted.
  if (i < 0 || i > elementCount) {
    raiseIndex(i);
    return;
  }
  if (!makeRoom(this, int64_t{elementCount} + 1)) return;
  if (i < elementCount) {
    // Source and target overlap in the same array, which arraycopy handles as if through a
    // temporary copy. Inserting X at 1 into A, B, C moves B and C to slots 2 and 3, and X then
    // replaces the B left in slot 1.
    java_lang_System::arraycopy(elementData, i, elementData, i + 1, elementCount - i);
    if (Application::checkPending(0)) return;
  }
  slot(this, i) = o;
  ++elementCount;
}

void java_util_Vector::removeElementAt(int32_t i) {
  SynchronizedGuard sync(this);
  if (i < 0 || i >= elementCount) {
    raiseIndex(i);
    return;
  }
  // The number of elements after i: removing index 1 of 5 moves the 3 elements from slots 2 to 4
  // down by one.
  int32_t following = elementCount - i - 1;
  if (following > 0) {
    java_lang_System::arraycopy(elementData, i + 1, elementData, i, following);
    if (Application::checkPending(0)) return;
  }
  --elementCount;
  // After the shift the last element stands in two slots; the upper one is cleared so that it does
  // not keep the object reachable after a later removal.
  slot(this, elementCount) = nullptr;
}

bool java_util_Vector::removeElement(Object* o) {
  SynchronizedGuard sync(this);
  // The monitor is held over both the search and the removal, so no other thread can shift the
  // elements between them. Only the first match is removed.
  int32_t i = indexOfFrom(o, 0);
  if (Application::checkPending(0)) return false;
  if (i < 0) return false;
  removeElementAt(i);
  // An equals call during the search may have shrunk the vector below i; removeElementAt then
  // leaves an index exception pending and removes nothing.
  if (Application::checkPending(1)) return false;
  return true;
}

bool java_util_Vector::remove(Object* o) {
  SynchronizedGuard sync(this);
  return removeElement(o);
}

void java_util_Vector::removeAllElements() {
  SynchronizedGuard sync(this);
  for (int32_t i = 0; i < elementCount; ++i) slot(this, i) = nullptr;
  // The array itself is kept, so the capacity stays as it was and later additions need not grow it
  // again.
  elementCount = 0;
}

void java_util_Vector::removeAllElementsSynchronized() {
  SynchronizedGuard sync(this);
  removeAllElements();
}
