// ApplicationImpl: the runtime's global context: the thread table, the monitor table, the stop
// protocol of the collector and the collection clock.
//
// The safe-region protocol:
// - A runtime thread (one with a slot) is RUNNING or SAFE. Everything that may block (sleep, wait,
//   monitor entry, the collection lock, I/O, message boxes) runs inside runInSafeRegion, which first
//   spills the callee-saved registers into its own frame and records the stack position, so the
//   collector can scan the thread's stack while it blocks.
// - A collection sets the stop flag and sleeps until every other occupied slot is SAFE: a thread that
//   turns SAFE or gives up its slot while the flag is set wakes it, so the last one to arrive hands the
//   world over at once. A thread that leaves its safe region while the stop flag is set waits until the
//   world is resumed; RUNNING threads reach a safe point at their next allocation or sleep.
// - Internal locks (heaps, registry, monitor table, thread table, a monitor's own mutex) are held only
//   for short stretches that never park, so a thread blocked on one of them is never waiting on a
//   stopped thread.
// - The thread that stopped the others never parks on its own stop: it passes its safe regions and
//   safe points until it resumes them.
// - Shutdown stops the others for good: once it is set, resumeAllThreads does nothing. What a thread
//   stopped inside a safe region still uses (a monitor, a stream's file) is left alive, not freed.
// - The platform may call back into the runtime while the thread waits inside a safe region (a window
//   message delivered meanwhile): the callback runs as a running thread (runAsRunningThread), and the
//   game's code is never entered from a safe region (checked in debug builds at the host's entries).
#pragma once

#include "platform/Threads.h"

#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class Object;
class java_lang_Thread;
class Application;
class Monitor;
class DisplayDevice;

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
  // How long shutdown waits for the other runtime threads to stop.
  static constexpr uint64_t SHUTDOWN_STOP_TIMEOUT_MS = 3000;

  // Never destroyed: threads parked for good at shutdown still wait on its locks while the process
  // ends.
  static ApplicationImpl* instance();

  Application* m_application = nullptr;
  // The display back-end (open once openDisplay answered 1) and its frame buffer, taken by startVM.
  DisplayDevice* m_display = nullptr;
  void* m_frameBuffer = nullptr;
  uint8_t m_isPocketPC = 0;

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

  // Stop protocol. suspendAllThreads returns once every other occupied slot is SAFE.
  void suspendAllThreads();
  // The same, giving up after timeoutMs: false when a thread did not stop in time (the stop flag then
  // stays set, so it parks at its next safe point; resumeAllThreads lifts it). The caller counts as
  // stopped while it waits, so a collection another thread has under way can finish first.
  bool suspendAllThreads(uint64_t timeoutMs);
  void resumeAllThreads();
  // A safe point: parks while a collection runs.
  void safepoint();
  // Runs work as a running thread. The platform calls back into the runtime (a message sent to a
  // window of this thread, delivered while it waits) from inside the thread's safe regions: such a
  // callback leaves the region first, waiting while a collection runs, so the frames it pushes are
  // scanned and its allocations are seen, and the region is entered again, as it was, afterwards.
  void runAsRunningThread(void (*work)(void*), void* context);
  template <class F>
  void asRunningThread(F&& work) {
    runAsRunningThread([](void* c) { (*static_cast<F*>(c))(); }, &work);
  }
  // True when the calling thread is a runtime thread that counts as stopped. Compiled code is never
  // entered then: its frames would not be scanned and its allocations would race the collection.
  bool inSafeRegion();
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
  bool isShutdown() const { return m_shutdown.load(); }
  void setShutdown(bool shutdown) { m_shutdown.store(shutdown); }

  // ---- start-up, main loop and shutdown (runtime/host/app/Startup.cpp), all on the main thread ----
  // Creates and opens the display back-end of this type ("DDRAW", "GDI" or "AUTO", compared
  // exactly) on the main window; 1 when one is open (g_Display then points at it), else 0.
  int32_t openDisplay(const char16_t* type);
  // Makes the calling thread the main runtime thread, starts the Application over the display's
  // frame buffer, clears the frame and starts the MIDlet. 1, or 0 when start-up cannot go on.
  int32_t startVM();
  // Runs until the running flag is cleared, then shuts down. The program's exit code: 0, or the
  // quit message's code.
  int mainLoop();
  // Stops the other runtime threads (waiting at most stopTimeoutMs), closes and deletes the
  // Application and the display. When a thread did not stop, the Application and the display stay
  // as they are (nothing is freed under a running thread); a later call tries again. Safe to call
  // more than once.
  void shutdown(uint64_t stopTimeoutMs = SHUTDOWN_STOP_TIMEOUT_MS);
  // Hook at the end of the Application's start-up; nothing to do here.
  void init() {}

 private:
  ApplicationImpl();
  ~ApplicationImpl();
  void leaveSafeRegion(ThreadSlot& slot);
  bool othersSafe(int self);
  // After the calling thread turned SAFE or freed a slot: wakes a thread stopping the others, if any.
  void announceStopped();

  // The slot of the thread that stopped the others (-1: none, or not a runtime thread).
  std::atomic<int> m_stopOwner{-1};

  std::mutex m_worldMutex;
  std::condition_variable m_worldResumed;
  // Signalled under m_worldMutex when a slot turns SAFE or free during a stop, and at resumption.
  std::condition_variable m_othersStopped;
  std::unordered_map<Object*, Monitor*> m_monitors;
  // Monitors of freed objects that parked threads still use; kept until the process ends.
  std::vector<Monitor*> m_abandonedMonitors;
  std::atomic<bool> m_shutdown{false};
};

// The calling thread's slot index for fast access (-1 when it has none).
int g_CurrentThreadSlot();
