/*
 * Runs Thread objects on system threads, with the runtime's thread table as the shared state.
 * start claims a slot, creates the system thread suspended, records its handle and id and then
 * lets it go; threadEntry finds that slot again, runs the target or the thread itself, and gives
 * the slot back. Holding a slot is what counts as being alive, so isAlive, join and activeCount
 * consult the table, not the system.
 */
#include "classlib/lang/java_lang_Thread.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "platform/Threads.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <cstdlib>

java_lang_Runnable* g_RunnableOf(Object* object) {
  return object ? static_cast<java_lang_Runnable*>(object->getInterface(ID_java_lang_Runnable)) : nullptr;
}

// The cast has to happen before the pointer becomes void*: the Runnable part lies at another
// address than the Object part, and g_RunnableOf casts the void* straight back to
// java_lang_Runnable.
void* java_lang_Thread::getInterface(int classId) {
  return classId == ID_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

String* java_lang_Thread::toString() {
  java_lang_Thread* self = this;
  StringBuffer* text = StringBuffer::create(16);
  if (!text) return nullptr;
  text->appendString(StaticClass::getConstantString(THREAD_TEXT_PREFIX));
  text->appendInt(self->hashCode());
  text->appendString(StaticClass::getConstantString(THREAD_TEXT_PRIORITY));
  text->appendInt(self->getPriority());
  text->appendString(StaticClass::getConstantString(THREAD_TEXT_SUFFIX));
  return text->toString();
}

int32_t java_lang_Thread::getPriority() { return priority; }

void java_lang_Thread::run() {
  java_lang_Runnable* part = g_RunnableOf(target);
  if (part) part->run();
}

void java_lang_Thread::initFields() {
  priority = 0;
  target = nullptr;
  StaticClass::registerReferenceFields(this, {&target});
}

void java_lang_Thread::init() { initWithTarget(nullptr); }

void java_lang_Thread::initWithTarget(Object* runnable) {
  initFields();
  priority = 5;
  java_lang_Thread* creator = currentThread();
  // A new thread inherits its creator's priority; 5 remains when the calling thread has no slot in
  // the table.
  if (creator) priority = creator->getPriority();
  target = runnable;
  setPriorityChecked(priority);
}

void java_lang_Thread::setPriorityChecked(int32_t p) {
  if (p < 1 || p > 10) {
    Application::throwException(java_lang_Throwable::create(ID_java_lang_IllegalArgumentException));
    return;
  }
  priority = p;
  // For a thread without a slot, as during construction, this answers -1 and changes nothing; the
  // field alone then holds the priority.
  setPriority(this, p);
}

// Waits by polling until the thread has left the table, so a thread that was never started returns
// at once. A thread joining itself must not enter the loop, since its own slot would never be
// freed.
void java_lang_Thread::join() {
  if (this == currentThread()) return;
  while (isAlive(this)) yield();
}

int32_t java_lang_Thread::start() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  int slot = impl->findThreadSlot(this);
  // A thread that already holds a slot is not started twice; the caller gets the existing slot.
  if (slot >= 0) return slot;
  slot = impl->addThread(this);
  if (slot < 0) {
    g_DebugLog("java_lang_Thread::start(): no free thread slot");
    return -1;
  }
  DWORD threadId = 0;
  // Created suspended so that handle and id are in the slot before the thread runs; threadEntry
  // takes the handle from there to close it.
  HANDLE handle = CreateThread(nullptr, 0, threadEntry, this, CREATE_SUSPENDED, &threadId);
  if (!handle) {
    impl->freeThreadSlot(slot);
    g_DebugLog("java_lang_Thread::start(): CreateThread failed");
    return -1;
  }
  SetThreadPriority(handle, 3);
  EnterCriticalSection(&impl->m_threadTableLock);
  impl->m_threads[slot].m_handle = handle;
  impl->m_threads[slot].m_threadId = threadId;
  LeaveCriticalSection(&impl->m_threadTableLock);
  ResumeThread(handle);
  return slot;
}

