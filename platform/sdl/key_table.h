// Between SDL's key codes and the keyboard's keys as Windows knows them.
#pragma once

#include <SDL.h>

#include "platform/core/keyboard.h"

namespace sdl {

// What Windows reports of a key, as its layouts give it: the virtual key of what the
// key means, and the scan code and extended flag of where it is. False for a key
// Windows knows neither way.
bool WindowsKeyOf(const SDL_Keysym& keysym, core::KeyIdentity* identity);
// A key's SDL key code and scan code on the US layout.
SDL_Keycode SdlKeyOf(const core::KeyboardKey& key);
SDL_Scancode SdlPlaceOf(const core::KeyboardKey& key);

}  // namespace sdl
