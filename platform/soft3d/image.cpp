#include "platform/soft3d/image.h"

#include <new>

#include "platform/soft3d/formats.h"

namespace soft3d {

HRESULT Image::Allocate(D3DFORMAT format, uint32_t width, uint32_t height) {
  const uint32_t bytesPerPixel = soft3d::BytesPerPixel(format);
  bytes_.reset(new (std::nothrow) uint8_t[size_t(width) * height * bytesPerPixel]);
  if (!bytes_) return E_OUTOFMEMORY;
  format_ = format;
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bytesPerPixel;
  pitch_ = width * bytesPerPixel;
  return D3D_OK;
}

}  // namespace soft3d
