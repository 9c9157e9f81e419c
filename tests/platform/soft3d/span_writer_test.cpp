// The span writers' shortcuts leave the pixels the plain way leaves: over pixels
// that hold the clear, the writer that reads nothing writes what the reading one
// writes; a span written at once, four pixels at a time, leaves what its pixels
// written one by one leave; a span writes its own pixels and none beside them; and
// every writer says whether it changed a colour, of its own pixels alone.
#include "platform/soft3d/span_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/span_writer.h"

namespace {

using soft3d::kPixelValues;
using soft3d::Span;
using soft3d::SpanSteps;
using soft3d::SpanTarget;
using soft3d::SpanWriters;

struct Layout {
  D3DFORMAT colour, depth;
};
const Layout kLayouts[] = {
    {D3DFMT_X8R8G8B8, D3DFMT_D24X8}, {D3DFMT_A8R8G8B8, D3DFMT_D32},
    {D3DFMT_R5G6B5, D3DFMT_D16},     {D3DFMT_X1R5G5B5, D3DFMT_D15S1},
    {D3DFMT_R8G8B8, D3DFMT_D24S8},   {D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN},
    {D3DFMT_R5G6B5, D3DFMT_UNKNOWN},
};
// Lengths below four, at four, and past it by each remainder.
const uint32_t kLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 37};
constexpr uint32_t kRowPixels = 48;

// One row of colour and one of depth for the writers to draw into.
class Row {
 public:
  Row(const Layout& layout, uint32_t depthPasses, bool depthWrite)
      : colourBytes_(soft3d::BytesPerPixel(layout.colour)),
        depthBytes_(soft3d::BytesPerPixel(layout.depth)),
        colour_(kRowPixels * colourBytes_),
        // No more than the row, so that a span at its end ends the memory.
        depth_(kRowPixels * std::max(depthBytes_, 1u)) {
    target_.colour = colour_.data();
    target_.colourPitch = uint32_t(colour_.size());
    target_.colourBytes = colourBytes_;
    target_.clearedColour = soft3d::PackColour(layout.colour, 0xff406080);
    if (layout.depth != D3DFMT_UNKNOWN) {
      target_.depth = depth_.data();
      target_.depthPitch = kRowPixels * depthBytes_;
      target_.depthShift = 32 - soft3d::DepthBits(layout.depth);
      target_.depthPasses = depthPasses;
      target_.depthWrite = depthWrite;
      target_.clearedDepth = soft3d::DepthLevel(layout.depth, 0.5);
    }
  }

  // Every pixel holds the clear's values.
  void HoldClear() {
    for (uint32_t x = 0; x < kRowPixels; ++x) {
      std::memcpy(&colour_[x * colourBytes_], &target_.clearedColour, colourBytes_);
      std::memcpy(&depth_[x * depthBytes_], &target_.clearedDepth, depthBytes_);
    }
  }
  // Every byte random: values of their own, or memory a clear was never written to.
  void HoldNoise(std::mt19937& random) {
    for (uint8_t& byte : colour_) byte = uint8_t(random());
    for (uint8_t& byte : depth_) byte = uint8_t(random());
  }

  // Gives pixel x the raw colour.
  void SetColour(uint32_t x, uint32_t raw) {
    std::memcpy(&colour_[x * colourBytes_], &raw, colourBytes_);
  }

  const SpanTarget& Target() const { return target_; }
  // Pixel x of the row, to be plotted.
  soft3d::Plot PlotAt(uint32_t x) {
    soft3d::Plot plot{};
    plot.x = x;
    plot.colour = &colour_[x * colourBytes_];
    plot.depth = &depth_[x * depthBytes_];
    return plot;
  }
  const std::vector<uint8_t>& Colours() const { return colour_; }
  // The bytes of pixels [from, to).
  std::vector<uint8_t> Pixels(uint32_t from, uint32_t to) const {
    std::vector<uint8_t> bytes(colour_.begin() + from * colourBytes_,
                               colour_.begin() + to * colourBytes_);
    bytes.insert(bytes.end(), depth_.begin() + from * depthBytes_,
                 depth_.begin() + to * depthBytes_);
    return bytes;
  }

 private:
  uint32_t colourBytes_, depthBytes_;
  std::vector<uint8_t> colour_, depth_;
  SpanTarget target_;
};

// A span from x = 5 whose depth runs across the cleared depth, so that the test
// passes for some of its pixels and fails for others, with colours that rise and fall.
struct TestSpan {
  int64_t steps[kPixelValues];
  SpanSteps spanSteps;
  Span span;

