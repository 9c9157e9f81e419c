#include "platform/soft3d/span_writer.h"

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

// The span's values at pixel `i`, and their change over `pixels` pixels.
Values<uint32_t> ValuesAt(const Span& span, uint32_t i) {
  return {span.depth + span.depthStep * i, uint32_t(span.colour[0] + span.colourStep[0] * i),
          uint32_t(span.colour[1] + span.colourStep[1] * i),
          uint32_t(span.colour[2] + span.colourStep[2] * i),
          uint32_t(span.colour[3] + span.colourStep[3] * i)};
}
Values<uint32_t> StepOver(const Span& span, uint32_t pixels) {
  return {span.depthStep * pixels, uint32_t(span.colourStep[0]) * pixels,
          uint32_t(span.colourStep[1]) * pixels, uint32_t(span.colourStep[2]) * pixels,
          uint32_t(span.colourStep[3]) * pixels};
}

// The raw pixel of colour levels held in 16.16 fixed point.
template <class Format, class Word>
Word Shade(const Values<Word>& v) {
  return Format::Pack(v.r >> 16, v.g >> 16, v.b >> 16, v.a >> 16);
}

// Runs `work(i, values)` over the span: for four pixels at a time while four are
// left, where the pixel layout allows it, then for one at a time.
template <class Format, class Work>
void ForEachPixel(const Span& span, Work work) {
  uint32_t i = 0;
  if constexpr (sizeof(typename Format::Pixel) != 3) {
    if (span.count >= kLaneCount) {
      const Values<uint32_t> first = ValuesAt(span, 0), step = StepOver(span, 1);
      Values<Lanes> lanes{Ramp(first.z, step.z), Ramp(first.r, step.r), Ramp(first.g, step.g),
                          Ramp(first.b, step.b), Ramp(first.a, step.a)};
      const Values<uint32_t> four = StepOver(span, kLaneCount);
      const Values<Lanes> stride{Lanes{} + four.z, Lanes{} + four.r, Lanes{} + four.g,
                                 Lanes{} + four.b, Lanes{} + four.a};
      for (; i + kLaneCount <= span.count; i += kLaneCount) {
        work(i, lanes);
        lanes.Add(stride);
      }
    }
  }
  if (i == span.count) return;
  const Values<uint32_t> step = StepOver(span, 1);
  for (Values<uint32_t> single = ValuesAt(span, i); i < span.count; ++i) {
    work(i, single);
    single.Add(step);
  }
}

// One pixel, or the pixels of a set of lanes, read as raw values and written back.
template <class Pixel>
uint32_t Get(const Pixel* pixel, uint32_t) {
  return RawOf(*pixel);
}
template <class Pixel>
Lanes Get(const Pixel* pixels, Lanes) {
  return LoadLanes(pixels);
}
template <class Pixel>
void Put(Pixel* pixel, uint32_t raw) {
  *pixel = FromRaw<Pixel>(raw);
}
template <class Pixel>
void Put(Pixel* pixels, Lanes raw) {
  StoreLanes(pixels, raw);
}

template <class Word>
Word* RowOf(uint8_t* plane, uint32_t pitch, const Span& span) {
  return reinterpret_cast<Word*>(plane + size_t(span.y) * pitch) + span.x;
}

// The depth test as masks: all ones where a pixel passes.
class DepthTest {
 public:
  explicit DepthTest(uint32_t passes)
      : nearer_(0u - (passes & 1)), equal_(0u - (passes >> 1 & 1)), farther_(0u - (passes >> 2 & 1)) {}

  template <class Word>
  Word Passes(Word incoming, Word stored) const {
    const Word below = MaskBelow(incoming, stored), same = MaskEqual(incoming, stored);
    return (below & nearer_) | (same & equal_) | (~(below | same) & farther_);
  }

 private:
  uint32_t nearer_, equal_, farther_;
};