DWORD java_lang_Thread::threadEntry(LPVOID param) {
  java_lang_Thread* thread = static_cast<java_lang_Thread*>(param);
  ApplicationImpl* impl = ApplicationImpl::instance();
  int slot = impl->findThreadSlot(thread);
  if (slot < 0) return 0;
  impl->enterStartedThread(slot);
  // With a target, the target's run is called directly; without one, the thread's own. A target
  // that has no Runnable part ends the thread without running anything.
  java_lang_Runnable* part = g_RunnableOf(thread->target ? thread->target : thread);
  if (part) part->run();
  if (Application::getPendingException())
    g_DebugLog("java_lang_Thread::threadEntry(): run ended with an exception pending");
  EnterCriticalSection(&impl->m_threadTableLock);
  thread->m_collectable = 1;
  // The handle is copied out before the slot is freed, because another start may claim the slot
  // from then on.
  HANDLE handle = impl->m_threads[slot].m_handle;
  LeaveCriticalSection(&impl->m_threadTableLock);
  impl->freeThreadSlot(slot);
  if (handle) CloseHandle(handle);
  return 0;
}

java_lang_Thread* java_lang_Thread::currentThread() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  int slot = impl->currentSlot();
  return slot >= 0 ? impl->m_threads[slot].m_thread : nullptr;
}

void java_lang_Thread::sleep(int64_t milliseconds) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  uint64_t parkedFor = 0;
  if (impl->m_stopFlag.load() && impl->currentSlot() >= 0) {
    uint64_t start = platform::tickCount64();
    g_DebugLog("java_lang_Thread::sleep(): thread 0x%X suspending...", GetCurrentThreadId());
    impl->safepoint();
    g_DebugLog("java_lang_Thread::sleep(): thread 0x%X is awake", GetCurrentThreadId());
    parkedFor = platform::tickCount64() - start;
  }
  if (milliseconds < 0) return;
  // Time spent parked counts as sleep once it exceeds the request: after 150 ms in the safepoint,
  // a sleep of 100 ms returns at once.
  if (parkedFor > static_cast<uint64_t>(milliseconds)) return;
  DWORD ms = static_cast<DWORD>(milliseconds);  // durations of 2^32 ms and more keep their low 32 bits
  impl->safeRegion([ms] { Sleep(ms); });
}

// Going through sleep keeps the stop check, so the polling loop in join still reaches the
// safepoint when a stop is requested.
void java_lang_Thread::yield() { sleep(0); }

int32_t java_lang_Thread::activeCount() {
  ApplicationImpl* impl = ApplicationImpl::instance();
  EnterCriticalSection(&impl->m_threadTableLock);
  int32_t n = 0;
  for (const ThreadSlot& slot : impl->m_threads)
    if (slot.m_thread) ++n;
  LeaveCriticalSection(&impl->m_threadTableLock);
  return n;
}

bool java_lang_Thread::isAlive(java_lang_Thread* thread) { return ApplicationImpl::instance()->findThreadSlot(thread) >= 0; }

// Larger Thread priorities give smaller numbers: 2 gives 5, 5 gives 3 and 10 gives 1. Values
// outside 0 to 10 come back unchanged.
int java_lang_Thread::mapPriority(int32_t p) {
  switch (p) {
    case 0: return 6;
    case 1: case 2: return 5;
    case 3: case 4: return 4;
    case 5: case 6: return 3;
    case 7: case 8: return 2;
    case 9: case 10: return 1;
    default: return p;
  }
}

int32_t java_lang_Thread::setPriority(java_lang_Thread* thread, int32_t p) {
  ApplicationImpl* impl = ApplicationImpl::instance();
  int slot = impl->findThreadSlot(thread);
  if (slot < 0) return -1;
  return SetThreadPriority(impl->m_threads[slot].m_handle, mapPriority(p));
}

java_lang_Thread* java_lang_Thread::createMainThread() {
  void* storage = std::calloc(1, sizeof(java_lang_Thread));
  if (!storage) return nullptr;
  java_lang_Thread* thread = new (storage) java_lang_Thread();
  thread->m_classId = ID_java_lang_Thread;
  thread->m_collectable = 0;
  thread->m_mark = 1;
  thread->priority = 5;
  return thread;
}

// The counterpart of the calloc and placement new in createMainThread: the destructor is called by
// hand and the memory goes back through free, as delete would not match calloc.
void java_lang_Thread::destroyMainThread(java_lang_Thread* thread) {
  if (!thread) return;
  thread->~java_lang_Thread();
  std::free(thread);
}
