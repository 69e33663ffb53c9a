// The SDL backend: the screen surface in an SDL2 window, SDL input as window messages, SDL
// message boxes.
//
// Guarantees:
// - Only the main thread (the one that opened the backend) calls SDL. A drawing thread's screen
//   change only marks the screen as changed; when the main thread next services the backend
//   (Backend.h) it copies the screen's 16-bit rows, under the GDI lock, straight into the window's
//   texture of the same format, so changes made in between are shown together. No frame is copied
//   anywhere else: the screen, the texture and the window's own surface are the only copies.
// - Keyboard map (the virtual keys the game's window procedure understands):
//     arrow keys                      VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT
//     Enter, keypad Enter             VK_RETURN (fire)
//     0-9                             '0'-'9'
//     keypad 0-9                      VK_NUMPAD0-VK_NUMPAD9
//     F1, F2                          VK_F1, VK_F2 (left and right soft keys)
//     '*' (Shift+8, keypad *, a '*' key)   VK_F8 (the game's '*')
//     '#' (Shift+3, a '#' key)             VK_F9 (the game's '#')
//   A key keeps the virtual key it was pressed as until released, whatever the modifiers do
//   meanwhile. Auto-repeat gives repeated key-down events. Other keys are not passed on.
// - The left mouse button is the stylus; the window close button (or the desktop's quit) is a
//   close event.
// - The desktop's focus is the person's: the window losing the keyboard focus, being minimised or
//   hidden is switching away from the game (deliverAway), its gaining the focus or being restored
//   is coming back (deliverBack). Events of other windows (a second window of the process) are not
//   the game's.
#pragma once
#include "platform/Backend.h"

#include <SDL.h>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

// The virtual key of an SDL key with these modifiers, or 0.
UINT virtualKeyFor(SDL_Keycode key, Uint16 modifiers);

// Turns SDL events into input through the common path (Backend.h).
class EventTranslator {
 public:
  // The SDL window whose focus and visibility are the game's (SDL_GetWindowID).
  void setWindow(Uint32 windowId) { window_ = windowId; }
  // Answers whether the event was input, close or a switch away or back (whether or not a window
  // took it).
  bool translate(const SDL_Event& event);

 private:
  bool translateWindowEvent(const SDL_WindowEvent& event);

  std::unordered_map<int, UINT> held_;  // scancode -> virtual key sent at its press
  Uint32 window_ = 0;
};

// For tests, on the main thread of an open sdl backend: the pixels (0x00RRGGBB) of what the window
// shows, read back from the renderer. False without one.
bool readPresented(std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace platform::sdl
