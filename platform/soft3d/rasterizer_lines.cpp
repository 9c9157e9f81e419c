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

void Rasterizer::Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel) {
  const Position start{Snap(from.x), Snap(from.y)}, end{Snap(to.x), Snap(to.y)};
  double a[kValues], b[kValues];
  ToFixed(from, a);
  ToFixed(to, b);
  if (colour_.Samples() == 1) {
    Plotter plotter(*this);
    WalkLine(start, end, a, b, lastPixel,
             [&](int64_t x, int64_t y, const uint32_t* values) { plotter.Add(x, y, values); });
    return;
  }
  // Each sample draws the line moved against its offset, which puts the sample on
  // the pixel centre.
  Fragments fragments(*this);
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    WalkLine({start.x - offset.x, start.y - offset.y}, {end.x - offset.x, end.y - offset.y}, a, b,
             lastPixel, [&](int64_t x, int64_t y, const uint32_t* values) {
               fragments.AddSample(x, y, sample, values);
             });
  });
}

template <class Plot>
void Rasterizer::WalkLine(Position from, Position to, const double* a, const double* b,
                          bool lastPixel, Plot&& plot) {
  const bool xMajor = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
  // Along the major axis and across it.
  const int64_t major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
  const int64_t majorDelta = (xMajor ? to.x : to.y) - major0;
  const int64_t minorDelta = (xMajor ? to.y : to.x) - minor0;
  const int64_t first = PixelOf(major0), last = PixelOf(major0 + majorDelta);
  const int64_t direction = last >= first ? 1 : -1;
  const int64_t pixels = (last - first) * direction + (lastPixel ? 1 : 0);
  if (pixels <= 0) return;
  // The values along the line, from a's at its start to b's at its end, stepped in
  // fixed point from one pixel to the next and kept between the two.
  int64_t value[kValues], step[kValues], low[kValues], high[kValues];
  const double t0 = majorDelta ? double(first * kSubpixels - major0) / double(majorDelta) : 0;
  const double tStep = majorDelta ? double(direction * kSubpixels) / double(majorDelta) : 0;
  for (int c = 0; c < kValues; ++c) {
    value[c] = std::llround(a[c] + t0 * (b[c] - a[c]));
    step[c] = std::llround(tStep * (b[c] - a[c]));
    low[c] = int64_t(std::min(a[c], b[c]));
    high[c] = int64_t(std::max(a[c], b[c]));
  }
  if (majorDelta == 0) {
    if (OnTarget(PixelOf(from.x), PixelOf(from.y))) {
      uint32_t values[kValues];
      for (int c = 0; c < kValues; ++c) values[c] = uint32_t(value[c]);
      plot(PixelOf(from.x), PixelOf(from.y), values);
    }
    return;
  }
  // The pixel across is that of the line's minor coordinate where it passes the
  // centre's major coordinate: ceil(numerator / denominator), stepped exactly.
  int64_t numerator =
      (minor0 - kSubpixels / 2) * majorDelta + (first * kSubpixels - major0) * minorDelta;
  int64_t numeratorStep = direction * kSubpixels * minorDelta;
  int64_t denominator = kSubpixels * majorDelta;
  if (denominator < 0) {
    numerator = -numerator;
    numeratorStep = -numeratorStep;
    denominator = -denominator;
  }
  FloorSteps across(-numerator, -numeratorStep, denominator);

  // The values step in a straight line, so they stay between the two when the
  // first and last pixels' do: then nothing is clamped.
  bool staysBetween = true;
  for (int c = 0; c < kValues; ++c) {
    const int64_t lastValue = value[c] + step[c] * (pixels - 1);
    staysBetween = staysBetween && value[c] >= low[c] && value[c] <= high[c] &&
                   lastValue >= low[c] && lastValue <= high[c];
  }
  const auto walk = [&](auto clamped) {
    for (int64_t i = 0; i < pixels; ++i, across.Next()) {
      const int64_t along = first + i * direction;
      const int64_t x = xMajor ? along : -across.Value(), y = xMajor ? -across.Value() : along;
      if (OnTarget(x, y)) {
        uint32_t values[kValues];
        for (int c = 0; c < kValues; ++c) {
          values[c] = uint32_t(clamped ? std::clamp(value[c], low[c], high[c]) : value[c]);
        }
        plot(x, y, values);
      }
      for (int c = 0; c < kValues; ++c) value[c] += step[c];
    }
  };
  if (staysBetween) {
    walk(std::false_type{});
  } else {
    walk(std::true_type{});
  }
}

void Rasterizer::Point(const ScreenVertex& point) {
  const Position at{Snap(point.x), Snap(point.y)};
  double fixed[kValues];
  ToFixed(point, fixed);
  uint32_t values[kValues];
  for (int c = 0; c < kValues; ++c) values[c] = uint32_t(fixed[c]);
  if (colour_.Samples() == 1) {
    if (OnTarget(PixelOf(at.x), PixelOf(at.y))) Plotter(*this).Add(PixelOf(at.x), PixelOf(at.y), values);
    return;
  }
  Fragments fragments(*this);
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    const int64_t x = PixelOf(at.x - offset.x), y = PixelOf(at.y - offset.y);
    if (OnTarget(x, y)) fragments.AddSample(x, y, sample, values);
  });
}

}  // namespace soft3d
