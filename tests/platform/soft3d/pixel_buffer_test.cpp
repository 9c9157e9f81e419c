// A whole clear is only noted: pixels hold its value until written, and memory is
// given it when something needs to read the memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/soft3d/pixel_buffer.h"

namespace {

using soft3d::PixelBuffer;

constexpr uint32_t kClear = 0x00112233, kDrawn = 0x00aabbcc;
// Two tiles a row, the second one short.
constexpr uint32_t kWidth = PixelBuffer::kTileWidth + 36;

class PixelBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(buffer_.Allocate(D3DFMT_X8R8G8B8, kWidth, 2, 1, PixelBuffer::Contents::Zeroed),
              D3D_OK);
    buffer_.Fill(kClear, 0, 0, kWidth, 2);
  }

  // Writes pixels [left, right) of row 0 as a draw does over cleared pixels.
  void Draw(uint32_t left, uint32_t right) {
    PixelBuffer::TileRow tiles = buffer_.Tiles(0, 0);
    ASSERT_TRUE(tiles.AllCleared({left, right}));
    tiles.Take({left, right});
    for (uint32_t x = left; x < right; ++x) Pixels(0)[x] = kDrawn;
  }
  uint32_t* Pixels(uint32_t y) { return reinterpret_cast<uint32_t*>(buffer_.Row(0, y)); }
  // Row y as '#' for drawn pixels and '.' for cleared ones; '?' for anything else.
  std::string Memory(uint32_t y) {
    std::string row;
    for (uint32_t x = 0; x < kWidth; ++x) {
      row += Pixels(y)[x] == kDrawn ? '#' : Pixels(y)[x] == kClear ? '.' : '?';
    }
    return row;
  }

  PixelBuffer buffer_;
};

TEST_F(PixelBufferTest, WrittenBitsFollowTheDrawsAcrossTiles) {
  Draw(60, 70);
  PixelBuffer::TileRow tiles = buffer_.Tiles(0, 0);
  EXPECT_EQ(buffer_.Written(0, 0, 0), PixelBuffer::TileMask(0xf) << 60);
  EXPECT_EQ(buffer_.Written(0, 0, 1), PixelBuffer::TileMask(0x3f));
  EXPECT_FALSE(tiles.AllCleared({0, 61}));
  EXPECT_TRUE(tiles.AllCleared({0, 60}));
  EXPECT_TRUE(tiles.AllCleared({70, kWidth}));
  EXPECT_FALSE(tiles.AllCleared({69, 70}));
  EXPECT_TRUE(tiles.AllCleared({70, 71}));
  EXPECT_EQ(buffer_.Written(0, 1, 0), PixelBuffer::TileMask(0)) << "the other row";
}

TEST_F(PixelBufferTest, ReadyFillsOnlyThePixelsThatHoldTheClear) {
  std::memset(buffer_.Row(0, 0), 0x5a, buffer_.Pitch() * 2);  // what memory held before
  Draw(3, 5);
  Draw(62, 66);
  Draw(90, kWidth);
  buffer_.Tiles(0, 0).Ready({70, 71});  // the second tile only
  EXPECT_EQ(Memory(0).substr(PixelBuffer::kTileWidth),
            std::string(2, '#') + std::string(24, '.') + std::string(10, '#'));
  EXPECT_EQ(Memory(0).substr(0, 5), "???##");
  buffer_.ReadyAll();
  EXPECT_EQ(Memory(0), "...##" + std::string(57, '.') + std::string(4, '#') +
                           std::string(24, '.') + std::string(10, '#'));
  EXPECT_EQ(Memory(1), std::string(kWidth, '.'));
  EXPECT_EQ(buffer_.Written(0, 0, 1), PixelBuffer::kAllWritten);
}

TEST_F(PixelBufferTest, PartOfTheBufferFilledTakesTheNotedClearFirst) {
  Draw(0, 2);
  buffer_.Fill(kDrawn, 10, 1, 12, 2);
  EXPECT_EQ(Memory(0), "##" + std::string(kWidth - 2, '.'));
  EXPECT_EQ(Memory(1), std::string(10, '.') + "##" + std::string(kWidth - 12, '.'));
  EXPECT_FALSE(buffer_.Tiles(0, 1).AllCleared({0, 1})) << "every pixel holds its value";
}

}  // namespace
