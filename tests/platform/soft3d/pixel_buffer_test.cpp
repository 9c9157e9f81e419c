// A whole clear is only noted: pixels hold its value until written, and memory is
// given it when something needs to read the memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/soft3d/pixel_buffer.h"

namespace {

using soft3d::DepthBuffer;
using soft3d::PixelBuffer;
using soft3d::RenderTarget;

// Checks how pixel buffers put off a clear and when the value reaches memory. Fill over the whole
// buffer notes the value and resets the written bits of the tiles; a draw takes its pixels and
// stores them; Ready and ReadyAll then store the clear in pixels not yet written and mark those
// written too. TileRow does this for runs of one row, with the right end exclusive, and
// Record(row, tile) shows the state behind it, one mask bit a pixel. The later tests add several
// samples a pixel and a depth value noted for a tile.
constexpr uint32_t kClear = 0x00112233, kDrawn = 0x00aabbcc;
// Two tiles a row, the second one short.
constexpr uint32_t kWidth = PixelBuffer::kTileWidth + 36;

// Each test starts with a 100 by 2 buffer of one sample whose clear is noted but not yet in
// memory. Tests may therefore overwrite the raw memory and later see which pixels were really
// stored.
class PixelBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(buffer_.Allocate(D3DFMT_X8R8G8B8, kWidth, 2, 1),
              D3D_OK);
    buffer_.Fill(kClear, 0, 0, kWidth, 2);
  }

  // Writes pixels [left, right) of row 0 as a draw does over cleared pixels.
  void Draw(uint32_t left, uint32_t right) {
    PixelBuffer::TileRow tiles = buffer_.Tiles(0);
    // A test may draw over a pixel just once, since a second draw would find it written. The
    // ASSERT returns from this helper alone, and the test itself carries on.
    ASSERT_TRUE(tiles.AllCleared({left, right}));
    // Take marks the pixels as written without storing the clear in them, so the loop below must
    // store each one. A pixel taken but skipped would keep its old memory, and Ready would pass it
    // by.
    tiles.Take({left, right});
    for (uint32_t x = left; x < right; ++x) Pixels(0)[x] = kDrawn;
  }
  uint32_t* Pixels(uint32_t y) { return reinterpret_cast<uint32_t*>(buffer_.Row(y)); }
  // Row y as '#' for drawn pixels and '.' for cleared ones; '?' for anything else.
  std::string Memory(uint32_t y) {
    // This reads raw memory without readying it first, so '.' means that the clear was stored, not
    // merely noted.
    std::string row;
    for (uint32_t x = 0; x < kWidth; ++x) {
      row += Pixels(y)[x] == kDrawn ? '#' : Pixels(y)[x] == kClear ? '.' : '?';
    }
    return row;
  }

  RenderTarget buffer_;
};

TEST_F(PixelBufferTest, WrittenBitsFollowTheDrawsAcrossTiles) {
  Draw(60, 70);
  PixelBuffer::TileRow tiles = buffer_.Tiles(0);
  // Tiles are 64 pixels wide, so 60 to 69 splits into the top four bits of tile 0 and the low six
  // bits, 0x3f, of tile 1.
  EXPECT_EQ(buffer_.Record(0, 0).written, PixelBuffer::TileMask(0xf) << 60);
  EXPECT_EQ(buffer_.Record(0, 1).written, PixelBuffer::TileMask(0x3f));
  EXPECT_FALSE(tiles.AllCleared({0, 61}));
  EXPECT_TRUE(tiles.AllCleared({0, 60}));
  EXPECT_TRUE(tiles.AllCleared({70, kWidth}));
  EXPECT_FALSE(tiles.AllCleared({69, 70}));
  EXPECT_TRUE(tiles.AllCleared({70, 71}));
  EXPECT_EQ(buffer_.Record(1, 0).written, PixelBuffer::TileMask(0)) << "the other row";
}

