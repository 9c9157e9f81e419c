#include "platform/soft3d/span_writer.h"

#include <cassert>
#include <cstddef>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/lanes.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

// Depth and colour at a pixel, or at the pixels of a set of lanes.
template <class Word>
struct Values {
  Word z, r, g, b, a;

  void Add(const Values& step) {
    z += step.z;
    r += step.r;
    g += step.g;
    b += step.b;
    a += step.a;
  }
};

Values<uint32_t> ValuesOf(const uint32_t* values) {
  return {values[0], values[1], values[2], values[3], values[4]};
}
// The span's values at pixel i, and their change from one pixel to the next.
Values<uint32_t> ValuesAt(const Span& span, uint32_t i) {
  const uint32_t* first = span.first;
  const SpanSteps& steps = *span.steps;
  return {first[0] + steps.Step(0) * i, first[1] + steps.Step(1) * i,
          first[2] + steps.Step(2) * i, first[3] + steps.Step(3) * i,
          first[4] + steps.Step(4) * i};
}
Values<uint32_t> StepOf(const Span& span) {
  const SpanSteps& steps = *span.steps;
  return {steps.Step(0), steps.Step(1), steps.Step(2), steps.Step(3), steps.Step(4)};
}

// The raw pixel of colour levels held in 16.16 fixed point.
template <class Format, class Word>
Word Shade(const Values<Word>& v) {
  return Format::Pack(v.r >> 16, v.g >> 16, v.b >> 16, v.a >> 16);
}

template <class Word>
Word* PixelAt(uint8_t* plane, uint32_t pitch, uint32_t x, uint32_t y) {
  return reinterpret_cast<Word*>(plane + size_t(y) * pitch) + x;
}
// What a pixel's colour and depth become, for one pixel or a set of lanes.
template <class Word>
struct Outcome {
  Word colour, depth;
};
template <class Format, class Word>
Outcome<Word> Test(const DepthRule& rule, const Values<Word>& values, Word storedColour,
                   Word storedDepth) {
  const Word incoming = rule.Incoming(values.z);
  const Word passes = rule.Passes(incoming, storedDepth), written = passes & rule.Writes();
  return {(Shade<Format>(values) & passes) | (storedColour & ~passes),
          (incoming & written) | (storedDepth & ~written)};
}

// Runs `work(i, values)` over the span: for four pixels at a time where the pixel
// layout allows it and the span has four, else for one at a time. A span whose
// length is no multiple of four ends with its last four pixels, some of them a
// second time: writing a pixel again with the same values leaves it as it was,
// since a pixel that passed the depth test and kept its depth passes it again
// exactly when equal depths pass, and then writes the same.
//
// Each `work` returns the bits in which the colours it wrote differ from those their
// pixels held; ForEachPixel says whether any did.
template <class Format, class Work>
bool ForEachPixel(const Span& span, Work work) {
  const uint32_t count = span.count;
  if constexpr (sizeof(typename Format::Pixel) != 3) {
    if (count >= kLaneCount) {
      const SpanSteps& steps = *span.steps;
      const auto lanesAt = [&](uint32_t i) {
        const Values<uint32_t> first = ValuesAt(span, i);
        return Values<Lanes>{first.z + steps.Ramp(0), first.r + steps.Ramp(1),
                             first.g + steps.Ramp(2), first.b + steps.Ramp(3),
                             first.a + steps.Ramp(4)};
      };
      const Values<Lanes> stride{steps.Stride(0), steps.Stride(1), steps.Stride(2),
                                 steps.Stride(3), steps.Stride(4)};
      Values<Lanes> lanes = lanesAt(0);
      Lanes differs{};
      uint32_t i = 0;
      for (; i + kLaneCount <= count; i += kLaneCount) {
        differs |= work(i, lanes);
        lanes.Add(stride);
      }
      if (i < count) differs |= work(count - kLaneCount, lanesAt(count - kLaneCount));
      return (differs[0] | differs[1] | differs[2] | differs[3]) != 0;
    }
  }
  const Values<uint32_t> step = StepOf(span);
  Values<uint32_t> single = ValuesAt(span, 0);
  uint32_t differs = 0;
  for (uint32_t i = 0; i < count; ++i) {
    differs |= work(i, single);
    single.Add(step);
  }
  return differs != 0;
}

// Writes `raw` over the colour at `pixel` (or the pixels of a set of lanes), and
// gives the bits in which it differs from the colour there before.
template <class Pixel, class Word>
Word Replace(Pixel* pixel, Word raw) {
  const Word before = LoadRaw(pixel, Word{});
  StoreRaw(pixel, raw);
  return before ^ raw;
}

template <class Format>
bool WriteWithoutDepth(const SpanTarget& target, const Span& span) {
  auto* const colour =
      PixelAt<typename Format::Pixel>(target.colour, target.colourPitch, span.x, span.y);
  return ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
    return Replace(colour + i, Shade<Format>(values));
  });
}

template <class Format>
bool WritePlotsWithoutDepth(const SpanTarget& /*target*/, const Plot* plots, uint32_t count) {
  uint32_t differs = 0;
  for (const Plot* plot = plots; plot != plots + count; ++plot) {
    differs |= Replace(reinterpret_cast<typename Format::Pixel*>(plot->colour),
                       Shade<Format>(ValuesOf(plot->values)));
  }
  return differs != 0;
}

