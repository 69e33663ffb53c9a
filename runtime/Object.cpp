/*
 * Gives every object its default identity, text and type-test behaviour, and the re-entrant
 * locking and wait/notify built on Monitor. Entry, waiting, time-outs and acknowledgements all
 * share a monitor's one mutex and one condition, so each sleeper re-checks its own state after a
 * wake. A thread that must block raises m_blocked under the mutex, sleeps inside a safe region and
 * lowers the count last. Timed waits also list their monitor in a process-wide clock watch, so
 * that moving a replaced clock wakes them.
 */
#include "runtime/Object.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "platform/Threads.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <vector>

Object::~Object() {
  // The mark bit spares objects without a monitor the call.
  if (m_mark & HAS_MONITOR_BIT) ApplicationImpl::instance()->releaseMonitor(this);
}

bool Object::equals(Object* other) { return this == other; }

Object* Object::clone() {
  g_DebugLog("clone");
  Application::printCurrentStackTrace();
  return nullptr;
}

String* Object::toString() {
  char text[64];
  // The longest text is 41 characters (10, 11 for the id, 4, 16 hex digits), so 64 bytes hold it.
  snprintf(text, sizeof text, "Object_id=%d @0x%" PRIxPTR, m_classId, reinterpret_cast<uintptr_t>(this));
  return String::fromCString(text);
}

// Keeps the low 32 bits of the address: 0x123456780 gives 0x23456780, so distinct objects can
// share a hash.
int32_t Object::hashCode() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)); }

void* Object::getInterface(int) { return nullptr; }

ClassRecord* Object::getClass(Object* object) {
  if (!object) return nullptr;
  return StaticClass::getClassById(object->m_classId);
}

// Asks the object's own getInterface first and walks the class records only when that gives null;
// a null object is an instance of nothing.
bool Object::isInstanceOf(Object* object, int classId) {
  if (!object) return false;
  if (object->getInterface(classId)) return true;
  ClassRecord* own = getClass(object);
  ClassRecord* wanted = StaticClass::getClassById(classId);
  return own && wanted && StaticClass::isSubclassOf(own, wanted);
}

// ---- monitors ----

namespace {

// Monitors with a timed waiter, woken when a replaced clock moves (one entry per waiter).
std::mutex g_clockWatchMutex;
std::vector<Monitor*> g_clockWatch;

// Lock order is the watch mutex, then a monitor's mutex. Holding the watch mutex throughout keeps
// a waiter from leaving the watch, and so its monitor from being released, during the walk.
void wakeClockWatchers() {
  std::lock_guard<std::mutex> watch(g_clockWatchMutex);
  for (Monitor* monitor : g_clockWatch) {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    monitor->m_changed.notify_all();
  }
}

void enterClockWatch(Monitor* monitor) {
  platform::setClockAdvanceHook(&wakeClockWatchers);
  std::lock_guard<std::mutex> watch(g_clockWatchMutex);
  g_clockWatch.push_back(monitor);
}

void leaveClockWatch(Monitor* monitor) {
  std::lock_guard<std::mutex> watch(g_clockWatchMutex);
  for (auto it = g_clockWatch.begin(); it != g_clockWatch.end(); ++it) {
    // Removes one entry only: two timed waiters on a monitor list it twice, and the other still
    // needs its wake.
    if (*it == monitor) {
      g_clockWatch.erase(it);
      return;
    }
  }
}

uint64_t deadlineAfter(int64_t milliseconds) {
  uint64_t now = platform::tickCount64();
  uint64_t span = static_cast<uint64_t>(milliseconds);
  // Stops at UINT64_MAX - 1 because UINT64_MAX means no deadline. At tick 1000, 250 ms gives 1250.
  return span >= UINT64_MAX - now ? UINT64_MAX - 1 : now + span;
}

// Longest single sleep on the real clock: far below anything that overflows the condition's clock.
constexpr uint64_t MAX_REAL_SLEEP_MS = 1ull << 30;

// Under the monitor's mutex: returns once the waiter is notified or its deadline has passed.
void waitUntilNotifiedOrDue(Monitor* monitor, Monitor::Waiter& waiter, std::unique_lock<std::mutex>& lock) {
  // The shared condition also wakes this thread for entries, exits and other waiters'
  // acknowledgements, hence the loop.
  while (!waiter.m_notified) {
    waiter.m_asleep = true;
    if (waiter.m_deadline == UINT64_MAX) {
      monitor->m_changed.wait(lock);
    } else {
      uint64_t now = platform::tickCount64();
      if (now >= waiter.m_deadline) {
        waiter.m_asleep = false;
        return;
      }
      if (platform::tickSourceReplaced()) {
        monitor->m_changed.wait(lock);
      } else {
        uint64_t left = waiter.m_deadline - now;
        // A longer wait is slept in pieces: the loop reads the clock again and sleeps for what is
        // left.
        if (left > MAX_REAL_SLEEP_MS) left = MAX_REAL_SLEEP_MS;
        monitor->m_changed.wait_for(lock, std::chrono::milliseconds(left));
      }
    }
    waiter.m_asleep = false;
  }
}

}  // namespace

void Object::monitorEnter(Object* object) {
  if (!Application::nullCheck(object)) return;
  ApplicationImpl* impl = ApplicationImpl::instance();
  Monitor* monitor = impl->findMonitor(object, true);
  DWORD self = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    if (monitor->m_owner == self || monitor->m_owner == 0) {
      monitor->m_owner = self;
      ++monitor->m_entryCount;
      return;
    }
    // Counted in the same lock hold that saw another owner, so inUse stays true until this thread
    // owns the monitor.
    ++monitor->m_blocked;
  }
  impl->safeRegion([&] {
    std::unique_lock<std::mutex> lock(monitor->m_mutex);
    monitor->m_changed.wait(lock, [&] { return monitor->m_owner == 0; });
    monitor->m_owner = self;
    monitor->m_entryCount = 1;
    --monitor->m_blocked;
  });
}

