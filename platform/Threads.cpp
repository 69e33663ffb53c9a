/*
 * Maps Win32-style threads, events, critical sections, sleeping and the tick clock onto pthreads
 * and the C++ standard library. Thread and event handles point to a reference-counted Waitable,
 * whose mutex guards its state and whose condition variable wakes both waiters and a thread held
 * at its start gate. CreateThread passes the Waitable to threadMain and returns once the new
 * thread has published its id; ResumeThread opens a gate that was created closed. The clock source
 * and the hooks are process-wide atomic function pointers, so they can be swapped while other
 * threads read them.
 */
#include "platform/Threads.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // A recursive mutex lets its owner lock it again; each Enter then needs its own Leave.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_destroy(&cs->mutex); }
void EnterCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_lock(&cs->mutex); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return pthread_mutex_trylock(&cs->mutex) == 0; }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { pthread_mutex_unlock(&cs->mutex); }

namespace {

enum class Kind { Thread, Event };

// Every handle is one of these; it is freed when its last reference (the creator's handle and, for a
// thread, the running thread itself) is gone.
struct Waitable {
  explicit Waitable(Kind k) : kind(k) {}
  Kind kind;
  std::atomic<int> refs{1};
  std::mutex mutex;
  std::condition_variable changed;
  // For an event its state, for a thread the fact that its entry has returned.
  bool signaled = false;
  bool manualReset = true;
  // threads only
  LPTHREAD_START_ROUTINE entry = nullptr;
  LPVOID param = nullptr;
  bool gateOpen = false;
  DWORD threadId = 0;
  bool idKnown = false;
  DWORD exitCode = 0;
  int priority = 3;
};

void release(Waitable* w) {
  // fetch_sub returns the count before the subtraction, so 1 means the last reference. acq_rel
  // makes the other holders' writes visible before the delete.
  if (w->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete w;
}

void* threadMain(void* arg) {
  Waitable* w = static_cast<Waitable*>(arg);
  {
    std::unique_lock<std::mutex> lock(w->mutex);
    // Published before waiting at the gate, because CreateThread blocks until the id is known,
    // even for a suspended thread.
    w->threadId = GetCurrentThreadId();
    w->idKnown = true;
    w->changed.notify_all();
    w->changed.wait(lock, [w] { return w->gateOpen; });
  }
  // Runs without the mutex, so others can query, wait on or close the handle meanwhile.
  DWORD code = w->entry(w->param);
  {
    std::lock_guard<std::mutex> lock(w->mutex);
    w->exitCode = code;
    w->signaled = true;
    w->changed.notify_all();
  }
  // Outside the block above: this may delete the Waitable, and the lock guard must have unlocked
  // its mutex by then.
  release(w);
  return nullptr;
}

std::atomic<platform::TickSource> g_tickSource{nullptr};
std::atomic<platform::SleepHook> g_sleepHook{nullptr};
std::atomic<platform::ClockAdvanceHook> g_clockAdvanceHook{nullptr};

}  // namespace

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE entry, LPVOID param, DWORD creationFlags,
                    DWORD* threadId) {
  Waitable* w = new Waitable(Kind::Thread);
  w->entry = entry;
  w->param = param;
  w->gateOpen = (creationFlags & CREATE_SUSPENDED) == 0;
  // One reference for the returned handle and one for the running thread, set before the thread
  // starts so that either may be released first.
  w->refs.store(2);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize != 0) pthread_attr_setstacksize(&attr, stackSize < 65536 ? 65536 : stackSize);
  pthread_t tid;
  int rc = pthread_create(&tid, &attr, threadMain, w);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread took its reference, so the object is deleted directly in spite of its count of 2.
    delete w;
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(w->mutex);
  w->changed.wait(lock, [w] { return w->idKnown; });
  if (threadId) *threadId = w->threadId;
  return w;
}

