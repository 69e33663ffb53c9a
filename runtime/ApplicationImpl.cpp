#include "runtime/ApplicationImpl.h"

#include "runtime/DebugLog.h"
#include "runtime/Monitor.h"
#include "runtime/Object.h"

#include <chrono>

namespace {
thread_local int t_slot = -1;
thread_local ThreadState t_privateState;
}  // namespace

ThreadState& ThreadState::current() {
  int slot = t_slot;
  if (slot >= 0) return ApplicationImpl::instance()->m_threads[slot].m_threadState;
  return t_privateState;
}

int g_CurrentThreadSlot() { return t_slot; }

ApplicationImpl* ApplicationImpl::instance() {
  static ApplicationImpl* context = new ApplicationImpl;
  return context;
}

ApplicationImpl::ApplicationImpl() {
  InitializeCriticalSection(&m_threadTableLock);
  InitializeCriticalSection(&m_monitorTableLock);
}

ApplicationImpl::~ApplicationImpl() {
  for (auto& entry : m_monitors) delete entry.second;
  m_monitors.clear();
  DeleteCriticalSection(&m_monitorTableLock);
  DeleteCriticalSection(&m_threadTableLock);
}

int ApplicationImpl::addThread(java_lang_Thread* thread) {
  EnterCriticalSection(&m_threadTableLock);
  int found = -1;
  for (int i = 0; i < THREAD_SLOTS; ++i) {
    if (m_threads[i].m_thread == nullptr) {
      ThreadSlot& s = m_threads[i];
      s.m_thread = thread;
      s.m_handle = nullptr;
      s.m_threadId = 0;
      s.m_stackStart = nullptr;
      s.m_savedStackPosition = nullptr;
      s.m_parked.store(0);
      // Not running runtime code yet: counts as stopped until the thread enters.
      s.m_state.store(ThreadSlot::SAFE);
      s.m_threadState = ThreadState{};
      found = i;
      break;
    }
  }
  LeaveCriticalSection(&m_threadTableLock);
  return found;
}

int ApplicationImpl::findThreadSlot(java_lang_Thread* thread) {
  if (!thread) return -1;
  EnterCriticalSection(&m_threadTableLock);
  int found = -1;
  for (int i = 0; i < THREAD_SLOTS; ++i)
    if (m_threads[i].m_thread == thread) found = i;
  LeaveCriticalSection(&m_threadTableLock);
  return found;
}

int ApplicationImpl::findThreadSlotById(DWORD threadId) {
  EnterCriticalSection(&m_threadTableLock);
  int found = -1;
  for (int i = 0; i < THREAD_SLOTS; ++i)
    if (m_threads[i].m_thread && m_threads[i].m_threadId == threadId) found = i;
  LeaveCriticalSection(&m_threadTableLock);
  return found;
}

void ApplicationImpl::freeThreadSlot(int slot) {
  if (slot < 0 || slot >= THREAD_SLOTS) return;
  EnterCriticalSection(&m_threadTableLock);
  ThreadSlot& s = m_threads[slot];
  s.m_thread = nullptr;
  s.m_handle = nullptr;
  s.m_threadId = 0;
  s.m_stackStart = nullptr;
  s.m_savedStackPosition = nullptr;
  s.m_state.store(ThreadSlot::SAFE);
  s.m_threadState = ThreadState{};
  LeaveCriticalSection(&m_threadTableLock);
  if (t_slot == slot) t_slot = -1;
  // A thread that ends while a collection waits for it no longer counts.
  announceStopped();
}

int ApplicationImpl::currentSlot() { return t_slot; }

bool ApplicationImpl::attachMainThread(java_lang_Thread* mainThread) {
  EnterCriticalSection(&m_threadTableLock);
  bool free = m_threads[0].m_thread == nullptr;
  if (free) {
    ThreadSlot& s = m_threads[0];
    s.m_thread = mainThread;
    s.m_threadId = GetCurrentThreadId();
    s.m_handle = nullptr;
    char* low = nullptr;
    platform::currentThreadStackBounds(&low, &s.m_stackStart);
    s.m_savedStackPosition = nullptr;
    s.m_threadState = ThreadState{};
    s.m_state.store(ThreadSlot::RUNNING);
  }
  LeaveCriticalSection(&m_threadTableLock);
  if (free) t_slot = 0;
  return free;
}

void ApplicationImpl::detachMainThread() {
  if (t_slot == 0) freeThreadSlot(0);
}

