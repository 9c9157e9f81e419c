// Reading the whole screen from the X server.
#pragma once

#include <cstdint>
#include <vector>

namespace sdl {

// The root window's pixels as 0x00RRGGBB, row by row; false when the X server
// cannot be reached or refuses.
bool ReadX11Screen(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height);

}  // namespace sdl
