// Packing a row of A8R8G8B8 pixels into the three-byte pixels of a BMP file.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the blue, green and red bytes of `width` pixels, four bytes each at `in`
// (blue, green, red, alpha), to the 3 * width bytes at `out`, and nothing after them.
using PackRow = void (*)(const uint8_t* in, uint8_t* out, uint32_t width);

// Puts the ways this processor packs a row into `packers`, quickest first, and says
// how many there are. The last, word arithmetic, runs on every processor.
constexpr size_t kMostRowPackers = 2;
size_t RowPackers(PackRow (&packers)[kMostRowPackers]);
