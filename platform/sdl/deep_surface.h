// The window's surface on an X screen of depth 30, whose 10-bit channels SDL's X11
// driver gives no window surface for, where the server shares no memory with the
// program: a surface of our own in that format, put on the window with XPutImage.
#pragma once

#include <SDL.h>

#include "platform/sdl/native_window.h"

namespace sdl {

// Whether SDL's own window surface is missing and one of ours stands in for it; asks
// the X server, so it is asked once, when the window is made (NativeWindow::deep).
bool ShowsThroughDeepSurface(const core::NativeWindow* window);

// The deep window's surface of ours, of the window's size; null when it cannot be made.
SDL_Surface* DeepSurface(core::NativeWindow* window);

// Puts these parts of the deep window's surface on the screen; false when that fails.
bool PutDeepSurface(core::NativeWindow* window, const SDL_Rect* rects, int count);

}  // namespace sdl
