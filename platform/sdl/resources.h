// The process's instance, and the icons and cursor it can load.
#pragma once

#include <SDL.h>

#include "platform/sdl/window_class.h"

namespace windowing {

// Gives the window its class's icon, when that is a picture the layer has: the
// program's own icon 101 (the small icon first, as the title bar shows it).
void SetWindowIcon(SDL_Window* window, const WindowClass& windowClass);

}  // namespace windowing
