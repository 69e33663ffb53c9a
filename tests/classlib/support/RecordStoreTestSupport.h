// Shared by the record-store tests: a runtime over a fresh device root that holds the install folder,
// the record stores' string constants, store fixtures written by datakit (which shares no code with
// the store), and helpers for bytes, files and pending exceptions.
#pragma once

#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/datakit/RecordStoreWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace rmstest {

namespace fs = std::filesystem;
using Store = javax_microedition_rms_RecordStore;

// The sample texts of the record-store constants; c21 is the text of constant 21.
inline std::vector<std::string> constants(const std::string& c21 = "") {
  std::vector<std::string> c(300, "");
  c[THROWABLE_DEFAULT_MESSAGE] = c21;
  c[ARRAY_INDEX_MESSAGE] = "Array index out of range: ";
  c[RECORD_STORE_FULL_TEXT] = "Record store full";
  c[RECORD_STORE_SEPARATOR] = "\\";
  c[RECORD_STORE_PREFIX] = "rms_";
  c[RECORD_STORE_SUFFIX] = ".dat";
  c[RECORD_STORE_NOT_WRITTEN_TEXT] = "Record store not written";
  c[RECORD_STORE_ID_SEPARATOR] = "_";
  return c;
}

inline datakit::RecordStoreNames names() { return {u"\\", u"rms_", u".dat", u"_"}; }

struct Raised {
  int classId = -1;  // -1: nothing was pending
  std::string message;
};

// The pending exception's class and message; the exception is cleared.
inline Raised takePending() {
  Raised r;
  Object* e = Application::getPendingException();
  Application::clearPendingException();
  if (!e) return r;
  r.classId = e->m_classId;
  String* m = static_cast<java_lang_Throwable*>(e)->message;
  if (m) r.message = m->toStdUtf8();
  return r;
}

inline String* str(std::u16string_view text) { return String::fromUtf16(text); }

inline ByteArray* bytesOf(std::string_view bytes) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(a->data(), bytes.data(), bytes.size());
  return a;
}

// Null stays distinguishable from an empty record.
inline std::string textOf(ByteArray* a) {
  if (!a) return "<null>";
  return a->m_length > 0 ? std::string(reinterpret_cast<const char*>(a->data()), static_cast<size_t>(a->m_length))
                         : std::string();
}

inline std::vector<uint8_t> vec(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }

inline std::string hexOf(const std::string& bytes) {
  std::string h;
  char two[3];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    h += two;
  }
  return h;
}

inline std::string readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeHostFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A runtime whose device root is a fresh temporary folder holding the (empty) install folder.
class RecordStoreTest : public RuntimeTest {
 protected:
  explicit RecordStoreTest(const std::string& c21 = "") : RuntimeTest(constants(c21)) {}

  void SetUp() override {
    char pattern[] = "/tmp/skarnfell-rms-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    platform::setDeviceRoot(m_root.string());
    fs::create_directories(install());
    RuntimeTest::SetUp();
  }

  void TearDown() override {
    RuntimeTest::TearDown();
    platform::setDeviceRoot("");
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  // Host folders and files of the device.
  fs::path install() const { return m_root / "program files" / "corvanet" / "skarnfell"; }
  fs::path indexFile(const std::string& store) const { return install() / ("rms_" + store + ".dat"); }
  fs::path recordFile(const std::string& store, int id) const {
    return install() / ("rms_" + store + ".dat_" + std::to_string(id) + ".dat");
  }
  datakit::DeviceFolder device() const { return datakit::DeviceFolder(m_root); }

  // Lays down a store in the install folder as the device would hold it.
  void writeStore(const datakit::RecordStoreWriter& writer, std::u16string_view store) {
    writer.write(device(), names(), store);
  }

  Store* open(std::u16string_view store, bool create) { return Store::openRecordStore(str(store), create); }

  fs::path m_root;
};

}  // namespace rmstest
