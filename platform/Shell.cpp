#include "platform/Shell.h"

#include "platform/Messages.h"
#include "platform/Window.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

struct ShellPart {
  const char16_t* className;
  bool shownAtStart;
};
constexpr ShellPart SHELL_PARTS[] = {
    {u"HHTaskBar", true},     // ShellWindow::TaskBar
    {u"SipWndClass", false},  // ShellWindow::InputPanel
    {u"MS_SIPBUTTON", true},  // ShellWindow::InputPanelButton
};
constexpr size_t kShellParts = sizeof(SHELL_PARTS) / sizeof(SHELL_PARTS[0]);

// No lock is held while a window call runs: a focus change it sets off may send to a window whose
// handler calls back into the shell.
struct Shell {
  std::mutex mutex;
  std::condition_variable changed;  // ready or stopping changed
  std::thread thread;               // runs from startShell to stopShell
  bool ready = false;
  bool stopping = false;           // stopShell is ending the thread
  HWND windows[kShellParts] = {};  // fixed while ready
  bool startIcon = true;
  bool allKeys = false;
  std::vector<platform::KeyEvent> keys;
  platform::BrowserLauncher launcher;
};

// Never destroyed: threads still running at exit may call into the shell.
Shell& shell() {
  static Shell* s = new Shell;
  return *s;
}

LRESULT shellWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // The shell's windows stay, unless the shell itself is being stopped.
    Shell& s = shell();
    bool stopping;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      stopping = s.stopping;
    }
    if (stopping) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void shellThread(Shell* s) {
  HWND made[kShellParts] = {};
  for (size_t i = 0; i < kShellParts; ++i) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = shellWindowProc;
    wc.lpszClassName = SHELL_PARTS[i].className;
    RegisterClassW(&wc);
    made[i] = CreateWindowExW(WS_EX_NOACTIVATE, SHELL_PARTS[i].className, u"",
                              SHELL_PARTS[i].shownAtStart ? WS_VISIBLE : 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                              nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    std::copy(std::begin(made), std::end(made), s->windows);
    s->ready = true;
  }
  s->changed.notify_all();
  if (std::none_of(std::begin(made), std::end(made), [](HWND hwnd) { return hwnd != nullptr; })) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Destroyed, not left to the thread's end: their entries leave the session folder now.
  for (HWND hwnd : made)
    if (hwnd) DestroyWindow(hwnd);
}

// The window of that part; makes the shell's windows first when needed.
HWND partWindow(platform::ShellWindow which) {
  platform::startShell();
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.windows[static_cast<size_t>(which)];
}

// --- browser ---

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool schemeIsHttp(std::u16string_view url) {
  const size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos) return false;
  std::u16string_view scheme = url.substr(0, colon);
  auto sameLetters = [scheme](std::u16string_view lowerCase) {
    if (scheme.size() != lowerCase.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
      char16_t c = scheme[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      if (c != lowerCase[i]) return false;
    }
    return true;
  };
  return sameLetters(u"http") || sameLetters(u"https");
}

