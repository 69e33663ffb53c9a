#include "tests/host/support/TestMIDlet.h"

#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/StaticClass.h"

using Graphics = javax_microedition_lcdui_Graphics;

namespace {
// One bit per operation: a mask of 8 (1 << 3) throws only from operation 3, and 0 throws from
// none.
void throwIf(int32_t bits, int32_t operation) {
  if (bits & (1 << operation)) g_Throw(ID_java_lang_IllegalStateException);
}
}  // namespace

// ---- the canvas ----

void TestCanvas::count(Operation operation, int32_t a, int32_t b) {
  // Counted and recorded before the throw, so a call that throws still shows up in the counts.
  ++m_calls[operation];
  m_lastA = a;
  m_lastB = b;
  throwIf(m_throwFrom, operation);
}

void TestCanvas::keyPressed(int32_t code) {
  g_DebugLog("TestCanvas.keyPressed %d", code);
  count(KEY_PRESSED, code);
  if (code == QUIT_KEY) javax_microedition_midlet_MIDlet::notifyDestroyed(nullptr);
}
void TestCanvas::keyReleased(int32_t code) { count(KEY_RELEASED, code); }
void TestCanvas::pointerPressed(int32_t x, int32_t y) { count(POINTER_PRESSED, x, y); }
void TestCanvas::pointerReleased(int32_t x, int32_t y) { count(POINTER_RELEASED, x, y); }
void TestCanvas::pointerDragged(int32_t x, int32_t y) { count(POINTER_DRAGGED, x, y); }
void TestCanvas::showNotify() {
  g_DebugLog("TestCanvas.showNotify");
  // Arms a single log line: the next paint logs and clears the flag, so steady repainting does not
  // fill the log.
  m_announcePaint = 1;
  count(SHOW_NOTIFY);
}
void TestCanvas::hideNotify() {
  g_DebugLog("TestCanvas.hideNotify");
  count(HIDE_NOTIFY);
}

void* TestCanvas::getInterface(int classId) {
  // The cast adjusts the address to the Runnable part, which a plain this returned as void* would
  // not do.
  if (classId == ID_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  return javax_microedition_lcdui_Canvas::getInterface(classId);
}

void TestCanvas::run() {
  TestCanvas* self = this;
  for (;;) {
    javax_microedition_lcdui_Canvas::repaint(self);
    java_lang_Thread::sleep(FRAME_MS);
  }
}

void TestCanvas::paint(Graphics* g) {
  ++m_calls[PAINT];
  if (m_announcePaint) g_DebugLog("TestCanvas.paint");
  m_announcePaint = 0;
  m_paintTranslateX = Graphics::getTranslateX(g);
  m_paintTranslateY = Graphics::getTranslateY(g);
  m_paintClip[0] = Graphics::getClipX(g);
  m_paintClip[1] = Graphics::getClipY(g);
  m_paintClip[2] = Graphics::getClipWidth(g);
  m_paintClip[3] = Graphics::getClipHeight(g);
  m_paintColour = Graphics::getColor(g);
  // Drawn with the incoming state, which was recorded above. The translation, clip and colour set
  // next are left behind on purpose-visible values: a Graphics reused without a reset would show a
  // translation of 5, 7 in the next paint.
  Graphics::fillRect(g, 0, 0, 2, 2);
  Graphics::translate(g, 5, 7);
  Graphics::setClip(g, 1, 1, 3, 3);
  Graphics::setColor(g, 0x123456);
  throwIf(m_throwFrom, PAINT);
}

TestCanvas* TestCanvas::create() {
  TestCanvas* canvas = newDefault<TestCanvas>(ID_cGame);
  if (canvas) canvas->init();
  return canvas;
}

// ---- the MIDlet ----

int32_t TestMIDlet::s_made = 0;
int32_t TestMIDlet::s_destroyed = 0;
bool TestMIDlet::s_lastUnconditional = false;
int32_t TestMIDlet::s_throwFrom = 0;
bool TestMIDlet::s_frameThread = false;

// Leaves s_frameThread as it is.
void TestMIDlet::resetCounts() {
  s_made = 0;
  s_destroyed = 0;
  s_lastUnconditional = false;
  s_throwFrom = 0;
}

void TestMIDlet::initFields() {
  canvas = nullptr;
  StaticClass::registerReferenceFields(this, {&canvas});
}

void TestMIDlet::init() {
  TestMIDlet* self = this;
  self->javax_microedition_midlet_MIDlet::init();
  if (Application::checkPending(0)) return;
  self->initFields();
  // Copied per object, so s_throwFrom has to be set before the MIDlet is constructed; later
  // changes do not reach it.
  self->m_throwFrom = s_throwFrom;
  ++self->m_calls[CONSTRUCT];
  self->canvas = TestCanvas::create();
  throwIf(self->m_throwFrom, CONSTRUCT);
}

void TestMIDlet::startApp() {
  TestMIDlet* self = this;
  g_DebugLog("TestMIDlet.startApp");
  // Later calls, such as a resume after a pause, are only counted and start no second thread.
  if (++self->m_calls[START_APP] == 1) {
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(self);
    javax_microedition_lcdui_Display::setCurrent(display, self->canvas);
    if (s_frameThread) {
      java_lang_Thread* frames = newDefault<java_lang_Thread>(ID_java_lang_Thread);
      if (frames) {
        frames->initWithTarget(self->canvas);
        frames->start();
      }
    }
  }
  throwIf(self->m_throwFrom, START_APP);
}

void TestMIDlet::pauseApp() {
  g_DebugLog("TestMIDlet.pauseApp");
  ++m_calls[PAUSE_APP];
  throwIf(m_throwFrom, PAUSE_APP);
}

void TestMIDlet::destroyApp(bool unconditional) {
  g_DebugLog("TestMIDlet.destroyApp");
  ++m_calls[DESTROY_APP];
  ++s_destroyed;
  s_lastUnconditional = unconditional;
  throwIf(m_throwFrom, DESTROY_APP);
}

void TestMIDlet::install() {
  // The factory only allocates; init runs separately through the constructor hook below.
  Class::registerFactory(ID_PelkVortl, []() -> Object* {
    ++s_made;
    return newDefault<TestMIDlet>(ID_PelkVortl);
  });
  Class::setApplicationConstructor([](Object* midlet) { static_cast<TestMIDlet*>(midlet)->init(); });
}

void TestMIDlet::uninstall() {
  Class::registerFactory(ID_PelkVortl, nullptr);
  Class::setApplicationConstructor(nullptr);
}
