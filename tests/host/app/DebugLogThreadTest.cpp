// The debug log from several threads while the log moves from one file to another: every line
// arrives whole, exactly once, in one of the two files.
#include "runtime/DebugLog.h"

#include "platform/DeviceFiles.h"
#include "tests/host/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugLogThreadTest, LinesStayWholeWhileTheLogMoves) {
  devicetest::ScratchDevice device;
  constexpr int THREADS = 4;
  constexpr int LINES = 300;
  ASSERT_EQ(g_RedirectLog(u"\\first.txt"), 1);
  // Counts g_DebugLog calls that have returned. The main thread uses it just to time the move, not
  // to check the lines.
  std::atomic<int> written{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([t, &written] {
      for (int i = 0; i < LINES; ++i) {
        // The 40 letters depend on the thread, "aaa…" for 0 and "ccc…" for 2, so text mixed from
        // two threads shows up in the fill.
        g_DebugLog("thread %d line %d %s", t, i, std::string(40, static_cast<char>('a' + t)).c_str());
        ++written;
      }
    });
  }
  while (written.load() < THREADS * LINES / 2) std::this_thread::yield();
  // By now at least 4 * 300 / 2 = 600 calls have returned, and what remains of the 1200 races with
  // the move.
  ASSERT_EQ(g_RedirectLog(u"\\second.txt"), 1);
  // The joins must come before the close, since a line logged after it would reach neither file
  // and the count below would fall short.
  for (std::thread& thread : threads) thread.join();
  g_CloseLogFile();

  std::set<std::string> seen;
  for (const char16_t* file : {u"\\first.txt", u"\\second.txt"}) {
    std::istringstream text(device.readDevice(file));
    for (std::string line; std::getline(text, line);) {
      const size_t space = line.find("> ");
      ASSERT_TRUE(line[0] == '<' && space != std::string::npos) << line;
      // The body without its thread-id prefix is unique already, because it holds the thread
      // number and the line number.
      const std::string body = line.substr(space + 2);
      int t = -1, i = -1;
      // %63s plus the terminator fills these 64 bytes at most.
      char fill[64] = {};
      ASSERT_EQ(sscanf(body.c_str(), "thread %d line %d %63s", &t, &i, fill), 3) << line;
      EXPECT_EQ(std::string(fill), std::string(40, static_cast<char>('a' + t))) << line;
      EXPECT_TRUE(seen.insert(body).second) << "twice: " << line;
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(THREADS * LINES));
}

}  // namespace
