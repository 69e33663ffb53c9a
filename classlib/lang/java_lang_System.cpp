#include "classlib/lang/java_lang_System.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <cstring>

namespace {
bool isArray(Object* o) { return o->m_classId >= ID_ObjectArray && o->m_classId <= ID_DoubleArray; }

void raise(int classId) { Application::throwException(java_lang_Throwable::create(classId)); }
}  // namespace

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len) {
  if (!src || !dst || src->m_classId == FREED_CLASS_ID || dst->m_classId == FREED_CLASS_ID) {
    raise(ID_java_lang_NullPointerException);
    return;
  }
  if (!isArray(src) || !isArray(dst) || src->m_classId != dst->m_classId) {
    raise(ID_java_lang_ArrayStoreException);
    return;
  }
  JavaArray* from = static_cast<JavaArray*>(src);
  JavaArray* to = static_cast<JavaArray*>(dst);
  if (len < 0 || !from->holdsRange(srcPos, len) || !to->holdsRange(dstPos, len)) {
    raise(ID_java_lang_ArrayIndexOutOfBoundsException);
    return;
  }
  if (len == 0) return;
  size_t width = static_cast<size_t>(from->elementSize());
  const char* source = static_cast<const char*>(from->m_elements) + static_cast<size_t>(srcPos) * width;
  char* target = static_cast<char*>(to->m_elements) + static_cast<size_t>(dstPos) * width;
  std::memmove(target, source, static_cast<size_t>(len) * width);
}
