// Encoding a screen image as an uncompressed 24-bit BMP file: a pure function from
// pixels to bytes, with no file system and no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

// The length of the BMP file of a width x height image: 54 bytes of headers, then
// height rows of 3 * width bytes padded to a multiple of 4. 0 when the image is too
// large for the format's 32-bit fields.
size_t BmpFileSize(uint32_t width, uint32_t height);

// Writes the whole file into `file`, which holds BmpFileSize(width, height) bytes.
// `pixels` is an A8R8G8B8 surface's memory (blue, green, red, alpha in each 4 bytes),
// its rows top down and `pitch` bytes apart; the file stores them bottom-up as blue,
// green, red, with zero pad bytes. With a width or height of 0 only the headers are
// written and `pixels` is not read.
void EncodeBmp(const uint8_t* pixels, ptrdiff_t pitch, uint32_t width, uint32_t height,
               uint8_t* file);
