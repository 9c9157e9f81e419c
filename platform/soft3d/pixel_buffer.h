// The memory behind a surface, a back buffer or a depth buffer: one plane of rows
// for each sample, the rows of a plane packed one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d8.h"

namespace soft3d {

// The most a single surface or buffer may take: the adapter's video memory, and the
// bound beyond which a size is absurd rather than merely large.
constexpr uint64_t kMemoryBudget = uint64_t(1) << 30;
constexpr uint32_t kLargestDimension = 16384;

// The bytes a buffer of this shape takes; more than kMemoryBudget for absurd shapes.
uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples);

class PixelBuffer {
 public:
  // E_OUTOFMEMORY when the memory cannot be had; the shape must fit kMemoryBudget.
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples);

  D3DFORMAT Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Samples() const { return samples_; }
  // Bytes from one row to the next.
  uint32_t Pitch() const { return pitch_; }
  size_t Bytes() const { return size_t(pitch_) * height_ * samples_; }

  uint8_t* Row(uint32_t sample, uint32_t y) const {
    return bytes_.get() + (size_t(sample) * height_ + y) * pitch_;
  }

  // Sets every pixel of [left, right) x [top, bottom) in every sample to the raw
  // value, which holds BytesPerPixel(Format()) bytes in its low end.
  void Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

 private:
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t samples_ = 0;
  uint32_t pitch_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace soft3d
