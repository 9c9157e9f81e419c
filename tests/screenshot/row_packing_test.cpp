#include "screenshot/row_packing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every way this processor packs a row, at widths around its blocks of eight and
// sixteen pixels: each pixel's colour bytes land in their place, its alpha is
// left out, and nothing after the row is written.
TEST(RowPacking, EveryWayPacksEachPixelsColoursAndNothingAfter) {
  PackRow packers[kMostRowPackers];
  const size_t count = RowPackers(packers);
  ASSERT_GE(count, 1u);
  for (size_t way = 0; way < count; ++way) {
    for (uint32_t width : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 47u, 53u}) {
      std::vector<uint8_t> in(size_t(width) * 4), expected;
      for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t byte = 0; byte < 4; ++byte) in[4 * x + byte] = uint8_t(x * 4 + byte + 1);
        expected.insert(expected.end(), {in[4 * x], in[4 * x + 1], in[4 * x + 2]});
      }
      expected.insert(expected.end(), 16, 0xAA);
      std::vector<uint8_t> out(size_t(width) * 3 + 16, 0xAA);
      packers[way](in.data(), out.data(), width);
      EXPECT_EQ(out, expected) << "way " << way << ", width " << width;
    }
  }
}

}  // namespace
