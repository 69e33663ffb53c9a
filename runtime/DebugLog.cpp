#include "runtime/DebugLog.h"

#include "platform/DeviceFiles.h"
#include "platform/Threads.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {
// One lock for the sink and the log file, so a line never meets a file being closed.
std::mutex g_logMutex;
std::function<void(const char*)> g_sink;
FILE* g_logFile = nullptr;
std::array<std::atomic<int64_t>, static_cast<size_t>(DebugTally::Count)> g_tallies{};

void closeLogFileLocked() {
  if (!g_logFile) return;
  fflush(g_logFile);
  fclose(g_logFile);
  g_logFile = nullptr;
}

// Device paths are narrowed to 8-bit characters; anything wider cannot name a device file.
bool narrowPath(const char16_t* path, std::string* out) {
  for (; *path; ++path) {
    if (*path > 0xFF) return false;
    *out += static_cast<char>(*path);
  }
  return true;
}
}  // namespace

void g_DebugLog(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_sink) {
    g_sink(text);
    return;
  }
  FILE* out = g_logFile ? g_logFile : stdout;
  fprintf(out, "<%X> %s\n", GetCurrentThreadId(), text);
  // Written out line by line: a log in a file or a pipe is read while the program runs, and a
  // process that is killed keeps what it logged.
  fflush(out);
}

int g_RedirectLog(const char16_t* path) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  closeLogFileLocked();
  std::string narrow;
  if (!path || !narrowPath(path, &narrow)) return 0;
  g_logFile = platform::deviceFopen(narrow, "w+");
  return g_logFile ? 1 : 0;
}

void g_CloseLogFile() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  closeLogFileLocked();
}

void g_SetDebugLogSink(std::function<void(const char* text)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

void g_Tally(DebugTally kind) {
  if (kind < DebugTally::Count) g_tallies[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

int64_t g_TallyCount(DebugTally kind) {
  return kind < DebugTally::Count ? g_tallies[static_cast<size_t>(kind)].load(std::memory_order_relaxed) : 0;
}

void g_ResetTallies() {
  for (std::atomic<int64_t>& t : g_tallies) t.store(0, std::memory_order_relaxed);
}
