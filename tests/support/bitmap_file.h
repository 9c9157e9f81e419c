// A 24-bit BMP file as the program writes it, read back for its pixels.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Bitmap {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
  // 0x00RRGGBB of the screen pixel (x, y), counted from the top left.
  uint32_t At(int x, int y) const {
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    const size_t at = 54 + size_t(height - 1 - y) * stride + size_t(x) * 3;
    return uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
  }
};

// False unless the file is a BMP whose bfSize is its whole length.
inline bool ReadBitmap(const std::string& name, Bitmap* bitmap) {
  std::ifstream file(name, std::ios::binary);
  bitmap->bytes.assign(std::istreambuf_iterator<char>(file), {});
  if (bitmap->bytes.size() < 54 || bitmap->bytes[0] != 'B' || bitmap->bytes[1] != 'M') return false;
  auto field = [&](size_t at) {
    return int32_t(uint32_t(bitmap->bytes[at]) | uint32_t(bitmap->bytes[at + 1]) << 8 |
                   uint32_t(bitmap->bytes[at + 2]) << 16 | uint32_t(bitmap->bytes[at + 3]) << 24);
  };
  bitmap->width = field(18);
  bitmap->height = field(22);
  return field(2) == int32_t(bitmap->bytes.size());
}
