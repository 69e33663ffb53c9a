/*
 * Carries host events into the game's MIDlet and its current Canvas: start, pause, resume, close,
 * painting, keys and pointer. Application::startApp has to come first, since it sets m_midlet, and
 * paintCurrent draws nothing until setScreenImage has supplied an image and its Graphics. Calls on
 * the MIDlet or Canvas are followed by g_TakeUncaughtException, which logs and clears a pending
 * exception so that the next call does not begin with it. Failures that end the run clear
 * g_Running.
 */
#include "runtime/host/app/ApplicationLifeCycle.h"

#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/Class.h"
#include "runtime/DebugLog.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <string>

std::atomic<uint8_t> g_Running{1};
// Kept apart from g_Running, so that a refused start can be told from an ordinary end.
std::atomic<uint8_t> g_StartRefused{0};
std::atomic<DisplayDevice*> g_Display{nullptr};

using Canvas = javax_microedition_lcdui_Canvas;
using Graphics = javax_microedition_lcdui_Graphics;
using MIDlet = javax_microedition_midlet_MIDlet;

// Answers true when an exception was pending, which lets the caller decide whether it is fatal:
// class set-up and paint stop the game, while the other callers carry on.
bool g_TakeUncaughtException(const char* operation) {
  Object* exception = Application::getPendingException();
  if (!exception) return false;
  ClassRecord* record = Object::getClass(exception);
  g_Tally(DebugTally::Uncaught);
  g_DebugLog("%s: uncaught %s", operation, record && record->m_name ? record->m_name : "exception");
  // The cast to reach trace is valid only for a Throwable, so the class is tested first. The trace
  // is read before the pending exception is cleared.
  if (Object::isInstanceOf(exception, ID_java_lang_Throwable)) {
    String* trace = static_cast<java_lang_Throwable*>(exception)->trace;
    if (trace) g_DebugLog("%s", trace->toStdUtf8().c_str());
  }
  Application::clearPendingException();
  return true;
}

// Records and reports the refusal but does not end the run; startApp calls stopGame after it. The
// text is printed with an explicit length because a string_view need not end in a zero.
void g_RefuseStart(std::string_view why) {
  g_StartRefused.store(1);
  g_DebugLog("start-up refused: %.*s", static_cast<int>(why.size()), why.data());
  std::fprintf(stderr, "skarnfell: the game cannot start: %.*s\n", static_cast<int>(why.size()), why.data());
}

namespace {

// The current displayable as the Canvas whose table the events use; null when there is none (or it
// is not a Canvas, whose table it would not have).
Canvas* currentCanvas(Application* application) {
  javax_microedition_lcdui_Displayable* current =
      std::atomic_ref<javax_microedition_lcdui_Displayable*>(application->m_currentDisplayable).load();
  if (!current || !Object::isInstanceOf(current, ID_javax_microedition_lcdui_Canvas)) return nullptr;
  return static_cast<Canvas*>(current);
}

// Every call from the host into the game's code passes here first (checked in debug builds).
void enterGame() {
  assert(!ApplicationImpl::instance()->inSafeRegion() && "the game's code entered from a safe region");
}

// Passing true makes the destruction unconditional in MIDP terms. An exception from destroyApp is
// logged and dropped, so closing goes on.
void destroyAtClose(MIDlet* midlet) {
  enterGame();
  midlet->destroyApp(true);
  g_TakeUncaughtException("destroyApp");
}

// Without its application object or its paint the game cannot go on: the program ends as for
// notifyDestroyed.
void stopGame() { g_Running.store(0); }

}  // namespace

void Application::startApp() {
  enterGame();
  Object* made = Class::newInstanceOf(ID_PelkVortl);
  if (!made || !Object::isInstanceOf(made, ID_javax_microedition_midlet_MIDlet)) {
    g_DebugLog("Application::startApp: no application object");
    g_RefuseStart("the application object could not be made");
    stopGame();
    return;
  }
  MIDlet* midlet = static_cast<MIDlet*>(made);
  // The midlet, the static current reference and the destroy callback are all in place before
  // initApplication, so code that runs during set-up can already find them.
  m_midlet = midlet;
  g_GetStaticClass()->javax_microedition_midlet_MIDlet_current = midlet;
  s_destroyMidlet = destroyAtClose;
  Class::initApplication(midlet);
  if (g_TakeUncaughtException("Application::startApp")) {
    g_RefuseStart("the application's class set-up failed (its exception is in the log)");
    stopGame();
    return;
  }
  g_DebugLog("Application::startApp");
  midlet->startApp();
  // An exception here is only logged: unlike a failed class set-up, it does not stop the game.
  g_TakeUncaughtException("startApp");
}

void Application::pauseMIDlet() {
  enterGame();
  // A repeated pause is ignored, so pauseApp and hideNotify run once per pause.
  if (m_paused) return;
  MIDlet* midlet = m_midlet;
  Canvas* canvas = currentCanvas(this);
  // Leaves m_paused at 0, so a later call can still pause once there is a Canvas.
  if (!midlet || !canvas) return;
  midlet->pauseApp();
  g_TakeUncaughtException("pauseApp");
  // The Canvas was fetched before pauseApp, so the one that was current at the start is told, even
  // if pauseApp changes the displayable.
  canvas->hideNotify();
  g_TakeUncaughtException("hideNotify");
  m_paused = 1;
}

