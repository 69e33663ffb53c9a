/*
 * Sets up and tears down the state a running program needs: two heaps, the object manager that
 * collects them and the static record. Exceptions here are not C++ exceptions: throwException only
 * stores the object in the calling thread's ThreadState, checkPending notes the call site that saw
 * it, and findHandler matches that site and the object's class against a table. pushCallTrace and
 * leaveMethod keep the thread's stack of method names, from which the trace text is built. close
 * also copes with an init that stopped half way.
 */
#include "runtime/Application.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticBlocks.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

void (*Application::s_destroyMidlet)(javax_microedition_midlet_MIDlet* midlet) = nullptr;
void (*Application::s_finishWrites)() = nullptr;

Application* g_GetApplication() { return ApplicationImpl::instance()->m_application; }

Application::~Application() {
  // close nulls all four pointers, so a program that has already closed is not closed a second
  // time here.
  if (m_objectHeap || m_dataHeap || m_objectManager || m_staticClass) close();
}

bool Application::init() {
  g_DebugLog("new MemoryManagers");
  m_objectHeap = new (std::nothrow) MemoryManager(OBJECT_HEAP_SIZE, false);
  m_dataHeap = new (std::nothrow) MemoryManager(DATA_HEAP_SIZE, true);
  // A heap that reports size 0 counts as a failure too. Whatever was made before a failure stays
  // in the members for close to release.
  if (!m_objectHeap || !m_dataHeap || m_objectHeap->heapSize() == 0 || m_dataHeap->heapSize() == 0) {
    g_DebugLog("Application::init: no memory for the heaps");
    return false;
  }
  g_DebugLog("new ObjectManager");
  m_objectManager = new (std::nothrow) ObjectManager(this);
  if (!m_objectManager) {
    g_DebugLog("Application::init: no memory for the object manager");
    return false;
  }
  m_objectHeap->setCollector(m_objectManager);
  m_dataHeap->setCollector(m_objectManager);
  g_DebugLog("new StaticClass");
  // The record starts as all zero bytes and comes from calloc, so close must release it with free,
  // not delete.
  m_staticClass = static_cast<StaticClass*>(std::calloc(1, sizeof(StaticClass)));
  if (!m_staticClass) {
    g_DebugLog("Application::init: no memory for the static record");
    return false;
  }
  m_collectionRequested = 0;
  m_scratchBuffer = nullptr;
  m_paused = 0;
  // Clears the calling thread's exception, call site and trace only; other threads' states are
  // untouched.
  ThreadState::current() = ThreadState{};
  ApplicationImpl::instance()->init();
  g_DebugLog("Application::init");
  return StaticClass::setUp(m_staticClass);
}

void Application::close() {
  g_DebugLog("Application::close");
  // Threads stopped for shutdown stay stopped: no collection from here on stops, resumes or waits
  // for them (destroyApp may allocate and so collect).
  if (m_objectManager) m_objectManager->setWorldStoppedForShutdown(ApplicationImpl::instance()->isShutdown());
  g_DebugLog("Application::destoryMIDlet");
  if (m_midlet) {
    if (s_destroyMidlet) s_destroyMidlet(m_midlet);
  } else {
    g_DebugLog("m_midlet is already NULL.");
  }
  if (s_finishWrites) s_finishWrites();
  m_screenImage = nullptr;
  m_screenGraphics = nullptr;
  m_midlet = nullptr;
  m_scratchBuffer = nullptr;
  if (m_staticClass) m_staticClass->m_constants = nullptr;
  if (m_objectManager) {
    // Every object goes, permanent ones included, each destructor once.
    m_objectManager->gc(ObjectManager::GC_FREE_ALL);
  }
  // The static record and the locks are released only after the final collection, which needs them.
  if (m_staticClass) {
    StaticClass::freeReferenceFieldTables(m_staticClass);
    StaticBlocks::release(m_staticClass);
    std::free(m_staticClass);
    m_staticClass = nullptr;
  }
  // The heaps let go of the collector before it is deleted, so neither is left holding a pointer
  // to a dead object manager.
  if (m_objectHeap) m_objectHeap->setCollector(nullptr);
  if (m_dataHeap) m_dataHeap->setCollector(nullptr);
  delete m_objectManager;
  m_objectManager = nullptr;
  delete m_objectHeap;
  m_objectHeap = nullptr;
  delete m_dataHeap;
  m_dataHeap = nullptr;
}

