// The game window over the headless backend with a running runtime: a MIDlet and a current canvas
// that record every call the window code makes into them, a fresh private session folder, the screen
// size the test asks for, and everything the window code changes put back afterwards.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "platform/Backend.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Orientation.h"
#include "platform/Shell.h"
#include "platform/WaveVolume.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/LocalizedMessages.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"
#include "tests/platform/support/BackendTestSupport.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <vector>

namespace gamewindow {

namespace headless = platform::headless;

// What reached the MIDlet and the canvas, in order ("pauseApp", "keyPressed -5", "pointerPressed 1,2").
inline std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

inline std::vector<std::string> takeCalls() {
  std::vector<std::string> taken;
  taken.swap(calls());
  return taken;
}

class RecordingMIDlet : public javax_microedition_midlet_MIDlet {
 public:
  void startApp() override { calls().push_back("startApp"); }
  void pauseApp() override { calls().push_back("pauseApp"); }
  void destroyApp(bool) override { calls().push_back("destroyApp"); }
};

class RecordingCanvas : public javax_microedition_lcdui_Canvas {
 public:
  void keyPressed(int32_t code) override { calls().push_back("keyPressed " + std::to_string(code)); }
  void keyReleased(int32_t code) override { calls().push_back("keyReleased " + std::to_string(code)); }
  void pointerPressed(int32_t x, int32_t y) override { point("pointerPressed", x, y); }
  void pointerReleased(int32_t x, int32_t y) override { point("pointerReleased", x, y); }
  void pointerDragged(int32_t x, int32_t y) override { point("pointerDragged", x, y); }
  void showNotify() override { calls().push_back("showNotify"); }
  void hideNotify() override { calls().push_back("hideNotify"); }
  void paint(javax_microedition_lcdui_Graphics*) override {}

 private:
  static void point(const char* what, int32_t x, int32_t y) {
    calls().push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

// The window made as start-up makes it, in front, with the runtime handed over afterwards (as WinMain
// does once the MIDlet runs).
class GameWindowTest : public RuntimeTest {
 protected:
  explicit GameWindowTest(const char* screen = "800x480", DWORD startOrientation = DMDO_270)
      : m_screen("SKARNFELL_SCREEN", screen), m_startOrientation(startOrientation) {}

  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(platform::injectRotation(m_startOrientation, false));
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    g_SetLanguage(9);  // English
    g_WindowState().reset();
    g_RegisterWindowClass(nullptr);
    ASSERT_EQ(g_CreateMainWindow(nullptr, SW_SHOW), 1);
    m_window = g_WindowState().window;
    m_midlet = newDefault<RecordingMIDlet>(ID_javax_microedition_midlet_MIDlet);
    m_canvas = newDefault<RecordingCanvas>(ID_javax_microedition_lcdui_Canvas);
    ASSERT_TRUE(m_midlet && m_canvas);
    app()->m_midlet = m_midlet;
    app()->m_currentDisplayable = m_canvas;
    g_WindowState().application = app();
    pump();
    platform::takeKeyEvents();
    takeCalls();
    m_log.clear();
  }

  void TearDown() override {
    g_StopPowerNotifications();
    if (IsWindow(m_window)) DestroyWindow(m_window);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_WindowState().reset();
    platform::setGameWindow(nullptr);
    platform::closeBackend();
    platform::setScreenSize(800, 480);
    platform::injectRotation(platform::kStartOrientation, false);
    AllKeys(FALSE);
    waveOutSetVolume(nullptr, 0xFFFFFFFFu);
    g_Running.store(1);
    takeCalls();
    RuntimeTest::TearDown();
  }

  // One pass of the main loop's message pump.
  void pump() { ASSERT_TRUE(g_PumpMessages()); }

  bool inFront() const { return GetForegroundWindow() == m_window; }

  wintest::SessionFolder m_session;
  backendtest::EnvSetting m_screen;
  DWORD m_startOrientation;
  HWND m_window = nullptr;
  RecordingMIDlet* m_midlet = nullptr;
  RecordingCanvas* m_canvas = nullptr;
};

}  // namespace gamewindow
