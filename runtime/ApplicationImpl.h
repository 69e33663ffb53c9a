// ApplicationImpl: the runtime's global context: the thread table, the monitor table, the stop
// protocol of the collector and the collection clock.
//
// The safe-region protocol:
// - A runtime thread (one with a slot) is RUNNING or SAFE. Everything that may block (sleep, wait,
//   monitor entry, the collection lock, I/O, message boxes) runs inside runInSafeRegion, which first
//   spills the callee-saved registers into its own frame and records the stack position, so the
//   collector can scan the thread's stack while it blocks.
// - A collection sets the stop flag and waits until every other occupied slot is SAFE. A thread that
//   leaves its safe region while the stop flag is set waits until the world is resumed; RUNNING threads
//   reach a safe point at their next allocation or sleep.
// - Internal locks (heaps, registry, monitor table, thread table, a monitor's own mutex) are held only
//   for short stretches that never park, so a thread blocked on one of them is never waiting on a
//   stopped thread.
#pragma once

#include "platform/Threads.h"

#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <mutex>
#include <unordered_map>

class Object;
class java_lang_Thread;
class Application;
class Monitor;

// Per-thread run-time state: what the description once kept in the Application object.
struct ThreadState {
  static constexpr int CALL_TRACE_DEPTH = 256;
  Object* m_pendingException = nullptr;
  int32_t m_lastCallSite = 0;
  const char* m_callTrace[CALL_TRACE_DEPTH] = {};
  int32_t m_callTraceDepth = 0;
  // Pushes beyond the capacity are counted but not stored, so pops stay balanced.
  int32_t m_callTraceOverflow = 0;

  // The calling thread's state (a thread without a slot gets a private one the collector ignores).
  static ThreadState& current();
};

struct ThreadSlot {
  enum State : int { RUNNING = 0, SAFE = 1 };

  java_lang_Thread* m_thread = nullptr;  // null = free slot
  HANDLE m_handle = nullptr;
  DWORD m_threadId = 0;
  char* m_stackStart = nullptr;           // highest address of the thread's stack
  char* m_savedStackPosition = nullptr;   // lowest address to scan while the thread is SAFE
  std::atomic<uint8_t> m_parked{0};       // 1 while parked at a safe point for a collection
  std::atomic<int> m_state{RUNNING};
  ThreadState m_threadState;
};

class ApplicationImpl {
 public:
  static constexpr int THREAD_SLOTS = 8;

  static ApplicationImpl* instance();

  Application* m_application = nullptr;

  // Thread table.
  ThreadSlot m_threads[THREAD_SLOTS];
  CRITICAL_SECTION m_threadTableLock;
  CRITICAL_SECTION m_monitorTableLock;
  std::atomic<uint8_t> m_stopFlag{0};
  std::atomic<uint64_t> m_lastCollectionTime{0};

  // Reserves the first free slot for thread (state SAFE until the thread itself enters); -1 when all
  // are used.
  int addThread(java_lang_Thread* thread);
  int findThreadSlot(java_lang_Thread* thread);
  int findThreadSlotById(DWORD threadId);
  void freeThreadSlot(int slot);
  // The calling thread's slot, or -1.
  int currentSlot();

  // Makes the calling thread a runtime thread in slot 0 with the given Thread object (the main
  // thread; the VM start-up and test fixtures call it). Returns false when slot 0 is taken.
  bool attachMainThread(java_lang_Thread* mainThread);
  void detachMainThread();
  // Called by a started thread on its own entry: binds it to its slot and leaves the initial SAFE state.
  void enterStartedThread(int slot);

  // Stop protocol. stopOtherThreads returns once every other occupied slot is SAFE.
  void suspendAllThreads();
  void resumeAllThreads();
  // A safe point: parks while a collection runs.
  void safepoint();
  void runInSafeRegion(void (*work)(void*), void* context);
  template <class F>
  void safeRegion(F&& work) {
    runInSafeRegion([](void* c) { (*static_cast<F*>(c))(); }, &work);
  }

  // Monitors.
  Monitor* findMonitor(Object* object, bool create);
  void releaseMonitor(Object* object);
  int monitorCount();

  // Shutdown: other threads stay parked for good.
  bool isShutdown() const { return m_shutdown; }
  void setShutdown(bool shutdown) { m_shutdown = shutdown; }

 private:
  ApplicationImpl();
  ~ApplicationImpl();
  void leaveSafeRegion(ThreadSlot& slot);

  std::mutex m_worldMutex;
  std::condition_variable m_worldResumed;
  std::unordered_map<Object*, Monitor*> m_monitors;
  bool m_shutdown = false;
};

// The calling thread's slot index for fast access (-1 when it has none).
int g_CurrentThreadSlot();
