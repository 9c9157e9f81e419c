// Between SDL's key codes and the keyboard's keys as Windows knows them.
#pragma once

#include <SDL.h>

#include "platform/core/keyboard.h"

namespace sdl {

// The key for an SDL key code, what a key means in the layout; null for one Windows
// has no virtual key for.
const core::KeyboardKey* KeyFromSdl(SDL_Keycode sdlKey);
// The key at an SDL scan code's place on the keyboard; null for a place none has.
const core::KeyboardKey* KeyAtSdlPlace(SDL_Scancode place);
// What Windows reports of a key, as its layouts give it: the virtual key of what the
// key means, and the scan code and extended flag of where it is. False for a key
// Windows knows neither way.
bool WindowsKeyOf(const SDL_Keysym& keysym, core::KeyIdentity* identity);
// A key's SDL key code and scan code on the US layout.
SDL_Keycode SdlKeyOf(const core::KeyboardKey& key);
SDL_Scancode SdlPlaceOf(const core::KeyboardKey& key);

}  // namespace sdl
