// Application: the run-time state of one running program: the collector's application roots, the
// static record, the object manager and the two heaps.
//
// The pending exception, the last call site and the call-trace stack are per thread (ThreadState in
// ApplicationImpl.h); the operations below that use them act on the calling thread's.
#pragma once

#include <cstddef>
#include <cstdint>

class Object;
class String;
class StringBuffer;
class StaticClass;
class ObjectManager;
class MemoryManager;
class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Displayable;
class javax_microedition_lcdui_Image;
class javax_microedition_lcdui_Graphics;

class Application {
 public:
  static constexpr size_t OBJECT_HEAP_SIZE = 0x600000;
  static constexpr size_t DATA_HEAP_SIZE = 0xA00000;

  // The collector's application roots, in this order.
  javax_microedition_midlet_MIDlet* m_midlet = nullptr;
  // Set by Display.setCurrent on the main thread or the game thread, read by both: accessed through
  // std::atomic_ref.
  javax_microedition_lcdui_Displayable* m_currentDisplayable = nullptr;
  javax_microedition_lcdui_Image* m_screenImage = nullptr;
  javax_microedition_lcdui_Graphics* m_screenGraphics = nullptr;
  StringBuffer* m_scratchBuffer = nullptr;

  StaticClass* m_staticClass = nullptr;
  ObjectManager* m_objectManager = nullptr;
  MemoryManager* m_objectHeap = nullptr;
  MemoryManager* m_dataHeap = nullptr;
  uint8_t m_collectionRequested = 0;
  uint8_t m_paused = 0;

  // Runs the MIDlet's destroyApp(true) at close; set by the MIDlet class.
  static void (*s_destroyMidlet)(javax_microedition_midlet_MIDlet* midlet);
  // Waits at close, after destroyApp, until the saves handed to the record stores' writer are on disk;
  // set by the writer with its first save.
  static void (*s_finishWrites)();

  Application() = default;
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Heaps, object manager, static record, class start-up. False when start-up cannot go on (logged);
  // close() is still safe to call then.
  bool init();
  void close();

  // ---- life cycle, frame and events (runtime/host/app/ApplicationLifeCycle.cpp) ----
  // Every call into the MIDlet or the current displayable deals with an exception the game left
  // pending: it is logged with its trace and cleared; the game goes on, except after a failed paint or
  // a failed construction of the application object, which end the program as notifyDestroyed does.
  // Makes the application object (class 132) through the class factory, records it as m_midlet and
  // as the current MIDlet, constructs it and calls its startApp on this thread.
  void startApp();
  // pauseApp then hideNotify, once: only when not paused and both the MIDlet and a current
  // displayable exist.
  void pauseMIDlet();
  // startApp then showNotify, once: only when paused and both exist.
  void resumeMIDlet();
  // destroyApp(true).
  void destoryMIDlet();
  // Focus gained and lost: startApp then showNotify, or pauseApp then hideNotify, when the MIDlet and
  // a current displayable exist; m_paused is not touched.
  void showMIDlet();
  void hideMIDlet();
  // Stores the screen Image and makes m_screenGraphics on it.
  void setScreenImage(javax_microedition_lcdui_Image* image);
  // The frame: with a current displayable, its paint on the screen Graphics reset to no translation,
  // the whole screen as clip and opaque white, then the periodic collection.
  void paintCurrent();
  // Events for the current displayable (MIDP key codes, frame coordinates); nothing without one.
  void keyPressed(int32_t code);
  void keyReleased(int32_t code);
  void pointerPressed(int32_t x, int32_t y);
  void pointerReleased(int32_t x, int32_t y);
  void pointerDragged(int32_t x, int32_t y);

  // Pending exceptions and call traces (calling thread).
  static void throwException(Object* exception);
  static int checkPending(int site);
  static Object* getPendingException();
  static void clearPendingException();
  static int getLastCallSite();
  // Index of the first entry of a handler table ({class id, first site, last site}..., 0) that catches
  // the pending exception at the last call site; the exception is then cleared. -1 when none.
  static int findHandler(const int32_t* table);
  template <class T>
  static T enterMethod(T result, const char* name) {
    pushCallTrace(name);
    return result;
  }
  static void pushCallTrace(const char* name);
  static void leaveMethod();
  static String* buildStackTrace();
  static void printStackTrace(Application* application);
  static void printCurrentStackTrace();

  // The null check: false (with "NullPointer" and the call trace logged) for null or a freed object.
  static bool nullCheck(const Object* object);
};

Application* g_GetApplication();
