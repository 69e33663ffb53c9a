// The application's life cycle as the host drives it: the MIDlet is made once at the end of start-up
// (Application::startApp), paused and resumed by focus, power and orientation events, painted once
// per frame by the game thread through Canvas.repaint, and destroyed at shutdown. The operations
// themselves are members of Application (runtime/Application.h); this header holds what they share
// with start-up and the main loop.
//
// Threads: startApp, pause, resume and the events run on the main thread; the frame paint runs on the
// game thread. Nothing orders the two: the game's handlers only record input for its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

class DisplayDevice;
class Object;

// The main loop runs while this is 1. It is 1 from program start; notifyDestroyed, a failed frame
// paint or construction of the application object, the quit message and shutdown clear it.
extern std::atomic<uint8_t> g_Running;

// A start-up refusal: says on standard error what was refused and why ("skarnfell: the game cannot
// start: <why>") and sets g_StartRefused, with which the program ends -1
// (WinMain's own failures, and the main loop after the game gave up on its start-up data). Any thread.
void g_RefuseStart(std::string_view why);
extern std::atomic<uint8_t> g_StartRefused;

// The display back-end the frames are presented on: set by start-up once it is open, cleared before
// it is closed. Null means frames are painted but not presented.
extern std::atomic<DisplayDevice*> g_Display;

// An exception the game left pending when the host called into it: logs "<operation>: uncaught
// <class>" and the exception's trace, clears it, and answers whether there was one.
bool g_TakeUncaughtException(const char* operation);
