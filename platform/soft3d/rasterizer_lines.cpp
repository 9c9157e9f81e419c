// Lines and points: one pixel a step along a line's major axis, and the pixel a
// point's one-pixel square covers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "platform/soft3d/fixed_point.h"
#include "platform/soft3d/rasterizer.h"

namespace soft3d {

void Rasterizer::Plotter::Flush() {
  if (count_ && rasterizer_.writers_.plots(rasterizer_.target_, plots_, count_)) {
    for (uint32_t i = 0; i < count_; ++i) {
      rasterizer_.colour_.Tiles(plots_[i].y).NoteChanged(PixelBuffer::Run(plots_[i].x));
    }
  }
  count_ = 0;
}

namespace {

// std::llround without the call, which costs a multisampled line five for each
// sample it starts. A double's whole part and what is left of it are both exact.
int64_t RoundToNearest(double value) {
  const int64_t whole = int64_t(value);
  const double left = value - double(whole);
  return whole + int64_t(left >= 0.5) - int64_t(left <= -0.5);
}

// A line in subpixels along its major axis (x when it is at least as wide as tall)
// and across it.
struct LineAxes {
  LineAxes(Rasterizer::Position from, Rasterizer::Position to)
      : xMajor(std::llabs(to.x - from.x) >= std::llabs(to.y - from.y)),
        major0(xMajor ? from.x : from.y),
        minor0(xMajor ? from.y : from.x),
        majorDelta((xMajor ? to.x : to.y) - major0),
        minorDelta((xMajor ? to.y : to.x) - minor0) {}
  // The line moved against a sample's offset, which puts the sample on the centre.
  LineAxes Moved(SampleOffset offset) const {
    LineAxes moved = *this;
    moved.major0 -= xMajor ? offset.x : offset.y;
    moved.minor0 -= xMajor ? offset.y : offset.x;
    return moved;
  }
  int64_t FirstPixel() const { return PixelOf(major0); }
  int64_t LastPixel() const { return PixelOf(major0 + majorDelta); }
  // How far the centre of major pixel `along` lies from the start towards the end,
  // the whole line being 1.
  double ShareAt(int64_t along) const {
    return majorDelta ? double(along * kSubpixels - major0) / double(majorDelta) : 0;
  }
  // The values, from a's at the start to b's at the end, at the centre of major pixel
  // `along`; and their steps one pixel on in `direction`.
  struct Values {
    int64_t of[kPixelValues];
  };
  Values ValuesAt(int64_t along, const double* a, const double* b) const {
    const double t = ShareAt(along);
    Values values;
    for (int c = 0; c < kPixelValues; ++c) values.of[c] = std::llround(a[c] + t * (b[c] - a[c]));
    return values;
  }
  Values Steps(int64_t direction, const double* a, const double* b) const {
    const double t = majorDelta ? double(direction * kSubpixels) / double(majorDelta) : 0;
    Values steps;
    for (int c = 0; c < kPixelValues; ++c) steps.of[c] = std::llround(t * (b[c] - a[c]));
    return steps;
  }
  // Unless the line is a dot, the pixel across at major pixel `along` is that of the
  // line's minor coordinate where it passes the centre's major coordinate:
  // ceil(Numerator(along) / Divisor()).
  int64_t Numerator(int64_t along) const {
    const int64_t numerator =
        (minor0 - kSubpixels / 2) * majorDelta + (along * kSubpixels - major0) * minorDelta;
    return majorDelta < 0 ? -numerator : numerator;
  }
  int64_t Divisor() const { return kSubpixels * std::llabs(majorDelta); }
  // Minus the pixels across from major pixel `along` on, one pixel on in `direction`
  // at each step, stepped exactly.
  FloorSteps Across(int64_t along, int64_t direction) const {
    const int64_t step = direction * kSubpixels * minorDelta;
    return FloorSteps(-Numerator(along), majorDelta < 0 ? step : -step, Divisor());
  }

