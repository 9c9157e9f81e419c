// Reading the screen, or one of the program's windows, from the X server.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl {

// The root window's pixels as opaque 0xFFRRGGBB into the caller's width x height,
// `pitch` pixels from one row to the next; false when the X server cannot be
// reached or refuses, or its screen is not of that size.
bool ReadX11Screen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);

// False on a server whose root window does not hold the picture of the screen: a
// rootless XWayland, under a Wayland compositor that composes the screen itself.
bool X11RootShowsScreen();

// The SDL window's client pixels in `part` (the window's own coordinates) as opaque
// 0xFFRRGGBB into `pixels`, `pitch` pixels from one row to the next; false when the
// server refuses.
bool ReadX11Window(SDL_Window* window, const SDL_Rect& part, uint32_t* pixels, uint32_t pitch);

}  // namespace sdl
