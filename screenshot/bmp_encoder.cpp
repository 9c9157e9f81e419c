/*
 * Lays out a BMP file in memory that the caller provides. The caller asks BmpFileSize for the
 * length first, treats 0 as a refusal, and then hands EncodeBmp a buffer of that length. EncodeBmp
 * moves one output pointer through the headers and then the rows, leaving the pixel conversion to
 * a packer picked for the processor.
 */
#include "screenshot/bmp_encoder.h"

#include <cstring>

#include "screenshot/row_packing.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;  // BITMAPFILEHEADER
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

// Each row of 3-byte pixels is padded to a multiple of 4 bytes.
uint64_t RowStride(uint32_t width) { return (uint64_t(width) * 3 + 3) / 4 * 4; }

uint8_t* PutU16(uint8_t* out, uint16_t value) {
  out[0] = uint8_t(value);
  out[1] = uint8_t(value >> 8);
  return out + 2;
}

uint8_t* PutU32(uint8_t* out, uint32_t value) {
  // Low byte first, whatever the host's byte order: 54 becomes 36 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
  return out + 4;
}

PackRow QuickestRowPacker() {
  PackRow packers[kMostRowPackers];
  RowPackers(packers);
  return packers[0];
}

}  // namespace

size_t BmpFileSize(uint32_t width, uint32_t height) {
  // biWidth and biHeight are signed; bfSize holds the whole length.
  if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX)) return 0;
  // Cannot wrap in 64 bits: with both sides below 2^31 the product stays under about 3 * 2^62.
  const uint64_t size = kHeadersSize + RowStride(width) * height;
  if (size > UINT32_MAX) return 0;
  return size_t(size);
}

void EncodeBmp(const uint8_t* pixels, ptrdiff_t pitch, uint32_t width, uint32_t height,
               uint8_t* file) {
  const size_t stride = size_t(RowStride(width));
  const uint32_t imageSize = uint32_t(stride * height);

  uint8_t* out = file;
  *out++ = 'B';
  *out++ = 'M';
  out = PutU32(out, kHeadersSize + imageSize);  // bfSize
  out = PutU16(out, 0);                         // bfReserved1
  out = PutU16(out, 0);                         // bfReserved2
  out = PutU32(out, kHeadersSize);              // bfOffBits
  out = PutU32(out, kInfoHeaderSize);           // biSize
  out = PutU32(out, width);                     // biWidth
  out = PutU32(out, height);                    // biHeight: positive, rows bottom-up
  out = PutU16(out, 1);                         // biPlanes
  out = PutU16(out, 24);                        // biBitCount
  out = PutU32(out, 0);                         // biCompression: BI_RGB
  out = PutU32(out, imageSize);                 // biSizeImage
  std::memset(out, 0, 16);                      // resolution and colour-table counts
  out += 16;

  if (width == 0 || height == 0) return;
  // Picked on the first call that has pixels and kept for later ones.
  static const PackRow pack = QuickestRowPacker();
  // A width of 5 gives 15 colour bytes, a stride of 16 and 1 byte of padding.
  const size_t padding = stride - size_t(width) * 3;
  for (uint32_t row = 0; row < height; ++row) {
    pack(pixels + ptrdiff_t(height - 1 - row) * pitch, out, width);
    out += size_t(width) * 3;
    std::memset(out, 0, padding);
    out += padding;
  }
}