// Depth words are 16 bits for formats of up to 16 bits, else 32.
template <class Format, class DepthWord>
bool WriteWithDepth(const SpanTarget& target, const Span& span) {
  auto* __restrict const colour =
      PixelAt<typename Format::Pixel>(target.colour, target.colourPitch, span.x, span.y);
  auto* __restrict const depth = PixelAt<DepthWord>(target.depth, target.depthPitch, span.x, span.y);
  const DepthRule rule(target);
  return ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
    using Word = decltype(values.z);
    const Word stored = LoadRaw(colour + i, Word{});
    const auto outcome = Test<Format>(rule, values, stored, LoadRaw(depth + i, Word{}));
    StoreRaw(colour + i, outcome.colour);
    StoreRaw(depth + i, outcome.depth);
    return stored ^ outcome.colour;
  });
}

// The same over pixels that hold the cleared colour and depth: nothing is read but
// the colours replaced, to tell the changes, and where the test
// passes at both ends of the span it passes all along it, since the depth runs from
// one end's to the other's, so it need not be made at all.
template <class Format, class DepthWord>
bool WriteWithDepthOverCleared(const SpanTarget& target, const Span& span) {
  auto* __restrict const colour =
      PixelAt<typename Format::Pixel>(target.colour, target.colourPitch, span.x, span.y);
  auto* __restrict const depth = PixelAt<DepthWord>(target.depth, target.depthPitch, span.x, span.y);
  const DepthRule rule(target);
  const uint32_t clearedColour = target.clearedColour, clearedDepth = target.clearedDepth;
  // Not-equal passes on both sides of the cleared depth but not on it.
  constexpr uint32_t kNotEqual = 5;
  const bool passesAll =
      target.depthPasses != kNotEqual &&
      rule.Passes(rule.Incoming(span.first[0]), clearedDepth) &&
      rule.Passes(rule.Incoming(ValuesAt(span, span.count - 1).z), clearedDepth);
  if (passesAll) {
    const uint32_t writes = rule.Writes(), kept = clearedDepth & ~writes;
    return ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
      StoreRaw(depth + i, (rule.Incoming(values.z) & writes) | kept);
      return Replace(colour + i, Shade<Format>(values));
    });
  }
  return ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
    using Word = decltype(values.z);
    const auto outcome =
        Test<Format>(rule, values, Word{} + clearedColour, Word{} + clearedDepth);
    StoreRaw(depth + i, outcome.depth);
    return Replace(colour + i, outcome.colour);
  });
}

template <class Format, class DepthWord>
bool WritePlotsWithDepth(const SpanTarget& target, const Plot* plots, uint32_t count) {
  const DepthRule rule(target);
  uint32_t differs = 0;
  for (const Plot* plot = plots; plot != plots + count; ++plot) {
    auto* const colour = reinterpret_cast<typename Format::Pixel*>(plot->colour);
    // Its depth passed over the cleared one when it was noted.
    if (plot->depthNoted) {
      differs |= Replace(colour, Shade<Format>(ValuesOf(plot->values)));
      continue;
    }
    auto* const depth = reinterpret_cast<DepthWord*>(plot->depth);
    const auto outcome =
        Test<Format>(rule, ValuesOf(plot->values),
                     plot->colourCleared ? target.clearedColour : LoadRaw(colour, uint32_t{}),
                     plot->depthCleared ? target.clearedDepth : LoadRaw(depth, uint32_t{}));
    differs |= Replace(colour, outcome.colour);
    StoreRaw(depth, outcome.depth);
  }
  return differs != 0;
}

template <class Format, class DepthWord>
SpanWriters WritersWithDepth() {
  return {WriteWithDepth<Format, DepthWord>,
          WriteWithDepthOverCleared<Format, DepthWord>,
          WriteWithoutDepth<Format>,
          WritePlotsWithDepth<Format, DepthWord>};
}

template <class Format>
SpanWriters WritersFor(D3DFORMAT depthFormat) {
  if (depthFormat == D3DFMT_UNKNOWN) {
    // Without depth the pixels are written alike, cleared or not.
    return {WriteWithoutDepth<Format>, WriteWithoutDepth<Format>,
            WriteWithoutDepth<Format>,
            WritePlotsWithoutDepth<Format>};
  }
  if (BytesPerPixel(depthFormat) == 2) return WritersWithDepth<Format, uint16_t>();
  return WritersWithDepth<Format, uint32_t>();
}

}  // namespace

SpanSteps::SpanSteps(const int64_t* step) {
  for (int c = 0; c < kPixelValues; ++c) {
    exact_[c] = step[c];
    ramp_[c] = soft3d::Ramp(0, Step(c));
    stride_[c] = Lanes{} + Step(c) * kLaneCount;
  }
}

SpanWriters ChooseSpanWriters(D3DFORMAT colourFormat, D3DFORMAT depthFormat) {
  SpanWriters writers{nullptr, nullptr, nullptr, nullptr};
  VisitColourFormat(colourFormat,
                    [&](auto format) { writers = WritersFor<decltype(format)>(depthFormat); });
  assert(writers.overStored && writers.overCleared && writers.colourOverCleared && writers.plots);
  return writers;
}

}  // namespace soft3d
