#include "platform/sdl/icon_image.h"

namespace sdl {
namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;

uint32_t Read16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }
uint32_t Read32(const uint8_t* at) { return Read16(at) | Read16(at + 2) << 16; }

// A row of a bitmap is padded to whole 32-bit words.
size_t RowBytes(size_t width, size_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// The bits of pixel x in a row of `bitsPerPixel`-bit pixels, leftmost in the high bits.
uint32_t PixelBits(const uint8_t* row, size_t x, size_t bitsPerPixel) {
  const size_t bit = x * bitsPerPixel;
  const uint32_t byte = row[bit / 8];
  return (byte >> (8 - bitsPerPixel - bit % 8)) & ((1u << bitsPerPixel) - 1);
}

// Where the picture of the wanted size starts, and how many bytes it has; false when
// the directory lists none.
bool FindPicture(const uint8_t* file, size_t fileSize, int size, size_t* offset, size_t* length) {
  if (fileSize < kDirectorySize || Read16(file) != 0 || Read16(file + 2) != 1) return false;
  const size_t count = Read16(file + 4);
  if (fileSize < kDirectorySize + count * kEntrySize) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = file + kDirectorySize + i * kEntrySize;
    // A width or height of 0 in the directory means 256.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    if (width != size || height != size) continue;
    *length = Read32(entry + 8);
    *offset = Read32(entry + 12);
    return *offset <= fileSize && *length <= fileSize - *offset;
  }
  return false;
}

}  // namespace

bool DecodeIcon(const uint8_t* file, size_t fileSize, int size, IconImage* image) {
  size_t offset = 0;
  size_t length = 0;
  if (file == nullptr || size <= 0 || !FindPicture(file, fileSize, size, &offset, &length) ||
      length < kInfoHeaderSize) {
    return false;
  }
  const uint8_t* bitmap = file + offset;
  const size_t headerSize = Read32(bitmap);
  const size_t bitsPerPixel = Read16(bitmap + 14);
  // The height counts the picture and its mask.
  if (headerSize < kInfoHeaderSize || headerSize > length || Read32(bitmap + 4) != uint32_t(size) ||
      Read32(bitmap + 8) != uint32_t(size) * 2 || Read32(bitmap + 16) != 0 ||
      (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)) {
    return false;
  }
  const size_t paletteEntries = Read32(bitmap + 32) != 0 ? Read32(bitmap + 32) : 1u << bitsPerPixel;
  const size_t side = size_t(size);
  const size_t colourRow = RowBytes(side, bitsPerPixel);
  const size_t maskRow = RowBytes(side, 1);
  const uint8_t* palette = bitmap + headerSize;
  if (paletteEntries > 256 ||
      length - headerSize < paletteEntries * 4 + side * (colourRow + maskRow)) {
    return false;
  }
  const uint8_t* colours = palette + paletteEntries * 4;
  const uint8_t* mask = colours + side * colourRow;

  image->width = size;
  image->height = size;
  image->pixels.assign(side * side, 0);
  for (size_t y = 0; y < side; ++y) {
    // Rows are stored bottom-up.
    const uint8_t* colourBits = colours + (side - 1 - y) * colourRow;
    const uint8_t* maskBits = mask + (side - 1 - y) * maskRow;
    for (size_t x = 0; x < side; ++x) {
      const uint32_t index = PixelBits(colourBits, x, bitsPerPixel);
      if (index >= paletteEntries) return false;
      if (PixelBits(maskBits, x, 1) != 0) continue;  // transparent
      const uint8_t* entry = palette + index * 4;    // blue, green, red, unused
      image->pixels[y * side + x] =
          0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    }
  }
  return true;
}

}  // namespace sdl