TEST_F(PixelBufferTest, ReadyFillsOnlyThePixelsThatHoldTheClear) {
  // The filler matches neither colour, so a pixel that nothing has stored shows up as '?'.
  std::memset(buffer_.Row(0), 0x5a, buffer_.Pitch() * 2);  // what memory held before
  Draw(3, 5);
  Draw(62, 66);
  Draw(90, kWidth);
  buffer_.Tiles(0).Ready({66, 72});  // in the second tile only
  // Tile 1 starts at pixel 64: 64 and 65 are drawn, 66 to 71 readied, 72 to 89 still filler and 90
  // to 99 drawn.
  EXPECT_EQ(Memory(0).substr(PixelBuffer::kTileWidth),
            std::string(2, '#') + std::string(6, '.') + std::string(18, '?') +
                std::string(10, '#'));
  EXPECT_EQ(Memory(0).substr(0, 5), "???##");
  buffer_.ReadyAll();
  EXPECT_EQ(Memory(0), "...##" + std::string(57, '.') + std::string(4, '#') +
                           std::string(24, '.') + std::string(10, '#'));
  EXPECT_EQ(Memory(1), std::string(kWidth, '.'));
  // Tile 1 has 36 real pixels, and the bits past the buffer's width stay zero.
  EXPECT_EQ(buffer_.Record(0, 1).written, (PixelBuffer::TileMask(1) << 36) - 1);
}

TEST_F(PixelBufferTest, AWholeClearRenewsEveryTileButKeepsWhatChanged) {
  Draw(0, 2);
  buffer_.Tiles(0).NoteChanged({0, 2});
  std::memset(buffer_.Row(0), 0x5a, buffer_.Pitch() * 2);
  // The new clear value is kDrawn, so had Fill stored it, Memory would show '#' instead of '?'.
  buffer_.Fill(kDrawn, 0, 0, kWidth, 2);
  EXPECT_EQ(buffer_.ClearValue(), kDrawn);
  EXPECT_TRUE(buffer_.Tiles(0).AllCleared({0, kWidth}));
  EXPECT_TRUE(buffer_.Record(0, 0).changed) << "the resolve has yet to see the change";
  EXPECT_EQ(Memory(0), std::string(kWidth, '?')) << "memory is not touched";
}

// With several samples a colour pixel holds one colour in the plane until some of
// its samples are written alone; depth keeps a tile's note for the pixels that
// took it.
TEST(PixelBufferSamples, ReadyGivesEverySampleThePixelsValue) {
  constexpr uint32_t kSamples = 4;
  RenderTarget colour;
  ASSERT_EQ(colour.Allocate(D3DFMT_X8R8G8B8, 8, 1, kSamples), D3D_OK);
  colour.Fill(kClear, 0, 0, 8, 1);
  // The colour goes into the plane alone, one value a pixel, and ShareSamples then records that it
  // stands for all the samples of pixels 2 and 3.
  for (uint32_t x = 2; x < 4; ++x) std::memcpy(colour.Row(0) + x * 4, &kDrawn, 4);
  colour.ShareSamples(0, {2, 4}, true);
  colour.Tiles(0).Ready(PixelBuffer::Run(1));  // cleared
  colour.Tiles(0).Ready(PixelBuffer::Run(3));  // shared
  for (uint32_t s = 0; s < kSamples; ++s) {
    uint32_t cleared, shared;
    std::memcpy(&cleared, colour.Sample(0, 1, s), 4);
    std::memcpy(&shared, colour.Sample(0, 3, s), 4);
    EXPECT_EQ(cleared, kClear) << "sample " << s;
    EXPECT_EQ(shared, kDrawn) << "sample " << s;
  }
  // Bits 1, 2 and 3: pixel 1 became written by being readied, and pixel 0 is still a noted clear.
  EXPECT_EQ(colour.Record(0, 0).written, PixelBuffer::TileMask(0xe));
  // Bits 1 and 3 are the two readied pixels. Pixel 2 was not readied and keeps its single colour
  // in the plane.
  EXPECT_EQ(colour.Record(0, 0).apart, PixelBuffer::TileMask(0xa));
}

