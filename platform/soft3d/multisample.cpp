#include "platform/soft3d/multisample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

// Offsets in 1/16ths of a pixel, as Direct3D's standard multisample patterns give them.
constexpr SampleOffset kTwoSamples[] = {{4, 4}, {-4, -4}};
constexpr SampleOffset kFourSamples[] = {{-2, -6}, {6, -2}, {-6, 2}, {2, 6}};

// The binary digits of `index` mirrored about the point: 1 -> 0.5, 2 -> 0.25, 3 -> 0.75.
double RadicalInverse(uint32_t index) {
  double result = 0, digit = 0.5;
  for (; index; index >>= 1, digit /= 2) {
    if (index & 1) result += digit;
  }
  return result;
}

int32_t ToSubpixels(double offset) { return int32_t(std::lround(offset * 256)); }

template <class Format>
uint32_t Xrgb(typename Format::Pixel pixel) {
  const Rgb rgb = Format::Unpack(pixel);
  return rgb.r << 16 | rgb.g << 8 | rgb.b;
}

template <class Format>
void ResolveFormat(PixelBuffer& buffer, uint32_t* picture) {
  using Pixel = typename Format::Pixel;
  const uint32_t samples = buffer.Samples(), width = buffer.Width();
  const uint32_t cleared = Xrgb<Format>(FromRaw<Pixel>(buffer.ClearValue()));
  for (uint32_t y = 0; y < buffer.Height(); ++y) {
    uint32_t* out = picture + size_t(y) * width;
    for (uint32_t left = 0; left < width; left += PixelBuffer::kTileWidth) {
      const uint32_t right = std::min(width, left + PixelBuffer::kTileWidth);
      const uint32_t tile = left / PixelBuffer::kTileWidth;
      PixelBuffer::TileMask anyWritten = 0;
      for (uint32_t s = 0; s < samples; ++s) anyWritten |= buffer.Tiles(s, y).Written(tile);
      // A tile no draw touched shows the colour it was cleared to.
      if (!anyWritten) {
        std::fill(out + left, out + right, cleared);
        continue;
      }
      for (uint32_t s = 0; s < samples; ++s) buffer.Tiles(s, y).Ready(left, right);
      for (uint32_t x = left; x < right; ++x) {
        uint32_t r = 0, g = 0, b = 0;
        for (uint32_t s = 0; s < samples; ++s) {
          const Rgb rgb = Format::Unpack(reinterpret_cast<const Pixel*>(buffer.Row(s, y))[x]);
          r += rgb.r;
          g += rgb.g;
          b += rgb.b;
        }
        const uint32_t half = samples / 2;
        out[x] = (r + half) / samples << 16 | (g + half) / samples << 8 | (b + half) / samples;
      }
    }
  }
}

}  // namespace

SampleOffset SamplePosition(uint32_t count, uint32_t index) {
  if (count == 2) return {kTwoSamples[index].x * 16, kTwoSamples[index].y * 16};
  if (count == 4) return {kFourSamples[index].x * 16, kFourSamples[index].y * 16};
  if (count <= 1) return {0, 0};
  const double cell = 1.0 / count;
  return {ToSubpixels((index + 0.5) * cell - 0.5),
          ToSubpixels(RadicalInverse(index) + 0.5 * cell - 0.5)};
}

void Resolve(PixelBuffer& buffer, uint32_t* picture) {
  VisitColourFormat(buffer.Format(),
                    [&](auto format) { ResolveFormat<decltype(format)>(buffer, picture); });
}

}  // namespace soft3d
