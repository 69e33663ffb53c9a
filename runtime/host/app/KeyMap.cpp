#include "runtime/host/app/KeyMap.h"

#include "platform/Backend.h"
#include "platform/Shell.h"
#include "platform/WaveVolume.h"
#include "runtime/host/app/WindowState.h"

#include <cmath>

using namespace keymap;

int g_MapVirtualKey(int virtualKey) {
  switch (virtualKey) {
    case VK_RETURN: return KEY_FIRE;
    case VK_LEFT: return KEY_LEFT;
    case VK_UP: return KEY_UP;
    case VK_RIGHT: return KEY_RIGHT;
    case VK_DOWN: return KEY_DOWN;
    case VK_F1: return KEY_SOFT_LEFT;
    case VK_F2: return KEY_SOFT_RIGHT;
    case VK_F8: return KEY_STAR;
    case VK_F9: return KEY_POUND;
    default: break;
  }
  // The keypad's digits become the digit characters the number row already sends.
  if (virtualKey >= static_cast<int>(VK_NUMPAD0) && virtualKey <= static_cast<int>(VK_NUMPAD0) + 9)
    return '0' + (virtualKey - static_cast<int>(VK_NUMPAD0));
  return virtualKey;
}

bool g_IsSystemKey(int code) {
  switch (code) {
    case VK_LWIN:
    case VK_RWIN:
    case VK_F3:
    case VK_F4:
    case VK_ESCAPE:
    case VK_HOME: return true;
    default: return false;
  }
}

void g_ReplaySystemKey(int code) {
  // The phone application answers on the talk key's press, so that one gets its press back too.
  if (code == VK_F3) keybd_event(static_cast<BYTE>(code), 0, 0, 0);
  keybd_event(static_cast<BYTE>(code), 0, KEYEVENTF_KEYUP, 0);
}

namespace {

// The device's own rounding: the product in single precision, half added in double precision, back
// to single precision and floored.
int scaleAxis(int value, float factor) {
  float product = static_cast<float>(value) * factor;
  float rounded = static_cast<float>(static_cast<double>(product) + 0.5);
  return static_cast<int>(std::floor(rounded));
}

// From here one step up reaches the top of the range.
constexpr DWORD VOLUME_NEAR_TOP = 0xE665;

DWORD stepChannels(DWORD volume, bool up) {
  DWORD result = 0;
  for (int shift = 0; shift <= 16; shift += 16) {
    DWORD channel = (volume >> shift) & 0xFFFF;
    if (up)
      channel = channel >= VOLUME_NEAR_TOP ? 0xFFFF : channel + VOLUME_STEP;
    else
      channel = channel <= VOLUME_STEP ? 0 : channel - VOLUME_STEP;
    result |= channel << shift;
  }
  return result;
}

void stepVolume(bool up) {
  WindowState& state = g_WindowState();
  // A failed read keeps the last word we know.
  waveOutGetVolume(nullptr, &state.volume);
  state.volume = stepChannels(state.volume, up);
  waveOutSetVolume(nullptr, state.volume);
}

}  // namespace

void g_ScalePointer(int* x, int* y) {
  const WindowState& state = g_WindowState();
  if (state.xFactor != 1.0f) *x = scaleAxis(*x, state.xFactor);
  if (state.yFactor != 1.0f) *y = scaleAxis(*y, state.yFactor);
}

void g_VolumeUp() { stepVolume(true); }
void g_VolumeDown() { stepVolume(false); }
