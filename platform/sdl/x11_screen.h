// Reading the whole screen from the X server.
#pragma once

#include <cstdint>

namespace sdl {

// The root window's pixels as opaque 0xFFRRGGBB into the caller's width x height,
// `pitch` pixels from one row to the next; false when the X server cannot be
// reached or refuses, or its screen is not of that size.
bool ReadX11Screen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);

}  // namespace sdl
