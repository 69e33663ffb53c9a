#include "runtime/host/app/WindowProc.h"

#include "platform/Backend.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/KeyMap.h"
#include "runtime/host/app/OrientationWatch.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/app/WindowState.h"

#include <cstdint>
#include <string>
#include <atomic>

namespace {

// The shell's parts around the game: the task bar, the input-panel button and the start icon.
constexpr DWORD FULL_SCREEN = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr DWORD SHELL_SHOWN = SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON;
// The shell takes a swallowed system key only once the game is out of its way.
constexpr DWORD SYSTEM_KEY_HANDOVER_MS = 200;

// Where only the window is meant, the device's own code passes the handle with bit 0 set.
HWND frontRequest(HWND window) { return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) | 1); }

void onFocusGained(HWND window) {
  WindowState& state = g_WindowState();
  SetForegroundWindow(frontRequest(window));
  SHFullScreen(window, FULL_SCREEN);
  SHFullScreen(window, FULL_SCREEN);
  ShowWindow(window, SW_SHOW);
  if (hostsettings::GRAB_ALL_KEYS) AllKeys(TRUE);
  DWORD orientation = 0;
  g_GetDisplayOrientation(&orientation);
  if (orientation != hostsettings::WANTED_ORIENTATION) g_SetDisplayOrientation(hostsettings::WANTED_ORIENTATION);
  // The paused flag stays as it is: it belongs to the power and orientation watches.
  if (Application* application = state.application) application->showMIDlet();
  state.xFactor = static_cast<float>(hostsettings::FRAME_WIDTH) / static_cast<float>(GetSystemMetrics(SM_CXSCREEN));
  state.yFactor = static_cast<float>(hostsettings::FRAME_HEIGHT) / static_cast<float>(GetSystemMetrics(SM_CYSCREEN));
  g_StartPowerNotifications();
}

void onFocusLost(HWND window) {
  WindowState& state = g_WindowState();
  g_StopPowerNotifications();
  if (Application* application = state.application) application->hideMIDlet();
  if (hostsettings::GRAB_ALL_KEYS) AllKeys(FALSE);
  if (hostsettings::TAP_GUARD) state.tapGuard = 1;
  g_SetDisplayOrientation(state.restoreOrientation);
  SHFullScreen(window, SHELL_SHOWN);
  ShowWindow(window, SW_MINIMIZE);
}

void onSettingChange() {
  WindowState& state = g_WindowState();
  if (!state.active.load()) return;
  DWORD current = 0;
  g_GetDisplayOrientation(&current);
  if (state.orientationForced) {
    state.orientationForced = 0;
    state.restoreOrientation = current;
  }
  if (current != hostsettings::WANTED_ORIENTATION) {
    g_SetDisplayOrientation(hostsettings::WANTED_ORIENTATION);
    state.orientationForced = 1;
  }
}

int keyCodeOf(WPARAM wParam) {
  int key = wParam == static_cast<WPARAM>(keymap::VK_PROCESSKEY) ? static_cast<int>(g_WindowState().imeKey)
                                                                   : static_cast<int>(wParam & 0xFF);
  return g_MapVirtualKey(key);
}

void onKeyDown(WPARAM wParam) {
  int code = keyCodeOf(wParam);
  if (hostsettings::GRAB_ALL_KEYS && g_IsSystemKey(code)) return;
  if (code == keymap::VK_F6 || code == keymap::VK_F7) return;  // acted on at their release
  if (Application* application = g_WindowState().application) application->keyPressed(code);
}

void onKeyUp(HWND window, WPARAM wParam) {
  int code = keyCodeOf(wParam);
  if (hostsettings::GRAB_ALL_KEYS && g_IsSystemKey(code)) {
    // The key was meant for the system: step aside and hand it on.
    ShowWindow(window, SW_MINIMIZE);
    ApplicationImpl::instance()->safeRegion([] { Sleep(SYSTEM_KEY_HANDOVER_MS); });
    g_ReplaySystemKey(code);
    return;
  }
  // Only the released key counts: the input method's key is that of the last press, which may be
  // another key still held.
  if (code == keymap::VK_F6) {
    g_VolumeUp();
  } else if (code == keymap::VK_F7) {
    g_VolumeDown();
  } else if (Application* application = g_WindowState().application) {
    application->keyReleased(code);
  }
}

