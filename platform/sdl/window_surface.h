// The surface a window's pictures are drawn into, and putting its parts on the
// screen: in shared memory of ours where the X server shares memory with the
// program; otherwise a surface of ours on a 30-bit X screen, for which SDL has none,
// and SDL's window surface everywhere else (a server without MIT-SHM or on another
// machine, Wayland, the dummy driver).
#pragma once

#include <SDL.h>

#include "platform/sdl/native_window.h"

namespace sdl {

// The window's surface, of the window's size; null when the window's screen has a
// format that none can hold (an 8-bit palette, say).
SDL_Surface* WindowSurface(core::NativeWindow* window);

// Puts these parts of the window's surface on the screen; false when that fails.
bool UpdateWindowSurfaceRects(core::NativeWindow* window, const SDL_Rect* rects, int count);

// Waits until the X server shows all that the program's windows have sent it.
void FinishUpdates();

}  // namespace sdl