// ---- pending exceptions ----

void Application::throwException(Object* exception) {
  // A null or freed exception is logged and dropped, leaving the pending one as it was.
  if (!nullCheck(exception)) return;
  String* trace = buildStackTrace();
  if (Object::isInstanceOf(exception, ID_java_lang_Throwable))
    static_cast<java_lang_Throwable*>(exception)->trace = trace;
  // Replaces an exception that is already pending on this thread.
  ThreadState::current().m_pendingException = exception;
}

// The site is recorded only when something is pending, so checks that find nothing leave the last
// one alone.
int Application::checkPending(int site) {
  ThreadState& state = ThreadState::current();
  if (!state.m_pendingException) return 0;
  state.m_lastCallSite = site;
  return 1;
}

Object* Application::getPendingException() { return ThreadState::current().m_pendingException; }

void Application::clearPendingException() { ThreadState::current().m_pendingException = nullptr; }

int Application::getLastCallSite() { return ThreadState::current().m_lastCallSite; }

// The first matching entry wins, so an entry for a subclass must precede one for its base class. A
// null table gives -1.
int Application::findHandler(const int32_t* table) {
  ThreadState& state = ThreadState::current();
  Object* pending = state.m_pendingException;
  int32_t site = state.m_lastCallSite;
  for (int index = 0; table && table[index * 3] != 0; ++index) {
    int32_t classId = table[index * 3];
    int32_t first = table[index * 3 + 1];
    int32_t last = table[index * 3 + 2];
    // The last site is exclusive: an entry with sites 10 and 20 covers 10 to 19.
    if (!pending || site < first || site >= last) continue;
    if (pending->getInterface(classId) ||
        StaticClass::isSubclassOf(Object::getClass(pending), StaticClass::getClassById(classId))) {
      // A caller that needs the exception object must fetch it before this call, since a match
      // clears it.
      state.m_pendingException = nullptr;
      return index;
    }
  }
  return -1;
}

void Application::pushCallTrace(const char* name) {
  ThreadState& state = ThreadState::current();
  // Calls beyond the table are only counted, which keeps pushes and leaves paired; their names
  // never reach a trace.
  if (state.m_callTraceDepth < ThreadState::CALL_TRACE_DEPTH)
    state.m_callTrace[state.m_callTraceDepth++] = name;
  else
    ++state.m_callTraceOverflow;
}

void Application::leaveMethod() {
  ThreadState& state = ThreadState::current();
  // Uncounted calls go first: with the table full and two more calls entered, two leaves bring the
  // overflow to 0 and the third pops a name.
  if (state.m_callTraceOverflow > 0)
    --state.m_callTraceOverflow;
  else if (state.m_callTraceDepth > 0)
    --state.m_callTraceDepth;
}

namespace {
// The trace text, innermost first, kept within the 512 bytes the text always had.
std::string traceText() {
  constexpr size_t LIMIT = 511;
  ThreadState& state = ThreadState::current();
  std::string text = "stacktrace:\n";
  for (int i = state.m_callTraceDepth - 1; i >= 0; --i) {
    const char* name = state.m_callTrace[i] ? state.m_callTrace[i] : "?";
    // Stops at the first name that does not fit, so the outermost calls are lost. The heading
    // takes 12 characters; names of 20 take 21 each, so 23 fit (495) and a 24th would make 516.
    if (text.size() + std::strlen(name) + 1 > LIMIT) break;
    text += name;
    text += '\n';
  }
  return text;
}
}  // namespace

String* Application::buildStackTrace() { return String::fromCString(traceText().c_str()); }

void Application::printStackTrace(Application*) { g_DebugLog("%s", traceText().c_str()); }

void Application::printCurrentStackTrace() { printStackTrace(g_GetApplication()); }

bool Application::nullCheck(const Object* object) {
  // The freed test reads the object itself, so the pointer must still lead to readable memory.
  if (object && object->m_classId != FREED_CLASS_ID) return true;
  g_DebugLog("NullPointer");
  printCurrentStackTrace();
  return false;
}