void onPointer(UINT message, LPARAM lParam) {
  WindowState& state = g_WindowState();
  if (hostsettings::TAP_GUARD && state.tapGuard) {
    if (message == WM_MOUSEMOVE) return;
    if (message == WM_LBUTTONUP) {
      state.tapGuard = 0;
      return;
    }
  }
  Application* application = state.application;
  if (!application || !std::atomic_ref<javax_microedition_lcdui_Displayable*>(application->m_currentDisplayable).load())
    return;
  int x = static_cast<int16_t>(lParam & 0xFFFF);
  int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  if (state.xFactor != 1.0f || state.yFactor != 1.0f) g_ScalePointer(&x, &y);
  switch (message) {
    case WM_LBUTTONDOWN: application->pointerPressed(x, y); break;
    case WM_LBUTTONUP: application->pointerReleased(x, y); break;
    default: application->pointerDragged(x, y); break;  // every move is a drag: moves come only while down
  }
}

}  // namespace

ATOM g_RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = g_WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = MAIN_WINDOW_CLASS;
  return RegisterClassW(&windowClass);
}

int g_CreateMainWindow(HINSTANCE instance, int showCommand) {
  WindowState& state = g_WindowState();
  state.instance = instance;
  HWND window = CreateWindowExW(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  state.window = window;
  if (!window) return 0;
  // Input that finds no window in front (the game minimised) and the close request come here.
  platform::setGameWindow(window);
  SetForegroundWindow(frontRequest(window));
  SHFullScreen(window, FULL_SCREEN);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  return 1;
}

namespace {

LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowState& state = g_WindowState();
  switch (message) {
    case WM_CREATE:
      state.windowDC = GetDC(window);
      g_GetDisplayOrientation(&state.restoreOrientation);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_ACTIVATE: state.active.store(wParam != 0 ? 1 : 0); return 0;
    case WM_SETFOCUS: onFocusGained(window); return 0;
    case WM_KILLFOCUS: onFocusLost(window); return 0;
    case WM_SETTINGCHANGE: onSettingChange(); return 0;
    case WM_KEYDOWN: onKeyDown(wParam); return 0;
    case WM_KEYUP: onKeyUp(window, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: onPointer(message, lParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT g_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages reach this thread also while it waits inside a safe region (sent by the focus changes
  // of a platform request, or by another thread while this one waits for a reply): the game's
  // handlers run only as a running thread.
  LRESULT result = 0;
  ApplicationImpl::instance()->asRunningThread([&] { result = handleMessage(window, message, wParam, lParam); });
  return result;
}

namespace {

bool pumpQueued(int* exitCode) {
  WindowState& state = g_WindowState();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      g_Running.store(0);
      state.imeKey = 0;
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return false;
    }
    state.imeKey = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ? ImmGetVirtualKey(state.window) : 0;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace

bool g_PumpMessages(int* exitCode) {
  // The platform's work in the pump can take a while (the SDL backend uploads and presents the frame
  // there): the thread counts as stopped meanwhile, so a collection on the game thread need not wait
  // for it. Our window procedure runs the game's handlers as a running thread.
  bool more = true;
  ApplicationImpl::instance()->safeRegion([&] { more = pumpQueued(exitCode); });
  return more;
}

bool g_IsPocketPC() {
  WCHAR platformType[40] = {};
  if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof platformType, platformType, 0)) return false;
  return std::u16string_view(platformType) == u"PocketPC";
}

bool g_IsGameWindowInFront() {
  HWND window = g_WindowState().window;
  return window && GetForegroundWindow() == window;
}

void g_HideInputPanel() {
  if (HWND panel = FindWindowW(u"SipWndClass", u"")) ShowWindow(panel, SW_HIDE);
  if (HWND button = FindWindowW(u"MS_SIPBUTTON", nullptr)) ShowWindow(button, SW_HIDE);
}

int g_CallBrowser(const char16_t* url) {
  std::u16string commandLine = url ? url : u"";
  PROCESS_INFORMATION process{};
  return CreateProcessW(u"iexplore", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &process);
}
