// libFuzzer target for the data archive: the input is the whole "data.bar". Loads the index, looks up
// a few fixed names and every name the index holds, and reads each entry every way a reader can (whole,
// byte by byte, with skip, mark and reset). An entry running past the file, a cut index or a bad name
// must end cleanly. How to build and run it: fuzz/CMakeLists.txt.
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "fuzz/FuzzRuntime.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/files/FileNatives.h"

#include <cstddef>
#include <cstdint>

namespace {

using ResourceInputStream = javax_microedition_io_ResourceInputStream;

void exercise(String* name) {
  ResourceInputStream* in = ResourceInputStream::open(name);
  Application::clearPendingException();
  if (!in) return;
  in->skip(3);
  in->setMark(0);
  java_io_InputStream_readFully(in);
  Application::clearPendingException();
  in->reset();
  // Bounded by the entry: the stream must end on its own well before this.
  for (int i = 0; i < (1 << 20) && in->read() >= 0; ++i) {
  }
  Application::clearPendingException();
  ByteArray* buffer = ByteArray::create(64);
  in->reset();
  for (int i = 0; i < (1 << 16) && in->readArray(buffer) > 0; ++i) {
  }
  Application::clearPendingException();
  in->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzruntime::Runtime::shared().started()) return 0;
  fuzzruntime::writeArchive(data, size);
  // A new run as far as the index is concerned: it is read again, from this input.
  StaticClass* statics = g_GetStaticClass();
  statics->javax_microedition_io_ResourceInputStream_archiveFile = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entryNames = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entryOffsets = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entrySizes = nullptr;
  for (const char* name : {"/constants.bin", "app.jad", "A", "//a", ""}) exercise(String::fromCString(name));
  ObjectArray* names = g_GetStaticClass()->javax_microedition_io_ResourceInputStream_entryNames;
  for (int32_t i = 0; names && i < names->m_length && i < 32; ++i) {
    String* entry = static_cast<String*>(ObjectArray::get(names, i));
    if (entry) exercise(entry);
  }
  return 0;
}