TEST(PixelBufferSamples, DepthKeepsItsNoteForThePixelsThatTookIt) {
  constexpr uint32_t kNear = 0x100, kFar = 0x200;
  DepthBuffer depth;
  ASSERT_EQ(depth.Allocate(D3DFMT_D32, 8, 1, 2), D3D_OK);
  depth.Fill(kFar, 0, 0, 8, 1);
  PixelBuffer::TileRow tiles = depth.Tiles(0);
  // Pixels 0 to 3 take kNear as a note on their tile.
  ASSERT_TRUE(tiles.TakeAs({0, 4}, kNear));
  depth.Tiles(0).Ready(PixelBuffer::Run(1));
  uint32_t stored;
  std::memcpy(&stored, depth.Sample(0, 1, 1), 4);
  EXPECT_EQ(stored, kNear) << "the readied pixel holds the note in memory";
  // Pixel 1 alone now has its samples stored; pixels 0, 2 and 3 still rely on the note.
  EXPECT_EQ(depth.Record(0, 0).apart, PixelBuffer::TileMask(0x2));
  EXPECT_TRUE(tiles.TakeAs({4, 6}, kNear)) << "the others still hold the note";
  EXPECT_FALSE(tiles.TakeAs({6, 8}, kFar)) << "one note a tile";
}

TEST(PixelBufferSamples, ARunOverClearedDepthTakesTheNoteOnlyWhereEveryTileMay) {
  constexpr uint32_t kNear = 0x100, kOther = 0x180, kFar = 0x200, kTile = PixelBuffer::kTileWidth;
  struct Case {
    const char* name;
    PixelBuffer::Run before;  // taken first, as `beforeDepth`
    uint32_t beforeDepth;
    PixelBuffer::Run run;  // then asked to take kNear
    bool cleared, noted;
  };
  // A run to kTile + 4 covers pixels 2 to 63 of the first tile and 0 to 3 of the second. An
  // earlier pixel at kTile + 6 is outside it, so the run is still cleared, but that tile now has a
  // note that must equal kNear. One at kTile + 1 is inside it and makes the run not cleared.
  const Case cases[] = {
      {"one tile, cleared", {kTile + 6, kTile + 7}, kOther, {2, 9}, true, true},
      {"one tile, a pixel written", {4, 5}, kNear, {2, 9}, false, false},
      {"one tile noting another depth", {12, 13}, kOther, {2, 9}, true, false},
      {"two tiles, one noting the same", {kTile + 6, kTile + 7}, kNear, {2, kTile + 4}, true, true},
      {"two tiles, the last written", {kTile + 1, kTile + 2}, kNear, {2, kTile + 4}, false, false},
      {"two tiles, the last noting another", {kTile + 6, kTile + 7}, kOther, {2, kTile + 4}, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DepthBuffer depth;
    ASSERT_EQ(depth.Allocate(D3DFMT_D32, 2 * kTile, 1, 2), D3D_OK);
    depth.Fill(kFar, 0, 0, 2 * kTile, 1);
    PixelBuffer::TileRow tiles = depth.Tiles(0);
    ASSERT_TRUE(tiles.TakeAs(c.before, c.beforeDepth));
    const PixelBuffer::TileMask writtenBefore = depth.Record(0, 0).written;
    bool noted = false;
    // The result says whether the run was still cleared, and noted whether it took the depth as a
    // note. The second is checked just when the first is true.
    ASSERT_EQ(tiles.AllClearedTakingAs(c.run, kNear, &noted), c.cleared);
    if (!c.cleared) {
      EXPECT_EQ(depth.Record(0, 0).written, writtenBefore) << "nothing taken";
      continue;
    }
    EXPECT_EQ(noted, c.noted);
    const PixelBuffer::TileMask pixels = c.run.In(0);
    // When the last tile notes another depth, tile 0 could have taken kNear by itself, yet none of
    // its pixels may be taken: the run is noted whole or not at all.
    EXPECT_EQ(depth.Record(0, 0).written & pixels, c.noted ? pixels : 0);
    if (c.noted) {
      EXPECT_EQ(depth.Record(0, c.run.last).noted, kNear);
    }
  }
}

TEST_F(PixelBufferTest, PartOfTheBufferFilledTakesTheNotedClearFirst) {
  Draw(0, 2);
  // This fills pixels 10 and 11 of row 1. One noted value cannot describe a partly filled buffer,
  // so the old clear is stored first, in row 0 as well, and the fill is written over it.
  buffer_.Fill(kDrawn, 10, 1, 12, 2);
  EXPECT_EQ(Memory(0), "##" + std::string(kWidth - 2, '.'));
  EXPECT_EQ(Memory(1), std::string(10, '.') + "##" + std::string(kWidth - 12, '.'));
  EXPECT_FALSE(buffer_.Tiles(1).AllCleared({0, 1})) << "every pixel holds its value";
}

}  // namespace
