// SDL keyboard, mouse, window and quit events as input of the common path.
#include "platform/sdl/SdlBackend.h"

namespace platform::sdl {

// The two Shift tests must come before the digit range: with Shift held SDL still reports SDLK_8,
// which would otherwise come out as '8' and not VK_F8.
UINT virtualKeyFor(SDL_Keycode key, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (shift && key == SDLK_8) return VK_F8;
  if (shift && key == SDLK_3) return VK_F9;
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  // SDL numbers the keypad keys 1 to 9 in a row with 0 after 9, so 0 has its own case below.
  // SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2, which is VK_NUMPAD3.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_ASTERISK:
    case SDLK_KP_MULTIPLY: return VK_F8;
    case SDLK_HASH:
    case SDLK_KP_HASH: return VK_F9;
    default: return 0;
  }
}

bool EventTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int scancode = event.key.keysym.scancode;
      const bool down = event.type == SDL_KEYDOWN;
      UINT vk = 0;
      // A repeat or release reuses the key stored at the press. If Shift+8 is pressed and Shift
      // let go first, releasing 8 still sends VK_F8 up, not '8'.
      if (auto held = held_.find(scancode); held != held_.end()) {
        vk = held->second;
        if (!down) held_.erase(held);
      } else {
        // A release with no recorded press also lands here: it is translated with the present
        // modifiers and delivered, but not stored.
        vk = virtualKeyFor(event.key.keysym.sym, event.key.keysym.mod);
        if (vk != 0 && down) held_.emplace(scancode, vk);
      }
      if (vk == 0) return false;
      deliverKey(vk, down);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      deliverPointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, event.button.x,
                     event.button.y);
      return true;
    case SDL_MOUSEMOTION:
      deliverPointer(PointerAction::Move, event.motion.x, event.motion.y);
      return true;
    case SDL_QUIT:
      deliverClose();
      return true;
    case SDL_WINDOWEVENT:
      return translateWindowEvent(event.window);
    default:
      return false;
  }
}

bool EventTranslator::translateWindowEvent(const SDL_WindowEvent& event) {
  if (event.windowID != window_) return false;
  switch (event.event) {
    // One switch can raise several of these events, and each calls deliverAway again.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      deliverAway();
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      deliverBack();
      return true;
    default:
      return false;
  }
}

}  // namespace platform::sdl
