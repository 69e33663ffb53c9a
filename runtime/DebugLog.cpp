#include "runtime/DebugLog.h"

#include "platform/Threads.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_sinkMutex;
std::function<void(const char*)> g_sink;
}  // namespace

void g_DebugLog(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  if (g_sink) {
    g_sink(text);
    return;
  }
  printf("<%X> %s\n", GetCurrentThreadId(), text);
}

void g_SetDebugLogSink(std::function<void(const char* text)> sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = std::move(sink);
}
