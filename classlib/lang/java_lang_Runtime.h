// java_lang_Runtime (class id 49): the singleton made by the static initialiser; no fields.
//
// The memory figures are those of the machine's physical memory (total and available), not of the
// runtime's heaps. Both virtual operations do nothing: a collection is System.gc's business, and the
// program ends through its MIDlet, never through the Runtime.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Runtime : public Object {
 public:
  virtual void gc();
  virtual void exitInternal(int32_t status);

  int64_t freeMemory();
  int64_t totalMemory();

  static java_lang_Runtime* getRuntime();
  static void staticInit();
};
