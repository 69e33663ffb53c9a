// A stand-in for the game's application class (class 132) and its canvas, for the life-cycle tests
// and the test build of the program: the MIDlet counts its life-cycle calls and, at its first
// startApp, makes its canvas current (as the game does); the canvas counts what reaches it and
// records the state of the Graphics its paint gets. Either can be told to leave an exception pending
// from one of its operations.
//
// For the process tests, which see only the program's output, the life-cycle calls, key presses and
// the first paint after each showNotify are logged ("TestMIDlet.startApp", "TestCanvas.keyPressed
// -1", "TestCanvas.paint"). The '#' key (KEY_POUND) makes the MIDlet call notifyDestroyed, as the
// game's quit does. With s_frameThread set (the program), the first startApp starts a thread that
// repaints the canvas every FRAME_MS until the program ends.
#pragma once

#include "classlib/lang/java_lang_Runnable.h"
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"

#include <cstdint>

class TestCanvas : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr int32_t QUIT_KEY = 35;  // '#'
  static constexpr int64_t FRAME_MS = 20;

  enum Operation : int32_t {
    KEY_PRESSED,
    KEY_RELEASED,
    POINTER_PRESSED,
    POINTER_RELEASED,
    POINTER_DRAGGED,
    SHOW_NOTIFY,
    HIDE_NOTIFY,
    PAINT,
    OPERATION_COUNT
  };

  int32_t m_calls[OPERATION_COUNT] = {};
  // Arguments of the last key or pointer event.
  int32_t m_lastA = 0;
  int32_t m_lastB = 0;
  // The screen Graphics as the last paint found it.
  int32_t m_paintTranslateX = 0;
  int32_t m_paintTranslateY = 0;
  int32_t m_paintClip[4] = {};
  int32_t m_paintColour = 0;
  // Bit (1 << operation): that operation leaves an IllegalStateException pending.
  int32_t m_throwFrom = 0;
  // The next paint is logged.
  int32_t m_announcePaint = 1;

  void keyPressed(int32_t code) override;
  void keyReleased(int32_t code) override;
  void pointerPressed(int32_t x, int32_t y) override;
  void pointerReleased(int32_t x, int32_t y) override;
  void pointerDragged(int32_t x, int32_t y) override;
  void showNotify() override;
  void hideNotify() override;
  // Records the state, fills 2 x 2 pixels at the origin with the current colour, then leaves the
  // Graphics translated, clipped and coloured differently.
  void paint(javax_microedition_lcdui_Graphics* g) override;
  void* getInterface(int classId) override;
  // The frame thread's loop: repaint, sleep FRAME_MS, for ever.
  void run() override;

  static TestCanvas* create();

 private:
  void count(Operation operation, int32_t a = 0, int32_t b = 0);
};

class TestMIDlet : public javax_microedition_midlet_MIDlet {
 public:
  enum Operation : int32_t { CONSTRUCT, START_APP, PAUSE_APP, DESTROY_APP, OPERATION_COUNT };

  TestCanvas* canvas = nullptr;
  int32_t m_calls[OPERATION_COUNT] = {};
  int32_t m_throwFrom = 0;

  void startApp() override;
  void pauseApp() override;
  void destroyApp(bool unconditional) override;

  void initFields();
  // The constructor: the MIDlet's, then the canvas.
  void init();

  // Registers the class as class 132 with the class factory.
  static void install();
  // Unregisters it: class 132 cannot be made.
  static void uninstall();
  // Objects the factory made and destroyApp calls (with their argument) since the last reset: the
  // MIDlet itself is gone once the runtime closes.
  static int32_t s_made;
  static int32_t s_destroyed;
  static bool s_lastUnconditional;
  // Bit (1 << operation) for the next MIDlet made.
  static int32_t s_throwFrom;
  // The test build of the program sets it: the first startApp starts the canvas's frame thread.
  static bool s_frameThread;
  static void resetCounts();
};
