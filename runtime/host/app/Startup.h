// The program's entry and its end: WinMain refuses a second instance, makes the full-screen window
// and the display back-end, starts the runtime and the MIDlet (ApplicationImpl::openDisplay,
// startVM), runs the main loop until the application is destroyed or the window closes, and puts the
// device back the way it was found (g_RestoreDevice).
//
// Everything here runs on the main thread, the window's thread. ApplicationImpl::shutdown stops the
// other runtime threads for good before anything they use is freed; a thread that does not stop in
// time keeps the runtime it runs on, and the process ends without freeing it.
#pragma once
#include "platform/Win32Types.h"

// The program's exit code: 0 after a normal end or when another instance runs (it is brought to the
// front), -1 when the window, the display or the runtime could not be made or the start was refused
// (g_RefuseStart, which says why on standard error), else the code of the quit message. The command
// line is not read.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char16_t* commandLine, int showCommand);

// Stops power notifications, shuts the runtime down, sets the display orientation back to the one
// found when the window was made, closes the log file, releases the window's device context, shows
// the task bar again and repaints the whole desktop. Once per process; later calls do nothing.
void g_RestoreDevice();

// The executable's folder as a device path ending with a backslash; an empty string when there is
// none or it does not fit into size characters with its terminator.
void g_GetModuleFolder(WCHAR* folder, DWORD size);

// The allocator's out-of-memory handler (installed by WinMain): reports on standard output and
// throws std::bad_alloc.
void g_NewHandler();

// Test builds of the program only (their main sets it before WinMain): the display type to open in
// place of the built-in one. Null in the game.
extern const char16_t* g_TestDisplayType;
