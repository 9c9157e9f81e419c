// TranslateMessage: a key that types a character is followed by WM_CHAR (WM_SYSCHAR
// with Alt), taken next from the queue.
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/keyboard.h"
#include "platform/core/message_queue.h"

namespace {

// What Shift makes of the keys that are not letters, on the US layout.
constexpr char kShiftedPairs[] = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

// The character the key types with the modifiers held; 0 for none.
char TypedCharacter(WPARAM virtualKey, const core::backend::Modifiers& modifiers) {
  const char plain = core::UnshiftedCharacter(virtualKey);
  if (plain == 0) return 0;
  const bool letter = plain >= 'a' && plain <= 'z';
  if (modifiers.control) return letter ? char(plain - 'a' + 1) : 0;
  const bool shift = modifiers.shift;
  if (letter) return shift != modifiers.capsLock ? char(plain - 'a' + 'A') : plain;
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
      const char typed = TypedCharacter(msg->wParam, core::backend::HeldModifiers());
      if (typed != 0) {
        core::PostNext(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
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
