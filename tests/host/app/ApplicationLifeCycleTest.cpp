// The application's life cycle: making the MIDlet, pause and resume, focus, the frame paint and its
// collection, events for the current displayable, exceptions the game leaves pending, and repaint.
#include "classlib/lcdui/CanvasChild.h"
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/host/app/WindowState.h"
#include "tests/host/support/LifeCycleTestSupport.h"
#include "tests/platform/support/WindowTestSupport.h"

using namespace lifecycletest;
using Graphics = javax_microedition_lcdui_Graphics;
using Op = TestCanvas::Operation;

namespace {

// Also checks that the MIDlet and its canvas survive a collection, with the application as what
// keeps them reachable.
TEST_F(LifeCycleTest, StartAppMakesTheMIDletOnceAndStartsIt) {
  TestMIDlet* m = started();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TestMIDlet::s_made, 1);
  EXPECT_EQ(m->m_classId, ID_PelkVortl);
  EXPECT_EQ(javax_microedition_midlet_MIDlet::currentMIDlet(), m);
  EXPECT_EQ(m->m_calls[TestMIDlet::CONSTRUCT], 1);
  EXPECT_EQ(m->m_calls[TestMIDlet::START_APP], 1);
  EXPECT_NE(m->properties, nullptr) << "the MIDlet constructor ran";
  EXPECT_EQ(app()->m_currentDisplayable, m->canvas) << "its startApp made the canvas current";
  EXPECT_TRUE(m_log.contains("Application::startApp"));
  EXPECT_EQ(g_Running.load(), 1);
  // The application object and its canvas are roots from now on.
  collect();
  EXPECT_EQ(app()->m_midlet, m);
  EXPECT_EQ(m->canvas->m_classId, ID_cGame);
}

