// A fragment, whose samples the writer takes four at a time, writes the samples of
// its own pixel that are covered (some or all) and pass the depth test, and no
// other: not the others of its pixel, nor any of the pixels beside it, whose
// samples lie next to its own in memory; in every colour layout, with depth of 16
// and 32 bits and none, at sample counts that fill the groups of four and counts
// that do not, and on the first and last pixels of the buffer as on one between
// them.
#include "platform/soft3d/fragment_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_buffer.h"

namespace {

using soft3d::DepthBuffer;
using soft3d::Fragment;
using soft3d::PixelBuffer;
using soft3d::RenderTarget;

struct Layout {
  D3DFORMAT colour, depth;
};
const Layout kLayouts[] = {
    {D3DFMT_X8R8G8B8, D3DFMT_D24X8}, {D3DFMT_A8R8G8B8, D3DFMT_D32},
    {D3DFMT_R5G6B5, D3DFMT_D16},     {D3DFMT_X1R5G5B5, D3DFMT_D16},
    {D3DFMT_R8G8B8, D3DFMT_D24S8},   {D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN},
};
const uint32_t kSampleCounts[] = {2, 3, 4, 5, 7, 8, 13, 16};
// The first pixel's samples begin the memory, the last pixel's end it.
constexpr uint32_t kPixels = 3;
constexpr D3DCOLOR kColour = 0xff4080c0;

uint32_t Read(const PixelBuffer& buffer, uint32_t x, uint32_t sample) {
  uint32_t raw = 0;
  std::memcpy(&raw, buffer.Sample(0, x, sample), soft3d::BytesPerPixel(buffer.Format()));
  return raw;
}
void Write(const PixelBuffer& buffer, uint32_t x, uint32_t sample, uint32_t raw) {
  std::memcpy(buffer.Sample(0, x, sample), &raw, soft3d::BytesPerPixel(buffer.Format()));
}
// A value of its own for each sample of each pixel, which the format holds whole.
uint32_t Own(const PixelBuffer& buffer, uint32_t x, uint32_t sample) {
  const uint32_t value = 0x10203 * (x * 17 + sample + 1);
  return soft3d::BytesPerPixel(buffer.Format()) == 2 ? value & 0xffff : value & 0xffffff;
}

// Covered samples: some of each group of four, the first and last among them.
uint32_t Covered(uint32_t samples) {
  const uint32_t all = (1u << samples) - 1;
  return (0xb5a5u | 1u | 1u << (samples - 1)) & all;
}

// Each sample of the fragment's pixel holds, or is drawn with, a depth a little nearer
// than its own or a little farther: the odd samples are drawn nearer.
uint32_t StoredDepth(uint32_t sample) { return 1000 + 8 * sample; }
uint32_t DrawnDepth(uint32_t sample) {
  return sample % 2 ? StoredDepth(sample) - 3 : StoredDepth(sample) + 3;
}

// Which of the buffers hold values of their own in each sample; the others hold
// their clear.
struct Held {
  bool colour, depth;
};

class FragmentWriterTest : public ::testing::TestWithParam<Held> {
 protected:
  // Draws one fragment on pixel `at` with the samples `covered`, over samples that
  // hold values of their own or the whole buffer's clear (GetParam()), and checks
  // every sample.
  void DrawAndCheck(const Layout& layout, uint32_t samples, uint32_t at, uint32_t covered) {
    SCOPED_TRACE(::testing::Message() << "colour " << layout.colour << ", depth " << layout.depth
                                      << ", " << samples << " samples, pixel " << at
                                      << ", covered " << covered);
    const bool depthTest = layout.depth != D3DFMT_UNKNOWN;
    RenderTarget colour;
    DepthBuffer depth;
    ASSERT_EQ(colour.Allocate(layout.colour, kPixels, 1, samples), D3D_OK);
    if (depthTest) {
      ASSERT_EQ(depth.Allocate(layout.depth, kPixels, 1, samples), D3D_OK);
    }
    const bool own = GetParam().colour, ownDepth = GetParam().depth && depthTest;
    const uint32_t shift = depthTest ? 32 - soft3d::DepthBits(layout.depth) : 0;
    // A depth buffer cleared whole is cleared to the farthest, as it mostly is.
    const uint32_t clearColour = Own(colour, 2 * kPixels, 0);
    const uint32_t clearDepth = ownDepth ? 5000 : ~0u >> shift;
    // A part of the buffer: every pixel lies in memory, which then takes values.
    colour.Fill(clearColour, 0, 0, own ? 1 : kPixels, 1);
    if (depthTest) depth.Fill(clearDepth, 0, 0, ownDepth ? 1 : kPixels, 1);
    for (uint32_t x = 0; x < kPixels; ++x) {
      for (uint32_t s = 0; s < samples; ++s) {
        if (own) Write(colour, x, s, Own(colour, x, s));
        if (ownDepth) Write(depth, x, s, x == at ? StoredDepth(s) : clearDepth + s);
      }
    }

    soft3d::SpanTarget rules;
    rules.depthPasses = 1;  // nearer
    rules.depthWrite = true;
    rules.depthShift = shift;
    Fragment fragment{};
    fragment.x = at;
    fragment.y = 0;
    fragment.covered = covered;
    for (uint32_t s = 0; s < PixelBuffer::kMostSamples; ++s) {
      // Over the clear every sample is nearer.
      fragment.depth[s] = (ownDepth ? DrawnDepth(s) : 100 + s) << rules.depthShift;
    }
    const uint32_t channels[] = {0x40, 0x80, 0xc0, 0xff};  // kColour's red, green, blue, alpha
    for (int c = 0; c < 4; ++c) fragment.values[soft3d::kColourValues + c] = channels[c] << 16;
    const soft3d::FragmentTarget target{&colour, depthTest ? &depth : nullptr, &rules};
    soft3d::ChooseFragmentWriter(layout.colour, layout.depth)(target, {}, &fragment, 1);

    colour.ReadyAll();
    if (depthTest) depth.ReadyAll();
    const uint32_t drawn = soft3d::PackColour(layout.colour, kColour);
    for (uint32_t x = 0; x < kPixels; ++x) {
      for (uint32_t s = 0; s < samples; ++s) {
        const uint32_t before = own ? Own(colour, x, s) : clearColour;
        const uint32_t beforeDepth =
            !ownDepth ? clearDepth : x == at ? StoredDepth(s) : clearDepth + s;
        const bool passes = x == at && (fragment.covered >> s & 1) && (!ownDepth || s % 2 == 1);
        EXPECT_EQ(Read(colour, x, s), passes ? drawn : before) << "pixel " << x << " sample " << s;
        if (!depthTest) continue;
        const uint32_t incoming = fragment.depth[s] >> rules.depthShift;
        EXPECT_EQ(Read(depth, x, s), passes ? incoming : beforeDepth)
            << "depth of pixel " << x << " sample " << s;
      }
    }
  }
};

TEST_P(FragmentWriterTest, WritesThePassingSamplesOfItsPixelAlone) {
  for (const Layout& layout : kLayouts) {
    for (uint32_t samples : kSampleCounts) {
      // Some of the samples, and all of them.
      for (const uint32_t covered : {Covered(samples), (1u << samples) - 1}) {
        for (uint32_t at = 0; at < kPixels; ++at) DrawAndCheck(layout, samples, at, covered);
      }
    }
  }
}

// Over a depth buffer cleared to the farthest, a test of nearer passes every depth
// but the farthest itself, which nearer or equal passes too: each covered sample
// decides alone, whichever of them is drawn at the farthest.
TEST(FragmentWriterOverClearTest, OnlyTheFarthestDepthCanFailOverTheFarthestClear) {
  const uint32_t kNearer = 1, kNearerOrEqual = 3;
  for (const Layout& layout : kLayouts) {
    if (layout.depth == D3DFMT_UNKNOWN) continue;
    for (uint32_t samples : kSampleCounts) {
      for (uint32_t passes : {kNearer, kNearerOrEqual}) {
        SCOPED_TRACE(::testing::Message() << "colour " << layout.colour << ", depth "
                                          << layout.depth << ", " << samples
                                          << " samples, passes " << passes);
        RenderTarget colour;
        DepthBuffer depth;
        ASSERT_EQ(colour.Allocate(layout.colour, kPixels, 1, samples), D3D_OK);
        ASSERT_EQ(depth.Allocate(layout.depth, kPixels, 1, samples), D3D_OK);
        const uint32_t shift = 32 - soft3d::DepthBits(layout.depth);
        const uint32_t farthest = ~0u >> shift, clearColour = Own(colour, 2 * kPixels, 0);
        colour.Fill(clearColour, 0, 0, kPixels, 1);
        depth.Fill(farthest, 0, 0, kPixels, 1);

        soft3d::SpanTarget rules;
        rules.depthPasses = passes;
        rules.depthWrite = true;
        rules.depthShift = shift;
        const uint32_t at = 1;
        Fragment fragment{};
        fragment.x = at;
        fragment.covered = Covered(samples);
        // Every third sample at the farthest, among them the first covered one.
        const auto drawn = [&](uint32_t s) { return s % 3 == 0 ? farthest : 100 + s; };
        for (uint32_t s = 0; s < PixelBuffer::kMostSamples; ++s) {
          fragment.depth[s] = drawn(s) << shift;
        }
        const uint32_t channels[] = {0x40, 0x80, 0xc0, 0xff};
        for (int c = 0; c < 4; ++c) fragment.values[soft3d::kColourValues + c] = channels[c] << 16;
        const soft3d::FragmentTarget target{&colour, &depth, &rules};
        soft3d::ChooseFragmentWriter(layout.colour, layout.depth)(target, {}, &fragment, 1);

        colour.ReadyAll();
        depth.ReadyAll();
        const uint32_t colourDrawn = soft3d::PackColour(layout.colour, kColour);
        for (uint32_t x = 0; x < kPixels; ++x) {
          for (uint32_t s = 0; s < samples; ++s) {
            const bool pass = x == at && (fragment.covered >> s & 1) &&
                              (drawn(s) != farthest || passes == kNearerOrEqual);
            EXPECT_EQ(Read(colour, x, s), pass ? colourDrawn : clearColour)
                << "pixel " << x << " sample " << s;
            EXPECT_EQ(Read(depth, x, s), pass ? drawn(s) : farthest)
                << "depth of pixel " << x << " sample " << s;
          }
        }
      }
    }
  }
}

// A picture drawn again alike after a clear leaves the samples' memory as it was, and
// its tiles need no resolve again: the writer tells a change only where some
// sample's memory takes another value, the samples that stay clear among them.
TEST(FragmentWriterChangeTest, ATileChangesOnlyWhereSomeSampleTakesAnotherValue) {
  for (const Layout& layout : kLayouts) {
    for (uint32_t samples : kSampleCounts) {
      SCOPED_TRACE(::testing::Message() << "colour " << layout.colour << ", depth "
                                        << layout.depth << ", " << samples << " samples");
      RenderTarget colour;
      DepthBuffer depth;
      const bool depthTest = layout.depth != D3DFMT_UNKNOWN;
      ASSERT_EQ(colour.Allocate(layout.colour, kPixels, 1, samples), D3D_OK);
      if (depthTest) {
        ASSERT_EQ(depth.Allocate(layout.depth, kPixels, 1, samples), D3D_OK);
      }
      soft3d::SpanTarget rules;
      rules.depthPasses = 1;  // nearer
      rules.depthWrite = true;
      rules.depthShift = depthTest ? 32 - soft3d::DepthBits(layout.depth) : 0;
      const soft3d::FragmentTarget target{&colour, depthTest ? &depth : nullptr, &rules};
      const uint32_t clearColour = Own(colour, 2 * kPixels, 0);
      // Clears both buffers whole and draws one fragment on pixel 1.
      const auto draw = [&](uint32_t red, uint32_t covered) {
        colour.Fill(clearColour, 0, 0, kPixels, 1);
        if (depthTest) depth.Fill(~0u >> rules.depthShift, 0, 0, kPixels, 1);
        Fragment fragment{};
        fragment.x = 1;
        fragment.covered = covered;
        for (uint32_t s = 0; s < PixelBuffer::kMostSamples; ++s) {
          fragment.depth[s] = (100 + s) << rules.depthShift;
        }
        const uint32_t channels[] = {red, 0x80, 0xc0, 0xff};
        for (int c = 0; c < 4; ++c) fragment.values[soft3d::kColourValues + c] = channels[c] << 16;
        soft3d::ChooseFragmentWriter(layout.colour, layout.depth)(target, {}, &fragment, 1);
      };
      // Draws and says whether the tile changed since the last time it asked, as a
      // resolve forgets it.
      PixelBuffer::TileMask written = 0, apart = 0;
      const auto drawChanges = [&](uint32_t red, uint32_t covered) {
        draw(red, covered);
        // As the resolve asks: whether memory changed, or which pixels lie apart.
        PixelBuffer::Tile& tile = colour.Record(0, 0);
        const bool changed = tile.changed || tile.written != written || tile.apart != apart;
        tile.changed = 0;
        written = tile.written;
        apart = tile.apart;
        return changed;
      };
      const uint32_t covered = Covered(samples);
      EXPECT_TRUE(drawChanges(0x40, covered)) << "the first draw";
      EXPECT_FALSE(drawChanges(0x40, covered)) << "the same draw again";
      EXPECT_TRUE(drawChanges(0xf0, covered)) << "another colour";
      EXPECT_TRUE(drawChanges(0xf0, covered & ~1u)) << "sample 0 left clear";
      EXPECT_TRUE(drawChanges(0xf0, covered)) << "sample 0 drawn again";
      // The later of two draws between resolves, whose pixel is told changed already,
      // still leaves its own samples in memory.
      draw(0x60, covered);
      EXPECT_TRUE(drawChanges(0x70, covered)) << "two draws before the resolve";
      EXPECT_FALSE(drawChanges(0x70, covered)) << "the later of them again";
      const uint32_t all = (1u << samples) - 1;
      EXPECT_TRUE(drawChanges(0x20, all)) << "every sample";
      EXPECT_FALSE(drawChanges(0x20, all)) << "every sample again";
      EXPECT_TRUE(drawChanges(0x20, all & ~1u)) << "every sample but 0";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OverSamples, FragmentWriterTest,
                         ::testing::Values(Held{true, true}, Held{false, false},
                                           Held{true, false}, Held{false, true}),
                         [](const ::testing::TestParamInfo<Held>& info) {
                           const Held held = info.param;
                           return std::string(held.colour ? "ColourOfItsOwn" : "ClearedColour") +
                                  (held.depth ? "OverDepthOfItsOwn" : "OverClearedDepth");
                         });

}  // namespace
