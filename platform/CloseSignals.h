// SIGINT, SIGTERM and SIGHUP as the desktop's close request: Ctrl-C in the terminal, `kill`, or the
// terminal going away close the game as closing its window does.
//
// Guarantees:
// - watchCloseSignals blocks the three signals in the calling thread, so every thread started after
//   it inherits the block and no system call anywhere is interrupted by them, and starts one thread
//   that takes them from a signalfd. Call it first in main, before any other thread starts.
// - The first of them becomes requestClose (Backend.h): WM_CLOSE to the game window, or to the first
//   one named when there is none yet. The life cycle then ends as after a closed window.
// - Any later one ends the process at once, as that signal's default action does (killed by it),
//   also while the close is still under way.
// - stopCloseSignalWatch (on the thread that started the watch) ends the thread; the signals stay
//   blocked, so one arriving after it changes nothing. Processes started later get an empty mask
//   (Shell.cpp).
#pragma once

namespace platform {

// False, with a message on standard error, when the signals cannot be watched (they are then left
// as they were).
bool watchCloseSignals();
void stopCloseSignalWatch();

}  // namespace platform