void ApplicationImpl::enterStartedThread(int slot) {
  ThreadSlot& s = m_threads[slot];
  char* low = nullptr;
  char* high = nullptr;
  platform::currentThreadStackBounds(&low, &high);
  EnterCriticalSection(&m_threadTableLock);
  s.m_stackStart = high;
  s.m_threadId = GetCurrentThreadId();
  LeaveCriticalSection(&m_threadTableLock);
  t_slot = slot;
  leaveSafeRegion(s);
}

bool ApplicationImpl::othersSafe(int self) {
  bool allStopped = true;
  EnterCriticalSection(&m_threadTableLock);
  for (int i = 0; i < THREAD_SLOTS; ++i) {
    if (i == self || m_threads[i].m_thread == nullptr) continue;
    if (m_threads[i].m_state.load(std::memory_order_seq_cst) != ThreadSlot::SAFE) allStopped = false;
  }
  LeaveCriticalSection(&m_threadTableLock);
  return allStopped;
}

// Each thread that turns SAFE or gives up its slot while the flag is set wakes this one, which looks at
// the table again; it sleeps in between. Yielding in a loop instead handed the processor to whatever
// else was runnable, and on a loaded machine the collector got it back only a time slice later.
void ApplicationImpl::suspendAllThreads() {
  int self = t_slot;
  {
    std::unique_lock<std::mutex> lock(m_worldMutex);
    m_stopFlag.store(1, std::memory_order_seq_cst);
    m_othersStopped.wait(lock, [this, self] { return othersSafe(self); });
  }
  m_stopOwner.store(self);
}

void ApplicationImpl::announceStopped() {
  // The state was stored before this load (both sequentially consistent): a thread that misses the flag
  // here is seen SAFE by the stopping thread's first look at the table, which follows its flag store.
  if (m_stopFlag.load(std::memory_order_seq_cst) == 0) return;
  // Taking the mutex orders this wake after the stopping thread's look or after it went to sleep.
  std::lock_guard<std::mutex> lock(m_worldMutex);
  m_othersStopped.notify_all();
}

// Kept out of line for the same reason as runInSafeRegion: while the caller counts as stopped, a
// collection on another thread scans its stack from here upward, registers included.
__attribute__((noinline)) bool ApplicationImpl::suspendAllThreads(uint64_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int self = t_slot;
  ThreadSlot* own = self >= 0 ? &m_threads[self] : nullptr;
  if (own && own->m_state.load(std::memory_order_relaxed) == ThreadSlot::SAFE) own = nullptr;
  __builtin_unwind_init();
  jmp_buf registers;
  setjmp(registers);
  volatile char marker = 0;
  if (own) {
    char* low = reinterpret_cast<char*>(&registers);
    if (reinterpret_cast<char*>(const_cast<char*>(&marker)) < low) low = const_cast<char*>(&marker);
    own->m_savedStackPosition = low;
    own->m_state.store(ThreadSlot::SAFE, std::memory_order_seq_cst);
    announceStopped();
  }
  bool stopped = false;
  {
    std::unique_lock<std::mutex> lock(m_worldMutex);
    for (;;) {
      // A collection that was under way clears the flag when it ends (and wakes this thread): set it
      // again each time round.
      m_stopFlag.store(1, std::memory_order_seq_cst);
      if (othersSafe(self)) {
        stopped = true;
        m_stopOwner.store(self);
        break;
      }
      if (m_othersStopped.wait_until(lock, deadline) == std::cv_status::timeout && !othersSafe(self)) break;
    }
  }
  // With everything else stopped no collection is under way, and the flag keeps any thread that
  // leaves its safe region from starting one.
  if (own) own->m_state.store(ThreadSlot::RUNNING, std::memory_order_seq_cst);
  asm volatile("" : : "r"(&registers) : "memory");
  return stopped;
}

void ApplicationImpl::resumeAllThreads() {
  if (m_shutdown) return;
  {
    std::lock_guard<std::mutex> lock(m_worldMutex);
    m_stopOwner.store(-1);
    m_stopFlag.store(0, std::memory_order_seq_cst);
  }
  m_worldResumed.notify_all();
  // A thread stopping the others with a time-out sets the flag again.
  m_othersStopped.notify_all();
}

void ApplicationImpl::leaveSafeRegion(ThreadSlot& slot) {
  if (m_stopOwner.load() == static_cast<int>(&slot - m_threads)) {
    slot.m_state.store(ThreadSlot::RUNNING, std::memory_order_seq_cst);
    return;
  }
  for (;;) {
    slot.m_state.store(ThreadSlot::RUNNING, std::memory_order_seq_cst);
    if (m_stopFlag.load(std::memory_order_seq_cst) == 0) return;
    slot.m_state.store(ThreadSlot::SAFE, std::memory_order_seq_cst);
    std::unique_lock<std::mutex> lock(m_worldMutex);
    // The stopping thread may have seen this one running a moment ago.
    m_othersStopped.notify_all();
    m_worldResumed.wait(lock, [this] { return m_stopFlag.load(std::memory_order_seq_cst) == 0; });
  }
}