  bool xMajor;
  int64_t major0, minor0, majorDelta, minorDelta;
};

// What a line's values are kept between: their values at its two ends.
struct ValueRange {
  ValueRange(const double* a, const double* b) {
    for (int c = 0; c < kPixelValues; ++c) {
      low[c] = int64_t(std::min(a[c], b[c]));
      high[c] = int64_t(std::max(a[c], b[c]));
    }
  }
  bool Holds(int c, int64_t value) const { return value >= low[c] && value <= high[c]; }
  int64_t Clamp(int c, int64_t value) const { return std::clamp(value, low[c], high[c]); }

  int64_t low[kPixelValues], high[kPixelValues];
};

// The pixels of a line one step along its major axis after another, each with its
// values, from a's at its start to b's at its end, stepped in fixed point and kept
// between the two.
class LineWalk {
 public:
  LineWalk(Rasterizer::Position from, Rasterizer::Position to, const double* a, const double* b,
           bool lastPixel)
      : range_(a, b) {
    const LineAxes line(from, to);
    xMajor_ = line.xMajor;
    along_ = line.FirstPixel();
    const int64_t last = line.LastPixel();
    direction_ = last >= along_ ? 1 : -1;
    left_ = (last - along_) * direction_ + (lastPixel ? 1 : 0);
    if (left_ <= 0) return;
    value_ = line.ValuesAt(along_, a, b);
    step_ = line.Steps(direction_, a, b);
    if (line.majorDelta == 0) {
      across_ = FloorSteps(-PixelOf(line.minor0), 0, 1);
      return;
    }
    across_ = line.Across(along_, direction_);
    // The values step in a straight line, so they stay between the two when the
    // first and last pixels' do: then nothing is clamped.
    for (int c = 0; c < kPixelValues; ++c) {
      staysBetween_ = staysBetween_ && range_.Holds(c, value_.of[c]) &&
                      range_.Holds(c, value_.of[c] + step_.of[c] * (left_ - 1));
    }
  }
  // Whether a pixel is left, and where it is.
  bool Pixel() const { return left_ > 0; }
  int64_t X() const { return xMajor_ ? along_ : -across_.Value(); }
  int64_t Y() const { return xMajor_ ? -across_.Value() : along_; }
  bool StaysBetween() const { return staysBetween_; }
  template <bool kClamped>
  void Values(uint32_t* values) const {
    for (int c = 0; c < kPixelValues; ++c) {
      values[c] = uint32_t(kClamped ? range_.Clamp(c, value_.of[c]) : value_.of[c]);
    }
  }
  void Next() {
    --left_;
    along_ += direction_;
    across_.Next();
    for (int c = 0; c < kPixelValues; ++c) value_.of[c] += step_.of[c];
  }

