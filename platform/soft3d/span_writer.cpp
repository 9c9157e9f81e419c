#include "platform/soft3d/span_writer.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/lanes.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

// The values at a pixel, or at the pixels of a group of lanes. Made and stepped
// value by value without a loop, so that the compiler keeps each in a register
// and drops those a format has no use for.
template <class Word>
struct Values {
  Word at[kPixelValues];

  const Word& operator[](int value) const { return at[value]; }
  void Add(const Values& step) { Add(step, std::make_integer_sequence<int, kPixelValues>{}); }

 private:
  template <int... c>
  void Add(const Values& step, std::integer_sequence<int, c...>) {
    ((at[c] += step.at[c]), ...);
  }
};

// The values made by `valueOf(c)` for each value c.
template <class Word, class ValueOf, int... c>
Values<Word> MakeValues(ValueOf valueOf, std::integer_sequence<int, c...>) {
  return {{valueOf(c)...}};
}
template <class Word, class ValueOf>
Values<Word> MakeValues(ValueOf valueOf) {
  return MakeValues<Word>(valueOf, std::make_integer_sequence<int, kPixelValues>{});
}
Values<uint32_t> ValuesOf(const uint32_t* values) {
  return MakeValues<uint32_t>([=](int c) { return values[c]; });
}
// The span's value at pixel i.
uint32_t ValueAt(const Span& span, int value, uint32_t i) {
  return span.first[value] + span.steps->Step(value) * i;
}

template <class Word>
Word* PixelAt(uint8_t* plane, uint32_t pitch, uint32_t x, uint32_t y) {
  return reinterpret_cast<Word*>(plane + size_t(y) * pitch) + x;
}

// Which pixels one pass of the path works on: one pixel; a group of four lanes;
// or, at the end of a span whose length is no multiple of four, a group whose
// first `count` lanes are the span's last pixels, and whose other lanes stand for
// nothing: they are neither read nor written, nor counted as changes.
struct OnePixel {
  using Word = uint32_t;
};
struct FullGroup {
  using Word = Lanes;
};
struct TailGroup {
  using Word = Lanes;
  uint32_t count;
  Lanes span;  // all ones in the span's lanes
};

template <class Pixel>
uint32_t Load(const Pixel* at, OnePixel) {
  return LoadRaw(at, uint32_t{});
}
template <class Pixel>
Lanes Load(const Pixel* at, FullGroup) {
  return LoadRaw(at, Lanes{});
}
template <class Pixel>
Lanes Load(const Pixel* at, TailGroup tail) {
  return LoadLanes(at, tail.count);
}
template <class Pixel>
void Store(Pixel* at, uint32_t raw, OnePixel) {
  StoreRaw(at, raw);
}
template <class Pixel>
void Store(Pixel* at, Lanes raw, FullGroup) {
  StoreRaw(at, raw);
}
template <class Pixel>
void Store(Pixel* at, Lanes raw, TailGroup tail) {
  StoreLanes(at, raw, tail.count);
}
uint32_t SpanLanes(OnePixel) { return ~0u; }
Lanes SpanLanes(FullGroup) { return Lanes{} + ~0u; }
Lanes SpanLanes(TailGroup tail) { return tail.span; }

// Runs `pass(i, values, group)` over the span: for four pixels at a time where the
// pixel layout allows it and the span has four, the last group masked to the span's
// pixels, else for one at a time. Every pixel is passed exactly once, as blending
// needs: blending a pixel twice would not leave it as blending it once.
//
// Each `pass` returns the bits in which the colours it wrote differ from those
// their pixels held; ForEachGroup says whether any did.
template <class Format, class Pass>
bool ForEachGroup(const Span& span, Pass pass) {
  const uint32_t count = span.count;
  const SpanSteps& steps = *span.steps;
  if constexpr (sizeof(typename Format::Pixel) != 3) {
    if (count >= kLaneCount) {
      Values<Lanes> lanes =
          MakeValues<Lanes>([&](int c) { return span.first[c] + steps.Ramp(c); });
      const Values<Lanes> stride = MakeValues<Lanes>([&](int c) { return steps.Stride(c); });
      Lanes differs{};
      uint32_t i = 0;
      for (; i + kLaneCount <= count; i += kLaneCount) {
        differs |= pass(i, lanes, FullGroup{});
        lanes.Add(stride);
      }
      if (i < count) differs |= pass(i, lanes, TailGroup{count - i, FirstLanes(count - i)});
      return (differs[0] | differs[1] | differs[2] | differs[3]) != 0;
    }
  }
  const Values<uint32_t> step = MakeValues<uint32_t>([&](int c) { return steps.Step(c); });
  Values<uint32_t> single = ValuesOf(span.first);
  uint32_t differs = 0;
  for (uint32_t i = 0; i < count; ++i) {
    differs |= pass(i, single, OnePixel{});
    single.Add(step);
  }
  return differs != 0;
}

