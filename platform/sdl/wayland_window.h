// What a window on Wayland knows of its place. Wayland tells a client nothing of
// where the compositor puts its window, and SDL reports (0, 0) there: the place is
// the one the program asked for, as that is all the program can know.
#pragma once

#include "platform/sdl/native_window.h"

namespace sdl {

// The client area's top left corner on the screen, as the program knows it: where it
// placed the window on Wayland (the screen's corner in full screen, or before it
// placed it); elsewhere where the display server has it.
SDL_Point WindowPlace(const core::NativeWindow* window);

}  // namespace sdl
