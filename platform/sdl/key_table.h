// The one table between SDL's key codes and Windows' virtual-key codes.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdl {

struct Key {
  SDL_Keycode sdlKey;
  BYTE virtualKey;
  BYTE scanCode;  // the PC keyboard's set 1, as Windows reports it in lParam
  bool extended;  // the E0-prefixed keys: right Ctrl and Alt, arrows, the block above them, ...
};

// The key for an SDL key code; null for one Windows has no virtual key for.
const Key* KeyFromSdl(SDL_Keycode sdlKey);
// The first key with this virtual-key code (the left one of a pair); null for codes
// no key has, 256 and above included.
const Key* KeyFromVirtualKey(WPARAM virtualKey);

}  // namespace sdl
