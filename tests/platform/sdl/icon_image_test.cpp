/*
 * Builds small ICO files in memory, byte by byte, and checks how they decode into 32-bit pixels
 * with alpha on top. A single picture serves as both the source of the file and the expected
 * result, at 1, 4 and 8 bits a pixel. The refusal test damages a fresh copy of a good file in one
 * place per case, so that each refusal has one cause. The last test decodes the program's built-in
 * icon.
 */
#include "platform/sdl/icon_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "platform/sdl/program_icon_file.h"

namespace {

using sdl::DecodeIcon;
using sdl::IconImage;

// Little-endian, as ICO files are; the vector must already reach past the bytes written.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

constexpr int kSide = 4;
// The 6-byte file header and one 16-byte directory entry come first, so the bitmap header starts
// at byte 22 and the palette, 40 bytes on, at 62.
constexpr size_t kBitmapAt = 6 + 16;
constexpr size_t kPaletteAt = kBitmapAt + 40;

// The picture, top row first, as palette indices; -1 is masked out.
constexpr int kPicture[kSide][kSide] = {
    {1, 0, 0, 1},
    {0, 1, 1, 0},
    {0, 0, -1, 0},
    {1, 1, 1, -1},
};

// A one-picture ICO file of kPicture at `bitsPerPixel` bits, with the palette
// 0: blue 0x000080, 1: yellow 0xFFFF00.
std::vector<uint8_t> IcoFile(uint32_t bitsPerPixel) {
  // Rows are padded to whole 32-bit words. Four pixels at 8 bits fill exactly one word, and at 1
  // or 4 bits they still take 4 bytes.
  const size_t colourRow = (kSide * bitsPerPixel + 31) / 32 * 4;
  const size_t maskRow = 4;
  const size_t paletteEntries = size_t(1) << bitsPerPixel;
  // At 4 bits this is 40 + 16 * 4 + 4 * (4 + 4) = 136 bytes, which makes a file of 158.
  const size_t bitmapSize = 40 + paletteEntries * 4 + kSide * (colourRow + maskRow);
  std::vector<uint8_t> file(kBitmapAt + bitmapSize, 0);
  Put16(file, 2, 1);  // an icon
  Put16(file, 4, 1);  // one picture
  file[6] = kSide;
  file[7] = kSide;
  Put16(file, 6 + 4, 1);
  Put16(file, 6 + 6, uint16_t(bitsPerPixel));
  Put32(file, 6 + 8, uint32_t(bitmapSize));
  Put32(file, 6 + 12, uint32_t(kBitmapAt));
  Put32(file, kBitmapAt, 40);
  Put32(file, kBitmapAt + 4, kSide);
  // The header's height counts the colour rows and the mask rows together, so it is twice the
  // picture's.
  Put32(file, kBitmapAt + 8, kSide * 2);
  Put16(file, kBitmapAt + 12, 1);
  Put16(file, kBitmapAt + 14, uint16_t(bitsPerPixel));
  Put32(file, kPaletteAt, 0x000080);
  Put32(file, kPaletteAt + 4, 0xFFFF00);
  const size_t coloursAt = kPaletteAt + paletteEntries * 4;
  const size_t maskAt = coloursAt + kSide * colourRow;
  for (size_t y = 0; y < kSide; ++y) {
    const size_t stored = kSide - 1 - y;  // bottom-up
    for (size_t x = 0; x < kSide; ++x) {
      const int index = kPicture[y][x];
      // A masked pixel keeps colour index 0, which is blue in the palette, so the decoder must
      // clear it to 0 rather than just drop its alpha.
      if (index < 0) file[maskAt + stored * maskRow] |= uint8_t(0x80 >> x);
      if (index > 0) {
        // At 4 bits and x = 1 this is bit 7, the low bit of byte 0, so 0x01 is set; x = 0 gives
        // bit 3, which is 0x10.
        const size_t bit = x * bitsPerPixel + bitsPerPixel - 1;  // index 1: the lowest bit
        file[coloursAt + stored * colourRow + bit / 8] |= uint8_t(0x80 >> (bit % 8));
      }
    }
  }
  return file;
}

TEST(IconImage, PalettePicturesDecodeTopRowFirstWithTheMaskTransparent) {
  for (uint32_t bits : {1u, 4u, 8u}) {
    const std::vector<uint8_t> file = IcoFile(bits);
    IconImage image;
    ASSERT_TRUE(DecodeIcon(file.data(), file.size(), kSide, &image)) << bits << " bits";
    ASSERT_EQ(image.width, kSide);
    ASSERT_EQ(image.height, kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int index = kPicture[y][x];
        const uint32_t expected = index < 0 ? 0 : index == 0 ? 0xFF000080 : 0xFFFFFF00;
        EXPECT_EQ(image.pixels[size_t(y * kSide + x)], expected)
            << bits << " bits, x " << x << ", y " << y;
      }
    }
  }
}

TEST(IconImage, MalformedFilesAreRefused) {
  // The last two values are chosen to wrap in 32-bit sums: 0x40000000 entries of 4 bytes come to
  // 0, and 22 + 0xFFFFFFF0 comes to 6. The palette of one entry fails because the picture uses
  // index 1.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"truncated", [](std::vector<uint8_t>& f) { f.pop_back(); }},
      {"a cursor, not an icon", [](std::vector<uint8_t>& f) { Put16(f, 2, 2); }},
      {"a directory longer than the file", [](std::vector<uint8_t>& f) { Put16(f, 4, 0xFFFF); }},
      {"a picture past the end", [](std::vector<uint8_t>& f) { Put32(f, 6 + 12, 5000); }},
      {"a height without the mask",
       [](std::vector<uint8_t>& f) { Put32(f, kBitmapAt + 8, kSide); }},
      {"compressed", [](std::vector<uint8_t>& f) { Put32(f, kBitmapAt + 16, 1); }},
      {"24 bits a pixel", [](std::vector<uint8_t>& f) { Put16(f, kBitmapAt + 14, 24); }},
      {"an index past the palette", [](std::vector<uint8_t>& f) { Put32(f, kBitmapAt + 32, 1); }},
      {"an enormous palette",
       [](std::vector<uint8_t>& f) { Put32(f, kBitmapAt + 32, 0x40000000); }},
      {"an enormous header", [](std::vector<uint8_t>& f) { Put32(f, kBitmapAt, 0xFFFFFFF0); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = IcoFile(4);
    c.spoil(file);
    IconImage image;
    EXPECT_FALSE(DecodeIcon(file.data(), file.size(), kSide, &image)) << c.what;
  }
  const std::vector<uint8_t> file = IcoFile(4);
  IconImage image;
  EXPECT_FALSE(DecodeIcon(file.data(), file.size(), 32, &image)) << "no picture of that size";
  EXPECT_FALSE(DecodeIcon(nullptr, 0, kSide, &image));
}

TEST(IconImage, TheProgramsIconHasA32By32PictureInSixteenColours) {
  IconImage image;
  ASSERT_TRUE(DecodeIcon(kProgramIconFile, kProgramIconFileSize, 32, &image));
  EXPECT_EQ(image.width, 32);
  std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
  // Opaque black is 0xFF000000, so a plain 0 can only be a transparent pixel.
  EXPECT_TRUE(colours.count(0)) << "some of it is transparent";
  EXPECT_GT(colours.size(), 2u);
  // Sixteen palette colours and the transparent 0 make at most 17 different values.
  EXPECT_LE(colours.size(), 17u);
  IconImage small;
  EXPECT_TRUE(DecodeIcon(kProgramIconFile, kProgramIconFileSize, 16, &small));
}

}  // namespace
