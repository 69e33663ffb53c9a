// java_lang_Thread (class id 53): a thread's priority and Runnable target; starting, sleeping,
// yielding and the current thread are natives over the runtime's thread table.
//
// An object of exactly class 53 stays permanent until its run has ended; subclasses are collectable
// from the start. At most eight runtime threads exist at once (slot 0 is the main thread's); a start
// that finds no free slot is refused before any system thread is made.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "platform/Win32Types.h"
#include "runtime/Object.h"

#include <cstdint>

class java_lang_Thread : public Object, public java_lang_Runnable {
 public:
  int32_t priority = 0;
  Object* target = nullptr;

  String* toString() override;
  void* getInterface(int classId) override;
  // The thread's slot index; -1 (logged) when no slot or system thread could be had.
  virtual int32_t start();
  virtual int32_t getPriority();
  void run() override;

  void initFields();
  void init();
  void initWithTarget(Object* runnable);
  // 1 <= p <= 10, else IllegalArgumentException pending and the priority unchanged.
  void setPriorityChecked(int32_t p);
  void join();

  // Natives.
  static java_lang_Thread* currentThread();
  static void sleep(int64_t milliseconds);
  static void yield();
  static int32_t activeCount();
  static bool isAlive(java_lang_Thread* thread);
  static int32_t setPriority(java_lang_Thread* thread, int32_t priority);
  static int mapPriority(int32_t priority);
  static DWORD threadEntry(LPVOID thread);

  // The main thread's Thread object exists before the heaps do: it lives in system memory, is never
  // registered and is released by destroyMainThread.
  static java_lang_Thread* createMainThread();
  static void destroyMainThread(java_lang_Thread* thread);
};

// String constants of Thread.toString.
constexpr int THREAD_TEXT_PREFIX = 289;
constexpr int THREAD_TEXT_PRIORITY = 238;
constexpr int THREAD_TEXT_SUFFIX = 127;
