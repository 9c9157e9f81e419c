#include "screenshot/bmp_encoder.h"

#include <cstring>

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
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
  return out + 4;
}

// Pixels are packed as words, whose arithmetic reads bytes in little-endian order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the BMP encoder packs pixels as little-endian words"
#endif

uint64_t Load64(const uint8_t* in) {
  uint64_t value;
  std::memcpy(&value, in, 8);
  return value;
}

void Store64(uint8_t* out, uint64_t value) { std::memcpy(out, &value, 8); }

// Two pixels (blue, green, red, alpha each) as their six colour bytes, in the low
// 48 bits.
uint64_t ColourBytes(uint64_t pair) { return (pair & 0xFFFFFF) | (pair >> 8 & 0xFFFFFF000000); }

// Eight pixels, 32 bytes, become 24 with three whole-word stores: a pixel at a time,
// the writes overlap and cost several times as much.
void PackEight(const uint8_t* in, uint8_t* out) {
  const uint64_t a = ColourBytes(Load64(in)), b = ColourBytes(Load64(in + 8)),
                 c = ColourBytes(Load64(in + 16)), d = ColourBytes(Load64(in + 24));
  Store64(out, a | b << 48);
  Store64(out + 8, b >> 16 | c << 32);
  Store64(out + 16, c >> 32 | d << 16);
}

}  // namespace

size_t BmpFileSize(uint32_t width, uint32_t height) {
  // biWidth and biHeight are signed; bfSize holds the whole length.
  if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX)) return 0;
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
  const size_t padding = stride - size_t(width) * 3;
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* source = pixels + ptrdiff_t(height - 1 - row) * pitch;
    uint32_t column = 0;
    for (; column + 8 <= width; column += 8, source += 32, out += 24) PackEight(source, out);
    for (; column < width; ++column, source += 4, out += 3) {
      out[0] = source[0];
      out[1] = source[1];
      out[2] = source[2];
    }
    std::memset(out, 0, padding);
    out += padding;
  }
}