// The URL in UTF-8 when the browser may have it; false otherwise.
bool acceptedUrl(const WCHAR* commandLine, std::string* utf8) {
  if (!commandLine) return false;
  const std::u16string_view url(commandLine);
  if (!schemeIsHttp(url)) return false;
  utf8->clear();
  for (size_t i = 0; i < url.size(); ++i) {
    char32_t c = url[i];
    if (isControl(url[i])) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= url.size() || url[i + 1] < 0xDC00 || url[i + 1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (url[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      utf8->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      utf8->push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      utf8->push_back(static_cast<char>(0xE0 | (c >> 12)));
      utf8->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      utf8->push_back(static_cast<char>(0xF0 | (c >> 18)));
      utf8->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      utf8->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      utf8->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

bool isBrowser(const WCHAR* applicationName) {
  if (!applicationName) return false;
  const std::u16string_view name(applicationName);
  constexpr std::u16string_view browser = u"iexplore";
  if (name.size() != browser.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != browser[i]) return false;
  }
  return true;
}

// The URL is one element of the argument vector and no shell is involved, so no character of it can
// become an option or a command. The child keeps only the standard descriptors, and starts with no
// signal blocked (the game blocks its close signals, CloseSignals.h).
bool launchWithXdgOpen(const std::string& url) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid;
  const int rc = posix_spawnp(&pid, program, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // xdg-open may run as long as the browser does; reap it whenever it ends.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

namespace platform {

void startShell() {
  Shell& s = shell();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.changed.wait(lock, [&s] { return !s.stopping; });
  if (!s.thread.joinable()) {
    s.startIcon = true;
    s.thread = std::thread(shellThread, &s);
  }
  s.changed.wait(lock, [&s] { return s.ready; });
}

void stopShell() {
  Shell& s = shell();
  HWND window;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.stopping || !s.thread.joinable()) return;
    s.changed.wait(lock, [&s] { return s.ready; });
    s.stopping = true;  // from here only this call touches the thread
    const HWND* made = std::find_if(std::begin(s.windows), std::end(s.windows), [](HWND hwnd) { return hwnd; });
    window = made == std::end(s.windows) ? nullptr : *made;
  }
  // No lock while the shell's thread ends: a message it still delivers may take it. Without any
  // window it has ended by itself.
  if (window) SendMessageW(window, WM_CLOSE, 0, 0);
  s.thread.join();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ready = false;
    s.stopping = false;
    std::fill(std::begin(s.windows), std::end(s.windows), nullptr);
  }
  s.changed.notify_all();
}

HWND shellWindow(ShellWindow which) { return partWindow(which); }

// Window.h has no query of visibility; ShowWindow answers the visibility before, so a hidden window
// is hidden again at once.
bool shellWindowVisible(ShellWindow which) {
  const HWND hwnd = partWindow(which);
  return hwnd && IsWindowVisible(hwnd);
}

bool startIconVisible() {
  startShell();
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.startIcon;
}

bool allKeysGrabbed() {
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.allKeys;
}

std::vector<KeyEvent> takeKeyEvents() {
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::exchange(s.keys, {});
}

void setBrowserLauncher(BrowserLauncher launcher) {
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.launcher = std::move(launcher);
}

}  // namespace platform

using platform::ShellWindow;

BOOL SHFullScreen(HWND requester, DWORD state) {
  constexpr DWORD known = SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR | SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON |
                          SHFS_SHOWSTARTICON | SHFS_HIDESTARTICON;
  auto both = [state](DWORD show, DWORD hide) { return (state & show) && (state & hide); };
  if ((state & ~known) || both(SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) || both(SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
      both(SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsWindow(requester)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto apply = [state](ShellWindow part, DWORD show, DWORD hide) {
    const HWND hwnd = partWindow(part);
    if (hwnd && (state & show)) ShowWindow(hwnd, SW_SHOWNA);
    if (hwnd && (state & hide)) ShowWindow(hwnd, SW_HIDE);
  };
  apply(ShellWindow::TaskBar, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
  apply(ShellWindow::InputPanelButton, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (state & SHFS_SHOWSTARTICON) s.startIcon = true;
  if (state & SHFS_HIDESTARTICON) s.startIcon = false;
  return TRUE;
}

BOOL AllKeys(BOOL allKeys) {
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.allKeys = allKeys != FALSE;
  return TRUE;
}

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo) {
  Shell& s = shell();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.keys.push_back(platform::KeyEvent{virtualKey, scanCode, flags, extraInfo});
}

BOOL CreateProcessW(const WCHAR* applicationName, WCHAR* commandLine, void*, void*, BOOL, DWORD, LPVOID,
                    const WCHAR*, STARTUPINFOW*, PROCESS_INFORMATION* processInformation) {
  if (processInformation) *processInformation = PROCESS_INFORMATION{};
  if (!isBrowser(applicationName)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string url;
  if (!acceptedUrl(commandLine, &url)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::BrowserLauncher launcher;
  {
    Shell& s = shell();
    std::lock_guard<std::mutex> lock(s.mutex);
    launcher = s.launcher;
  }
  const bool started = launcher ? launcher(url) : launchWithXdgOpen(url);
  if (!started) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}
