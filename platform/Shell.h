// The shell: its task bar and input-panel windows, full-screen control, the key grab, keys sent to
// the system, and the browser.
//
// Guarantees:
// - The shell's windows are real top-level windows of this process, so FindWindowW and ShowWindow
//   reach them as the host code expects: the task bar (class "HHTaskBar"), the input panel
//   ("SipWndClass") and its button ("MS_SIPBUTTON"), all with an empty title. They are made on a
//   thread of their own that pumps their messages, by the first shell call (or startShell), and live
//   until stopShell (the backend's close): WM_CLOSE does not destroy them. A shell call after
//   stopShell makes them anew. They start with the task bar and the input-panel button shown, the
//   input panel hidden and the start icon shown. They never come to front by themselves.
// - SHFullScreen shows or hides the task bar, the input-panel button and the start icon (a flag of the
//   task bar) as its SHFS_ flags say; flags that both show and hide the same part are refused.
// - keybd_event only records the key: nothing reaches any window. AllKeys only records the grab, for
//   input backends that hand the system keys to the game while it is on.
// - CreateProcessW starts only the browser ("iexplore", any case), with the command line as its URL.
//   A URL is accepted only when its scheme (the text before the first ':') is http or https in any
//   case and it holds no control character (U+0000..U+001F, U+007F..U+009F) and no unpaired
//   surrogate; anything else fails with ERROR_INVALID_PARAMETER and starts nothing. The accepted URL,
//   in UTF-8, goes to the browser launcher: by default `xdg-open` started with posix_spawnp and the
//   argument vector {"xdg-open", url} (no shell, so nothing in the URL is ever interpreted, and it
//   inherits no descriptor beyond the standard three); backends and tests may put a recorder in its
//   place.
// - All calls are safe from any thread.
#pragma once
#include "platform/SystemInfo.h"
#include "platform/Win32Types.h"

#include <functional>
#include <string>
#include <vector>

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

// `requester` must be a window; ERROR_INVALID_WINDOW_HANDLE otherwise, ERROR_INVALID_PARAMETER for
// unknown or contradictory flags.
BOOL SHFullScreen(HWND requester, DWORD state);

// TRUE: the game takes the system keys too; FALSE: the shell keeps them. Answers TRUE.
BOOL AllKeys(BOOL allKeys);

void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
// Only ever null here: the caller's start-up settings are used.
struct STARTUPINFOW;

// applicationName must be "iexplore" (ERROR_FILE_NOT_FOUND otherwise, also when the launcher fails);
// commandLine is the URL. The other arguments are not used, except that a given processInformation
// is zeroed: no handles are handed out.
BOOL CreateProcessW(const WCHAR* applicationName, WCHAR* commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    const WCHAR* currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);

namespace platform {

enum class ShellWindow { TaskBar, InputPanel, InputPanelButton };

// Makes the shell's windows when they are not there yet; every shell call does it first. Backends
// call it at start-up so that the windows exist before the game looks for them.
void startShell();
// Destroys the shell's windows (their entries leave the session folder) and ends their thread.
// Handles taken before are stale afterwards.
void stopShell();

HWND shellWindow(ShellWindow which);

// Whether the window is shown now (also after ShowWindow calls of the host code). Reading it shows a
// hidden window for an instant: not to be used while another thread shows or hides it.
bool shellWindowVisible(ShellWindow which);
bool startIconVisible();

bool allKeysGrabbed();

struct KeyEvent {
  BYTE virtualKey;
  BYTE scanCode;
  DWORD flags;
  ULONG_PTR extraInfo;
  bool operator==(const KeyEvent&) const = default;
};

// The keys recorded by keybd_event since the last call, oldest first.
std::vector<KeyEvent> takeKeyEvents();

// Starts the browser on an accepted URL (UTF-8); answers whether it started.
using BrowserLauncher = std::function<bool(const std::string& url)>;
// Puts a launcher in place of xdg-open; an empty one brings xdg-open back.
void setBrowserLauncher(BrowserLauncher launcher);

}  // namespace platform
