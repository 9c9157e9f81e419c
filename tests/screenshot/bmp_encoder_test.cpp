/*
 * Checks, byte by byte, the 24-bit BMP files made from 32-bit surfaces. Encode asks BmpFileSize
 * for the length, fills a buffer of that length with a marker byte and has EncodeBmp write into
 * it. Tests then read header fields through U32 and U16, or compare everything from offset 54,
 * where the pixels begin, with expected bytes. Empty and oversized images are tested without a
 * Surface.
 */
#include "screenshot/bmp_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads little-endian, as BMP stores its fields. Each byte is widened to uint32_t before the
// shift, because a uint8_t would become a signed int and a high byte shifted by 24 could reach its
// sign bit.
uint32_t U32(const std::vector<uint8_t>& file, size_t at) {
  return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
         uint32_t(file[at + 3]) << 24;
}

uint16_t U16(const std::vector<uint8_t>& file, size_t at) {
  return uint16_t(file[at] | file[at + 1] << 8);
}

// An A8R8G8B8 surface of the tests' own, every byte 0xFF unless a test sets pixels.
struct Surface {
  Surface(uint32_t width, uint32_t height, uint32_t pitch)
      : width(width), height(height), pitch(pitch), bits(size_t(pitch) * height, 0xFF) {}
  // Writes the lowest byte first, so memory holds blue, green, red, alpha: 0x80FF0000 becomes 00
  // 00 FF 80. Rows are pitch bytes apart, and slack after the pixels keeps its 0xFF.
  void Set(uint32_t x, uint32_t y, uint32_t argb) {
    for (int i = 0; i < 4; ++i) bits[size_t(y) * pitch + 4 * x + i] = uint8_t(argb >> (8 * i));
  }
  uint32_t width, height, pitch;
  std::vector<uint8_t> bits;
};

// Bytes no encoder writes, so anything it leaves unwritten shows.
constexpr uint8_t kUnwritten = 0xAA;

// BmpFileSize returns 0 for an image it refuses, so this is only for sizes it accepts.
std::vector<uint8_t> Encode(const Surface& surface) {
  std::vector<uint8_t> file(BmpFileSize(surface.width, surface.height), kUnwritten);
  EncodeBmp(surface.bits.data(), surface.pitch, surface.width, surface.height, file.data());
  return file;
}

// The expected layout in plain numbers, so the test does not repeat the encoder's arithmetic. A
// stride is width * 3 rounded up to a multiple of 4: for 2 x 3, 6 bytes become 8 with 2 of
// padding, and the file is 54 + 3 * 8 = 78 bytes.
struct Shape {
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  uint32_t padBytes;
  uint32_t fileSize;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.width << " x " << shape.height;
}

class BmpShape : public testing::TestWithParam<Shape> {};

TEST_P(BmpShape, HeadersRowsAndPadBytes) {
  const Shape& shape = GetParam();
  const Surface surface(shape.width, shape.height, shape.width * 4);
  // Has to hold before the file is indexed, since Encode sizes the buffer by the same function.
  ASSERT_EQ(BmpFileSize(shape.width, shape.height), shape.fileSize);
  const std::vector<uint8_t> file = Encode(surface);

  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32(file, 2), shape.fileSize);  // bfSize
  EXPECT_EQ(U32(file, 6), 0u);              // bfReserved1, bfReserved2
  EXPECT_EQ(U32(file, 10), 54u);            // bfOffBits
  EXPECT_EQ(U32(file, 14), 40u);            // biSize
  EXPECT_EQ(U32(file, 18), shape.width);
  EXPECT_EQ(U32(file, 22), shape.height);
  EXPECT_EQ(U16(file, 26), 1u);   // biPlanes
  EXPECT_EQ(U16(file, 28), 24u);  // biBitCount
  EXPECT_EQ(U32(file, 30), 0u);   // BI_RGB
  EXPECT_EQ(U32(file, 34), shape.stride * shape.height);  // biSizeImage
  // The last four header fields, at 38, 42, 46 and 50, are zero. A field left unwritten would show
  // as 0xAAAAAAAA.
  for (size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32(file, at), 0u) << "offset " << at;

  for (uint32_t row = 0; row < shape.height; ++row) {
    const size_t start = 54 + size_t(row) * shape.stride;
    for (uint32_t i = 0; i < shape.stride; ++i) {
      const bool pad = i >= shape.stride - shape.padBytes;
      // Three values tell the cases apart: 0xFF is a pixel byte, 0 is padding and 0xAA was never
      // written. ASSERT stops at the first wrong byte, where the 800 x 600 case could otherwise
      // report over a million.
      ASSERT_EQ(file[start + i], pad ? 0 : 0xFF) << "row " << row << " byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpShape,
                         testing::Values(Shape{1, 1, 4, 1, 58}, Shape{2, 3, 8, 2, 78},
                                         Shape{3, 2, 12, 3, 78}, Shape{4, 5, 12, 0, 114},
                                         Shape{5, 1, 16, 1, 70}, Shape{800, 600, 2400, 0, 1440054}),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

TEST(BmpEncoder, StoresPixelsBlueGreenRedWithoutAlpha) {
  Surface surface(1, 1, 4);
  surface.Set(0, 0, 0x80FF0000);  // red, half alpha
  const std::vector<uint8_t> file = Encode(surface);
  // The final 0 is the pad byte that fills the row to 4. Had alpha been copied, 0x80 would stand
  // there.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()),
            (std::vector<uint8_t>{0, 0, 255, 0}));
}

TEST(BmpEncoder, StoresTheBottomRowFirst) {
  Surface surface(1, 3, 4);
  surface.Set(0, 0, 0x00FF0000);  // top: red
  surface.Set(0, 1, 0x0000FF00);  // middle: green
  surface.Set(0, 2, 0x000000FF);  // bottom: blue
  const std::vector<uint8_t> file = Encode(surface);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()),
            (std::vector<uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}));
}

