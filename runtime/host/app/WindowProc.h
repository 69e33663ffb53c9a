// The game's one full-screen window and its window procedure: keys and stylus become MIDP events for
// the current displayable, focus changes start and pause the MIDlet, show or hide the shell's bars
// and force or put back the display orientation. Everything here runs on the main thread, the
// window's thread; the displayable's handlers are therefore called there while the game thread may
// be painting.
#pragma once
#include "platform/Win32Types.h"

inline constexpr const char16_t* MAIN_WINDOW_CLASS = u"CorvanetClass";
inline constexpr const char16_t* MAIN_WINDOW_TITLE = u"Corvanet - Skarnfell";

// Registers MAIN_WINDOW_CLASS with g_WindowProc, as WinMain does; the class atom, or 0 when the class
// is there already.
ATOM g_RegisterWindowClass(HINSTANCE instance);
// Creates the main window over the whole screen, brings it to front full-screen and shows it. 1 on
// success, 0 when the window could not be made.
int g_CreateMainWindow(HINSTANCE instance, int showCommand);

LRESULT g_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Dispatches every message queued for the main thread to its window. When the quit message comes,
// the running flag is cleared and the pump stops there (what follows stays queued): false, with the
// quit code in *exitCode when given; the caller then shuts down and ends the program with that code.
// A runtime thread pumps inside a safe region; the window procedure runs as a running thread.
bool g_PumpMessages(int* exitCode = nullptr);

// The platform type is "PocketPC".
bool g_IsPocketPC();
// The main window is the foreground window.
bool g_IsGameWindowInFront();
// Hides the input panel and its button.
void g_HideInputPanel();
// Starts the browser on the URL; nonzero when it started (GetLastError tells why not).
int g_CallBrowser(const char16_t* url);