// The steps of the path, for one pixel or a group alike.

// The depth test: all ones where a pixel passes, and the depth it holds after it,
// over the depth `stored` it held.
template <class Word>
struct DepthTested {
  Word passes, depth;
};
template <class Word>
DepthTested<Word> TestDepth(const DepthRule& rule, Word z, Word stored) {
  const Word incoming = rule.Incoming(z), passes = rule.Passes(incoming, stored);
  return {passes, Select(passes & rule.Writes(), incoming, stored)};
}
// The same where every pixel is known to pass.
template <class Word>
DepthTested<Word> PassDepth(const DepthRule& rule, Word z, Word stored) {
  return {Word{} + ~0u, Select(Word{} + rule.Writes(), rule.Incoming(z), stored)};
}

// The raw colour of the levels held in 16.16 fixed point, in Values or in a plot's
// array of them.
template <class Format, class PixelValues>
auto Shade(const PixelValues& v) {
  const auto level = [&](int channel) { return v[kColourValues + channel] >> 16; };
  return Format::Pack(level(0), level(1), level(2), level(3));
}

// The store: the shaded colour where the pixels pass and `kept` elsewhere, and the
// tested depth; gives the bits in which the span's colours differ from those held
// `before`.
template <class Pixel, class DepthWord, class Group, class Word>
Word StoreColourAndDepth(Pixel* colour, DepthWord* depth, Group group, Word before, Word shaded,
                         Word kept, const DepthTested<Word>& tested) {
  const Word after = Select(tested.passes, shaded, kept);
  Store(colour, after, group);
  Store(depth, tested.depth, group);
  return (before ^ after) & SpanLanes(group);
}
template <class Pixel, class Group, class Word>
Word StoreColour(Pixel* colour, Group group, Word before, Word shaded) {
  Store(colour, shaded, group);
  return (before ^ shaded) & SpanLanes(group);
}

// What a span writer knows of the pixels under it: whether they hold the clear,
// and whether the depth test is made, and against what.
enum class Under {
  kStored,          // tested against the depth stored, the colour kept where it fails
  kCleared,         // the same against the cleared depth and colour, read from nowhere
  kClearedPassing,  // the cleared depth, every pixel known to pass
  kColourAlone,     // no depth read or written
};

// The path of a span's pixels: depth test, shade, store.
template <class Format, class DepthWord, Under under>
bool WriteSpan(const SpanTarget& target, const Span& span) {
  auto* __restrict const colour =
      PixelAt<typename Format::Pixel>(target.colour, target.colourPitch, span.x, span.y);
  DepthWord* __restrict depth = nullptr;
  if constexpr (under != Under::kColourAlone) {
    depth = PixelAt<DepthWord>(target.depth, target.depthPitch, span.x, span.y);
  }
  const DepthRule rule(target);
  const uint32_t clearedColour = target.clearedColour, clearedDepth = target.clearedDepth;
  return ForEachGroup<Format>(span, [=](uint32_t i, const auto& values, auto group) {
    using Word = typename decltype(group)::Word;
    const Word before = Load(colour + i, group);
    const Word shaded = Shade<Format>(values);
    // Blending will come here, between `shaded` and `before`.
    if constexpr (under == Under::kColourAlone) {
      return StoreColour(colour + i, group, before, shaded);
    } else {
      DepthTested<Word> tested;
      if constexpr (under == Under::kStored) {
        tested = TestDepth(rule, values[kDepthValue], Load(depth + i, group));
      } else if constexpr (under == Under::kCleared) {
        tested = TestDepth(rule, values[kDepthValue], Word{} + clearedDepth);
      } else {
        tested = PassDepth(rule, values[kDepthValue], Word{} + clearedDepth);
      }
      const Word kept = under == Under::kStored ? before : Word{} + clearedColour;
      return StoreColourAndDepth(colour + i, depth + i, group, before, shaded, kept, tested);
    }
  });
}

