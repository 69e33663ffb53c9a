// java_lang_System: no instances; its operations are natives.
#pragma once

#include <cstdint>

class Object;

class java_lang_System {
 public:
  // Copies len elements; a null array, a range outside either array or arrays of different classes
  // make the exception pending (NullPointerException, ArrayIndexOutOfBoundsException,
  // ArrayStoreException) without touching either array.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len);
};
