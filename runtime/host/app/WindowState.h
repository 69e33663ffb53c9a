// The main window's state: one record shared by the window procedure, the message pump, the power
// watch and the orientation watch.
//
// Everything here is written on the main thread (the window's thread) only. The painting thread reads
// `active` and `orientationChanging` to decide whether a frame may be drawn; those two are atomic.
#pragma once
#include "platform/Orientation.h"
#include "platform/Power.h"
#include "platform/Win32Types.h"
#include "runtime/host/app/HostSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>

class Application;

struct WindowState {
  // A power message: its header and a state name of up to MAX_PATH characters.
  static constexpr DWORD POWER_MESSAGE_BYTES = 536;

  // Set by WinMain once the runtime runs; until then events reach no MIDlet.
  Application* application = nullptr;
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HDC windowDC = nullptr;  // taken at WM_CREATE, released when the device is restored
  // The orientation put back on focus loss and at exit.
  DWORD restoreOrientation = hostsettings::WANTED_ORIENTATION;
  // A settings change made us force the wanted orientation; the next one records what is current.
  uint8_t orientationForced = 0;
  // Armed at focus loss: stylus moves and the next stylus release are swallowed.
  uint8_t tapGuard = 0;
  HANDLE powerQueue = nullptr;
  HANDLE powerNotifications = nullptr;
  // The last power message read (held only while the power watch is on); powerMessageRead tells
  // whether one arrived since.
  std::unique_ptr<uint8_t[]> powerMessage;
  uint8_t powerMessageRead = 0;
  // The orientation watch paused the MIDlet and has not resumed it yet.
  uint8_t orientationPaused = 0;
  // The virtual key the pump took with the current key message (0 for other messages).
  UINT imeKey = 0;
  // Screen to frame: 1.0 until the first focus gain.
  float xFactor = 1.0f;
  float yFactor = 1.0f;
  // The last volume word read from and written to the wave-out device.
  DWORD volume = 0;
  // The window is activated (WM_ACTIVATE); painting and the orientation watch run only then.
  std::atomic<uint8_t> active{0};
  // An orientation change is under way: no frame is painted until the next main-loop pass.
  std::atomic<uint8_t> orientationChanging{0};

  // Back to the state at program start (tests); power notifications must be stopped first.
  void reset();
};

WindowState& g_WindowState();
