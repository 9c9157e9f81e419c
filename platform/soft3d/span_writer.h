// Writing runs of pixels: the depth test, the depth write and the colour in the
// back buffer's own format, compiled once for each pairing of colour and depth
// layout. Everything the rasterizer draws reaches the buffers through here.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"

namespace soft3d {

// Pixels x to x + count - 1 of row y, with their depth and colour at the first pixel
// and the change from one pixel to the next.
struct Span {
  uint32_t x, y, count;
  // Depth as a fraction of 2^32, rounded for the depth buffer's precision; the
  // rasterizer keeps every pixel's value between the first's and the last's.
  uint32_t depth, depthStep;
  // Red, green, blue and alpha in 1/65536ths of a level of 0 to 255, rounded likewise.
  int32_t colour[4], colourStep[4];
};

// One sample plane of the back buffer and the depth buffer, and the depth test.
struct SpanTarget {
  uint8_t* colour = nullptr;
  uint32_t colourPitch = 0;
  uint8_t* depth = nullptr;  // none: no test and no write
  uint32_t depthPitch = 0;
  uint32_t depthShift = 0;  // 32 minus the depth buffer's bits
  // Which outcomes pass: bit 0 nearer than the stored depth, bit 1 equal, bit 2 farther.
  uint32_t depthPasses = 7;
  bool depthWrite = false;
  // The raw colour and depth of pixels that still wait for a clear.
  uint32_t clearedColour = 0, clearedDepth = 0;
};

using SpanWriter = void (*)(const SpanTarget& target, const Span& span);

struct SpanWriters {
  // Tests against and keeps what the buffers hold.
  SpanWriter overStored;
  // Takes every pixel of the span to hold the cleared colour and depth, reads
  // nothing and writes every pixel: the same pixels as overStored over cleared ones.
  SpanWriter overCleared;
};

// The writers for a colour format and a depth format (D3DFMT_UNKNOWN: no depth).
SpanWriters ChooseSpanWriters(D3DFORMAT colourFormat, D3DFORMAT depthFormat);

}  // namespace soft3d
