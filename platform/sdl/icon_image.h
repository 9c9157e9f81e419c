// Reading one picture out of an ICO file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdl {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first; the mask's pixels are transparent
};

// Decodes the `size` x `size` picture of an ICO file: a device-independent bitmap of
// 1, 4 or 8 bits a pixel with its palette, then the 1-bit mask that makes pixels
// transparent. False when the file has no such picture or is malformed.
bool DecodeIcon(const uint8_t* file, size_t fileSize, int size, IconImage* image);

}  // namespace sdl
