/*
 * Keeps the window record in a function-local static, built at the first call.
 */
#include "runtime/host/app/WindowState.h"

WindowState& g_WindowState() {
  static WindowState state;
  return state;
}

// Each field returns to its declared default; handles and the device context are only forgotten,
// not released.
void WindowState::reset() {
  application = nullptr;
  instance = nullptr;
  window = nullptr;
  windowDC = nullptr;
  restoreOrientation = hostsettings::WANTED_ORIENTATION;
  orientationForced = 0;
  tapGuard = 0;
  powerQueue = nullptr;
  powerNotifications = nullptr;
  powerMessage.reset();
  powerMessageRead = 0;
  orientationPaused = 0;
  imeKey = 0;
  xFactor = 1.0f;
  yFactor = 1.0f;
  volume = 0;
  active.store(0);
  orientationChanging.store(0);
}
