/*
 * Keeps this process's windows, and handles for windows of other processes, in one table, and
 * tracks which local window is in front. Calls look a window up under the table lock, copy what
 * they need and unlock before running a window procedure, sending a message or marking a paint,
 * because handlers call back into these functions and a std::mutex must not be locked twice by one
 * thread. Focus changes go through a queue that one caller at a time delivers. The focus lock may
 * be held while taking the table lock, as windowExists does, but never the other way round.
 */
#include "platform/Window.h"

#include "platform/Threads.h"
#include "platform/WindowInternal.h"

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::detail {
namespace {

struct WindowClass {
  std::u16string name;
  UINT style;
  WNDPROC proc;
  ATOM atom;
};

struct Window {
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  HWND parent = nullptr;
  QueueRef owner;
  // The only thread DestroyWindow accepts, and the key by which destroyThreadWindows finds what to
  // remove.
  DWORD ownerThread = 0;
  // Set before WM_DESTROY runs; from then on the window can't be destroyed again, found,
  // enumerated or brought to the front, though resolveWindow still answers for it.
  bool destroying = false;
  UINT lastKeyDown = 0;
};

// One entry per handle: a window of this process, or one of another process found through the
// session folder (identified by its socket).
struct Entry {
  // Null marks a remote entry, and the code tells the two kinds apart by this alone.
  std::unique_ptr<Window> local;
  std::string remotePath;
};

struct Table {
  std::mutex mutex;
  std::vector<WindowClass> classes;
  std::map<uint64_t, Entry> entries;  // ordered: FindWindowW answers the oldest match
  // Socket path to id, so finding the same remote window again gives the same handle. Remote
  // entries stay in the table, which is why IsWindow asks about them afresh on each call.
  std::unordered_map<std::string, uint64_t> remoteIds;
  // Only grows, so a stale handle can't come to mean a newer window. It starts above 0 because 0
  // stands for no window in idOf and Focus.
  uint64_t nextId = 0x100;
};

// Never destroyed: threads ending during process exit still reach it.
Table& table() {
  static Table* t = new Table;
  return *t;
}

// Handles are ids times four, leaving the two low bits clear: id 0x100 becomes handle 0x400, id
// 0x101 becomes 0x404.
HWND handleOf(uint64_t id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id) << 2); }

// A value with either low bit set is no handle and gives 0, an id no entry has; 0x402 gives 0,
// while 0x404 gives 0x101.
uint64_t idOf(HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  return (value & 3) ? 0 : static_cast<uint64_t>(value >> 2);
}

// Caller holds the table lock.
Window* localWindow(Table& t, HWND hwnd) {
  // Null for an unknown or remote handle. The pointer holds only while the lock is held, since
  // DestroyWindow on another thread may free the window afterwards.
  auto it = t.entries.find(idOf(hwnd));
  return it == t.entries.end() ? nullptr : it->second.local.get();
}

// Folds ASCII and the Latin-1 capitals, whose small letters lie 32 higher (0xC0 to 0xE0). 0xD7 is
// the multiplication sign, not a letter; characters outside these ranges are compared exactly.
char16_t foldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

bool matches(const std::u16string& name, const char16_t* wanted) {
  return wanted == nullptr || sameName(name, std::u16string(wanted));
}

// Names below 0x10000 would be class atoms; windows are only ever looked up by name here.
bool usableName(const WCHAR* name) { return reinterpret_cast<uintptr_t>(name) >= 0x10000; }

// --- focus model ---

struct FocusChange {
  // Front puts the window in front; Leave takes it away and leaves no window in front.
  enum class Kind { Front, Leave } kind;
  uint64_t id;
};

struct Focus {
  std::mutex mutex;
  uint64_t front = 0;
  std::deque<FocusChange> pending;
  // True while some caller is in the delivery loop of requestFocusChange, even when it has dropped
  // the lock to send messages; others then only queue.
  bool delivering = false;
};

// Never destroyed either, since destroyThreadWindows gets here through leaveFrontSilently.
Focus& focus() {
  static Focus* f = new Focus;
  return *f;
}

