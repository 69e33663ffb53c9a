// libFuzzer target for the string constants file: the input is "/constants.bin", stored as the only
// entry of an archive, read as the class start-up reads it. The read either succeeds with every
// constant readable or fails cleanly with nothing pending. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzRuntime.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/files/ConstantsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The index by hand: one entry "constants.bin" right after it.
  static const char NAME[] = "constants.bin";
  const size_t nameLength = sizeof NAME - 1;
  const uint32_t offset = static_cast<uint32_t>(2 + 2 + nameLength + 4 + 4);
  std::vector<uint8_t> archive = {0, 1, 0, static_cast<uint8_t>(nameLength)};
  archive.insert(archive.end(), NAME, NAME + nameLength);
  for (uint32_t v : {offset, static_cast<uint32_t>(size)})
    for (int shift = 24; shift >= 0; shift -= 8) archive.push_back(static_cast<uint8_t>(v >> shift));
  archive.insert(archive.end(), data, data + size);
  fuzzruntime::writeArchive(archive.data(), archive.size());

  if (!fuzzruntime::Runtime::shared().started()) return 0;
  StaticClass* statics = g_GetStaticClass();
  statics->javax_microedition_io_ResourceInputStream_archiveFile = nullptr;
  ObjectArray* before = statics->m_constants;
  statics->m_constants = nullptr;
  bool ok = g_ReadConstantsFile(statics);
  if (Application::getPendingException()) __builtin_trap();
  ObjectArray* constants = statics->m_constants;
  if (ok && !constants) __builtin_trap();
  for (int32_t i = 0; constants && i < constants->m_length; ++i) {
    String* s = static_cast<String*>(ObjectArray::get(constants, i));
    if (ok && (!s || s->m_collectable != 0)) __builtin_trap();
    // Given back to the collector: the run reads thousands of files.
    if (s) s->m_collectable = 1;
  }
  statics->m_constants = before;
  return 0;
}