 private:
  bool xMajor_ = true, staysBetween_ = true;
  int64_t along_ = 0, direction_ = 1, left_ = 0;
  FloorSteps across_;
  LineAxes::Values value_, step_;
  ValueRange range_;
};

// The four colour values, as a span holds them, in lanes.
Lanes ColourLanes(const int64_t* values) {
  static_assert(kPixelValues - kColourValues == kLaneCount);
  const int64_t* colour = values + kColourValues;
  return Lanes{uint32_t(colour[0]), uint32_t(colour[1]), uint32_t(colour[2]), uint32_t(colour[3])};
}

// A multisampled line: each sample drawn walks the line moved against its offset,
// and a step is one major pixel, with the samples of each pixel across that the
// moved lines take there. The moved lines step their values as the line does, and
// their division across by the same step and divisor, with the numerator moved by
// a constant of each sample's; so one walk of the line gives every sample's pixel
// across, exactly: the line's quotient plus the constant's, plus one where the two
// remainders reach the divisor, that is where the line's reaches the sample's
// threshold (the divisor less the constant's remainder). Sorted by threshold, the
// samples that carry are the first few, and a table holds each pixel's samples for
// each number that carry.
class SampledLineWalk {
 public:
  static constexpr uint32_t kMostSamples = PixelBuffer::kMostSamples;
  // The offsets lie within half a pixel of the centre, so a sample's quotient is
  // the line's within one, and with the carry the samples of a step fall in at most
  // four pixels across.
  static constexpr uint32_t kMostAcross = 4;
  // Pixels off a target of width x height are left out.
  SampledLineWalk(const LineAxes& line, const double* a, const double* b, bool lastPixel,
                  const SampleOffset* offsets, uint32_t drawn, uint32_t samples, uint32_t width,
                  uint32_t height)
      : xMajor_(line.xMajor),
        direction_(line.majorDelta > 0 ? 1 : -1),
        majorPixels_(xMajor_ ? width : height),
        minorPixels_(xMajor_ ? height : width),
        depthGroups_((samples + kLaneCount - 1) / kLaneCount),
        range_(a, b) {
    assert(line.majorDelta != 0);
    // Each sample's first major pixel and how many it takes; steps count from the
    // first pixel of all.
    int64_t first[kMostSamples], count[kMostSamples];
    for (uint32_t s = 0; s < samples; ++s) {
      if (!(drawn >> s & 1)) continue;
      const LineAxes moved = line.Moved(offsets[s]);
      first[s] = moved.FirstPixel();
      count[s] = (moved.LastPixel() - first[s]) * direction_ + (lastPixel ? 1 : 0);
      if (count[s] <= 0) continue;
      if (!walking_ || (first[s] - startAlong_) * direction_ < 0) startAlong_ = first[s];
      walking_ |= 1u << s;
    }
    startAcross_ = line.Across(startAlong_, direction_);
    valueStep_ = line.Steps(direction_, a, b);
    colourStep_ = ColourLanes(valueStep_.of);
    depthStep_ = Lanes{} + uint32_t(valueStep_.of[kDepthValue]);
    steadyEnd_ = walking_ ? ~0u : 0;
    SampleAcross across[kMostSamples];
    uint32_t walking = 0;
    for (uint32_t s = 0; s < samples; ++s) {
      if (!(walking_ >> s & 1)) continue;
      begin_[s] = uint32_t((first[s] - startAlong_) * direction_);
      end_[s] = begin_[s] + uint32_t(count[s]);
      steps_ = std::max(steps_, end_[s]);
      steadyFirst_ = std::max(steadyFirst_, begin_[s]);
      steadyEnd_ = std::min(steadyEnd_, end_[s]);
      const LineAxes moved = line.Moved(offsets[s]);
      StartValues(s, moved.ShareAt(first[s]), a, b);
      // Minus the sample's numerator is minus the line's less this constant.
      const int64_t moves = line.Numerator(startAlong_) - moved.Numerator(startAlong_);
      SampleAcross& sample = across[walking++];
      sample.sample = s;
      sample.quotient = FloorDiv(moves, line.Divisor());
      sample.threshold = line.Divisor() - (moves - sample.quotient * line.Divisor());
    }
    for (uint32_t g = 0; g < depthGroups_; ++g) {
      depthFromFirst_[g] = depthStart_[g] - depthStart_[0];
    }
    TabulateAcross(across, walking, line.Divisor());
    KeepSteadyInRange();
  }
  // Where the walk is: its step, the major pixel and the division across there,
  // what the steps have added to the colours, and the first group's depths there.
  // Kept apart from the walk, which is only read while fragments are written, so
  // that the compiler may keep it in registers.
  struct Place {
    uint32_t step;
    int64_t along;
    FloorSteps across;
    Lanes colourAdded, depth;
  };
  Place Start() const { return Place{0, startAlong_, startAcross_, Lanes{}, depthStart_[0]}; }
  void Next(Place& place) const {
    ++place.step;
    place.along += direction_;
    place.across.Next();
    place.colourAdded += colourStep_;
    place.depth += depthStep_;
  }
  // The steps are counted from 0 to Steps(); those from SteadyFirst() to before
  // SteadyEnd() are steady: every sample drawn walks them, with values that need
  // no clamping. A line's colours leave their range near its ends, if anywhere.
  uint32_t Steps() const { return steps_; }
  uint32_t SteadyFirst() const { return steadyFirst_; }
  uint32_t SteadyEnd() const { return steadyEnd_; }
  bool XMajor() const { return xMajor_; }
  uint32_t DepthGroups() const { return depthGroups_; }
  // The depths the fragments' samples take lie between these.
  uint32_t NearestDepth() const { return uint32_t(range_.low[kDepthValue]); }
  uint32_t FarthestDepth() const { return uint32_t(range_.high[kDepthValue]); }
  // Runs forPixel(x, y, covered) for each pixel of the step on the target, with the
  // samples `covered` there; kXMajor is XMajor(), and kOneGroup as Values's.
  template <bool kSteady, bool kOneGroup, bool kXMajor, class ForPixel>
  void ForEachPixel(const Place& place, ForPixel&& forPixel) const {
    if (uint64_t(place.along) >= majorPixels_) return;
    const uint32_t walking = kSteady ? walking_ : Walking(place.step);
    const PixelsAcross& across = pixelsAcross_[Carried<kOneGroup>(place.across.Remainder())];
    const int64_t nearest = -(place.across.Value() + lowestQuotient_);
    for (uint32_t taken = across.taken; taken; taken &= taken - 1) {
      const uint32_t j = __builtin_ctz(taken);
      // The table holds only samples that walk, all of which walk a steady step.
      const uint32_t covered = kSteady ? across.samples[j] : across.samples[j] & walking;
      const int64_t pixel = nearest - int64_t(j);
      if ((!kSteady && !covered) || uint64_t(pixel) >= minorPixels_) continue;
      forPixel(kXMajor ? place.along : pixel, kXMajor ? pixel : place.along, covered);
    }
  }
  // A fragment's values: its colour its first covered sample's, and each covered
  // sample's depth its own; clamped but on a steady step. kOneGroup: the samples
  // take one group (DepthGroups()).
  template <bool kSteady, bool kOneGroup>
  void Values(const Place& place, Fragment& fragment) const {
    const uint32_t first = __builtin_ctz(fragment.covered);
    if (kSteady) {
      StoreLanes(fragment.values + kColourValues, colourStart_[first] + place.colourAdded);
      // The step carries the first group's depths, and the others' are worked out
      // from them, at each step where the compiler may: four samples or fewer, the
      // most common, are told at compile time that there are none.
      StoreLanes(fragment.depth, place.depth);
      for (uint32_t g = 1; !kOneGroup && g < depthGroups_; ++g) {
        StoreLanes(fragment.depth + g * kLaneCount, place.depth + depthFromFirst_[g]);
      }
      return;
    }
    const auto clamped = [&](uint32_t s, int c) {
      return uint32_t(range_.Clamp(c, values_[s][c] + int64_t(place.step) * valueStep_.of[c]));
    };
    for (int c = kColourValues; c < kPixelValues; ++c) fragment.values[c] = clamped(first, c);
    for (uint32_t left = fragment.covered; left; left &= left - 1) {
      const uint32_t s = __builtin_ctz(left);
      fragment.depth[s] = clamped(s, kDepthValue);
    }
  }