bool windowExists(uint64_t id) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.entries.find(id);
  return it != t.entries.end() && it->second.local && !it->second.local->destroying;
}

// The leaving window hears first, and each side is told the other's handle, or null if there is
// none. Call it without locks, as the handlers may ask for further focus changes.
void sendFocusMessages(uint64_t leaving, uint64_t coming) {
  HWND from = leaving ? handleOf(leaving) : nullptr;
  HWND to = coming ? handleOf(coming) : nullptr;
  if (from) {
    SendMessageW(from, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(to));
    SendMessageW(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  }
  if (to) {
    SendMessageW(to, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(from));
    SendMessageW(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  }
}

// Whether the change would do nothing with `front` in front.
bool moot(const FocusChange& change, uint64_t front) {
  return change.kind == FocusChange::Kind::Front ? front == change.id : front != change.id;
}

// Queues the change; the first caller while nothing is being delivered delivers it and every change
// queued meanwhile.
void requestFocusChange(FocusChange change) {
  Focus& f = focus();
  std::unique_lock<std::mutex> lock(f.mutex);
  // Judged when asked, as well as when applied. A focus handler that repeats the change it is being
  // told about (the game asks for the front when it gains focus and minimises when it loses it) is
  // asking for what already holds; queued, it would be judged only after a change asked for
  // meanwhile, undo that one, and the two handlers would then undo each other for ever.
  if (moot(change, f.front)) return;
  f.pending.push_back(change);
  // The caller returns before its change is delivered; it may be a handler running inside the loop
  // below, which can't go on until that handler returns.
  if (f.delivering) return;
  f.delivering = true;
  while (!f.pending.empty()) {
    FocusChange next = f.pending.front();
    f.pending.pop_front();
    // Earlier changes may have settled this one. If the handler of front window B asks twice for B
    // to leave, both are queued, the first sets front to 0 and the second is dropped here.
    if (moot(next, f.front)) continue;
    uint64_t leaving = 0, coming = 0;
    if (next.kind == FocusChange::Kind::Front) {
      if (!windowExists(next.id)) continue;
      leaving = f.front;
      coming = next.id;
    } else {
      leaving = next.id;
    }
    // Set before the messages go out, so a handler calling GetForegroundWindow, or repeating the
    // change, is judged against the new state.
    f.front = coming;
    lock.unlock();
    sendFocusMessages(leaving, coming);
    lock.lock();
  }
  f.delivering = false;
}

// Sends no messages and picks no successor; for windows that are going away.
void leaveFrontSilently(uint64_t id) {
  Focus& f = focus();
  std::lock_guard<std::mutex> lock(f.mutex);
  if (f.front == id) f.front = 0;
}

// The window must already be out of the table. Ends its publication and queue leftovers.
void forgetDestroyed(uint64_t id, HWND hwnd, const Window& window) {
  if (!window.parent) unpublishWindow(id);
  leaveFrontSilently(id);
  forgetWindow(window.owner, hwnd);
}

}  // namespace

bool sameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

// Copies everything out under the lock, so callers can use the result after the window has gone.
WindowTarget resolveWindow(HWND hwnd) {
  WindowTarget target;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.entries.find(idOf(hwnd));
  if (it == t.entries.end()) return target;
  if (it->second.local) {
    target.kind = WindowTarget::Kind::Local;
    target.proc = it->second.local->proc;
    target.owner = it->second.local->owner;
  } else {
    target.kind = WindowTarget::Kind::Remote;
    target.socketPath = it->second.remotePath;
  }
  return target;
}

void recordKeyDown(HWND hwnd, UINT virtualKey) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (Window* w = localWindow(t, hwnd)) w->lastKeyDown = virtualKey;
}

void destroyThreadWindows(DWORD threadId) {
  // No WM_DESTROY is sent for these windows. They are moved out under the lock and forgotten after
  // it, because forgetDestroyed takes the focus lock.
  std::vector<std::pair<uint64_t, std::unique_ptr<Window>>> gone;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto it = t.entries.begin(); it != t.entries.end();) {
      if (it->second.local && it->second.local->ownerThread == threadId) {
        gone.emplace_back(it->first, std::move(it->second.local));
        it = t.entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& [id, window] : gone) forgetDestroyed(id, handleOf(id), *window);
}

}  // namespace platform::detail

