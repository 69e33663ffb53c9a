// A running runtime for one test: the calling thread becomes the main runtime thread (slot 0), a fresh
// Application is initialised (fresh heaps and statics), and everything is closed afterwards.
#pragma once

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Collects debug-log lines while alive (thread-safe).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines();
  bool contains(const std::string& text);
  void clear();

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

class RuntimeTest : public ::testing::Test {
 protected:
  // constants: the string constants installed before start-up.
  explicit RuntimeTest(std::vector<std::string> constants = {});
  void SetUp() override;
  void TearDown() override;

  Application* app() { return m_application; }
  ObjectManager* om() { return g_GetObjectManager(); }
  // A collection that runs at once (the periodic mode is skipped within 2000 ms).
  void collect() { om()->gc(ObjectManager::GC_REQUESTED); }

  LogCapture m_log;
  Application* m_application = nullptr;
  std::vector<std::string> m_constants;
};
