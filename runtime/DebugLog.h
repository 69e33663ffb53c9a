// The runtime's one diagnostic log: printf-style, one line per call, "<thread id> text".
// It may be called from any thread, never fails and never throws.
#pragma once
#include <functional>

void g_DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests read the log through a sink; while one is set, lines go to it (without the thread-id prefix)
// instead of standard output. Passing an empty function restores standard output.
void g_SetDebugLogSink(std::function<void(const char* text)> sink);
