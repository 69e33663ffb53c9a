// The orientation watch: the game runs in one display orientation (hostsettings::WANTED_ORIENTATION).
// When the device is turned away from it while the game is active, the MIDlet is paused, "Please
// wait" is shown and the orientation is set back; once it is back, the pause ends. All on the main
// thread.
#pragma once
#include "platform/Win32Types.h"

// The current display orientation (a DMDO_ value).
void g_GetDisplayOrientation(DWORD* orientation);
void g_SetDisplayOrientation(DWORD orientation);
// The localized "Please wait" in red on black over the whole screen.
void g_DrawPleaseWait();
// Each main-loop pass while active: 1 when the orientation is the wanted one, else 0 (then it was
// just set back, and painting stops until the next pass).
int g_CheckOrientation();
