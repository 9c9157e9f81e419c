// Rows of pixels in memory, as a lock sees them: an image surface, or the plane of
// a render target or a depth buffer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d8.h"

namespace soft3d {

class Image {
 public:
  // E_OUTOFMEMORY when the memory cannot be had. The memory holds nothing known.
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height);
  // The shape alone, with no memory: for a buffer whose pixels lie elsewhere.
  void Shape(D3DFORMAT format, uint32_t width, uint32_t height);
  bool HasMemory() const { return bytes_ != nullptr; }

  D3DFORMAT Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t BytesPerPixel() const { return bytesPerPixel_; }
  // Bytes from one row to the next.
  uint32_t Pitch() const { return pitch_; }
  size_t Bytes() const { return size_t(pitch_) * height_; }
  uint8_t* Row(uint32_t y) const {
    assert(bytes_);
    return bytes_.get() + size_t(y) * pitch_;
  }

 private:
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0, height_ = 0, bytesPerPixel_ = 0, pitch_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace soft3d
