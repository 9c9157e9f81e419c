// Between SDL's key codes and the keyboard's keys as Windows knows them.
#pragma once

#include <SDL.h>

#include "platform/core/keyboard.h"

namespace sdl {

// The key for an SDL key code; null for one Windows has no virtual key for.
const core::KeyboardKey* KeyFromSdl(SDL_Keycode sdlKey);
// The SDL key code of a key.
SDL_Keycode SdlKeyOf(const core::KeyboardKey& key);

}  // namespace sdl
