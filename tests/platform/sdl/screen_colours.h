// Reading the whole screen for the tests that compare its colours: each pixel is
// checked opaque and given back as 0x00RRGGBB, row by row.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"

// The screen at the desktop's size; false when it cannot be read. It is read with a
// few pixels to spare after each row, which must be left as they were.
inline bool ReadScreenColours(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  constexpr uint32_t kSpare = 3, kUntouched = 0x5A5A5A5A;
  screen::Mode desktop;
  if (!screen::DesktopMode(&desktop)) return false;
  const uint32_t pitch = desktop.width + kSpare;
  std::vector<uint32_t> rows(size_t(pitch) * desktop.height, kUntouched);
  if (!screen::ReadScreen(rows.data(), desktop.width, desktop.height, pitch)) return false;
  pixels->clear();
  for (uint32_t y = 0; y < desktop.height; ++y) {
    const uint32_t* row = rows.data() + size_t(y) * pitch;
    for (uint32_t x = 0; x < desktop.width; ++x) {
      if (row[x] >> 24 != 0xFF) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not opaque: " << std::hex << row[x];
        return false;
      }
      pixels->push_back(row[x] & 0xFFFFFF);
    }
    for (uint32_t x = desktop.width; x < pitch; ++x) {
      if (row[x] != kUntouched) {
        ADD_FAILURE() << "row " << y << " was written past its width";
        return false;
      }
    }
  }
  *width = desktop.width;
  *height = desktop.height;
  return true;
}

// The w x h pixels at (x, y) of a screen's pixels, `width` a row, row by row.
inline std::vector<uint32_t> AreaOf(const std::vector<uint32_t>& screen, uint32_t width,
                                    uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  std::vector<uint32_t> area;
  for (uint32_t row = y; row < y + h; ++row) {
    const auto start = screen.begin() + std::ptrdiff_t(size_t(row) * width + x);
    area.insert(area.end(), start, start + w);
  }
  return area;
}