 private:
  // What puts a sample across from the line's pixel: minus its numerator is minus
  // the line's plus quotient * divisor plus the divisor less threshold.
  struct SampleAcross {
    uint32_t sample;
    int64_t quotient, threshold;
  };
  // Sample s's values, `share` of the way from a's to b's at its first pixel (as
  // LineAxes::ValuesAt rounds them), stepped as the line's. A value that does not
  // step is clamped once here.
  void StartValues(uint32_t s, double share, const double* a, const double* b) {
    int64_t* start = values_[s];
    for (int c = 0; c < kPixelValues; ++c) {
      const int64_t first = RoundToNearest(a[c] + share * (b[c] - a[c])), step = valueStep_.of[c];
      start[c] = step ? first - int64_t(begin_[s]) * step : range_.Clamp(c, first);
    }
    colourStart_[s] = ColourLanes(start);
    SetLane(depthStart_, s, uint32_t(start[kDepthValue]));
  }
  void TabulateAcross(SampleAcross* samples, uint32_t count, int64_t divisor);
  // Narrows the steady steps to those where every walking sample's values lie in
  // their range. The samples' values step alike: stepping up, they all lie in it
  // from where the lowest reaches its low end to where the highest passes its high
  // end; stepping down, the other way about.
  void KeepSteadyInRange() {
    if (!walking_) return;
    int64_t first = steadyFirst_, end = std::min<int64_t>(steadyEnd_, steps_);
    for (int c = 0; c < kPixelValues; ++c) {
      int64_t lowest = INT64_MAX, highest = INT64_MIN;
      for (uint32_t left = walking_; left; left &= left - 1) {
        const int64_t value = values_[__builtin_ctz(left)][c];
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
      const int64_t step = valueStep_.of[c], low = range_.low[c], high = range_.high[c];
      if (step > 0) {
        first = std::max(first, CeilDiv(low - lowest, step));
        end = std::min(end, FloorDiv(high - highest, step) + 1);
      } else if (step < 0) {
        first = std::max(first, CeilDiv(highest - high, -step));
        end = std::min(end, FloorDiv(lowest - low, -step) + 1);
      }
    }
    steadyFirst_ = uint32_t(std::clamp<int64_t>(first, 0, steps_));
    steadyEnd_ = uint32_t(std::clamp<int64_t>(end, steadyFirst_, steps_));
  }
  // The samples whose walks take the step.
  uint32_t Walking(uint32_t step) const {
    uint32_t walking = 0;
    for (uint32_t left = walking_; left; left &= left - 1) {
      const uint32_t s = __builtin_ctz(left);
      if (begin_[s] <= step && step < end_[s]) walking |= 1u << s;
    }
    return walking;
  }
  // How many samples' thresholds the line's remainder reaches: in lanes, where the
  // words hold them (a line shorter than 2^15 pixels along), the lanes reached,
  // each of which compares as minus one; else, the thresholds sorted, halving them
  // without a branch. kOneGroup: the samples, and so their thresholds, take one
  // group of lanes.
  template <bool kOneGroup>
  uint32_t Carried(int64_t remainder) const {
    if (thresholdGroups_) {
      assert(!kOneGroup || thresholdGroups_ == 1);
      const SignedLanes remainders = SignedLanes{} + int32_t(remainder);
      SignedLanes reached{};
      for (uint32_t g = 0; g < (kOneGroup ? 1 : thresholdGroups_); ++g) {
        reached += reinterpret_cast<SignedLanes>(remainders > belowThresholds_[g]);
      }
      return uint32_t(-SumOfLanes(reached));
    }
    uint32_t carried = 0;
    for (uint32_t half = search_; half; half /= 2) {
      carried += thresholds_[carried + half - 1] <= remainder ? half : 0;
    }
    return carried;
  }

  bool xMajor_;
  int64_t direction_;
  uint64_t majorPixels_, minorPixels_;
  // The major pixel of step 0 and the division across there.
  int64_t startAlong_ = 0;
  FloorSteps startAcross_;
  // Sample s walks from step begin_[s] to before end_[s]; every sample drawn that
  // walks at all (walking_) does on the steady steps.
  uint32_t steps_ = 0, steadyFirst_ = 0, steadyEnd_ = 0, walking_ = 0;
  uint32_t begin_[kMostSamples], end_[kMostSamples];
  int64_t lowestQuotient_ = 0;
  uint32_t search_ = 0;
  int64_t thresholds_[2 * kMostSamples];
  // The thresholds less one in lanes, padded with ones never reached, and how many
  // groups of them there are; none when they do not fit the lanes' words.
  uint32_t thresholdGroups_ = 0;
  SignedLanes belowThresholds_[kMostSamples / kLaneCount];
  // For each number of samples carried, the samples in each pixel from the lowest
  // quotient's on, and which of those pixels take any.
  struct PixelsAcross {
    uint32_t samples[kMostAcross];
    uint32_t taken;
  } pixelsAcross_[kMostSamples + 1] = {};
  // Each sample's values at step 0, and the steps; as words, colours a sample's
  // lanes and depths a lane a sample.
  int64_t values_[kMostSamples][kPixelValues];
  LineAxes::Values valueStep_;
  uint32_t depthGroups_;
  Lanes colourStart_[kMostSamples], depthStart_[kMostSamples / kLaneCount] = {};
  // Each group's depths less the first's, wrapping as words do.
  Lanes depthFromFirst_[kMostSamples / kLaneCount];
  Lanes colourStep_, depthStep_;
  ValueRange range_;
};

void SampledLineWalk::TabulateAcross(SampleAcross* samples, uint32_t count, int64_t divisor) {
  std::sort(samples, samples + count, [](const SampleAcross& a, const SampleAcross& b) {
    return a.threshold < b.threshold;
  });
  // Padded to a power of two with thresholds never reached, for Carried's halving.
  uint32_t padded = 1;
  while (padded <= count) padded *= 2;
  for (uint32_t k = 0; k < padded; ++k) {
    thresholds_[k] = k < count ? samples[k].threshold : divisor;
  }
  search_ = padded / 2;
  if (!count) return;
  if (divisor <= INT32_MAX) {
    thresholdGroups_ = (count + kLaneCount - 1) / kLaneCount;
    for (uint32_t k = 0; k < thresholdGroups_ * kLaneCount; ++k) {
      SetLane(belowThresholds_, k, k < count ? int32_t(samples[k].threshold - 1) : INT32_MAX);
    }
  }
  lowestQuotient_ = samples[0].quotient;
  for (uint32_t k = 1; k < count; ++k) {
    lowestQuotient_ = std::min(lowestQuotient_, samples[k].quotient);
  }
  // With none carried, each sample in its quotient's pixel; each more carried moves
  // the next sample on to the next pixel.
  for (uint32_t k = 0; k < count; ++k) {
    pixelsAcross_[0].samples[samples[k].quotient - lowestQuotient_] |= 1u << samples[k].sample;
  }
  for (uint32_t k = 1; k <= count; ++k) {
    const uint32_t j = uint32_t(samples[k - 1].quotient - lowestQuotient_);
    const uint32_t bit = 1u << samples[k - 1].sample;
    assert(j + 1 < kMostAcross);
    pixelsAcross_[k] = pixelsAcross_[k - 1];
    pixelsAcross_[k].samples[j] &= ~bit;
    pixelsAcross_[k].samples[j + 1] |= bit;
  }
  for (uint32_t k = 0; k <= count; ++k) {
    for (uint32_t j = 0; j < kMostAcross; ++j) {
      pixelsAcross_[k].taken |= uint32_t(pixelsAcross_[k].samples[j] != 0) << j;
    }
  }
}

}  // namespace

void Rasterizer::Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel) {
  const Position start{Snap(from.x), Snap(from.y)}, end{Snap(to.x), Snap(to.y)};
  double a[kValues], b[kValues];
  ToFixed(from, a);
  ToFixed(to, b);
  if (colour_.Samples() > 1) {
    SampledLine(start, end, a, b, lastPixel);
    return;
  }
  LineWalk walk(start, end, a, b, lastPixel);
  Plotter plotter(*this);
  const auto plot = [&](auto clamped) {
    for (; walk.Pixel(); walk.Next()) {
      if (!OnTarget(walk.X(), walk.Y())) continue;
      uint32_t values[kValues];
      walk.Values<decltype(clamped)::value>(values);
      plotter.Add(walk.X(), walk.Y(), values);
    }
  };
  walk.StaysBetween() ? plot(std::false_type{}) : plot(std::true_type{});
}

void Rasterizer::SampledLine(Position start, Position end, const double* a, const double* b,
                             bool lastPixel) {
  const LineAxes line(start, end);
  if (line.majorDelta == 0) {
    // A dot, as a point there with the start's values.
    if (!lastPixel) return;
    uint32_t values[kValues];
    for (int c = 0; c < kValues; ++c) values[c] = uint32_t(std::llround(a[c]));
    SampledDot(start, values);
    return;
  }
  SampleOffset offsets[PixelBuffer::kMostSamples];
  uint32_t drawn = 0;
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    offsets[sample] = offset;
    drawn |= 1u << sample;
  });
  const SampledLineWalk walk(line, a, b, lastPixel, offsets, drawn, colour_.Samples(),
                             colour_.Width(), colour_.Height());
  SampledLineWalk::Place place = walk.Start();
  Fragments fragments(*this);
  fragments.DepthsBetween(walk.NearestDepth(), walk.FarthestDepth());
  // Compiled for each major axis, so that a pixel's place is not chosen at each,
  // and the steady steps for whether the samples take one group of lanes.
  const auto draw = [&](auto steady, auto oneGroup, auto xMajor, uint32_t end) {
    constexpr bool kSteady = decltype(steady)::value, kXMajor = decltype(xMajor)::value;
    constexpr bool kOneGroup = decltype(oneGroup)::value;
    while (place.step < end) {
      // As many steps as the batch has room for all of their pixels, which call
      // nothing and so keep the walk in registers; then the batch is written.
      const uint32_t stop =
          place.step + std::min(end - place.step, fragments.Room() / SampledLineWalk::kMostAcross);
      if (stop == place.step) fragments.Flush();
      for (; place.step < stop; walk.Next(place)) {
        walk.ForEachPixel<kSteady, kOneGroup, kXMajor>(
            place, [&](int64_t x, int64_t y, uint32_t covered) {
              Fragment& fragment = fragments.AddInRoom(x, y);
              fragment.covered = covered;
              walk.Values<kSteady, kOneGroup>(place, fragment);
            });
      }
    }
  };
  const auto drawAll = [&](auto xMajor) {
    draw(std::false_type{}, std::false_type{}, xMajor, walk.SteadyFirst());
    if (walk.DepthGroups() == 1) {
      draw(std::true_type{}, std::true_type{}, xMajor, walk.SteadyEnd());
    } else {
      draw(std::true_type{}, std::false_type{}, xMajor, walk.SteadyEnd());
    }
    draw(std::false_type{}, std::false_type{}, xMajor, walk.Steps());
  };
  walk.XMajor() ? drawAll(std::true_type{}) : drawAll(std::false_type{});
}