template <class Format>
void WriteWithoutDepth(const SpanTarget& target, const Span& span) {
  auto* const colour = RowOf<typename Format::Pixel>(target.colour, target.colourPitch, span);
  ForEachPixel<Format>(span,
                       [=](uint32_t i, const auto& values) { Put(colour + i, Shade<Format>(values)); });
}

// Depth words are 16 bits for formats of up to 16 bits, else 32.
template <class Format, class DepthWord>
void WriteWithDepth(const SpanTarget& target, const Span& span) {
  auto* __restrict const colour =
      RowOf<typename Format::Pixel>(target.colour, target.colourPitch, span);
  auto* __restrict const depth = RowOf<DepthWord>(target.depth, target.depthPitch, span);
  const DepthTest test(target.depthPasses);
  const uint32_t writes = target.depthWrite ? ~0u : 0u, shift = target.depthShift;
  ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
    using Word = decltype(values.z);
    const Word incoming = values.z >> shift, stored = Get(depth + i, Word{});
    const Word passes = test.Passes(incoming, stored), written = passes & writes;
    Put(colour + i, (Shade<Format>(values) & passes) | (Get(colour + i, Word{}) & ~passes));
    Put(depth + i, (incoming & written) | (stored & ~written));
  });
}

// The same over pixels that hold the cleared colour and depth: nothing is read, and
// where the test passes at both ends of the span it passes all along it, since the
// depth runs from one end's to the other's, so it need not be made at all.
template <class Format, class DepthWord>
void WriteWithDepthOverCleared(const SpanTarget& target, const Span& span) {
  auto* __restrict const colour =
      RowOf<typename Format::Pixel>(target.colour, target.colourPitch, span);
  auto* __restrict const depth = RowOf<DepthWord>(target.depth, target.depthPitch, span);
  const DepthTest test(target.depthPasses);
  const uint32_t writes = target.depthWrite ? ~0u : 0u, shift = target.depthShift;
  const uint32_t clearedColour = target.clearedColour, clearedDepth = target.clearedDepth;
  // Not-equal passes on both sides of the cleared depth but not on it.
  constexpr uint32_t kNotEqual = 5;
  const bool passesAll = target.depthPasses != kNotEqual &&
                         test.Passes(span.depth >> shift, clearedDepth) &&
                         test.Passes(ValuesAt(span, span.count - 1).z >> shift, clearedDepth);
  if (passesAll) {
    ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
      using Word = decltype(values.z);
      Put(colour + i, Shade<Format>(values));
      Put(depth + i, ((values.z >> shift) & writes) | (Word{} + (clearedDepth & ~writes)));
    });
    return;
  }
  ForEachPixel<Format>(span, [=](uint32_t i, const auto& values) {
    using Word = decltype(values.z);
    const Word incoming = values.z >> shift;
    const Word passes = test.Passes(incoming, Word{} + clearedDepth), written = passes & writes;
    Put(colour + i, (Shade<Format>(values) & passes) | (clearedColour & ~passes));
    Put(depth + i, (incoming & written) | (clearedDepth & ~written));
  });
}

}  // namespace

SpanWriters ChooseSpanWriters(D3DFORMAT colourFormat, D3DFORMAT depthFormat) {
  const uint32_t depthBytes = BytesPerPixel(depthFormat);
  SpanWriters writers{nullptr, nullptr};
  VisitColourFormat(colourFormat, [&](auto format) {
    using Format = decltype(format);
    if (depthFormat == D3DFMT_UNKNOWN) {
      // Without depth nothing is read, cleared or not.
      writers = {WriteWithoutDepth<Format>, WriteWithoutDepth<Format>};
    } else if (depthBytes == 2) {
      writers = {WriteWithDepth<Format, uint16_t>, WriteWithDepthOverCleared<Format, uint16_t>};
    } else {
      writers = {WriteWithDepth<Format, uint32_t>, WriteWithDepthOverCleared<Format, uint32_t>};
    }
  });
  return writers;
}

}  // namespace soft3d
