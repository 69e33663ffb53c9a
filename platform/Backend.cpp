/*
 * Chooses, opens and closes the process's single display backend and passes its input on as posted
 * window messages. One mutex guards the shared State: the backend, the thread that opened it, the
 * game window, and the pointer and close flags. Only the opening thread may service or close the
 * backend, while input may be delivered from other threads. The sleep hook calls serviceBackend,
 * so the backend is served whenever the main thread sleeps. MessageBoxW hands its box to whichever
 * backend is open.
 */
#include "platform/Backend.h"

#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/Threads.h"
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  // Shared so that a message box in progress keeps its backend alive while the main thread closes it.
  std::shared_ptr<detail::Backend> backend;
  // The thread that opened the backend, 0 while none is open.
  DWORD mainThread = 0;
  HWND gameWindow = nullptr;
  // Set between a press and its release; deliverPointer drops moves and releases that come without
  // a press.
  bool pointerDown = false;
  bool closeWaiting = false;  // a close request that found no window yet
};

// Never destroyed: threads still running at exit may deliver input.
State& state() {
  static State* s = new State;
  return *s;
}

bool setIn(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value && *value;
}

// Hands out a counted reference, so the caller can use the backend after the lock is released even
// if it is closed meanwhile.
std::shared_ptr<detail::Backend> current() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.backend;
}

HWND inputTarget() {
  // The window in front gets the input, so a dialog over the game receives it; the game window is
  // the fallback when nothing is in front.
  if (HWND front = GetForegroundWindow()) return front;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.gameWindow;
}

constexpr const char* NO_DISPLAY_NOTICE =
    "skarnfell: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): the game runs headless and "
    "shows nothing.\n"
    "skarnfell: to see it in a window, start it from a desktop session, or set DISPLAY (or WAYLAND_DISPLAY) "
    "to a running display. Ctrl-C quits.\n";

// Packs the point as mouse messages expect it, y in the high 16 bits and x in the low: (10, 2)
// gives 2 * 65536 + 10 = 131082. Points outside are moved to the nearest edge, so on a screen 800
// wide x = 900 becomes 799. The screen must be at least 1 by 1, as std::clamp needs ordered
// bounds.
LPARAM pointerParam(int x, int y) {
  const SIZE screen = screenSize();
  x = std::clamp(x, 0, static_cast<int>(screen.cx) - 1);
  y = std::clamp(y, 0, static_cast<int>(screen.cy) - 1);
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

}  // namespace

// An explicit setting wins over the display variables and must match exactly. An unknown name
// gives no value instead of a default, so that openBackend can report it.
std::optional<BackendKind> backendKindFromEnvironment() {
  if (const char* wanted = std::getenv("SKARNFELL_BACKEND"); wanted && *wanted) {
    if (std::strcmp(wanted, "sdl") == 0) return BackendKind::Sdl;
    if (std::strcmp(wanted, "headless") == 0) return BackendKind::Headless;
    return std::nullopt;
  }
  return setIn("DISPLAY") || setIn("WAYLAND_DISPLAY") ? BackendKind::Sdl : BackendKind::Headless;
}

bool openBackend() {
  const std::optional<BackendKind> kind = backendKindFromEnvironment();
  if (!kind) {
    std::fprintf(stderr, "SKARNFELL_BACKEND: unknown backend \"%s\"; the accepted ones are sdl and headless\n",
                 std::getenv("SKARNFELL_BACKEND"));
    return false;
  }
  if (!openBackend(*kind)) return false;
  // Chosen for want of a display, not asked for: a person starting the game would otherwise see
  // nothing at all and not know why.
  static std::atomic<bool> told{false};
  // The exchange comes last, so the notice counts as told only when it is really printed, and a
  // reopened backend does not repeat it.
  if (*kind == BackendKind::Headless && !setIn("SKARNFELL_BACKEND") && !told.exchange(true))
    std::fputs(NO_DISPLAY_NOTICE, stderr);
  return true;
}

// With a backend already open this changes nothing and only answers whether it is of the wanted
// kind. The lock is held to the end, so nothing called from here may come back on this thread to a
// function that takes it.
bool openBackend(BackendKind kind) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.backend) return s.backend->kind() == kind;
  if (const char* screen = std::getenv("SKARNFELL_SCREEN"); !screenSettingValid(screen)) {
    std::fprintf(stderr, "SKARNFELL_SCREEN: \"%s\" is not a screen size (%s)\n", screen, kScreenSettingForm);
    return false;
  }
  // The size is set before the backend is made, so it is already in place when open() runs.
  setScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::shared_ptr<detail::Backend> made(kind == BackendKind::Sdl ? detail::makeSdlBackend()
                                                                 : detail::makeHeadlessBackend());
  // Nothing has been stored in State yet, so after a failed open there is still no backend and the
  // call can be repeated.
  if (!made->open()) return false;
  startShell();  // the shell's windows are there before the game looks for them
  s.backend = std::move(made);
  s.mainThread = GetCurrentThreadId();
  s.pointerDown = false;
  setSleepHook(serviceBackend);
  return true;
}

