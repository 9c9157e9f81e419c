// Writing runs of pixels: the device's fragment stage. Every pixel of a span, four
// at a time in SIMD lanes where the layout allows, goes down one path of steps:
//   depth test  the interpolated depth against the stored (or cleared) one: a mask
//               of the pixels that pass, and the depth each holds after it;
//   shade       the interpolated colour, packed in the back buffer's format;
//   (blend      to come here, between the shaded colour and the one held);
//   store       colour and depth written under the masks.
// A span whose length is no multiple of four ends with a group whose lanes past the
// span are masked off, so that no pixel is written twice and none past the span.
// The path is compiled once for each pairing of colour and depth layout. With one
// sample a pixel everything the rasterizer draws reaches the buffers through it;
// with several, the pixels on a primitive's edges go as fragments instead
// (fragment_writer.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/d3d8.h"
#include "platform/soft3d/lanes.h"

namespace soft3d {

// Depth, then red, green, blue and alpha: the values every pixel is given. Depth is
// a fraction of 2^32, rounded for the depth buffer's precision; colours are in
// 1/65536ths of a level of 0 to 255, rounded likewise.
constexpr int kPixelValues = 5;
// Where depth is among them, and where the four colour channels begin.
constexpr int kDepthValue = 0, kColourValues = 1;

// How each value changes from one pixel to the next, with what the writers derive
// from it, made once for all the spans that share it (the rows of a triangle).
class SpanSteps {
 public:
  SpanSteps() = default;
  explicit SpanSteps(const int64_t* step);
  int64_t Exact(int value) const { return exact_[value]; }
  // As pixels take it: wrapped to 32 bits.
  uint32_t Step(int value) const { return uint32_t(exact_[value]); }
  // 0, 1, 2 and 3 steps, and four steps.
  Lanes Ramp(int value) const { return ramp_[value]; }
  Lanes Stride(int value) const { return stride_[value]; }

 private:
  int64_t exact_[kPixelValues];
  Lanes ramp_[kPixelValues], stride_[kPixelValues];
};

// Pixels x to x + count - 1 of row y. Pixel i has first + i * step of each value,
// in 32-bit arithmetic that wraps, so steps may go down; the rasterizer keeps every
// pixel's values between the first pixel's and the last's.
struct Span {
  uint32_t x, y, count;
  uint32_t first[kPixelValues];
  const SpanSteps* steps;
};

// Sample 0's plane of the back buffer and the depth buffer, and the depth test.
struct SpanTarget {
  uint8_t* colour = nullptr;
  uint32_t colourPitch = 0;
  uint32_t colourBytes = 0;  // of a pixel
  uint8_t* depth = nullptr;  // none: spans and plots neither test nor write depth
  uint32_t depthPitch = 0;
  uint32_t depthBytes = 0;  // of a pixel
  uint32_t depthShift = 0;  // 32 minus the depth buffer's bits
  // Which outcomes pass: bit 0 nearer than the stored depth, bit 1 equal, bit 2 farther.
  uint32_t depthPasses = 7;
  bool depthWrite = false;
  // The raw colour and depth of pixels that still hold the buffers' clear.
  uint32_t clearedColour = 0, clearedDepth = 0;
};

// One pixel with its values: a point, a step of a line, or a sample on a
// triangle's edge. Its colour, and apart from it its depth, may be taken to hold
// the buffer's clear, as a span over cleared pixels is.
struct Plot {
  uint32_t x, y;
  // Its colour and depth (none without depth).
  uint8_t* colour;
  uint8_t* depth;
  uint32_t values[kPixelValues];
  bool colourCleared, depthCleared;
  // Over cleared depth that it passes, kept by the depth buffer's note: not written.
  bool depthNoted;
};

// Each writer says whether any colour it wrote differs from the one the pixel's
// memory held, so that presenting can pass over what stayed the same.
using SpanWriter = bool (*)(const SpanTarget& target, const Span& span);
using PlotWriter = bool (*)(const SpanTarget& target, const Plot* plots, uint32_t count);

struct SpanWriters {
  // Tests against and keeps what the buffers hold.
  SpanWriter overStored;
  // Takes every pixel of the span to hold the cleared colour and depth, reads
  // nothing but the colours it replaces, to tell its changes, and writes every
  // pixel: the same pixels as overStored over cleared ones.
  SpanWriter overCleared;
  // The colour alone, for a span over cleared pixels that passes the depth test at
  // every pixel, whose depth the depth buffer keeps by other means.
  SpanWriter colourOverCleared;
  // The same for pixels one by one, each of which must come once.
  PlotWriter plots;
};

// The depth test and write as masks: all ones where a pixel passes, or is written.
class DepthRule {
 public:
  explicit DepthRule(const SpanTarget& target)
      : farther_(Lanes{} + (0u - (target.depthPasses >> 2 & 1))),
        nearer_(farther_ ^ (0u - (target.depthPasses & 1))),
        equal_(farther_ ^ (0u - (target.depthPasses >> 1 & 1))),
        writes_(target.depthWrite ? ~0u : 0u),
        shift_(target.depthShift) {}

  template <class Word>
  Word Incoming(Word z) const {
    return z >> shift_;
  }
  template <class Word>
  Word Passes(Word incoming, Word stored) const {
    const Word below = MaskBelow(incoming, stored), same = MaskEqual(incoming, stored);
    // Farther, unless nearer or equal: at most one of those holds.
    return (below & As<Word>(nearer_)) ^ (same & As<Word>(equal_)) ^ As<Word>(farther_);
  }
  uint32_t Writes() const { return writes_; }

 private:
  // A mask for a word or for lanes, all of whose lanes are alike.
  template <class Word>
  static Word As(Lanes mask) {
    if constexpr (std::is_same_v<Word, Lanes>) {
      return mask;
    } else {
      return mask[0];
    }
  }
  // Widened to lanes once, rather than at each test; nearer and equal as they differ
  // from farther, as Passes takes them.
  Lanes farther_, nearer_, equal_;
  uint32_t writes_, shift_;
};

// Whether a pixel of depth z (as Span holds it) passes the depth test over the
// cleared depth, and then the raw depth the pixel holds after it. Inline: every
// span and plotted pixel of one depth asks.
inline bool PassesOverClearedDepth(const SpanTarget& target, uint32_t z, uint32_t* depth) {
  const DepthRule rule(target);
  const uint32_t incoming = rule.Incoming(z);
  *depth = (incoming & rule.Writes()) | (target.clearedDepth & ~rule.Writes());
  return rule.Passes(incoming, target.clearedDepth);
}

// The writers for a colour format, which must be one, and a depth format
// (D3DFMT_UNKNOWN: no depth).
SpanWriters ChooseSpanWriters(D3DFORMAT colourFormat, D3DFORMAT depthFormat);

}  // namespace soft3d