// Mirrors pauseMIDlet: it acts only while m_paused is set, and calls startApp again before
// showNotify. Without a Canvas m_paused stays set, so a later call can still resume.
void Application::resumeMIDlet() {
  enterGame();
  if (!m_paused) return;
  MIDlet* midlet = m_midlet;
  Canvas* canvas = currentCanvas(this);
  if (!midlet || !canvas) return;
  midlet->startApp();
  g_TakeUncaughtException("startApp");
  canvas->showNotify();
  g_TakeUncaughtException("showNotify");
  m_paused = 0;
}

void Application::destoryMIDlet() {
  g_DebugLog("Application::destoryMIDlet");
  MIDlet* midlet = m_midlet;
  if (!midlet) {
    g_DebugLog("m_midlet is already NULL.");
    return;
  }
  destroyAtClose(midlet);
}

// Makes the same two calls as resumeMIDlet but neither tests nor changes m_paused, so each call
// reaches the game again.
void Application::showMIDlet() {
  enterGame();
  MIDlet* midlet = m_midlet;
  Canvas* canvas = currentCanvas(this);
  if (!midlet || !canvas) return;
  midlet->startApp();
  g_TakeUncaughtException("startApp");
  canvas->showNotify();
  g_TakeUncaughtException("showNotify");
}

// The counterpart of showMIDlet, equally independent of m_paused.
void Application::hideMIDlet() {
  enterGame();
  MIDlet* midlet = m_midlet;
  Canvas* canvas = currentCanvas(this);
  if (!midlet || !canvas) return;
  midlet->pauseApp();
  g_TakeUncaughtException("pauseApp");
  canvas->hideNotify();
  g_TakeUncaughtException("hideNotify");
}

void Application::setScreenImage(javax_microedition_lcdui_Image* image) {
  m_screenImage = image;
  g_DebugLog("m_screenGraphics");
  Graphics* graphics = newDefault<Graphics>(ID_javax_microedition_lcdui_Graphics);
  if (!graphics) return;
  graphics->init(image);
  // Stored only after init, so paintCurrent does not get a Graphics that has yet to receive its
  // image.
  m_screenGraphics = graphics;
}

void Application::paintCurrent() {
  enterGame();
  Graphics* g = m_screenGraphics;
  javax_microedition_lcdui_Image* screen = m_screenImage;
  if (!g || !screen) return;
  const int32_t width = screen->getWidth();
  const int32_t height = screen->getHeight();
  Canvas* canvas = currentCanvas(this);
  if (canvas) {
    // Translation adds up, so moving by the negated offset, say -10 and -5 after 10 and 5,
    // restores the origin. It comes before setClip because clip coordinates are relative to that
    // origin.
    Graphics::translate(g, -Graphics::getTranslateX(g), -Graphics::getTranslateY(g));
    Graphics::setClip(g, 0, 0, width, height);
    Graphics::setColor(g, 0xFFFFFF);
    canvas->paint(g);
    // A failed paint ends the run, whereas exceptions from key and pointer events are only logged.
    if (g_TakeUncaughtException("paint")) stopGame();
    const int mode = m_collectionRequested ? ObjectManager::GC_REQUESTED : ObjectManager::GC_ORDINARY;
    // Cleared once the mode is chosen, so one request leads to one GC_REQUESTED pass. Collection
    // follows paint and is skipped when there is no Canvas.
    m_collectionRequested = 0;
    if (m_objectManager) m_objectManager->gc(mode);
  }
  Graphics::setClip(g, 0, 0, width, height);
}

// The key code reaches the Canvas unchanged; without a current Canvas the event is dropped, not
// queued.
void Application::keyPressed(int32_t code) {
  enterGame();
  Canvas* canvas = currentCanvas(this);
  if (!canvas) return;
  canvas->keyPressed(code);
  g_TakeUncaughtException("keyPressed");
}

void Application::keyReleased(int32_t code) {
  enterGame();
  Canvas* canvas = currentCanvas(this);
  if (!canvas) return;
  canvas->keyReleased(code);
  g_TakeUncaughtException("keyReleased");
}

// Coordinates are passed on as given, so any scaling to the game's screen has to happen before
// this call.
void Application::pointerPressed(int32_t x, int32_t y) {
  enterGame();
  Canvas* canvas = currentCanvas(this);
  if (!canvas) return;
  canvas->pointerPressed(x, y);
  g_TakeUncaughtException("pointerPressed");
}

void Application::pointerReleased(int32_t x, int32_t y) {
  enterGame();
  Canvas* canvas = currentCanvas(this);
  if (!canvas) return;
  canvas->pointerReleased(x, y);
  g_TakeUncaughtException("pointerReleased");
}

// No earlier press is required or remembered here; the drag goes to whichever Canvas is current
// now.
void Application::pointerDragged(int32_t x, int32_t y) {
  enterGame();
  Canvas* canvas = currentCanvas(this);
  if (!canvas) return;
  canvas->pointerDragged(x, y);
  g_TakeUncaughtException("pointerDragged");
}
