/*
 * Multiplies sysconf page counts by the page size to answer memory figures in bytes, and keeps the
 * one Runtime object in the static record, where staticInit must store it before getRuntime can
 * hand it out.
 */
#include "classlib/lang/java_lang_Runtime.h"

#include "runtime/StaticClass.h"

#include <unistd.h>

namespace {

int64_t pagesInBytes(int name) {
  long pages = sysconf(name);
  long size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for a figure it cannot supply; the result is then 0 bytes, not a negative
  // product.
  if (pages < 0 || size < 0) return 0;
  return static_cast<int64_t>(pages) * static_cast<int64_t>(size);
}

}  // namespace

void java_lang_Runtime::gc() {}

void java_lang_Runtime::exitInternal(int32_t) {}

int64_t java_lang_Runtime::freeMemory() { return pagesInBytes(_SC_AVPHYS_PAGES); }

int64_t java_lang_Runtime::totalMemory() { return pagesInBytes(_SC_PHYS_PAGES); }

java_lang_Runtime* java_lang_Runtime::getRuntime() { return g_GetStaticClass()->java_lang_Runtime_runtime; }

void java_lang_Runtime::staticInit() {
  g_GetStaticClass()->java_lang_Runtime_runtime = newDefault<java_lang_Runtime>(ID_java_lang_Runtime);
}
