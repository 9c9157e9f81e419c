#include "platform/soft3d/multisample.h"

#include <cmath>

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

}  // namespace

SampleOffset SamplePosition(uint32_t count, uint32_t index) {
  if (count == 2) return {kTwoSamples[index].x * 16, kTwoSamples[index].y * 16};
  if (count == 4) return {kFourSamples[index].x * 16, kFourSamples[index].y * 16};
  if (count <= 1) return {0, 0};
  const double cell = 1.0 / count;
  return {ToSubpixels((index + 0.5) * cell - 0.5),
          ToSubpixels(RadicalInverse(index) + 0.5 * cell - 0.5)};
}

}  // namespace soft3d
