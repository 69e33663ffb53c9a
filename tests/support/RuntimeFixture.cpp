/*
 * Feeds debug-log lines into a list and brings a runtime up and down around each test. SetUp
 * attaches the calling thread, then installs the constants, then initialises the Application;
 * TearDown undoes these in reverse, so the Application closes while its thread is still attached.
 */
#include "tests/support/RuntimeFixture.h"

#include "classlib/lang/java_lang_Thread.h"
#include "runtime/DebugLog.h"

LogCapture::LogCapture() {
  g_SetDebugLogSink([this](const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.emplace_back(text);
  });
}

// The sink holds this object's address, so it must be replaced before the members go.
LogCapture::~LogCapture() { g_SetDebugLogSink({}); }

std::vector<std::string> LogCapture::lines() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

bool LogCapture::contains(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const std::string& line : m_lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
}

RuntimeTest::RuntimeTest(std::vector<std::string> constants) : m_constants(std::move(constants)) {}

void RuntimeTest::SetUp() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  java_lang_Thread* mainThread = java_lang_Thread::createMainThread();
  ASSERT_TRUE(impl->attachMainThread(mainThread));
  StaticClass::setTestConstants(m_constants);
  m_application = new Application();
  impl->m_application = m_application;
  ASSERT_TRUE(m_application->init());
}

void RuntimeTest::TearDown() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  // Null when SetUp stopped at the attach assertion, since gtest runs TearDown even then.
  if (m_application) {
    m_application->close();
    delete m_application;
    m_application = nullptr;
  }
  impl->m_application = nullptr;
  StaticClass::clearTestConstants();
  // Read from slot 0 before the detach; the thread object is destroyed only afterwards.
  java_lang_Thread* mainThread = impl->m_threads[0].m_thread;
  impl->detachMainThread();
  java_lang_Thread::destroyMainThread(mainThread);
}
