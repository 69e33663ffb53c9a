// libFuzzer target for the record-store index: the input is the index file of a store, which is then
// opened. Opening either raises RecordStoreException or gives a store that lists exactly the ids the
// bytes hold and hands out only new ids; a record added to it reads back, and the index written for it
// reads back to the same ids. How to build and run it: fuzz/CMakeLists.txt.
//
// The runtime runs with empty string constants, so the index path is the install folder followed by
// the store name alone: "\Program Files\Corvanet\SkarnfellFuzz" is the host file
// "program files/corvanet/skarnfellfuzz" and record n is "skarnfellfuzz<n>".
#include "fuzz/FuzzRuntime.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Store = javax_microedition_rms_RecordStore;

std::vector<int32_t> idsOf(Store* store) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < store->getNumRecords(); ++i)
    ids.push_back(static_cast<java_lang_Integer*>(store->ids->elementAt(i))->value);
  return ids;
}

int32_t bigEndian(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

void run(const uint8_t* data, size_t size) {
  std::filesystem::path folder = fuzzruntime::deviceRoot() / "program files" / "corvanet";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "skarnfellfuzz", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  Store* store = Store::openRecordStore(String::fromCString("Fuzz"), false);
  if (Application::getPendingException()) {
    Object* e = Application::getPendingException();
    if (!store && Object::isInstanceOf(e, ID_javax_microedition_rms_RecordStoreException)) return;
    __builtin_trap();
  }
  if (!store) __builtin_trap();

  // What the bytes hold: an empty file is an empty store; otherwise lastId, count and count ids.
  std::vector<int32_t> expected;
  int32_t highest = 0;
  if (size > 0) {
    if (size < 8) __builtin_trap();
    highest = bigEndian(data);
    int32_t count = bigEndian(data + 4);
    if (count < 0 || static_cast<size_t>(count) > (size - 8) / 4) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
      expected.push_back(bigEndian(data + 8 + 4 * static_cast<size_t>(i)));
      if (expected.back() > highest) highest = expected.back();
    }
  }
  if (idsOf(store) != expected) __builtin_trap();
  if (store->getNextRecordID() != static_cast<int32_t>(static_cast<uint32_t>(highest) + 1)) __builtin_trap();

  ByteArray* bytes = ByteArray::create(3);
  int32_t id = store->addRecord(bytes, 0, 3);
  if (highest == INT32_MAX) {
    // Ids are used up: nothing may be handed out again.
    if (!Object::isInstanceOf(Application::getPendingException(), ID_javax_microedition_rms_RecordStoreFullException))
      __builtin_trap();
    return;
  }
  if (Application::getPendingException() || id != highest + 1) __builtin_trap();
  expected.push_back(id);
  Store* reopened = Store::openRecordStore(String::fromCString("fuzz"), false);
  if (!reopened || Application::getPendingException() || idsOf(reopened) != expected) __builtin_trap();
  ByteArray* back = reopened->getRecord(id);
  if (!back || back->m_length != 3 || Application::getPendingException()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzruntime::Runtime::shared().started()) return 0;
  run(data, size);
  Application::clearPendingException();
  return 0;
}
