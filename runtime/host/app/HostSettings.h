// The settings built into the program. Nothing reads them from a file, the command line or the
// environment; start-up, the window code and the tests all read them here.
#pragma once
#include "platform/Orientation.h"

namespace hostsettings {

// The display back-end WinMain opens: u"DDRAW", u"GDI" or u"AUTO".
inline constexpr const char16_t* DISPLAY_TYPE = u"GDI";
// When on, the debug log goes to LOG_FILE_NAME in the executable's folder.
inline constexpr bool LOG_REDIRECT = false;
inline constexpr const char16_t* LOG_FILE_NAME = u"log.txt";
// When on, the back-end's setScaleSmooth is called right after the display opens.
inline constexpr bool SMOOTH_SCALING = false;

// The display orientation the game runs in.
inline constexpr DWORD WANTED_ORIENTATION = DMDO_270;
// While focused the game takes the system keys too (AllKeys), minimises itself on their release and
// hands them on to the system.
inline constexpr bool GRAB_ALL_KEYS = true;
// The main loop checks the orientation while the window is active.
inline constexpr bool ORIENTATION_WATCH = true;
// After a focus loss, stylus moves and the next stylus release are swallowed: the tap that brought
// the game back must not act on it.
inline constexpr bool TAP_GUARD = true;

// The frame the pointer is scaled to.
inline constexpr int FRAME_WIDTH = 800;
inline constexpr int FRAME_HEIGHT = 480;

}  // namespace hostsettings