// Each row makes start-up fail at a different point. A failing constructor stops the program
// before startApp is called, while a failing startApp is only logged and the program keeps
// running. In each case no exception may stay pending.
TEST_F(LifeCycleTest, WhatTheGameLeavesPendingInStartUp) {
  const struct {
    const char* what;
    bool installed;
    // A bit mask with one bit per operation, so 1 << START_APP makes only startApp throw.
    int32_t throwFrom;
    bool made;
    int32_t starts;
    uint8_t running;
    const char* logged;
  } cases[] = {
      {"no application class", false, 0, false, 0, 0, "Application::startApp: no application object"},
      {"the constructor fails: the program ends", true, 1 << TestMIDlet::CONSTRUCT, true, 0, 0,
       "Application::startApp: uncaught java_lang_IllegalStateException"},
      {"startApp fails: the game goes on", true, 1 << TestMIDlet::START_APP, true, 1, 1,
       "startApp: uncaught java_lang_IllegalStateException"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.installed ? TestMIDlet::install() : TestMIDlet::uninstall();
    TestMIDlet::s_throwFrom = c.throwFrom;
    // Set again for each row, because the first two rows end with it at 0.
    g_Running.store(1);
    m_log.clear();
    // Drops the MIDlet of the row before, so startApp has to make a new one.
    app()->m_midlet = nullptr;
    app()->startApp();
    EXPECT_EQ(Application::getPendingException(), nullptr);
    EXPECT_EQ(midlet() != nullptr, c.made);
    // The row without an application class has no MIDlet whose calls could be counted.
    if (midlet()) {
      EXPECT_EQ(midlet()->m_calls[TestMIDlet::START_APP], c.starts);
    }
    EXPECT_EQ(g_Running.load(), c.running);
    EXPECT_TRUE(m_log.contains(c.logged));
  }
}

// m_paused works as a latch: the first pause sets it and runs the callbacks, a second does nothing
// until a resume clears it, and the same holds the other way round.
TEST_F(LifeCycleTest, PauseAndResumeActOncePerChange) {
  // Nothing to pause before there is a MIDlet with a current displayable.
  app()->pauseMIDlet();
  EXPECT_EQ(app()->m_paused, 0);
  TestMIDlet* m = started();
  TestCanvas* c = canvas();

  app()->resumeMIDlet();
  EXPECT_EQ(m->m_calls[TestMIDlet::START_APP], 1) << "resume without a pause does nothing";
  app()->pauseMIDlet();
  app()->pauseMIDlet();
  EXPECT_EQ(m->m_calls[TestMIDlet::PAUSE_APP], 1);
  EXPECT_EQ(c->m_calls[Op::HIDE_NOTIFY], 1);
  EXPECT_EQ(app()->m_paused, 1);
  app()->resumeMIDlet();
  app()->resumeMIDlet();
  // One call from the start itself and one from the resume; the second resume adds none.
  EXPECT_EQ(m->m_calls[TestMIDlet::START_APP], 2);
  EXPECT_EQ(c->m_calls[Op::SHOW_NOTIFY], 1);
  EXPECT_EQ(app()->m_paused, 0);

  // Without a current displayable neither runs, and paused stays as it was.
  app()->m_currentDisplayable = nullptr;
  app()->pauseMIDlet();
  EXPECT_EQ(app()->m_paused, 0);
  // Still the one call from the earlier pause.
  EXPECT_EQ(m->m_calls[TestMIDlet::PAUSE_APP], 1);
}

// Losing and gaining focus runs the same callbacks as pause and resume, but neither reads nor
// changes m_paused.
TEST_F(LifeCycleTest, FocusShowsAndHidesWithoutTouchingPaused) {
  TestMIDlet* m = started();
  TestCanvas* c = canvas();
  app()->hideMIDlet();
  EXPECT_EQ(m->m_calls[TestMIDlet::PAUSE_APP], 1);
  EXPECT_EQ(c->m_calls[Op::HIDE_NOTIFY], 1);
  EXPECT_EQ(app()->m_paused, 0);
  // Set by hand to show that showMIDlet leaves a pause in force instead of clearing it.
  app()->m_paused = 1;
  app()->showMIDlet();
  EXPECT_EQ(m->m_calls[TestMIDlet::START_APP], 2);
  EXPECT_EQ(c->m_calls[Op::SHOW_NOTIFY], 1);
  EXPECT_EQ(app()->m_paused, 1);
}

TEST_F(LifeCycleTest, EventsReachTheCurrentCanvasAndEscapedExceptionsAreDropped) {
  started();
  TestCanvas* c = canvas();
  // Each row pairs a delivery with the callback it must reach and the two arguments that must
  // arrive; key events carry one, so b is 0.
  const struct {
    Op operation;
    void (*deliver)(Application*);
    int32_t a, b;
  } events[] = {
      {Op::KEY_PRESSED, [](Application* a) { a->keyPressed(-5); }, -5, 0},
      {Op::KEY_RELEASED, [](Application* a) { a->keyReleased(42); }, 42, 0},
      {Op::POINTER_PRESSED, [](Application* a) { a->pointerPressed(10, 20); }, 10, 20},
      {Op::POINTER_RELEASED, [](Application* a) { a->pointerReleased(799, 479); }, 799, 479},
      {Op::POINTER_DRAGGED, [](Application* a) { a->pointerDragged(-1, 3); }, -1, 3},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.operation);
    e.deliver(app());
    EXPECT_EQ(c->m_calls[e.operation], 1);
    EXPECT_EQ(c->m_lastA, e.a);
    EXPECT_EQ(c->m_lastB, e.b);
    // A handler that fails is logged; the game goes on with a clean slate.
    c->m_throwFrom = 1 << e.operation;
    m_log.clear();
    e.deliver(app());
    // The count goes up although the handler threw, so the second delivery did reach the canvas.
    EXPECT_EQ(c->m_calls[e.operation], 2);
    EXPECT_EQ(Application::getPendingException(), nullptr);
    EXPECT_TRUE(m_log.contains("uncaught java_lang_IllegalStateException"));
    // Unlike a failure in paint, one in an event handler does not end the program.
    EXPECT_EQ(g_Running.load(), 1);
    c->m_throwFrom = 0;
  }
  // A canvas that overrides nothing but paint ignores them all; without a displayable nothing runs.
  CanvasChild* blank = newDefault<CanvasChild>(ID_CanvasChild);
  blank->init();
  // The casts give both entries one type, which the braced list needs.
  for (Object* current : {static_cast<Object*>(blank), static_cast<Object*>(nullptr)}) {
    app()->m_currentDisplayable = static_cast<javax_microedition_lcdui_Displayable*>(current);
    for (const auto& e : events) e.deliver(app());
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
  // Still the two deliveries from the loop above: nothing sent to the blank canvas or to no
  // displayable reached the old one.
  EXPECT_EQ(c->m_calls[Op::KEY_PRESSED], 2);
}

TEST_F(LifeCycleTest, PaintStartsFromAResetGraphicsAndDrawsIntoTheFrame) {
  started();
  TestCanvas* c = canvas();
  // The second frame matters most: paint leaves a translation behind, and only a reset before the
  // next paint brings it back to 0.
  for (int frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE(frame);
    app()->paintCurrent();
    EXPECT_EQ(c->m_calls[Op::PAINT], frame);
    EXPECT_EQ(c->m_paintTranslateX, 0);
    EXPECT_EQ(c->m_paintTranslateY, 0);
    EXPECT_EQ(std::vector<int32_t>(c->m_paintClip, c->m_paintClip + 4), (std::vector<int32_t>{0, 0, WIDTH, HEIGHT}));
    EXPECT_EQ(static_cast<uint32_t>(c->m_paintColour), 0xFFFFFFFFu);
  }
  EXPECT_EQ(framePixel(1, 1), 0xFFFF);
  EXPECT_EQ(framePixel(2, 2), 0x0000);
  // Afterwards the clip is set to the screen again (under the translation paint left, which stays
  // until the next frame).
  Graphics* g = app()->m_screenGraphics;
  EXPECT_EQ(Graphics::getTranslateX(g), 5);
  EXPECT_EQ(Graphics::getClipX(g), 0);
  EXPECT_EQ(Graphics::getClipY(g), 0);
  EXPECT_GT(Graphics::getClipWidth(g), 3);

  // Without a current displayable only the clip is reset.
  app()->m_currentDisplayable = nullptr;
  // Undoes the translation paint left, so the clip reads in screen coordinates. The tiny clip set
  // next makes the reset visible.
  Graphics::translate(g, -5, -7);
  Graphics::setClip(g, 3, 3, 1, 1);
  app()->paintCurrent();
  EXPECT_EQ(c->m_calls[Op::PAINT], 2);
  EXPECT_EQ(Graphics::getClipX(g), 0);
  EXPECT_EQ(Graphics::getClipWidth(g), WIDTH);
}

// Shows that m_collectionRequested gets past the wait between collections and counts for one frame
// only.
TEST_F(LifeCycleTest, PaintRunsTheRequestedCollectionAtOnceAndTheOrdinaryOneAtItsPace) {
  started();
  collect();  // the ordinary collection now waits 2000 ms
  const uint64_t before = om()->collections();
  app()->paintCurrent();
  EXPECT_EQ(om()->collections(), before) << "an ordinary collection within 2000 ms of the last is skipped";
  app()->m_collectionRequested = 1;
  app()->paintCurrent();
  EXPECT_EQ(om()->collections(), before + 1);
  // The flag is cleared once served; otherwise the next paint would collect again.
  EXPECT_EQ(app()->m_collectionRequested, 0);
  app()->paintCurrent();
  EXPECT_EQ(om()->collections(), before + 1);
  // The collecting frame painted as well, so a collection does not replace a paint.
  EXPECT_EQ(canvas()->m_calls[Op::PAINT], 3);
}

// The program ends through g_Running, and the exception is logged and cleared first.
TEST_F(LifeCycleTest, AnExceptionEscapingPaintEndsTheProgram) {
  started();
  canvas()->m_throwFrom = 1 << Op::PAINT;
  app()->paintCurrent();
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_TRUE(m_log.contains("paint: uncaught java_lang_IllegalStateException"));
  EXPECT_EQ(g_Running.load(), 0);
}

// A destroyApp that throws must not leave an exception pending, whether it is called directly or
// through close.
TEST_F(LifeCycleTest, DestroyAppRunsAtCloseAndOnRequest) {
  // No MIDlet has been made yet, so the call only logs.
  app()->destoryMIDlet();
  EXPECT_TRUE(m_log.contains("m_midlet is already NULL."));
  // Set before started(), so it already applies when the MIDlet is made.
  TestMIDlet::s_throwFrom = 1 << TestMIDlet::DESTROY_APP;
  started();
  app()->destoryMIDlet();
  EXPECT_EQ(TestMIDlet::s_destroyed, 1);
  EXPECT_TRUE(TestMIDlet::s_lastUnconditional);
  EXPECT_EQ(Application::getPendingException(), nullptr);
  app()->close();
  // close runs destroyApp again although the direct call already did: nothing remembers the
  // earlier one.
  EXPECT_EQ(TestMIDlet::s_destroyed, 2);
  EXPECT_TRUE(TestMIDlet::s_lastUnconditional);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// Adds window state and a display that counts its presents, so a test can tell whether a repaint
// reached the screen as well as the canvas.
class RepaintTest : public LifeCycleTest {
 protected:
  void SetUp() override {
    LifeCycleTest::SetUp();
    wintest::reset();
    g_WindowState().reset();
    g_Display.store(&m_display);
  }
  void TearDown() override {
    g_WindowState().reset();
    LifeCycleTest::TearDown();
  }
  wintest::SessionFolder m_session;
  CountingDisplay m_display;
};

// All three conditions must hold for a repaint to do anything. Each failing row breaks just one of
// them, and then neither the paint nor the present may happen.
TEST_F(RepaintTest, PaintsAndPresentsOnlyWhileActiveInFrontAndNotTurning) {
  // Real windows are needed, because the front window is set through the system with
  // SetForegroundWindow.
  wintest::WindowGuard game(wintest::makeWindow(u"LcGame", u"game", WS_VISIBLE));
  wintest::WindowGuard other(wintest::makeWindow(u"LcOther", u"other", WS_VISIBLE));
  started();
  WindowState& window = g_WindowState();
  window.window = game.hwnd;
  const struct {
    const char* what;
    uint8_t active;
    uint8_t turning;
    HWND front;
    bool paints;
  } cases[] = {
      {"active and in front", 1, 0, game.hwnd, true},
      {"not active", 0, 0, game.hwnd, false},
      {"the orientation is changing", 1, 1, game.hwnd, false},
      {"another window in front", 1, 0, other.hwnd, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetForegroundWindow(c.front);
    window.active.store(c.active);
    window.orientationChanging.store(c.turning);
    // The counts run on across the rows, so each row compares with the values taken just before
    // its own repaint.
    const int paints = canvas()->m_calls[Op::PAINT];
    const int presents = m_display.m_presents;
    javax_microedition_lcdui_Canvas::repaint(canvas());
    EXPECT_EQ(canvas()->m_calls[Op::PAINT] - paints, c.paints ? 1 : 0);
    EXPECT_EQ(m_display.m_presents - presents, c.paints ? 1 : 0);
  }
}

}  // namespace
