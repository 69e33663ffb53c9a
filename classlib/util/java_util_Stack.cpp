/*
 * Keeps a last-in, first-out stack at the end of the inherited vector. Failures travel as a
 * pending exception, so pushing, popping and searching check for one after the calls they build
 * on.
 */
#include "classlib/util/java_util_Stack.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

void java_util_Stack::initFields() { StaticClass::registerReferenceFields(this, {&elementData}); }

void java_util_Stack::init() {
  initFields();
  java_util_Vector::init(VECTOR_DEFAULT_CAPACITY, 0);
}

Object* java_util_Stack::push(Object* item) {
  addElement(item);
  if (Application::checkPending(0)) return nullptr;
  return item;
}

Object* java_util_Stack::peek() {
  SynchronizedGuard sync(this);
  int32_t n = size();
  if (n == 0) {
    g_Throw(ID_java_util_EmptyStackException);
    return nullptr;
  }
  return elementAt(n - 1);
}

Object* java_util_Stack::pop() {
  SynchronizedGuard sync(this);
  // The size is read before the removal, and peek raises the exception for an empty stack, so
  // removeElementAt is not reached with index -1.
  int32_t n = size();
  Object* obj = peek();
  if (Application::checkPending(0)) return nullptr;
  removeElementAt(n - 1);
  if (Application::checkPending(1)) return nullptr;
  return obj;
}

bool java_util_Stack::empty() { return size() == 0; }

int32_t java_util_Stack::search(Object* o) {
  SynchronizedGuard sync(this);
  int32_t i = lastIndexOfFrom(o, elementCount - 1);
  if (Application::checkPending(0)) return -1;
  // With 5 elements, index 4 gives 1 and index 0 gives 5.
  return i >= 0 ? size() - i : -1;
}