// Does nothing on a thread other than the opening one. The backend is moved out of State under the
// lock, so other threads see none from then on, and it is closed after the lock is released.
void closeBackend() {
  std::shared_ptr<detail::Backend> closing;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.backend || s.mainThread != GetCurrentThreadId()) return;
    closing = std::move(s.backend);
    s.mainThread = 0;
  }
  // The hook goes first, so that a sleep during the shutdown does not call back into
  // serviceBackend.
  setSleepHook(nullptr);
  closing->close();
  stopShell();  // nothing of the process is left in the session folder
}

bool backendOpen() { return current() != nullptr; }

// Headless is also the answer when no backend is open; backendOpen tells the two apart.
BackendKind backendKind() {
  auto backend = current();
  return backend ? backend->kind() : BackendKind::Headless;
}

void setGameWindow(HWND hwnd) {
  bool closeNow = false;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.gameWindow = hwnd;
    // A close request that came before there was a window is passed to the first one named, once.
    // A null window leaves the request waiting.
    closeNow = hwnd && s.closeWaiting;
    if (closeNow) s.closeWaiting = false;
  }
  if (closeNow) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

HWND gameWindow() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.gameWindow;
}

void serviceBackend() {
  std::shared_ptr<detail::Backend> backend;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Sleeping threads other than the main one may come through here too, and they must not run
    // the backend.
    if (!s.backend || s.mainThread != GetCurrentThreadId()) return;
    backend = s.backend;
  }
  // Called without the lock, because the deliver functions take it and the backend must be free to
  // call them while it is serviced.
  backend->service();
}

bool deliverKey(UINT virtualKey, bool down) {
  HWND target = inputTarget();
  return target && PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 0);
}

// For the sequence move, down, move, up, up only the middle three are posted; the first move and
// the second up return false. The flag follows the pointer even when no window is there to receive
// the message.
bool deliverPointer(PointerAction action, int x, int y) {
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    switch (action) {
      case PointerAction::Down: s.pointerDown = true; break;
      case PointerAction::Move:
        if (!s.pointerDown) return false;
        break;
      case PointerAction::Up:
        if (!s.pointerDown) return false;
        s.pointerDown = false;
        break;
    }
  }
  // Indexed by the action's value, so the order must be that of PointerAction.
  static constexpr UINT MESSAGES[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
  HWND target = inputTarget();
  return target && PostMessageW(target, MESSAGES[static_cast<int>(action)], 0, pointerParam(x, y));
}

// Prefers the game window to the one in front, the reverse of key and pointer input. Unlike
// requestClose it remembers nothing and returns false when there is no window.
bool deliverClose() {
  HWND target = gameWindow();
  if (!target) target = GetForegroundWindow();
  return target && PostMessageW(target, WM_CLOSE, 0, 0);
}

bool deliverAway() {
  HWND front = GetForegroundWindow();
  if (!front) return false;
  ShowWindow(front, SW_MINIMIZE);
  return true;
}

bool deliverBack() {
  HWND game = gameWindow();
  return game && SetForegroundWindow(game) != FALSE;
}

void requestClose() {
  HWND target = nullptr;
  {
    // Decided under the lock, so that a game window named meanwhile is either the target or gets
    // the waiting request.
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    target = s.gameWindow ? s.gameWindow : GetForegroundWindow();
    if (!target) {
      // Several requests before a window exists merge into this one flag.
      s.closeWaiting = true;
      return;
    }
  }
  PostMessageW(target, WM_CLOSE, 0, 0);
}

namespace detail {

// The mask strips the icon and default-button bits, so MB_YESNO with an error icon, 0x14, still
// reads as 4. Other button sets return false and leave the output untouched.
bool buttonsOf(UINT type, ButtonSet* out) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: *out = ButtonSet{{IDOK, 0}, 1}; return true;
    case MB_OKCANCEL: *out = ButtonSet{{IDOK, IDCANCEL}, 2}; return true;
    case MB_YESNO: *out = ButtonSet{{IDYES, IDNO}, 2}; return true;
    default: return false;
  }
}

std::string utf8Of(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A valid surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600, written as F0 9F 98 80. The length test keeps a high surrogate at the very end from
    // reading past the text.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner is replaced by U+FFFD, so the output stays valid UTF-8.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace detail
}  // namespace platform

// A result of 0 means no box was shown for lack of a supported button set or an open backend, and
// the last error tells which. The button set is checked first, so a bad type is reported even
// without a backend.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  platform::detail::ButtonSet buttons;
  if (!platform::detail::buttonsOf(type, &buttons)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto backend = platform::current();
  if (!backend) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The state lock is not held while the box is up, so input can still be delivered to it. Null
  // strings are passed on as empty ones.
  return backend->messageBox(owner, text ? text : u"", caption ? caption : u"", type);
}