// Over pixels that hold the cleared colour and depth, where the test passes at both
// ends of the span it passes all along it, since the depth runs from one end's to
// the other's, so it need not be made at all.
template <class Format, class DepthWord>
bool WriteSpanOverCleared(const SpanTarget& target, const Span& span) {
  const DepthRule rule(target);
  // Not-equal passes on both sides of the cleared depth but not on it.
  constexpr uint32_t kNotEqual = 5;
  const bool passesAll =
      target.depthPasses != kNotEqual &&
      rule.Passes(rule.Incoming(ValueAt(span, kDepthValue, 0)), target.clearedDepth) &&
      rule.Passes(rule.Incoming(ValueAt(span, kDepthValue, span.count - 1)),
                  target.clearedDepth);
  if (passesAll) return WriteSpan<Format, DepthWord, Under::kClearedPassing>(target, span);
  return WriteSpan<Format, DepthWord, Under::kCleared>(target, span);
}

// No depth is touched: any depth word does.
template <class Format>
constexpr SpanWriter kWriteColourAlone = WriteSpan<Format, uint32_t, Under::kColourAlone>;

template <class Format>
bool WritePlotsWithoutDepth(const SpanTarget& /*target*/, const Plot* plots, uint32_t count) {
  uint32_t differs = 0;
  for (const Plot* plot = plots; plot != plots + count; ++plot) {
    auto* const colour = reinterpret_cast<typename Format::Pixel*>(plot->colour);
    differs |= StoreColour(colour, OnePixel{}, Load(colour, OnePixel{}),
                           Shade<Format>(plot->values));
  }
  return differs != 0;
}

// Plotted pixels take the span's path one by one, each told whether it holds the
// clear.
template <class Format, class DepthWord>
bool WritePlotsWithDepth(const SpanTarget& target, const Plot* plots, uint32_t count) {
  const DepthRule rule(target);
  uint32_t differs = 0;
  for (const Plot* plot = plots; plot != plots + count; ++plot) {
    auto* const colour = reinterpret_cast<typename Format::Pixel*>(plot->colour);
    const uint32_t before = Load(colour, OnePixel{});
    const uint32_t shaded = Shade<Format>(plot->values);
    // Its depth passed over the cleared one when it was noted.
    if (plot->depthNoted) {
      differs |= StoreColour(colour, OnePixel{}, before, shaded);
      continue;
    }
    auto* const depth = reinterpret_cast<DepthWord*>(plot->depth);
    const uint32_t kept = plot->colourCleared ? target.clearedColour : before;
    const DepthTested<uint32_t> tested =
        TestDepth(rule, plot->values[kDepthValue],
                  plot->depthCleared ? target.clearedDepth : Load(depth, OnePixel{}));
    differs |= StoreColourAndDepth(colour, depth, OnePixel{}, before, shaded, kept, tested);
  }
  return differs != 0;
}

template <class Format, class DepthWord>
SpanWriters WritersWithDepth() {
  return {WriteSpan<Format, DepthWord, Under::kStored>,
          WriteSpanOverCleared<Format, DepthWord>,
          kWriteColourAlone<Format>,
          WritePlotsWithDepth<Format, DepthWord>};
}

template <class Format>
SpanWriters WritersFor(D3DFORMAT depthFormat) {
  if (depthFormat == D3DFMT_UNKNOWN) {
    // Without depth the pixels are written alike, cleared or not.
    return {kWriteColourAlone<Format>, kWriteColourAlone<Format>,
            kWriteColourAlone<Format>,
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
