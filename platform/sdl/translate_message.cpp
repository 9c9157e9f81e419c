// TranslateMessage: a key that types a character is followed by WM_CHAR (WM_SYSCHAR
// with Alt), taken next from the queue.
#include <SDL.h>

#include <cstring>

#include "platform/sdl/key_table.h"
#include "platform/sdl/message_queue.h"

namespace {

// What Shift makes of the keys that are not letters, on the US layout.
constexpr char kShiftedPairs[] = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

// The character the key types with the modifiers held; 0 for none.
char TypedCharacter(const windowing::Key& key, SDL_Keymod modifiers) {
  // SDL's key codes for the keys that type are their unshifted characters.
  if (key.sdlKey < SDLK_BACKSPACE || key.sdlKey >= SDLK_DELETE) return 0;
  const char plain = char(key.sdlKey);
  const bool letter = plain >= 'a' && plain <= 'z';
  if (modifiers & KMOD_CTRL) return letter ? char(plain - 'a' + 1) : 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (letter) return shift != ((modifiers & KMOD_CAPS) != 0) ? char(plain - 'a' + 'A') : plain;
  if (!shift) return plain;
  const char* pair = std::strchr(kShiftedPairs, plain);
  return pair != nullptr && (pair - kShiftedPairs) % 2 == 0 ? pair[1] : plain;
}

}  // namespace

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const windowing::Key* key = windowing::KeyFromVirtualKey(msg->wParam);
      const char typed = key != nullptr ? TypedCharacter(*key, SDL_GetModState()) : 0;
      if (typed != 0) {
        windowing::PostNext(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                            WPARAM(static_cast<unsigned char>(typed)), msg->lParam);
      }
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}