DWORD ResumeThread(HANDLE thread) {
  Waitable* w = static_cast<Waitable*>(thread);
  if (!w || w->kind != Kind::Thread) return 0xFFFFFFFFu;
  std::lock_guard<std::mutex> lock(w->mutex);
  // The suspend count is 0 or 1: the first call on a suspended thread returns 1, later ones return
  // 0.
  DWORD previous = w->gateOpen ? 0 : 1;
  w->gateOpen = true;
  w->changed.notify_all();
  return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  Waitable* w = static_cast<Waitable*>(thread);
  if (!w || w->kind != Kind::Thread) return FALSE;
  std::lock_guard<std::mutex> lock(w->mutex);
  // Priorities are recorded only: the desktop scheduler is left alone.
  w->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  Waitable* w = static_cast<Waitable*>(thread);
  if (!w || w->kind != Kind::Thread) return 3;
  std::lock_guard<std::mutex> lock(w->mutex);
  return w->priority;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  Waitable* w = static_cast<Waitable*>(thread);
  if (!w || w->kind != Kind::Thread || !exitCode) return FALSE;
  std::lock_guard<std::mutex> lock(w->mutex);
  *exitCode = w->signaled ? w->exitCode : 259;  // STILL_ACTIVE
  return TRUE;
}

DWORD GetCurrentThreadId() {
  static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, const WCHAR*) {
  Waitable* w = new Waitable(Kind::Event);
  w->manualReset = manualReset != 0;
  w->signaled = initialState != 0;
  return w;
}

BOOL SetEvent(HANDLE event) {
  Waitable* w = static_cast<Waitable*>(event);
  if (!w || w->kind != Kind::Event) return FALSE;
  std::lock_guard<std::mutex> lock(w->mutex);
  w->signaled = true;
  // An auto-reset event lets one waiter through, so waking one is enough.
  if (w->manualReset)
    w->changed.notify_all();
  else
    w->changed.notify_one();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  Waitable* w = static_cast<Waitable*>(event);
  if (!w || w->kind != Kind::Event) return FALSE;
  std::lock_guard<std::mutex> lock(w->mutex);
  w->signaled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  Waitable* w = static_cast<Waitable*>(handle);
  if (!w) return WAIT_FAILED;
  std::unique_lock<std::mutex> lock(w->mutex);
  // Testing the flag under the mutex covers a signal set before the wait as well as spurious
  // wakeups. With 0 milliseconds the call merely polls.
  auto ready = [w] { return w->signaled; };
  if (milliseconds == INFINITE) {
    w->changed.wait(lock, ready);
  } else if (!w->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
    return WAIT_TIMEOUT;
  }
  // Still under the mutex, so a single waiter takes an auto-reset signal. Threads and manual-reset
  // events stay signaled for later waits.
  if (w->kind == Kind::Event && !w->manualReset) w->signaled = false;
  return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle) return FALSE;
  // A thread still running holds its own reference, so closing its handle does not stop it.
  release(static_cast<Waitable*>(handle));
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (platform::SleepHook hook = g_sleepHook.load(std::memory_order_acquire)) hook();
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // When a signal interrupts it, nanosleep stores the time left in ts, so the next round sleeps
  // just the remainder.
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

// The low 32 bits wrap after about 49.7 days, so differences have to be taken in unsigned
// arithmetic.
DWORD GetTickCount() { return static_cast<DWORD>(platform::tickCount64()); }

namespace platform {

uint64_t tickCount64() {
  TickSource source = g_tickSource.load(std::memory_order_acquire);
  if (source) return source();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void setTickSource(TickSource source) {
  // Stored before the hook runs, so a waiter it wakes already reads the new clock.
  g_tickSource.store(source, std::memory_order_release);
  clockAdvanced();
}

bool tickSourceReplaced() { return g_tickSource.load(std::memory_order_acquire) != nullptr; }

void setClockAdvanceHook(ClockAdvanceHook hook) { g_clockAdvanceHook.store(hook, std::memory_order_release); }

void clockAdvanced() {
  ClockAdvanceHook hook = g_clockAdvanceHook.load(std::memory_order_acquire);
  if (hook) hook();
}

void setSleepHook(SleepHook hook) { g_sleepHook.store(hook, std::memory_order_release); }

void currentThreadStackBounds(char** low, char** high) {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  pthread_getattr_np(pthread_self(), &attr);
  // Gives the lowest address and the size, so high ends up one past the stack's last byte.
  pthread_attr_getstack(&attr, &addr, &size);
  pthread_attr_destroy(&attr);
  *low = static_cast<char*>(addr);
  *high = static_cast<char*>(addr) + size;
}

uint64_t threadCpuNanos() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace platform