  TestSpan(uint32_t count, uint32_t depthStart, int64_t depthStep)
      : steps{depthStep, 200000, -150000, 70001, -3}, spanSteps(steps) {
    span.x = 5;
    span.y = 0;
    span.count = count;
    const uint32_t first[kPixelValues] = {depthStart, 40 << 16, 250 << 16, 3 << 16, 255 << 16};
    std::memcpy(span.first, first, sizeof first);
    span.steps = &spanSteps;
  }
  uint32_t ValueAt(int value, uint32_t i) const {
    return span.first[value] + spanSteps.Step(value) * i;
  }
};

TestSpan CrossingSpan(uint32_t count, const SpanTarget& target) {
  // The cleared depth as a fraction of 2^32, reached halfway along.
  const uint32_t cleared = target.clearedDepth << target.depthShift;
  const int64_t step = int64_t(1) << (target.depthShift + 1);
  return TestSpan(count, uint32_t(cleared - step * (count / 2)), step);
}

void ForEveryCase(void (*check)(const Layout&, uint32_t passes, bool write, uint32_t count)) {
  for (const Layout& layout : kLayouts) {
    for (uint32_t passes = 0; passes < 8; ++passes) {
      for (const bool write : {true, false}) {
        for (const uint32_t count : kLengths) check(layout, passes, write, count);
      }
    }
  }
}

std::string Describe(const Layout& layout, uint32_t passes, bool write, uint32_t count) {
  return "colour " + std::to_string(layout.colour) + ", depth " + std::to_string(layout.depth) +
         ", passing " + std::to_string(passes) + (write ? ", writing" : ", not writing") +
         ", " + std::to_string(count) + " pixels";
}

TEST(SpanWriterTest, OverClearedPixelsTheWriterThatReadsNothingWritesWhatReadingWrites) {
  ForEveryCase([](const Layout& layout, uint32_t passes, bool write, uint32_t count) {
    const SpanWriters writers = soft3d::ChooseSpanWriters(layout.colour, layout.depth);
    std::mt19937 random(count);
    Row reading(layout, passes, write), notReading(layout, passes, write);
    reading.HoldClear();
    notReading.HoldNoise(random);
    const TestSpan test = CrossingSpan(count, reading.Target());
    writers.overStored(reading.Target(), test.span);
    writers.overCleared(notReading.Target(), test.span);
    EXPECT_EQ(notReading.Pixels(5, 5 + count), reading.Pixels(5, 5 + count))
        << Describe(layout, passes, write, count);
  });
}

TEST(SpanWriterTest, ASpanLeavesWhatItsPixelsWrittenOneByOneLeave) {
  ForEveryCase([](const Layout& layout, uint32_t passes, bool write, uint32_t count) {
    const SpanWriters writers = soft3d::ChooseSpanWriters(layout.colour, layout.depth);
    for (const bool overCleared : {false, true}) {
      std::mt19937 random(count);
      Row whole(layout, passes, write), oneByOne(layout, passes, write);
      whole.HoldNoise(random);
      random.seed(count);
      oneByOne.HoldNoise(random);
      const TestSpan test = CrossingSpan(count, whole.Target());
      (overCleared ? writers.overCleared : writers.overStored)(whole.Target(), test.span);
      std::vector<soft3d::Plot> plots(count);
      for (uint32_t i = 0; i < count; ++i) {
        plots[i] = oneByOne.PlotAt(5 + i);
        for (int c = 0; c < kPixelValues; ++c) plots[i].values[c] = test.ValueAt(c, i);
        plots[i].colourCleared = plots[i].depthCleared = overCleared;
      }
      writers.plots(oneByOne.Target(), plots.data(), count);
      EXPECT_EQ(whole.Pixels(0, kRowPixels), oneByOne.Pixels(0, kRowPixels))
          << Describe(layout, passes, write, count) << (overCleared ? ", over cleared" : "");
    }
  });
}

// The three span writers of a layout, named.
struct NamedWriter {
  const char* name;
  soft3d::SpanWriter writer;
};
std::vector<NamedWriter> SpanWritersOf(const SpanWriters& writers) {
  return {{"over stored", writers.overStored},
          {"over cleared", writers.overCleared},
          {"colour over cleared", writers.colourOverCleared}};
}