// Kept out of line: its frame must stay below every caller frame while the work blocks, and
// __builtin_unwind_init makes the prologue save every callee-saved register into that frame, so the
// collector's scan from the marker upward sees values the callers keep in registers.
__attribute__((noinline)) void ApplicationImpl::runInSafeRegion(void (*work)(void*), void* context) {
  int index = t_slot;
  if (index < 0) {
    work(context);
    return;
  }
  ThreadSlot& slot = m_threads[index];
  if (slot.m_state.load(std::memory_order_relaxed) == ThreadSlot::SAFE) {
    work(context);  // nested region
    return;
  }
  __builtin_unwind_init();
  jmp_buf registers;
  setjmp(registers);
  volatile char marker = 0;
  char* low = reinterpret_cast<char*>(&registers);
  if (reinterpret_cast<char*>(const_cast<char*>(&marker)) < low) low = const_cast<char*>(&marker);
  slot.m_savedStackPosition = low;
  slot.m_state.store(ThreadSlot::SAFE, std::memory_order_seq_cst);
  announceStopped();
  work(context);
  leaveSafeRegion(slot);
  // Keep the spilled registers alive until the region is left.
  asm volatile("" : : "r"(&registers) : "memory");
}

void ApplicationImpl::runAsRunningThread(void (*work)(void*), void* context) {
  int index = t_slot;
  if (index < 0 || m_threads[index].m_state.load(std::memory_order_relaxed) != ThreadSlot::SAFE) {
    work(context);
    return;
  }
  ThreadSlot& slot = m_threads[index];
  // The outer region's frame still holds the registers it spilled; the callback's own regions record
  // their own positions below it.
  char* outerPosition = slot.m_savedStackPosition;
  leaveSafeRegion(slot);
  work(context);
  slot.m_savedStackPosition = outerPosition;
  slot.m_state.store(ThreadSlot::SAFE, std::memory_order_seq_cst);
  announceStopped();
}

bool ApplicationImpl::inSafeRegion() {
  int index = t_slot;
  return index >= 0 && m_threads[index].m_state.load(std::memory_order_relaxed) == ThreadSlot::SAFE;
}

void ApplicationImpl::safepoint() {
  if (m_stopFlag.load(std::memory_order_seq_cst) == 0) return;
  int index = t_slot;
  if (index < 0) return;
  ThreadSlot& slot = m_threads[index];
  slot.m_parked.store(1);
  runInSafeRegion([](void*) {}, nullptr);
  slot.m_parked.store(0);
}

Monitor* ApplicationImpl::findMonitor(Object* object, bool create) {
  EnterCriticalSection(&m_monitorTableLock);
  Monitor* monitor = nullptr;
  auto it = m_monitors.find(object);
  if (it != m_monitors.end()) {
    monitor = it->second;
  } else if (create) {
    monitor = new Monitor();
    m_monitors.emplace(object, monitor);
    object->m_mark |= HAS_MONITOR_BIT;
  }
  LeaveCriticalSection(&m_monitorTableLock);
  return monitor;
}

void ApplicationImpl::releaseMonitor(Object* object) {
  EnterCriticalSection(&m_monitorTableLock);
  auto it = m_monitors.find(object);
  if (it != m_monitors.end()) {
    Monitor* monitor = it->second;
    m_monitors.erase(it);
    bool inUse = false;
    {
      std::lock_guard<std::mutex> lock(monitor->m_mutex);
      inUse = monitor->inUse();
    }
    if (inUse) {
      // Only shutdown frees an object whose monitor is in use: the thread that uses it stays stopped
      // for good, touching the monitor no more than its own condition variable, which must outlive it.
      m_abandonedMonitors.push_back(monitor);
      g_DebugLog("ApplicationImpl::releaseMonitor: monitor still in use, left alive");
    } else {
      delete monitor;
    }
  }
  object->m_mark &= static_cast<uint8_t>(~HAS_MONITOR_BIT);
  LeaveCriticalSection(&m_monitorTableLock);
}

int ApplicationImpl::monitorCount() {
  EnterCriticalSection(&m_monitorTableLock);
  int n = static_cast<int>(m_monitors.size());
  LeaveCriticalSection(&m_monitorTableLock);
  return n;
}