void Rasterizer::Point(const ScreenVertex& point) {
  const Position at{Snap(point.x), Snap(point.y)};
  double fixed[kValues];
  ToFixed(point, fixed);
  uint32_t values[kValues];
  for (int c = 0; c < kValues; ++c) values[c] = uint32_t(fixed[c]);
  if (colour_.Samples() == 1) {
    const int64_t x = PixelOf(at.x), y = PixelOf(at.y);
    if (OnTarget(x, y)) Plotter(*this).Add(x, y, values);
    return;
  }
  SampledDot(at, values);
}

// Offsets lie within half a pixel of the centre, so the samples fall within a pixel
// of the centre's, in at most two columns and two rows.
void Rasterizer::SampledDot(Position at, const uint32_t* values) {
  const int64_t left = PixelOf(at.x) - 1, top = PixelOf(at.y) - 1;
  uint32_t covered[3][3] = {};
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    covered[PixelOf(at.y - offset.y) - top][PixelOf(at.x - offset.x) - left] |= 1u << sample;
  });
  Fragments fragments(*this);
  fragments.DepthsBetween(values[kDepthValue], values[kDepthValue]);
  for (int64_t row = 0; row < 3; ++row) {
    for (int64_t column = 0; column < 3; ++column) {
      if (!covered[row][column] || !OnTarget(left + column, top + row)) continue;
      Fragment& fragment = fragments.Add(left + column, top + row);
      fragment.covered = covered[row][column];
      for (int c = kColourValues; c < kValues; ++c) fragment.values[c] = values[c];
      for (uint32_t s = 0; s < colour_.Samples(); ++s) fragment.depth[s] = values[kDepthValue];
    }
  }
}

}  // namespace soft3d
