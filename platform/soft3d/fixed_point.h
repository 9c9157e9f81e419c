// The rasterizer's exact arithmetic: positions on a grid of 1/256 of a pixel, and
// divisions that round down whatever the signs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soft3d {

constexpr int64_t kSubpixels = 256;

inline int64_t FloorDiv(int64_t numerator, int64_t positiveDenominator) {
  const int64_t quotient = numerator / positiveDenominator;
  return quotient * positiveDenominator > numerator ? quotient - 1 : quotient;
}

inline int64_t CeilDiv(int64_t numerator, int64_t positiveDenominator) {
  return -FloorDiv(-numerator, positiveDenominator);
}

// A coordinate in pixels on the subpixel grid. Coordinates are kept within 2^20
// pixels, far beyond any render target, so that products of two fit 64 bits.
inline int64_t Snap(float pixels) {
  constexpr float kFarthest = float(1 << 20);
  return std::llround(double(std::clamp(pixels, -kFarthest, kFarthest)) * kSubpixels);
}

// The pixel whose one-pixel square, left and top edges included, holds the
// coordinate: ties go to the lower pixel.
inline int64_t PixelOf(int64_t subpixels) {
  return CeilDiv(subpixels - kSubpixels / 2, kSubpixels);
}

// floor((start + i * step) / divisor) for i = 0, 1, 2, ... with one division to
// begin with and none after: the quotient and remainder are carried from one i to
// the next.
class FloorSteps {
 public:
  FloorSteps() = default;
  FloorSteps(int64_t start, int64_t step, int64_t positiveDivisor)
      : divisor_(positiveDivisor),
        quotient_(FloorDiv(start, positiveDivisor)),
        remainder_(start - quotient_ * positiveDivisor),
        stepQuotient_(FloorDiv(step, positiveDivisor)),
        stepRemainder_(step - stepQuotient_ * positiveDivisor) {}

  int64_t Value() const { return quotient_; }
  // What the division leaves: start + i * step - Value() * divisor, from 0 up to
  // the divisor.
  int64_t Remainder() const { return remainder_; }
  // Without a branch: whether the remainder carries follows the slope, which no
  // predictor guesses.
  void Next() {
    remainder_ += stepRemainder_;
    const int64_t carry = remainder_ >= divisor_;
    quotient_ += stepQuotient_ + carry;
    remainder_ -= divisor_ & -carry;
  }

 private:
  int64_t divisor_, quotient_, remainder_, stepQuotient_, stepRemainder_;
};

}  // namespace soft3d
