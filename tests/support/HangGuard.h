// Ends the process with a message when the guard's scope is not left within a minute: a wait that
// never returns (a lost wake-up, a shutdown that hangs) shows as its own failure rather than as a hung
// test run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class HangGuard {
 public:
  // what: the operation guarded, named in the message ("<what> did not end").
  explicit HangGuard(const char* what)
      : m_thread([this, what] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
            std::fprintf(stderr, "%s did not end\n", what);
            std::_Exit(2);
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_done = false;
  std::thread m_thread;
};
