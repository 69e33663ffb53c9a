#include "runtime/host/app/Startup.h"

#include "classlib/lang/java_lang_Thread.h"
#include "platform/DeviceFiles.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/DebugLog.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/display/DisplayDeviceDDraw.h"
#include "runtime/host/display/DisplayDeviceGDI.h"
#include "runtime/host/app/HostSettings.h"
#include "runtime/host/app/LocalizedMessages.h"
#include "runtime/host/app/OrientationWatch.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/display/ScreenImage.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

const char16_t* g_TestDisplayType = nullptr;

namespace {

constexpr int FRAME_WIDTH = hostsettings::FRAME_WIDTH;
constexpr int FRAME_HEIGHT = hostsettings::FRAME_HEIGHT;
constexpr DWORD FULL_SCREEN = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr DWORD MAIN_LOOP_SLEEP_MS = 20;
constexpr int64_t MAIN_LOOP_RUNTIME_SLEEP_MS = 10;
constexpr LANGID PRIMARY_LANGUAGE_MASK = 0x3FF;

// Where only the window is meant, the device's own code passes the handle with bit 0 set.
HWND frontRequest(HWND window) { return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) | 1); }

template <class Device>
DisplayDevice* newDisplay() {
  return new Device(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), FRAME_WIDTH, FRAME_HEIGHT);
}

// Opens a freshly made back-end on the main window and logs the outcome.
int32_t openLogged(DisplayDevice* display, const char* opened, const char* failed) {
  int32_t result = display->open(g_WindowState().window);
  g_DebugLog("%s", result == 1 ? opened : failed);
  return result;
}

// The thread running startVM: slot 0 of the thread table.
bool startMainThread(ApplicationImpl* impl) {
  java_lang_Thread* mainThread = java_lang_Thread::createMainThread();
  if (mainThread && impl->attachMainThread(mainThread)) return true;
  g_DebugLog("ApplicationImpl::startVM: the main thread could not be made");
  java_lang_Thread::destroyMainThread(mainThread);
  return false;
}

void releaseMainThread(ApplicationImpl* impl) {
  if (impl->currentSlot() != 0) return;
  java_lang_Thread* mainThread = impl->m_threads[0].m_thread;
  impl->detachMainThread();
  java_lang_Thread::destroyMainThread(mainThread);
}

void dispatchQueued(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A second start: the running instance comes to the front and this one ends. Either way the log
// says so, also when the other one is frozen and never answers.
void bringToFront(HWND running) {
  SetLastError(0);
  if (SetForegroundWindow(running)) {
    g_DebugLog("WinMain: found a running instance; brought it to the front, this one ends.\n");
    return;
  }
  const DWORD error = GetLastError();
  g_DebugLog("WinMain: found a running instance; it did not come to the front (%s, error %lu), this one ends.\n",
             error == ERROR_TIMEOUT ? "no answer in time" : "not reachable", static_cast<unsigned long>(error));
}

void redrawTaskBar() {
  HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
  if (!taskBar) return;
  ShowWindow(taskBar, SW_HIDE);
  ShowWindow(taskBar, SW_SHOW);
}

}  // namespace

void g_NewHandler() {
  std::fputs("ERROR: Operator new failed: out of store.\n", stdout);
  throw std::bad_alloc();
}

void g_GetModuleFolder(WCHAR* folder, DWORD size) {
  if (!folder || size == 0) return;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD cut = 0;
  for (DWORD i = 0; i < length; ++i)
    if (path[i] == u'\\') cut = i + 1;
  if (cut >= size) cut = 0;
  std::memcpy(folder, path, cut * sizeof(WCHAR));
  folder[cut] = 0;
}

