#include "runtime/Object.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <vector>

Object::~Object() {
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
  snprintf(text, sizeof text, "Object_id=%d @0x%" PRIxPTR, m_classId, reinterpret_cast<uintptr_t>(this));
  return String::fromCString(text);
}

int32_t Object::hashCode() { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)); }

void* Object::getInterface(int) { return nullptr; }

ClassRecord* Object::getClass(Object* object) {
  if (!object) return nullptr;
  return StaticClass::getClassById(object->m_classId);
}

bool Object::isInstanceOf(Object* object, int classId) {
  if (!object) return false;
  if (object->getInterface(classId)) return true;
  ClassRecord* own = getClass(object);
  ClassRecord* wanted = StaticClass::getClassById(classId);
  return own && wanted && StaticClass::isSubclassOf(own, wanted);
}

// ---- monitors ----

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
  {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    if (monitor->m_owner != self) {
      g_DebugLog("wait: thread 0x%X does not own the monitor", self);
      return;
    }
    monitor->m_waiters.push_back(&waiter);
    ++monitor->m_blocked;
    // Leave the monitor one level: a thread that entered it more than once keeps it while waiting.
    keptEntries = --monitor->m_entryCount;
    if (keptEntries == 0) {
      monitor->m_owner = 0;
      monitor->m_changed.notify_all();
    }
  }
  impl->safeRegion([&] {
    std::unique_lock<std::mutex> lock(monitor->m_mutex);
    auto notified = [&] { return waiter.m_notified; };
    if (milliseconds == 0) {
      monitor->m_changed.wait(lock, notified);
    } else {
      monitor->m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), notified);
    }
    if (waiter.m_notified) {
      if (waiter.m_group) --waiter.m_group->remaining;
      monitor->m_changed.notify_all();
    } else {
      monitor->m_waiters.remove(&waiter);
    }
    --monitor->m_blocked;
  });
  if (keptEntries == 0) {
    monitorEnter(object);
  } else {
    std::lock_guard<std::mutex> lock(monitor->m_mutex);
    ++monitor->m_entryCount;
  }
}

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
      monitor->m_waiters.pop_front();
      w->m_notified = true;
      w->m_group = &group;
    }
    monitor->m_changed.notify_all();
    ++monitor->m_blocked;
  }
  impl->safeRegion([&] {
    std::unique_lock<std::mutex> lock(monitor->m_mutex);
    monitor->m_changed.wait(lock, [&] { return group.remaining == 0; });
    --monitor->m_blocked;
  });
}

void Object::notifyAll(Object* object) { notify(object, -1); }
