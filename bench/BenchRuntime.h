// A running runtime for one benchmark: the calling thread is the main runtime thread, a fresh
// Application starts with empty string constants (no device folder needed), and the log is quiet.
#pragma once

#include "classlib/lang/java_lang_Thread.h"
#include "classlib/ClassLibrary.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"

#include <cstdio>
#include <cstdlib>

class BenchRuntime {
 public:
  BenchRuntime() {
    g_SetDebugLogSink([](const char*) {});
    m_main = java_lang_Thread::createMainThread();
    ApplicationImpl::instance()->attachMainThread(m_main);
    StaticClass::setTestConstants({});
    registerClassLibrary();
    m_app = new Application();
    ApplicationImpl::instance()->m_application = m_app;
    if (!m_app->init()) {
      std::fprintf(stderr, "benchmark runtime failed to start\n");
      std::abort();
    }
  }
  ~BenchRuntime() {
    m_app->close();
    delete m_app;
    ApplicationImpl::instance()->m_application = nullptr;
    ApplicationImpl::instance()->detachMainThread();
    java_lang_Thread::destroyMainThread(m_main);
    StaticClass::clearTestConstants();
    g_SetDebugLogSink({});
  }
  BenchRuntime(const BenchRuntime&) = delete;
  BenchRuntime& operator=(const BenchRuntime&) = delete;

 private:
  java_lang_Thread* m_main;
  Application* m_app;
};
