/*
 * Reads and sets the display orientation through one system call and keeps the game paused while
 * the display is turned the wrong way. The work of g_CheckOrientation spans passes of the main
 * loop: one pass pauses, draws the notice and requests the change, and a later one that finds the
 * wanted orientation resumes. Between them orientationPaused remembers that the pause was made
 * here; the power watch clears it when it takes the pause over.
 */
#include "runtime/host/app/OrientationWatch.h"

#include "platform/Gdi.h"
#include "platform/Orientation.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/host/app/LocalizedMessages.h"
#include "runtime/host/app/Power.h"
#include "runtime/host/app/WindowState.h"

namespace {

// orientation goes in and out: the value left in the structure after the call is written back,
// which is how the query below gets its answer.
LONG changeOrientation(DWORD flags, DWORD* orientation) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  mode.dmDisplayOrientation = *orientation;
  LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, flags, nullptr);
  *orientation = mode.dmDisplayOrientation;
  return result;
}

constexpr COLORREF PLEASE_WAIT_COLOUR = RGB(0xFF, 0, 0);

}  // namespace

void g_GetDisplayOrientation(DWORD* orientation) {
  // CDS_TEST changes nothing on the display. If the call leaves the field untouched, the answer is
  // this 0.
  DWORD current = 0;
  changeOrientation(CDS_TEST, &current);
  *orientation = current;
}

void g_SetDisplayOrientation(DWORD orientation) { changeOrientation(CDS_RESET, &orientation); }

void g_DrawPleaseWait() {
  HWND window = g_WindowState().window;
  // Measured at each call, because turning the display swaps width and height.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(window, 0, 0, width, height, FALSE);
  HDC dc = GetDC(window);
  if (!dc) return;
  RECT screen{0, 0, width, height};
  FillRect(dc, &screen, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, PLEASE_WAIT_COLOUR);
  SetBkMode(dc, TRANSPARENT);
  // Centred across, its top on the middle line.
  RECT text{0, height / 2, width, height};
  DrawTextW(dc, g_GetMessage(MESSAGE_PLEASE_WAIT), -1, &text, DT_CENTER);
  // The old font goes back before the context is released; the stock font and brush need no
  // deleting.
  SelectObject(dc, oldFont);
  ReleaseDC(window, dc);
}

int g_CheckOrientation() {
  WindowState& state = g_WindowState();
  Application* application = state.application;
  DWORD current = 0;
  g_GetDisplayOrientation(&current);
  if (current != hostsettings::WANTED_ORIENTATION) {
    if (application && !application->m_paused) {
      application->pauseMIDlet();
      // Copied from m_paused after the call, so only a pause that took effect counts as one made
      // here.
      state.orientationPaused = application->m_paused;
    }
    // Stays set through the next pass's message pump; mainLoop clears it just before checking
    // again.
    state.orientationChanging.store(1);
    g_DrawPleaseWait();
    g_SetDisplayOrientation(hostsettings::WANTED_ORIENTATION);
    return 0;
  }
  // A pause of our own ends here; any other waits for the power to be reported on, as the power
  // watch may have missed that message while the screen turned.
  if (application && application->m_paused && (state.orientationPaused || g_LastPowerMessageIsOn())) {
    g_DebugLog("RESUME MIDLET ORIENTATION CHANGE\n");
    application->resumeMIDlet();
    state.orientationPaused = 0;
  }
  return 1;
}
