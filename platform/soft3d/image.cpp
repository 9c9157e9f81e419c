/*
 * Sets an image's shape, then allocates its memory, whose size comes from that shape.
 */
#include "platform/soft3d/image.h"

#include <new>

#include "platform/soft3d/formats.h"

namespace soft3d {

HRESULT Image::Allocate(D3DFORMAT format, uint32_t width, uint32_t height) {
  Shape(format, width, height);
  bytes_.reset(new (std::nothrow) uint8_t[Bytes()]);
  return bytes_ ? D3D_OK : E_OUTOFMEMORY;
}

void Image::Shape(D3DFORMAT format, uint32_t width, uint32_t height) {
  // Frees old pixels before Allocate requests new ones.
  bytes_.reset();
  format_ = format;
  width_ = width;
  height_ = height;
  bytesPerPixel_ = soft3d::BytesPerPixel(format);
  // Rows have no padding: 10 pixels of 4 bytes give 40.
  pitch_ = width * bytesPerPixel_;
}

}  // namespace soft3d
