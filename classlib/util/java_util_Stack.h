// java_util_Stack (class id 66): a vector with stack operations. No fields and no vtable of its own;
// the top of the stack is the vector's last element.
#pragma once

#include "classlib/util/java_util_Vector.h"

class java_util_Stack : public java_util_Vector {
 public:
  // Registers the inherited element array again.
  void initFields();
  void init();

  Object* push(Object* item);
  // Empty stack: EmptyStackException pending (message string constant 21), nothing removed.
  Object* peek();
  Object* pop();
  bool empty();
  // 1 for the top element, -1 when o is not on the stack.
  int32_t search(Object* o);
};