using namespace platform::detail;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpfnWndProc || !usableName(windowClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name(windowClass->lpszClassName);
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const WindowClass& c : t.classes) {
    if (sameName(c.name, name)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // Classes are never removed, so the index keeps atoms distinct: the first class gets 0xC000, the
  // third 0xC002.
  ATOM atom = static_cast<ATOM>(0xC000 + t.classes.size());
  t.classes.push_back(WindowClass{name, windowClass->style, windowClass->lpfnWndProc, atom});
  return atom;
}

HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!usableName(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  window->title = windowName ? std::u16string(windowName) : std::u16string();
  window->style = style;
  window->x = x == CW_USEDEFAULT ? 0 : x;
  window->y = y == CW_USEDEFAULT ? 0 : y;
  window->width = width == CW_USEDEFAULT ? 0 : width;
  window->height = height == CW_USEDEFAULT ? 0 : height;
  window->parent = parent;
  window->owner = currentQueue();
  window->ownerThread = GetCurrentThreadId();
  std::u16string wanted(className);
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const WindowClass& c : t.classes) {
      if (sameName(c.name, wanted)) {
        window->proc = c.proc;
        window->className = c.name;
        break;
      }
    }
  }
  // A null proc can only mean that no class matched, because RegisterClassW refuses classes
  // without one.
  if (!window->proc) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // Copies for WM_CREATE and publishing: the record belongs to the table from here on.
  const WNDPROC proc = window->proc;
  const std::u16string registered = window->className;
  const std::u16string title = window->title;
  const QueueRef owner = window->owner;
  uint64_t id;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    id = t.nextId++;
    // In the table before WM_CREATE, so that the handler can already use its own handle.
    t.entries[id].local = std::move(window);
  }
  HWND hwnd = handleOf(id);
  CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                       title.c_str(), registered.c_str(), exStyle};
  if (proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // its WM_CREATE destroyed it
  // Published only once WM_CREATE has succeeded, and only for windows without a parent;
  // forgetDestroyed applies the same parent test when withdrawing it.
  if (!parent) publishWindow(hwnd, id, registered, title);
  if (style & WS_VISIBLE) setPaintPending(owner, hwnd, true);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  Table& t = table();
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    Window* w = localWindow(t, hwnd);
    if (!w || w->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (w->ownerThread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    w->destroying = true;
    proc = w->proc;
  }
  uint64_t id = idOf(hwnd);
  // Comes after destroying is set: a Front request still queued now fails windowExists, so the
  // window can't return to the front.
  leaveFrontSilently(id);
  proc(hwnd, WM_DESTROY, 0, 0);
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    // Looked up again because the lock was dropped for WM_DESTROY. The entry is used unchecked,
    // relying on the destroying flag having turned away any nested DestroyWindow.
    auto it = t.entries.find(id);
    gone = std::move(it->second.local);
    t.entries.erase(it);
  }
  forgetDestroyed(id, hwnd, *gone);
  return TRUE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      WindowTarget target = resolveWindow(hwnd);
      // Counts as painted. Were the mark left, UpdateWindow would send WM_PAINT again on each
      // call.
      if (target.kind == WindowTarget::Kind::Local) setPaintPending(target.owner, hwnd, false);
      return 0;
    }
    default:
      return 0;
  }
}

HWND FindWindowW(const WCHAR* className, const WCHAR* windowName) {
  if ((className && !usableName(className)) || (windowName && !usableName(windowName))) return nullptr;
  Table& t = table();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto& [id, entry] : t.entries) {
      const Window* w = entry.local.get();
      if (!w || w->destroying || w->parent) continue;
      if (matches(w->className, className) && matches(w->title, windowName)) return handleOf(id);
    }
  }
  std::string path = findPublishedWindow(className, windowName);
  if (path.empty()) return nullptr;
  // Lookup and insertion share one lock hold, so two threads finding the same path get one handle.
  std::lock_guard<std::mutex> lock(t.mutex);
  auto known = t.remoteIds.find(path);
  if (known != t.remoteIds.end()) return handleOf(known->second);
  uint64_t id = t.nextId++;
  t.entries[id].remotePath = path;
  t.remoteIds.emplace(path, id);
  return handleOf(id);
}