// The second row starts at byte 20. An encoder that took rows as 8 bytes apart would read slack
// and put 255 into the file.
TEST(BmpEncoder, ReadsEachRowAtItsPitchAndNeverTheSlack) {
  Surface surface(2, 2, 20);  // 8 bytes of pixels, 12 of slack, left at 0xFF
  surface.Set(0, 0, 0x00010203);
  surface.Set(1, 0, 0x00040506);
  surface.Set(0, 1, 0x00070809);
  surface.Set(1, 1, 0x000A0B0C);
  const std::vector<uint8_t> file = Encode(surface);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()),
            (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}));
}

// Rows are packed several pixels at a time, then pixel by pixel at their ends: every
// pixel of rows with both parts, each with bytes of its own, lands in its place.
TEST(BmpEncoder, EveryPixelOfALongRowLandsInPlace) {
  constexpr uint32_t kWidth = 19, kHeight = 3;
  Surface surface(kWidth, kHeight, kWidth * 4 + 8);
  std::vector<uint8_t> expected;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Gives each colour byte its own value: the rows cover 0 to 56, 64 to 120 and 128 to 184.
      // The largest, 2 * 64 + 18 * 3 + 2 = 184, still fits a byte, so no carry spoils the next
      // channel.
      const uint32_t blue = y * 64 + x * 3;
      surface.Set(x, y, 0x77000000 | (blue + 2) << 16 | (blue + 1) << 8 | blue);
    }
  }
  for (uint32_t row = 0; row < kHeight; ++row) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Here row counts in file order, from the bottom: row 0 is y = 2, whose first blue is 128.
      const uint32_t blue = (kHeight - 1 - row) * 64 + x * 3;
      expected.insert(expected.end(), {uint8_t(blue), uint8_t(blue + 1), uint8_t(blue + 2)});
    }
    expected.insert(expected.end(), 3, 0);  // 57 bytes of pixels, 3 pad bytes
  }
  const std::vector<uint8_t> file = Encode(surface);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()), expected);
}

TEST(BmpEncoder, AnEmptyImageIsHeadersOnlyAndReadsNoPixels) {
  for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{0, 5}, {7, 0}, {0, 0}}) {
    ASSERT_EQ(BmpFileSize(width, height), 54u);
    std::vector<uint8_t> file(54, kUnwritten);
    // With a null source, reading even one pixel would most likely crash. The headers still carry
    // the width and height as given, though one or both are 0.
    EncodeBmp(nullptr, 0, width, height, file.data());
    EXPECT_EQ(U32(file, 2), 54u);
    EXPECT_EQ(U32(file, 18), width);
    EXPECT_EQ(U32(file, 22), height);
    EXPECT_EQ(U32(file, 34), 0u);
  }
}

// 0 can only mean refusal, as even an empty image takes 54 bytes. The 40000 x 40000 case needs
// 120000 * 40000 bytes, above the 4294967295 that 32 bits hold.
TEST(BmpEncoder, RefusesImagesBeyondTheFormatsFields) {
  EXPECT_EQ(BmpFileSize(0x80000000u, 1), 0u);  // wider than biWidth holds
  EXPECT_EQ(BmpFileSize(1, 0x80000000u), 0u);
  EXPECT_EQ(BmpFileSize(40000, 40000), 0u);  // 4.8 GB: longer than bfSize holds
  EXPECT_EQ(BmpFileSize(1280, 1024), 54u + 3840u * 1024);
}

}  // namespace
