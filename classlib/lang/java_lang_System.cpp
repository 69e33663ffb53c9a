/*
 * Copies array ranges, looks up system properties and sets up the console streams, with failures
 * left as pending exceptions for the caller to check. staticInit fills the static record that
 * getProperty later reads; until the table is there, or when it lacks the key, lookups fall back
 * to a fixed text.
 */
#include "classlib/lang/java_lang_System.h"

#include "classlib/io/java_io_ConsoleOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_Hashtable.h"
#include "platform/Threads.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstring>

namespace {
// The array class ids form one contiguous range, so two comparisons decide; o must not be null.
bool isArray(Object* o) { return o->m_classId >= ID_ObjectArray && o->m_classId <= ID_DoubleArray; }

void raise(int classId) { Application::throwException(java_lang_Throwable::create(classId)); }
}  // namespace

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len) {
  if (!src || !dst || src->m_classId == FREED_CLASS_ID || dst->m_classId == FREED_CLASS_ID) {
    raise(ID_java_lang_NullPointerException);
    return;
  }
  // The ids must also match each other, because the copy below takes the element width from the
  // source alone.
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
  // memmove allows the two ranges to overlap within one array: copying 3 elements of {1,2,3,4}
  // from position 0 to position 1 gives {1,1,2,3}.
  std::memmove(target, source, static_cast<size_t>(len) * width);
}

int64_t java_lang_System::currentTimeMillis() { return static_cast<int64_t>(platform::tickCount64()); }

String* java_lang_System::getProperty(String* key) {
  if (!Application::nullCheck(key)) return String::fromCString("PROPERTY VALUE EMPTY");
  if (key->equalsCString("microedition.media.version")) return String::fromCString("1.0");
  java_util_Hashtable* properties = g_GetStaticClass()->java_lang_System_properties;
  if (properties) {
    Object* value = properties->get(key);
    // A failed lookup answers null with its exception pending, so it is not mistaken for a key
    // that is absent.
    if (Application::getPendingException()) return nullptr;
    if (value) return static_cast<String*>(value);
  }
  return String::fromCString("PROPERTY VALUE EMPTY");
}

void java_lang_System::gc() { g_GetObjectManager()->gc(ObjectManager::GC_ORDINARY); }

void java_lang_System::staticInit() {
  java_io_PrintStream* stream = newDefault<java_io_PrintStream>(ID_java_io_PrintStream);
  if (!stream) return;
  java_io_ConsoleOutputStream* console = newDefault<java_io_ConsoleOutputStream>(ID_java_io_ConsoleOutputStream);
  if (!console) return;
  console->init();
  stream->init(console);
  StaticClass* statics = g_GetStaticClass();
  // The fields are set after the stream has been bound to its console; an allocation that fails
  // above leaves both untouched.
  statics->java_lang_System_out = stream;
  statics->java_lang_System_err = stream;
  java_util_Hashtable* properties = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  if (!properties) return;
  properties->init();
  // A table whose initialisation raised is not published, and getProperty then works without one.
  if (Application::getPendingException()) return;
  statics->java_lang_System_properties = properties;
  String* key = StaticClass::getConstantString(SYSTEM_PROPERTY_KEY);
  String* value = StaticClass::getConstantString(SYSTEM_PROPERTY_VALUE);
  properties->put(key, value);
}