// Presenting passes over pixels whose colour no writer changed: every writer says
// that it changed a colour exactly when the colour bytes differ, over values of
// their own and over its own output again.
TEST(SpanWriterTest, EveryWriterSaysWhetherItChangedAColour) {
  ForEveryCase([](const Layout& layout, uint32_t passes, bool write, uint32_t count) {
    const SpanWriters writers = soft3d::ChooseSpanWriters(layout.colour, layout.depth);
    for (const NamedWriter& w : SpanWritersOf(writers)) {
      std::mt19937 random(count);
      Row row(layout, passes, write);
      row.HoldNoise(random);
      const TestSpan test = CrossingSpan(count, row.Target());
      for (const char* pass : {"first", "again"}) {
        const std::vector<uint8_t> before = row.Colours();
        const bool told = w.writer(row.Target(), test.span);
        EXPECT_EQ(told, row.Colours() != before)
            << Describe(layout, passes, write, count) << ", " << w.name << ", " << pass;
      }
    }
    std::mt19937 random(count);
    Row row(layout, passes, write);
    row.HoldNoise(random);
    const TestSpan test = CrossingSpan(count, row.Target());
    std::vector<soft3d::Plot> plots(count);
    for (uint32_t i = 0; i < count; ++i) {
      plots[i] = row.PlotAt(5 + i);
      for (int c = 0; c < kPixelValues; ++c) plots[i].values[c] = test.ValueAt(c, i);
    }
    for (const char* pass : {"first", "again"}) {
      const std::vector<uint8_t> before = row.Colours();
      const bool told = writers.plots(row.Target(), plots.data(), count);
      EXPECT_EQ(told, row.Colours() != before)
          << Describe(layout, passes, write, count) << ", plots, " << pass;
    }
  });
}

// Every length up to two groups of four and one more, so that a span ends with
// each remainder after a group and without one.
const uint32_t kShortLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// Around the span the pixels hold the clear, a colour far from any the span
// shades, and a depth that passes: a pixel written past either end would change.
// A span at the row's end ends the memory too, and a read or write past it is left
// to the sanitizers to catch.
TEST(SpanWriterTest, ASpanWritesEachOfItsPixelsAndNoneBesideThem) {
  for (const Layout& layout : kLayouts) {
    const SpanWriters writers = soft3d::ChooseSpanWriters(layout.colour, layout.depth);
    const uint32_t bytes = soft3d::BytesPerPixel(layout.colour);
    for (const NamedWriter& w : SpanWritersOf(writers)) {
      for (const uint32_t count : kShortLengths) {
        for (const uint32_t x : {5u, kRowPixels - count}) {
          Row row(layout, /*depthPasses=*/7, /*depthWrite=*/true);
          row.HoldClear();
          TestSpan test = CrossingSpan(count, row.Target());
          test.span.x = x;
          const std::vector<uint8_t> before = row.Colours();
          const std::vector<uint8_t> left = row.Pixels(0, x);
          const std::vector<uint8_t> right = row.Pixels(x + count, kRowPixels);
          const std::string where =
              Describe(layout, 7, true, count) + ", " + w.name + ", from " + std::to_string(x);
          EXPECT_TRUE(w.writer(row.Target(), test.span)) << where;
          EXPECT_EQ(row.Pixels(0, x), left) << where;
          EXPECT_EQ(row.Pixels(x + count, kRowPixels), right) << where;
          for (uint32_t i = x; i < x + count; ++i) {
            EXPECT_NE(std::memcmp(&row.Colours()[i * bytes], &before[i * bytes], bytes), 0)
                << where << ", pixel " << i;
          }
        }
      }
    }
  }
}

// Over its own output the span changes nothing and says so, whatever its last
// group's lanes past the span come to; with its last pixel alone changed since, it
// says that it changed a colour.
TEST(SpanWriterTest, ASpanTellsAChangeOfItsLastPixelAloneAndNothingPastIt) {
  for (const Layout& layout : kLayouts) {
    const SpanWriters writers = soft3d::ChooseSpanWriters(layout.colour, layout.depth);
    for (const NamedWriter& w : SpanWritersOf(writers)) {
      for (const uint32_t count : kShortLengths) {
        std::mt19937 random(count);
        Row row(layout, /*depthPasses=*/7, /*depthWrite=*/false);
        row.HoldNoise(random);
        const TestSpan test = CrossingSpan(count, row.Target());
        w.writer(row.Target(), test.span);
        const std::string where = Describe(layout, 7, false, count) + ", " + w.name;
        EXPECT_FALSE(w.writer(row.Target(), test.span)) << where << ", again";
        const std::vector<uint8_t> written = row.Colours();
        row.SetColour(5 + count - 1, row.Target().clearedColour);
        EXPECT_TRUE(w.writer(row.Target(), test.span)) << where << ", its last pixel changed";
        EXPECT_EQ(row.Colours(), written) << where;
      }
    }
  }
}

}  // namespace
