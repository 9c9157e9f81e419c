// Lines and points: one pixel a step along a line's major axis, and the pixel a
// point's one-pixel square covers.
#include <algorithm>
#include <cmath>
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

// The pixels of a line one step along its major axis after another, each with its
// values, from a's at its start to b's at its end, stepped in fixed point and kept
// between the two.
class LineWalk {
 public:
  LineWalk() = default;
  LineWalk(Rasterizer::Position from, Rasterizer::Position to, const double* a, const double* b,
           bool lastPixel) {
    xMajor_ = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
    // Along the major axis and across it.
    const int64_t major0 = xMajor_ ? from.x : from.y, minor0 = xMajor_ ? from.y : from.x;
    const int64_t majorDelta = (xMajor_ ? to.x : to.y) - major0;
    const int64_t minorDelta = (xMajor_ ? to.y : to.x) - minor0;
    along_ = PixelOf(major0);
    const int64_t last = PixelOf(major0 + majorDelta);
    direction_ = last >= along_ ? 1 : -1;
    left_ = (last - along_) * direction_ + (lastPixel ? 1 : 0);
    if (left_ <= 0) return;
    const double t0 = majorDelta ? double(along_ * kSubpixels - major0) / double(majorDelta) : 0;
    const double tStep = majorDelta ? double(direction_ * kSubpixels) / double(majorDelta) : 0;
    for (int c = 0; c < kPixelValues; ++c) {
      value_[c] = std::llround(a[c] + t0 * (b[c] - a[c]));
      step_[c] = std::llround(tStep * (b[c] - a[c]));
      low_[c] = int64_t(std::min(a[c], b[c]));
      high_[c] = int64_t(std::max(a[c], b[c]));
    }
    if (majorDelta == 0) {
      across_ = FloorSteps(-PixelOf(minor0), 0, 1);
      return;
    }
    // The pixel across is that of the line's minor coordinate where it passes the
    // centre's major coordinate: ceil(numerator / denominator), stepped exactly.
    int64_t numerator =
        (minor0 - kSubpixels / 2) * majorDelta + (along_ * kSubpixels - major0) * minorDelta;
    int64_t numeratorStep = direction_ * kSubpixels * minorDelta;
    int64_t denominator = kSubpixels * majorDelta;
    if (denominator < 0) {
      numerator = -numerator;
      numeratorStep = -numeratorStep;
      denominator = -denominator;
    }
    across_ = FloorSteps(-numerator, -numeratorStep, denominator);
    // The values step in a straight line, so they stay between the two when the
    // first and last pixels' do: then nothing is clamped.
    for (int c = 0; c < kPixelValues; ++c) {
      const int64_t lastValue = value_[c] + step_[c] * (left_ - 1);
      staysBetween_ = staysBetween_ && value_[c] >= low_[c] && value_[c] <= high_[c] &&
                      lastValue >= low_[c] && lastValue <= high_[c];
    }
  }
  // Whether a pixel is left, and where it is.
  bool Pixel() const { return left_ > 0; }
  int64_t Along() const { return along_; }
  // Whether the walk's pixel lies before major coordinate `along` in its direction.
  bool Before(int64_t along) const { return (along_ - along) * direction_ < 0; }
  int64_t X() const { return xMajor_ ? along_ : -across_.Value(); }
  int64_t Y() const { return xMajor_ ? -across_.Value() : along_; }
  bool StaysBetween() const { return staysBetween_; }
  template <bool kClamped>
  void Values(uint32_t* values) const {
    for (int c = 0; c < kPixelValues; ++c) {
      values[c] = uint32_t(kClamped ? std::clamp(value_[c], low_[c], high_[c]) : value_[c]);
    }
  }
  uint32_t Value(int c) const {
    return uint32_t(staysBetween_ ? value_[c] : std::clamp(value_[c], low_[c], high_[c]));
  }
  void Next() {
    --left_;
    along_ += direction_;
    across_.Next();
    for (int c = 0; c < kPixelValues; ++c) value_[c] += step_[c];
  }

 private:
  bool xMajor_ = true, staysBetween_ = true;
  int64_t along_ = 0, direction_ = 1, left_ = 0;
  FloorSteps across_;
  int64_t value_[kPixelValues], step_[kPixelValues], low_[kPixelValues], high_[kPixelValues];
};

}  // namespace

void Rasterizer::Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel) {
  const Position start{Snap(from.x), Snap(from.y)}, end{Snap(to.x), Snap(to.y)};
  double a[kValues], b[kValues];
  ToFixed(from, a);
  ToFixed(to, b);
  if (colour_.Samples() == 1) {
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
    return;
  }
  // Each sample walks the line moved against its offset, which puts the sample on
  // the pixel centre; the walks go side by side, so that the samples a step puts in
  // one pixel make one fragment, coloured by the first of them.
  LineWalk walks[PixelBuffer::kMostSamples];
  uint32_t sampleOf[PixelBuffer::kMostSamples];
  uint32_t count = 0;
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    walks[count] = LineWalk({start.x - offset.x, start.y - offset.y},
                            {end.x - offset.x, end.y - offset.y}, a, b, lastPixel);
    sampleOf[count++] = sample;
  });
  Fragments fragments(*this);
  for (;;) {
    // The next step is the walks' that lie farthest back; they all go one way.
    const LineWalk* first = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
      if (walks[i].Pixel() && (!first || walks[i].Before(first->Along()))) first = &walks[i];
    }
    if (!first) break;
    const int64_t along = first->Along();
    fragments.StartGroup(count);
    for (uint32_t i = 0; i < count; ++i) {
      LineWalk& walk = walks[i];
      if (!walk.Pixel() || walk.Along() != along) continue;
      if (OnTarget(walk.X(), walk.Y())) {
        fragments.AddSample(walk.X(), walk.Y(), sampleOf[i], [&](int c) { return walk.Value(c); });
      }
      walk.Next();
    }
  }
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
  Fragments fragments(*this);
  fragments.StartGroup(colour_.Samples());
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    const int64_t x = PixelOf(at.x - offset.x), y = PixelOf(at.y - offset.y);
    if (OnTarget(x, y)) fragments.AddSample(x, y, sample, [&](int c) { return values[c]; });
  });
}

}  // namespace soft3d