BOOL ShowWindow(HWND hwnd, int command) {
  Table& t = table();
  bool wasVisible, nowVisible;
  QueueRef owner;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    Window* w = localWindow(t, hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    // Only SW_HIDE clears visibility. A minimised window keeps WS_VISIBLE but gives up the front,
    // so SW_MINIMIZE on a visible front window returns TRUE and leaves no window in front.
    nowVisible = command != SW_HIDE;
    if (nowVisible)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    owner = w->owner;
  }
  if (nowVisible && !wasVisible) setPaintPending(owner, hwnd, true);
  if (!nowVisible) setPaintPending(owner, hwnd, false);
  bool leavesFront = command == SW_HIDE || command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
                     command == SW_SHOWMINNOACTIVE;
  if (leavesFront) requestFocusChange({FocusChange::Kind::Leave, idOf(hwnd)});
  return wasVisible;
}

BOOL SetForegroundWindow(HWND hwnd) {
  // Bit 0 may be set by the caller and is dropped, as idOf would reject it: 0x401 is treated as
  // 0x400.
  hwnd = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) & ~static_cast<uintptr_t>(1));
  WindowTarget target = resolveWindow(hwnd);
  switch (target.kind) {
    case WindowTarget::Kind::None:
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    case WindowTarget::Kind::Remote:
      return foregroundPublishedWindow(target.socketPath);
    case WindowTarget::Kind::Local:
      break;
  }
  // TRUE means the request was accepted; the messages may still be waiting if another delivery is
  // under way.
  requestFocusChange({FocusChange::Kind::Front, idOf(hwnd)});
  return TRUE;
}

HWND GetForegroundWindow() {
  Focus& f = focus();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.front ? handleOf(f.front) : nullptr;
}

BOOL IsWindow(HWND hwnd) {
  WindowTarget target = resolveWindow(hwnd);
  if (target.kind == WindowTarget::Kind::Remote) return publishedWindowAlive(target.socketPath);
  return target.kind == WindowTarget::Kind::Local;
}

BOOL IsWindowVisible(HWND hwnd) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Window* w = localWindow(t, hwnd);
  return w && (w->style & WS_VISIBLE) != 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // The list is taken first: the callback may create or destroy windows.
  std::vector<HWND> windows;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const auto& [id, entry] : t.entries)
      if (entry.local && !entry.local->parent && !entry.local->destroying) windows.push_back(handleOf(id));
  }
  // Checked again just before each call, since an earlier callback may have destroyed a window on
  // the list.
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) break;
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  QueueRef owner;
  bool visible;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    Window* w = localWindow(t, hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    owner = w->owner;
    visible = (w->style & WS_VISIBLE) != 0;
  }
  if (repaint && visible) setPaintPending(owner, hwnd, true);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowTarget target = resolveWindow(hwnd);
  if (target.kind != WindowTarget::Kind::Local) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Sends WM_PAINT directly and returns after it is handled; with no paint pending nothing is
  // sent.
  if (paintPending(target.owner, hwnd)) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

UINT ImmGetVirtualKey(HWND hwnd) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Window* w = localWindow(t, hwnd);
  // 0 for an unknown or remote handle, and for a window that has had no key recorded by
  // recordKeyDown.
  return w ? w->lastKeyDown : 0;
}

namespace platform {

// Null marks every visible window of this process. Hidden windows are skipped, as ShowWindow marks
// them when they appear.
void invalidateWindow(HWND hwnd) {
  std::vector<std::pair<HWND, QueueRef>> marked;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto& [id, entry] : t.entries) {
      const Window* w = entry.local.get();
      if (!w || !(w->style & WS_VISIBLE)) continue;
      if (hwnd == nullptr || handleOf(id) == hwnd) marked.emplace_back(handleOf(id), w->owner);
    }
  }
  for (auto& [window, owner] : marked) setPaintPending(owner, window, true);
}

}  // namespace platform