void Object::monitorExit(Object* object) {
  if (!Application::nullCheck(object)) return;
  Monitor* monitor = ApplicationImpl::instance()->findMonitor(object, false);
  DWORD self = GetCurrentThreadId();
  if (monitor) {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    if (monitor->m_owner == self) {
      if (--monitor->m_entryCount == 0) {
        monitor->m_owner = 0;
        // Wakes all, since a single wake could go to a thread waiting for something other than
        // entry.
        monitor->m_changed.notify_all();
      }
      return;
    }
  }
  g_DebugLog("monitorExit: thread 0x%X does not own the monitor", self);
}

void Object::wait(Object* object, int64_t milliseconds) {
  if (!Application::nullCheck(object)) return;
  ApplicationImpl* impl = ApplicationImpl::instance();
  Monitor* monitor = impl->findMonitor(object, false);
  DWORD self = GetCurrentThreadId();
  Monitor::Waiter waiter;
  waiter.m_threadId = self;
  int32_t keptEntries = 0;
  if (!monitor) {
    g_DebugLog("wait: thread 0x%X does not own the monitor", self);
    return;
  }
  if (milliseconds < 0) {
    g_DebugLog("wait: negative time-out %lld", static_cast<long long>(milliseconds));
    return;
  }
  // Watched before the waiter is listed, so a clock move cannot fall between its check and its sleep.
  bool timed = milliseconds != 0;
  if (timed) enterClockWatch(monitor);
  bool owner = false;
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    // The answer outlasts this lock hold, because only the owning thread gives up its ownership
    // here.
    owner = monitor->m_owner == self;
  }
  if (!owner) {
    g_DebugLog("wait: thread 0x%X does not own the monitor", self);
    if (timed) leaveClockWatch(monitor);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    monitor->m_waiters.push_back(&waiter);
    if (timed) waiter.m_deadline = deadlineAfter(milliseconds);
    ++monitor->m_blocked;
    // Leave the monitor one level: a thread that entered it more than once keeps it while waiting.
    keptEntries = --monitor->m_entryCount;
    // One entry drops to 0 and frees the monitor; two drop to 1 and this thread stays the owner.
    if (keptEntries == 0) {
      monitor->m_owner = 0;
      monitor->m_changed.notify_all();
    }
  }
  impl->safeRegion([&] {
    std::unique_lock<std::mutex> lock(monitor->m_mutex);
    waitUntilNotifiedOrDue(monitor, waiter, lock);
    if (waiter.m_notified) {
      // The group lives on the notifier's stack and must not be touched after this lock hold, as
      // the notifier may then return.
      if (waiter.m_group) --waiter.m_group->remaining;
      monitor->m_changed.notify_all();
    } else {
      // Still in the lock hold that found the deadline passed, so no notifier can pick this waiter
      // in between.
      monitor->m_waiters.remove(&waiter);
    }
    // Off the clock watch while still counted as blocked: shutdown may free the monitor as soon as
    // the count drops, and the watch must not point at it then.
    if (timed) {
      // The monitor's mutex must be free before the watch mutex is taken, or this could deadlock
      // with wakeClockWatchers.
      lock.unlock();
      leaveClockWatch(monitor);
      lock.lock();
    }
    --monitor->m_blocked;
  });
  // After a full release the thread competes for entry like any other; otherwise it still owns the
  // monitor and only restores its level.
  if (keptEntries == 0) {
    monitorEnter(object);
  } else {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    ++monitor->m_entryCount;
  }
}

// A negative count, or one above the number listed, means all: 3 with two waiters wakes 2.
void Object::notify(Object* object, int count) {
  if (!Application::nullCheck(object)) return;
  ApplicationImpl* impl = ApplicationImpl::instance();
  Monitor* monitor = impl->findMonitor(object, false);
  if (!monitor) return;
  Monitor::AckGroup group;
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    int listed = static_cast<int>(monitor->m_waiters.size());
    if (count < 0 || count > listed) count = listed;
    if (count == 0) return;
    group.remaining = count;
    for (int i = 0; i < count; ++i) {
      Monitor::Waiter* w = monitor->m_waiters.front();
      // Unlisting here keeps a second notify from choosing the same waiter before it has run.
      monitor->m_waiters.pop_front();
      w->m_notified = true;
      w->m_group = &group;
    }
    monitor->m_changed.notify_all();
    ++monitor->m_blocked;
  }
  impl->safeRegion([&] {
    std::unique_lock<std::mutex> lock(monitor->m_mutex);
    // Waiters acknowledge before re-entering, so this ends even when the notifier owns the
    // monitor.
    monitor->m_changed.wait(lock, [&] { return group.remaining == 0; });
    --monitor->m_blocked;
  });
}

void Object::notifyAll(Object* object) { notify(object, -1); }

bool Object::hasBlockedWaiter(Object* object) {
  if (!object) return false;
  Monitor* monitor = ApplicationImpl::instance()->findMonitor(object, false);
  if (!monitor) return false;
  std::lock_guard<std::mutex> lock(monitor->m_mutex);
  uint64_t now = platform::tickCount64();
  for (const Monitor::Waiter* w : monitor->m_waiters)
    if (w->m_asleep && !w->m_notified && w->m_deadline > now) return true;
  return false;
}
