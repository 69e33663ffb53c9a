// Input as the MIDlet sees it: virtual keys become MIDP key codes, the system keys go back to the
// shell, the hardware volume keys step the master volume, and stylus positions are scaled from the
// screen to the 800 x 480 frame.
#pragma once
#include "platform/Win32Types.h"

namespace keymap {

// Virtual keys the window procedure knows beyond those the input backends name.
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LWIN = 91;
inline constexpr int VK_RWIN = 92;
inline constexpr int VK_F3 = 114;  // talk
inline constexpr int VK_F4 = 115;  // end
inline constexpr int VK_F6 = 117;  // volume up
inline constexpr int VK_F7 = 118;  // volume down
// The key went through the input method; ImmGetVirtualKey gives the real one.
inline constexpr int VK_PROCESSKEY = 229;

// MIDP key codes.
inline constexpr int KEY_UP = -1;
inline constexpr int KEY_DOWN = -2;
inline constexpr int KEY_LEFT = -3;
inline constexpr int KEY_RIGHT = -4;
inline constexpr int KEY_FIRE = -5;
inline constexpr int KEY_SOFT_LEFT = -6;
inline constexpr int KEY_SOFT_RIGHT = -7;
inline constexpr int KEY_STAR = 42;
inline constexpr int KEY_POUND = 35;

// One channel step of the volume keys (a tenth of the range).
inline constexpr DWORD VOLUME_STEP = 0x1999;

}  // namespace keymap

// The MIDP code of a virtual key; keys without a code of their own (letters, digits, the system
// keys) pass unchanged.
int g_MapVirtualKey(int virtualKey);

// The keys that belong to the system: the Windows keys, talk, end, back (escape) and home.
bool g_IsSystemKey(int code);

// Hands a system key the game swallowed back to the system: the talk key as a press and a release,
// the others as a release.
void g_ReplaySystemKey(int code);

// Scales a stylus position from the screen to the frame by the factors taken at the last focus
// gain, each axis only when its factor is not exactly 1.0.
void g_ScalePointer(int* x, int* y);

// The volume keys: each channel of the master volume one step up or down, clamped to its range.
void g_VolumeUp();
void g_VolumeDown();
