// libFuzzer target for the application descriptor: the input is "app.jad", one character per byte,
// parsed into a properties table as the MIDlet does. How to build and run it: fuzz/CMakeLists.txt.
#include "classlib/util/java_util_Hashtable.h"
#include "fuzz/FuzzRuntime.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/files/AppDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  if (!fuzzruntime::Runtime::shared().started()) return 0;
  ByteArray* bytes = ByteArray::create(static_cast<int32_t>(size));
  if (size) std::memcpy(bytes->data(), data, size);
  String* text = newDefault<String>(ID_String);
  text->initFromLatin1(bytes, 0, static_cast<int32_t>(size));
  java_util_Hashtable* properties = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  properties->init();
  AppDescriptor::parse(text, properties);
  return 0;
}
