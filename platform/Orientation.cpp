/*
 * Keeps the display orientation in one atomic value that both the Win32 call and the backend's
 * injection write. Each checks the value with isOrientation before storing it, and stores it
 * before the windows are told, so a window that reads the orientation on getting the message no
 * longer finds the old one.
 */
#include "platform/Orientation.h"

#include "platform/Messages.h"
#include "platform/Window.h"

#include <atomic>

namespace {

std::atomic<DWORD> g_orientation{platform::kStartOrientation};

bool isOrientation(DWORD value) {
  return value == DMDO_0 || value == DMDO_90 || value == DMDO_180 || value == DMDO_270;
}

// Every top-level window hears of the change, as on the device.
void postToTopLevelWindows() {
  EnumWindows([](HWND hwnd, LPARAM) -> BOOL {
    PostMessageW(hwnd, WM_SETTINGCHANGE, 0, 0);
    return TRUE;
  }, 0);
}

}  // namespace

LONG ChangeDisplaySettingsExW(const WCHAR* deviceName, DEVMODEW* mode, HWND window, DWORD flags, LPVOID param) {
  if (deviceName || window || param || !mode || mode->dmSize < sizeof(DEVMODEW) ||
      mode->dmFields != DM_DISPLAYORIENTATION)
    return DISP_CHANGE_BADPARAM;
  if (flags == CDS_TEST) {
    mode->dmDisplayOrientation = g_orientation.load();
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags != CDS_RESET && flags != 0) return DISP_CHANGE_BADFLAGS;
  if (!isOrientation(mode->dmDisplayOrientation)) return DISP_CHANGE_BADMODE;
  // The exchange stores and returns the old value in one step, so of two threads setting the same
  // new orientation only one posts.
  if (g_orientation.exchange(mode->dmDisplayOrientation) != mode->dmDisplayOrientation) postToTopLevelWindows();
  return DISP_CHANGE_SUCCESSFUL;
}

namespace platform {

DWORD displayOrientation() { return g_orientation.load(); }

bool injectRotation(DWORD orientation, bool postSettingChange) {
  if (!isOrientation(orientation)) return false;
  g_orientation.store(orientation);
  if (postSettingChange) postToTopLevelWindows();
  return true;
}

}  // namespace platform
