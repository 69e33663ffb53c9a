// Display orientation: ChangeDisplaySettingsExW for the orientation field only, and rotations
// injected by a backend.
//
// Guarantees:
// - The display starts in DMDO_270, the orientation the game runs in, so a start needs no rotation.
// - The orientation is one of DMDO_0, DMDO_90, DMDO_180, DMDO_270; nothing else is ever stored.
// - A change made through ChangeDisplaySettingsExW posts WM_SETTINGCHANGE (wParam 0, lParam 0) when
//   the orientation actually changed, as the device does after a rotation; setting the current one
//   again posts nothing. An injected rotation posts it only when asked to.
// - WM_SETTINGCHANGE goes to every top-level window of the process.
// - All calls are safe from any thread.
#pragma once
#include "platform/Win32Types.h"

// Only the fields our code fills; callers set dmSize to sizeof(DEVMODEW).
struct DEVMODEW {
  WORD dmSize;
  DWORD dmFields;
  DWORD dmDisplayOrientation;
};

constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000u;

constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 4;

constexpr DWORD CDS_TEST = 0x00000002u;
constexpr DWORD CDS_RESET = 0x40000000u;

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADFLAGS = -4;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

// Device name, window and parameter must be null; mode->dmSize at least sizeof(DEVMODEW) and
// mode->dmFields exactly DM_DISPLAYORIENTATION (DISP_CHANGE_BADPARAM otherwise).
// flags CDS_TEST: reads the current orientation into mode->dmDisplayOrientation.
// flags CDS_RESET or 0: sets mode->dmDisplayOrientation (DISP_CHANGE_BADMODE for a value that is not
// an orientation). Any other flags: DISP_CHANGE_BADFLAGS.
LONG ChangeDisplaySettingsExW(const WCHAR* deviceName, DEVMODEW* mode, HWND window, DWORD flags, LPVOID param);

namespace platform {

constexpr DWORD kStartOrientation = DMDO_270;

DWORD displayOrientation();

// For backends and tests: the user turned the device to `orientation` (a DMDO_ value; false and no
// change for anything else). With postSettingChange the WM_SETTINGCHANGE of a rotation is posted as
// above (even when the orientation was that already); without, the change is silent.
bool injectRotation(DWORD orientation, bool postSettingChange);

}  // namespace platform
