// The runtime's one diagnostic log: printf-style, one line per call, "<thread id> text".
//
// Guarantees:
// - g_DebugLog may be called from any thread, never fails and never throws; a text longer than 1023
//   characters is cut there. Each call writes its whole line at once and flushes it, whatever the
//   output is (terminal, file or pipe).
// - Lines go to the program's standard output, or, once g_RedirectLog succeeded, to that file until
//   g_CloseLogFile (or the next redirect) closes it. Only device paths are opened (DeviceFiles.h),
//   so the log never lands outside the device root.
#pragma once
#include <cstdint>
#include <functional>

void g_DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes an earlier log file, then sends the log to a new file at the device path (created or
// emptied, mode "w+"). 1 when the log now goes there; 0 for a null path, a path the device refuses
// (characters above 0xFF among them) or a failed open, with the log back on standard output.
int g_RedirectLog(const char16_t* path);
// Flushes and closes the log file; the log goes to standard output again. Nothing without one.
void g_CloseLogFile();

// Tests read the log through a sink; while one is set, lines go to it (without the thread-id prefix)
// instead of standard output or the log file. Passing an empty function restores them.
void g_SetDebugLogSink(std::function<void(const char* text)> sink);

// Counts of what the system was handed and did not take, kept where it happens so that a run can be
// checked clean without reading its log: data refused (a level item that fails its check, an image
// too large, a sprite id outside its table, frames that nest themselves), objects left out of a full
// list or without what they need, a sprite missing from its pack, and exceptions that reached a top
// level uncaught. Each count only grows (from any thread) until g_ResetTallies.
enum class DebugTally : uint8_t { Refused, LeftOut, MissingSprite, Uncaught, Count };
void g_Tally(DebugTally kind);
int64_t g_TallyCount(DebugTally kind);
void g_ResetTallies();
