// Shared by the fuzz targets that need a running runtime: one device folder for the whole run (a
// private temporary folder), the archive written into it, and a runtime: a fresh one per input, or one
// for the whole run (starting one per input makes a run slow) whose statics the target resets.
#pragma once

#include "classlib/lang/java_lang_Thread.h"
#include "platform/DeviceFiles.h"
#include "classlib/ClassLibrary.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzruntime {

inline const std::filesystem::path& deviceRoot() {
  static const std::filesystem::path root = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skarnfell-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    std::filesystem::path path(buffer.data());
    platform::setDeviceRoot(path.string());
    static std::string s_folder = path.string();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(s_folder, ignored);
    });
    g_SetDebugLogSink([](const char*) {});  // the log would only slow the run down
    return path;
  }();
  return root;
}

// The archive file "\Program Files\Corvanet\Skarnfell\data.bar" with exactly these bytes.
inline void writeArchive(const uint8_t* data, size_t size) {
  std::filesystem::path folder = deviceRoot() / "program files" / "corvanet" / "skarnfell";
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "data.bar", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A runtime on the calling thread. With test constants the start-up takes 300 empty constants from
// memory; without, it reads "/constants.bin" from the archive.
class Runtime {
 public:
  explicit Runtime(bool testConstants) {
    deviceRoot();
    if (testConstants) StaticClass::setTestConstants(std::vector<std::string>(300, ""));
    else StaticClass::clearTestConstants();
    ApplicationImpl* impl = ApplicationImpl::instance();
    m_mainThread = java_lang_Thread::createMainThread();
    if (!impl->attachMainThread(m_mainThread)) std::abort();
    registerClassLibrary();
    m_application = new Application();
    impl->m_application = m_application;
    m_started = m_application->init();
  }
  ~Runtime() {
    ApplicationImpl* impl = ApplicationImpl::instance();
    Application::clearPendingException();
    m_application->close();
    delete m_application;
    impl->m_application = nullptr;
    impl->detachMainThread();
    java_lang_Thread::destroyMainThread(m_mainThread);
  }
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  bool started() const { return m_started; }

  // One runtime for the whole run, with test constants, for targets that reset what they read.
  static Runtime& shared() {
    static Runtime* runtime = new Runtime(true);
    return *runtime;
  }

 private:
  java_lang_Thread* m_mainThread = nullptr;
  Application* m_application = nullptr;
  bool m_started = false;
};

}  // namespace fuzzruntime
