// Helpers for the tests of files, resources, the archive and the constants file: a fresh device folder
// per test (under a scratch folder, so that a path escaping the root has somewhere to land), fixtures
// written by datakit, and small conversions between Strings, byte arrays and std strings.
#pragma once

#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "platform/DeviceFiles.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/DeviceFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devicetest {

inline constexpr std::u16string_view ARCHIVE_PATH = u"\\Program Files\\Corvanet\\Skarnfell\\data.bar";

inline std::vector<uint8_t> bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The pending exception's class id (-1 when none); the exception is cleared.
inline int takePending() {
  Object* e = Application::getPendingException();
  Application::clearPendingException();
  return e ? e->m_classId : -1;
}

inline String* str(std::u16string_view text) { return String::fromUtf16(text); }

inline std::string bytesOf(ByteArray* a, int32_t n) {
  return a && n > 0 ? std::string(reinterpret_cast<const char*>(a->data()), static_cast<size_t>(n)) : std::string();
}
inline std::string bytesOf(ByteArray* a) { return a ? bytesOf(a, a->m_length) : std::string(); }

// A scratch folder holding the device root "device" and room beside it.
class ScratchDevice {
 public:
  ScratchDevice() {
    char pattern[] = "/tmp/skarnfell-files-XXXXXX";
    if (mkdtemp(pattern)) m_scratch = pattern;
    m_root = m_scratch / "device";
    std::filesystem::create_directories(m_root);
    platform::setDeviceRoot(m_root.string());
  }
  ~ScratchDevice() {
    platform::setDeviceRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(m_scratch, ignored);
  }
  ScratchDevice(const ScratchDevice&) = delete;
  ScratchDevice& operator=(const ScratchDevice&) = delete;

  const std::filesystem::path& scratch() const { return m_scratch; }
  const std::filesystem::path& root() const { return m_root; }
  void write(std::u16string_view devicePath, const std::vector<uint8_t>& content) const {
    datakit::DeviceFolder(m_root).write(devicePath, content);
  }
  void writeArchive(const datakit::ArchiveWriter& archive) const { write(ARCHIVE_PATH, archive.bytes()); }
  void writeArchive(const std::vector<uint8_t>& archive) const { write(ARCHIVE_PATH, archive); }
  // The content of a host file, or "<none>".
  static std::string read(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string readDevice(std::u16string_view devicePath) const {
    return read(datakit::DeviceFolder(m_root).hostPath(devicePath));
  }

 private:
  std::filesystem::path m_scratch;
  std::filesystem::path m_root;
};

// A running runtime over a fresh device folder; string constants come from memory.
class DeviceTest : public RuntimeTest {
 protected:
  DeviceTest() : RuntimeTest(std::vector<std::string>(300, "")) {}

  static javax_microedition_io_File* file(std::u16string_view path) {
    javax_microedition_io_File* f = newDefault<javax_microedition_io_File>(ID_javax_microedition_io_File);
    f->init(str(path));
    return f;
  }

  ScratchDevice m_device;
};

}  // namespace devicetest
