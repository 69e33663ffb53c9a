// Window classes, windows and the focus model.
//
// Guarantees:
// - A window belongs to the thread that created it; its window procedure only ever runs on that
//   thread (messages sent from elsewhere wait there until the thread pumps, see Messages.h).
// - Handles are opaque, never reused within a process and always have bits 0 and 1 clear, so a
//   caller may pass `hwnd | 1` where only the window is meant (SetForegroundWindow masks bit 0).
//   A handle that has gone stale is refused by every call (IsWindow answers FALSE).
// - Class names and titles are compared without case for ASCII and Latin-1 letters; other
//   characters compare exactly.
// - Top-level windows are published in the session folder (Session.h) so that FindWindowW,
//   SendMessageW, SetForegroundWindow and IsWindow reach them from other processes of the same user.
//   A window found that way has a local handle of its own; the other calls refuse it.
// - When a thread ends, its windows are destroyed without further messages.
//
// Focus model (ours; the desktop's focus events play no part): one window of the process is in
// front at a time (GetForegroundWindow). A change of front window sends, synchronously and each on
// the window's own thread even when the change was asked for from another thread, to the window
// leaving: WM_ACTIVATE (WA_INACTIVE) then WM_KILLFOCUS; then to the window coming: WM_ACTIVATE
// (WA_ACTIVE) then WM_SETFOCUS. GetForegroundWindow already answers the new window while these
// messages are delivered. Asking for the window already in front sends nothing. Minimising or
// hiding the window in front takes it out of front (the leaving messages, no window comes).
// Creating or showing a window never brings it to front; only SetForegroundWindow does. Destroying
// the window in front leaves no window in front and sends no focus messages.
// Changes never nest: a change asked for while another is being delivered (from a focus handler,
// or from another thread) is queued and applied after it, in order, against the state of that
// moment, so one that has become moot (already in front, or no longer in front) sends nothing.
// The call that queued it returns at once. A change that is moot when asked is dropped then and
// there, so a handler that asks for what its message reports (the front while gaining focus, a
// minimise while losing it) never starts a change of its own.
#pragma once
#include "platform/Win32Types.h"

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const WCHAR* lpszMenuName;
  const WCHAR* lpszClassName;
};

// The lParam of WM_CREATE.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const WCHAR* lpszName;
  const WCHAR* lpszClass;
  DWORD dwExStyle;
};

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000u;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

// Answers the class atom, or 0 when a class of that name exists already (the first stays).
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// WM_CREATE reaches the window procedure before this returns; a result of -1 from it destroys the
// window (WM_DESTROY) and the call answers NULL. Windows without a parent are top-level.
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Only the owning thread may destroy a window. WM_DESTROY is delivered before this returns.
BOOL DestroyWindow(HWND hwnd);

// WM_CLOSE destroys the window; WM_PAINT validates it; everything else answers 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A NULL class or title matches any. Windows of this process are searched first.
HWND FindWindowW(const WCHAR* className, const WCHAR* windowName);

// Answers whether the window was visible before. Windows of other processes are refused.
BOOL ShowWindow(HWND hwnd, int command);

BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL IsWindow(HWND hwnd);
// TRUE when a window of this process has WS_VISIBLE (shown and not hidden).
BOOL IsWindowVisible(HWND hwnd);
typedef BOOL (*WNDENUMPROC)(HWND hwnd, LPARAM lParam);
// Calls proc for every top-level window of this process, oldest first, until it answers FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

// Position and size are only recorded; with repaint set the window is invalidated.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// Sends WM_PAINT to the window procedure now when the window needs painting.
BOOL UpdateWindow(HWND hwnd);

// The virtual key of the last WM_KEYDOWN the window's thread took from its queue for this window
// (0 before the first).
UINT ImmGetVirtualKey(HWND hwnd);

namespace platform {

// Marks a visible window (NULL: every visible window) as needing paint: its thread's queue then
// yields WM_PAINT once no posted message is waiting, until DefWindowProcW validates it.
void invalidateWindow(HWND hwnd);

}  // namespace platform
