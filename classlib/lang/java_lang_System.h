// java_lang_System (class id 52): no instances; its operations are natives.
//
// Statics (made by staticInit, the first static initialiser of the start-up): out and err are one and
// the same PrintStream over the console stream, which writes nothing anywhere (diagnostics go to the
// debug log); properties is a Hashtable with one entry. The millisecond clock is the 64-bit monotonic
// tick count: it does not wrap after 2^32 ms as the device's 32-bit count did.
#pragma once

#include <cstdint>

class Object;
class String;

class java_lang_System {
 public:
  // Copies len elements; a null array, a range outside either array or arrays of different classes
  // make the exception pending (NullPointerException, ArrayIndexOutOfBoundsException,
  // ArrayStoreException) without touching either array.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len);

  // Milliseconds since the system started.
  static int64_t currentTimeMillis();
  // "microedition.media.version" answers a new "1.0"; any other key its value in the properties
  // table, else a new "PROPERTY VALUE EMPTY". A null key is reported by the null check and answers the
  // empty-value text.
  static String* getProperty(String* key);
  // An ordinary collection: skipped within 2000 ms of the last one.
  static void gc();

  static void staticInit();
};

// String constants of the one system property (key, value).
constexpr int SYSTEM_PROPERTY_KEY = 290;
constexpr int SYSTEM_PROPERTY_VALUE = 291;
