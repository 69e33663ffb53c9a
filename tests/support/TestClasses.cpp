/*
 * Starts a runtime thread on a borrowed function pointer, so the function must outlive the run; a
 * negative start gives null.
 */
#include "tests/support/TestClasses.h"

std::atomic<int> Probe::s_destroyed{0};

java_lang_Thread* g_StartThread(std::function<void()>* body) {
  FunctionRunnable* target = FunctionRunnable::create(body);
  java_lang_Thread* thread = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  thread->initWithTarget(target);
  if (thread->start() < 0) return nullptr;
  return thread;
}
