// The display and input backend: which one runs, how input reaches windows, and message boxes.
//
// Guarantees:
// - One backend is open at a time, opened on the thread that becomes the main thread (the thread of
//   the game window). `sdl` shows the screen surface (Gdi.h) in an SDL2 window; `headless` keeps
//   frames for tests (headless/Headless.h). The choice comes from SKARNFELL_BACKEND=sdl|headless;
//   without it, `sdl` when a display is there (DISPLAY or WAYLAND_DISPLAY set), else `headless`.
//   Opening sets the screen surface to the device's screen size (GetSystemMetrics, SystemInfo.h)
//   and makes the shell's windows (Shell.h: startShell); closing destroys them (stopShell).
// - Input of both backends takes one path (deliverKey, deliverPointer, deliverClose): each event
//   becomes one posted message, in the order the events came, to the window in front
//   (GetForegroundWindow) or, with none in front, to the game window (setGameWindow). Pointer
//   events carry screen coordinates, clamped to the screen, in lParam (x low, y high 16 bits).
//   Pointer moves are delivered only while the button is down, and a release only after a press.
//   Switching away and back (deliverAway, deliverBack) goes through the focus model (Window.h),
//   whose focus messages reach the windows synchronously.
// - Frames reach the SDL window on the main thread only: drawing threads never wait for it, but for
//   the GDI lock while it copies the screen's rows. The main thread takes the newest frame, shows
//   waiting message boxes and runs SDL events (looked for every 10 ms) the next time it pumps
//   messages (PeekMessageW, GetMessageW, or while it waits in SendMessageW) after they arrive, at the
//   start of each Sleep, and whenever it calls serviceBackend(). The requests travel as messages
//   sent to a hidden top-level window of the main thread (class "SkarnfellSdlPump").
// - MessageBoxW may be called from any thread and returns the button chosen, or 0 when no box could
//   be shown (no backend open, an unknown button set, or the box failed).
#pragma once
#include "platform/Win32Types.h"

#include <optional>
#include <string>
#include <string_view>

// Virtual keys the backends produce.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;

// Message box buttons (the low four bits of the type) and icons (the next four).
constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_TYPEMASK = 0x0F;
constexpr UINT MB_ICONMASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Buttons: MB_OK, MB_OKCANCEL or MB_YESNO; any other set answers 0 with ERROR_INVALID_PARAMETER.
// The caller waits until the box is answered.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

namespace platform {

enum class BackendKind { Sdl, Headless };

// What the environment asks for (see above); nothing for a SKARNFELL_BACKEND it does not know.
std::optional<BackendKind> backendKindFromEnvironment();

// Opens the backend the environment asks for (or the one given) on the calling thread, after
// setting the screen size. False, with a message on standard error, when it cannot open: an
// invalid SKARNFELL_SCREEN (SystemInfo.h), or for `sdl` no display (SDL would otherwise settle on a
// driver that shows nothing). Another backend already open answers false too, the same one true.
// The first overload also ends with a message for an unknown SKARNFELL_BACKEND naming the accepted
// ones, and when it opens `headless` for want of a display (SKARNFELL_BACKEND unset) it says so on
// standard error, once per process: nothing is shown, how to get a window, Ctrl-C quits.
bool openBackend();
bool openBackend(BackendKind kind);
// On the thread that opened it. Message boxes still waiting answer 0.
void closeBackend();
bool backendOpen();
// Meaningful while a backend is open.
BackendKind backendKind();

// The window that input and close events go to while no window is in front (NULL: none).
void setGameWindow(HWND hwnd);
HWND gameWindow();

// Does the main thread's waiting work now (see above); elsewhere, or without the sdl backend,
// nothing.
void serviceBackend();

// The one input path. Each answers whether a message was posted.
bool deliverKey(UINT virtualKey, bool down);
enum class PointerAction { Down, Move, Up };
bool deliverPointer(PointerAction action, int x, int y);
// WM_CLOSE to the game window, or to the window in front when there is no game window.
bool deliverClose();
// The person switched away from the game (its desktop window lost focus, was minimised or hidden):
// the window in front leaves it, minimised; false when no window is in front.
bool deliverAway();
// The person came back: the game window comes to the front; false without a game window.
bool deliverBack();
// A close request from outside the windows (a signal, CloseSignals.h): deliverClose now, or, while
// no window would take it, to the next game window named (setGameWindow).
void requestClose();

namespace detail {

// What each backend provides to the common layer.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind kind() const = 0;
  // On the opening thread.
  virtual bool open() = 0;
  virtual void close() = 0;
  virtual void service() {}
  // Text and caption are never null here; `type` has a known button set.
  virtual int messageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) = 0;
};

// Makers of each backend (in their folders).
Backend* makeSdlBackend();
Backend* makeHeadlessBackend();

// The buttons of a box type, in the order shown; the escape answer is the last.
struct ButtonSet {
  int ids[2];
  int count;
};
bool buttonsOf(UINT type, ButtonSet* out);

// UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view text);

}  // namespace detail
}  // namespace platform
