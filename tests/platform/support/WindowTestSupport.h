// Helpers for the window and message tests: a window procedure that records what reaches it, and a
// private session folder per test.
#pragma once
#include "platform/Messages.h"
#include "platform/Session.h"
#include "platform/Threads.h"
#include "platform/Window.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace wintest {

struct Event {
  DWORD thread;
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int depth;  // how many recorded messages were being handled when this one arrived
};

// Runs after recording; answering true means handled, with *result as the window's answer.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;

struct Recorder {
  std::mutex mutex;
  std::vector<Event> events;
  Reaction reaction;
  int depth = 0;
};

inline Recorder& recorder() {
  static Recorder r;
  return r;
}

inline void reset(Reaction reaction = nullptr) {
  std::lock_guard<std::mutex> lock(recorder().mutex);
  recorder().events.clear();
  recorder().reaction = std::move(reaction);
}

inline std::vector<Event> events() {
  std::lock_guard<std::mutex> lock(recorder().mutex);
  return recorder().events;
}

// The recorded messages of one window that belong to the focus model.
inline std::vector<std::pair<UINT, WPARAM>> focusMessages(HWND hwnd) {
  std::vector<std::pair<UINT, WPARAM>> out;
  for (const Event& e : events())
    if (e.hwnd == hwnd && (e.message == WM_ACTIVATE || e.message == WM_SETFOCUS || e.message == WM_KILLFOCUS))
      out.emplace_back(e.message, e.message == WM_ACTIVATE ? e.wParam : 0);
  return out;
}

inline LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Reaction reaction;
  {
    std::lock_guard<std::mutex> lock(recorder().mutex);
    recorder().events.push_back(Event{GetCurrentThreadId(), hwnd, message, wParam, lParam, recorder().depth});
    ++recorder().depth;
    reaction = recorder().reaction;
  }
  LRESULT result = 0;
  bool handled = reaction && reaction(hwnd, message, wParam, lParam, &result);
  {
    std::lock_guard<std::mutex> lock(recorder().mutex);
    --recorder().depth;
  }
  return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

inline void registerClass(const char16_t* name, WNDPROC proc = recordingProc) {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassW(&wc);  // a second registration in the same process fails harmlessly
}

inline HWND makeWindow(const char16_t* className, const char16_t* title, DWORD style = 0) {
  registerClass(className);
  return CreateWindowExW(0, className, title, style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

// Dispatches every message waiting for the calling thread.
inline void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A fresh private session folder for the test's lifetime.
struct SessionFolder {
  std::string path;
  SessionFolder() {
    char name[] = "/tmp/skarnfell-test-XXXXXX";
    path = mkdtemp(name);
    platform::setSessionDir(path);
  }
  ~SessionFolder() {
    platform::setSessionDir("");
    std::filesystem::remove_all(path);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    return names;
  }
};

}  // namespace wintest

namespace wintest {

// Destroys the window at the end of the test unless it is gone already.
struct WindowGuard {
  HWND hwnd;
  explicit WindowGuard(HWND h) : hwnd(h) {}
  ~WindowGuard() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;
};

}  // namespace wintest