int32_t ApplicationImpl::openDisplay(const char16_t* type) {
  const std::u16string_view kind = type ? type : u"";
  int32_t result = 0;
  if (kind == u"DDRAW") {
    m_display = newDisplay<DisplayDeviceDDraw>();
    result = openLogged(m_display, "openDisplay(DDRAW): Using DDRAW display type.",
                        "openDisplay(DDRAW): Could not create a DDRAW display type.");
  } else if (kind == u"GDI") {
    m_display = newDisplay<DisplayDeviceGDI>();
    result = openLogged(m_display, "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n",
                        "\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n");
  } else if (kind == u"AUTO") {
    m_display = newDisplay<DisplayDeviceDDraw>();
    result = openLogged(m_display, "\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n",
                        "\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n");
    if (result == 0) {
      delete m_display;
      m_display = newDisplay<DisplayDeviceGDI>();
      result = openLogged(m_display, "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n",
                          "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
    }
  } else {
    g_DebugLog("\nApplicationImpl::openDisplay(): Display type invalid.\n");
    return 0;
  }
  // A back-end that did not open stays stored until shutdown deletes it, but nothing presents on it.
  if (result == 1) g_Display.store(m_display);
  return result;
}

int32_t ApplicationImpl::startVM() {
  m_isPocketPC = g_IsPocketPC() ? 1 : 0;
  if (!startMainThread(this)) return 0;
  // The first periodic collection comes one interval after start.
  m_lastCollectionTime.store(platform::tickCount64());
  m_application = new Application();
  // A missing or broken constants file ends start-up here; shutdown closes what init made.
  if (!m_application->init()) return 0;
  m_frameBuffer = m_display ? m_display->getFrameBuffer() : nullptr;
  if (!m_frameBuffer) {
    g_DebugLog("ApplicationImpl::startVM: no frame buffer");
    return 0;
  }
  javax_microedition_lcdui_Image* screen = ScreenImage::create(FRAME_WIDTH, FRAME_HEIGHT, m_frameBuffer);
  if (!screen) {
    g_DebugLog("ApplicationImpl::startVM: no screen image");
    return 0;
  }
  // The first frame shown is black, whatever the buffer held.
  std::memset(m_frameBuffer, 0, static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT * sizeof(uint16_t));
  m_application->setScreenImage(screen);
  m_application->startApp();
  return 1;
}

int ApplicationImpl::mainLoop() {
  WindowState& window = g_WindowState();
  int exitCode = 0;
  while (g_Running.load()) {
    g_ProcessPowerNotifications();
    if (!g_PumpMessages(&exitCode)) break;  // the quit message: its code ends the program
    window.orientationChanging.store(0);
    if (window.active.load() && hostsettings::ORIENTATION_WATCH) g_CheckOrientation();
    safeRegion([] { Sleep(MAIN_LOOP_SLEEP_MS); });
    java_lang_Thread::sleep(MAIN_LOOP_RUNTIME_SLEEP_MS);
  }
  shutdown();
  // The game gave up on its start-up data: the end is a failure, whatever ended the loop.
  return g_StartRefused.load() ? -1 : exitCode;
}

void ApplicationImpl::shutdown(uint64_t stopTimeoutMs) {
  g_Running.store(0);
  bool runtimeLeft = false;
  if (Application* application = m_application) {
    // A thread that starts a collection now would park holding the collection lock, which the final
    // collection needs: restarting the collection clock keeps the periodic ones off meanwhile.
    m_lastCollectionTime.store(platform::tickCount64());
    if (suspendAllThreads(stopTimeoutMs)) {
      // The others stay parked for good: the final collection neither stops nor resumes them.
      setShutdown(true);
      application->close();
      g_WindowState().application = nullptr;
      m_application = nullptr;
      delete application;
      releaseMainThread(this);
    } else {
      g_DebugLog("ApplicationImpl::shutdown: a runtime thread did not stop; its runtime is left in place");
      runtimeLeft = true;
    }
  }
  if (m_display) {
    g_Display.store(nullptr);
    // A thread still running may be drawing into the frame buffer or presenting: the back-end stays.
    if (runtimeLeft) return;
    m_display->close();
    delete m_display;
    m_display = nullptr;
    m_frameBuffer = nullptr;
  }
}

void g_RestoreDevice() {
  static bool restored = false;
  if (restored) return;
  restored = true;
  WindowState& state = g_WindowState();
  g_StopPowerNotifications();
  ApplicationImpl::instance()->shutdown();
  g_SetDisplayOrientation(state.restoreOrientation);
  g_CloseLogFile();
  if (state.windowDC) {
    ReleaseDC(state.window, state.windowDC);
    state.windowDC = nullptr;
  }
  redrawTaskBar();
  platform::invalidateWindow(nullptr);
}

int WinMain(HINSTANCE instance, HINSTANCE, const char16_t*, int showCommand) {
  // The main thread keeps its normal priority: the platform records priorities only for the threads
  // it starts, and this one has no handle to set.
  WCHAR folder[MAX_PATH];
  g_GetModuleFolder(folder, MAX_PATH);
  if (hostsettings::LOG_REDIRECT) {
    g_CloseLogFile();
    g_RedirectLog((std::u16string(folder) + hostsettings::LOG_FILE_NAME).c_str());
  }
  if (HWND running = FindWindowW(MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE)) {
    bringToFront(running);
    g_CloseLogFile();
    return 0;
  }
  std::set_new_handler(g_NewHandler);
  g_RegisterWindowClass(instance);  // a class left from an earlier registration serves as well
  if (!g_CreateMainWindow(instance, showCommand)) {
    g_RefuseStart("the main window could not be made");
    g_CloseLogFile();
    return -1;
  }
  ApplicationImpl* impl = ApplicationImpl::instance();
  if (!impl->openDisplay(g_TestDisplayType ? g_TestDisplayType : hostsettings::DISPLAY_TYPE)) {
    g_RefuseStart("the display back-end could not be opened");
    g_RestoreDevice();
    return -1;
  }
  if (hostsettings::SMOOTH_SCALING) impl->m_display->setScaleSmooth();
  g_SetLanguage(GetUserDefaultUILanguage() & PRIMARY_LANGUAGE_MASK);
  if (!impl->startVM()) {
    // The runtime's own refusals say why; anything else is in the log.
    if (!g_StartRefused.load()) g_RefuseStart("the runtime could not be started (the log says why)");
    g_RestoreDevice();
    return -1;
  }
  WindowState& state = g_WindowState();
  state.application = impl->m_application;
  dispatchQueued(state.window);
  SetForegroundWindow(frontRequest(state.window));
  SHFullScreen(state.window, FULL_SCREEN);
  const int exitCode = impl->mainLoop();
  g_RestoreDevice();
  return exitCode;
}
