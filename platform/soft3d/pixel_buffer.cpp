#include "platform/soft3d/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/soft3d/formats.h"

namespace soft3d {
namespace {

template <class Pixel>
void FillRows(const PixelBuffer& buffer, Pixel value, uint32_t left, uint32_t top, uint32_t right,
              uint32_t bottom) {
  for (uint32_t sample = 0; sample < buffer.Samples(); ++sample) {
    if (left == 0 && right == buffer.Width()) {
      // Whole rows lie back to back: one run.
      auto* first = reinterpret_cast<Pixel*>(buffer.Row(sample, top));
      std::fill_n(first, size_t(bottom - top) * buffer.Width(), value);
      continue;
    }
    for (uint32_t y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<Pixel*>(buffer.Row(sample, y));
      std::fill(row + left, row + right, value);
    }
  }
}

struct Bytes3 {
  uint8_t low, middle, high;
};

}  // namespace

uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
  if (width > kLargestDimension || height > kLargestDimension || samples > 16) {
    return kMemoryBudget + 1;
  }
  return uint64_t(BytesPerPixel(format)) * width * height * samples;
}

HRESULT PixelBuffer::Allocate(D3DFORMAT format, uint32_t width, uint32_t height,
                              uint32_t samples) {
  const size_t bytes = size_t(PixelBufferBytes(format, width, height, samples));
  bytes_.reset(new (std::nothrow) uint8_t[bytes]);
  if (!bytes_) return E_OUTOFMEMORY;
  format_ = format;
  width_ = width;
  height_ = height;
  samples_ = samples;
  pitch_ = width * BytesPerPixel(format);
  std::memset(bytes_.get(), 0, bytes);
  return D3D_OK;
}

void PixelBuffer::Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right,
                       uint32_t bottom) {
  if (left >= right || top >= bottom) return;
  switch (BytesPerPixel(format_)) {
    case 2:
      FillRows(*this, uint16_t(raw), left, top, right, bottom);
      break;
    case 3:
      FillRows(*this, Bytes3{uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16)}, left, top,
               right, bottom);
      break;
    default:
      FillRows(*this, raw, left, top, right, bottom);
      break;
  }
}

}  // namespace soft3d
