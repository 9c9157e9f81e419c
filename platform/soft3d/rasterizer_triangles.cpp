// Triangles: the pixels whose centres lie inside, with the top-left convention,
// written row by row with their values interpolated over the triangle's plane.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/soft3d/fixed_point.h"
#include "platform/soft3d/rasterizer.h"

namespace soft3d {
namespace {

// The largest fixed-point value of depth, a fraction of 2^32, and of a colour level,
// in 1/65536ths of 0 to 255.
constexpr double kHighest[] = {4294967295.0, 16777215.0, 16777215.0, 16777215.0, 16777215.0};

// Whether the span's last pixel, and so every pixel, keeps each value within its
// range: the writers step the values in 32 bits, which would wrap past the ends.
bool StaysInRange(const Span& span) {
  for (int c = 0; c < kPixelValues; ++c) {
    const int64_t first = span.first[c];
    const int64_t last = first + span.steps->Exact(c) * (span.count - 1);
    if (first > int64_t(kHighest[c]) || last < 0 || last > int64_t(kHighest[c])) return false;
  }
  return true;
}

}  // namespace

void Rasterizer::Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  Position corners[3] = {{Snap(a.x), Snap(a.y)}, {Snap(b.x), Snap(b.y)}, {Snap(c.x), Snap(c.y)}};
  const ScreenVertex* vertices[3] = {&a, &b, &c};
  const int64_t area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                       (corners[2].x - corners[0].x) * (corners[1].y - corners[0].y);
  if (area == 0) return;
  // Clockwise on the screen, so that the inside is where every edge function is positive.
  if (area < 0) {
    std::swap(corners[1], corners[2]);
    std::swap(vertices[1], vertices[2]);
  }

  double values[3][kValues];
  for (int i = 0; i < 3; ++i) ToFixed(*vertices[i], values[i]);
  const double x0 = double(corners[0].x) / kSubpixels, y0 = double(corners[0].y) / kSubpixels;
  const double dx1 = double(corners[1].x) / kSubpixels - x0,
               dy1 = double(corners[1].y) / kSubpixels - y0;
  const double dx2 = double(corners[2].x) / kSubpixels - x0,
               dy2 = double(corners[2].y) / kSubpixels - y0;
  const double determinant = dx1 * dy2 - dx2 * dy1;
  Gradients gradients;
  for (int c = 0; c < kValues; ++c) {
    const double d1 = values[1][c] - values[0][c], d2 = values[2][c] - values[0][c];
    gradients.perX[c] = (d1 * dy2 - d2 * dy1) / determinant;
    gradients.perY[c] = (d2 * dx1 - d1 * dx2) / determinant;
    gradients.at[c] = values[0][c] - gradients.perX[c] * x0 - gradients.perY[c] * y0;
  }

  // Every sample the triangle covers lies inside it, so its values lie between the
  // corners'; rounding the steps drifts by at most half a level a pixel, and the
  // planes' own rounding is far below a level while their slopes stay moderate.
  // Values that keep clear of the range's ends by more than that need no clamping.
  const double width = colour_.Width(), height = colour_.Height();
  gradients.stayInRange = true;
  for (int c = 0; c < kValues; ++c) {
    const double margin = 2 + width / 2;
    const double lowest = std::min({values[0][c], values[1][c], values[2][c]});
    const double highest = std::max({values[0][c], values[1][c], values[2][c]});
    gradients.stayInRange = gradients.stayInRange && lowest >= margin &&
                            highest <= kHighest[c] - margin &&
                            (std::fabs(gradients.perX[c]) + std::fabs(gradients.perY[c])) *
                                    (width + height) <=
                                std::ldexp(1.0, 40);
  }

  ForEachSample([&](SampleOffset offset) {
    // Moving the triangle against the offset puts the sample on the pixel centre;
    // the values are those at the sample itself.
    Position shifted[3];
    for (int i = 0; i < 3; ++i) shifted[i] = {corners[i].x - offset.x, corners[i].y - offset.y};
    Gradients atSample = gradients;
    for (int c = 0; c < kValues; ++c) {
      atSample.at[c] += (gradients.perX[c] * offset.x + gradients.perY[c] * offset.y) / kSubpixels;
    }
    FillTriangle(shifted, atSample);
  });
}

void Rasterizer::FillTriangle(const Position* corners, const Gradients& gradients) {
  const int64_t lowest = std::min({corners[0].y, corners[1].y, corners[2].y});
  const int64_t highest = std::max({corners[0].y, corners[1].y, corners[2].y});
  const int64_t top = std::max<int64_t>(CeilDiv(lowest, kSubpixels), 0);
  const int64_t bottom = std::min<int64_t>(FloorDiv(highest, kSubpixels), colour_.Height() - 1);
  if (top > bottom) return;

  // Edge i runs from corner i to the next; a centre P is inside when the edge
  // function dx * (P.y - y0) - dy * (P.x - x0) is at least the edge's bias: 0 on top
  // and left edges, which keep the centres lying on them, and 1 on the others. Along
  // row y the function is k - dy * 256 * x, and k grows by dx * 256 a row, so an
  // edge that is not level bounds the row at floor((k - bias) / (|dy| * 256)):
  // from the left when it rises, from the right when it falls.
  struct Edge {
    int64_t dy, k, kStep, bias;
    FloorSteps bound;
  };
  const auto edge = [&](int i) {
    const Position& from = corners[i];
    const Position& to = corners[(i + 1) % 3];
    const int64_t dx = to.x - from.x, dy = to.y - from.y;
    const int64_t bias = dy < 0 || (dy == 0 && dx > 0) ? 0 : 1;
    const int64_t k = dx * (top * kSubpixels - from.y) + dy * from.x;
    return Edge{dy, k, dx * kSubpixels, bias,
                FloorSteps(k - bias, dx * kSubpixels, dy == 0 ? 1 : std::llabs(dy) * kSubpixels)};
  };
  Edge edges[3] = {edge(0), edge(1), edge(2)};

  int64_t step[kValues];
  double row[kValues];
  for (int c = 0; c < kValues; ++c) {
    step[c] = std::llround(gradients.perX[c]);
    row[c] = gradients.at[c] + gradients.perY[c] * double(top);
  }
  const SpanSteps steps(step);
  for (int64_t y = top; y <= bottom; ++y) {
    int64_t left = 0, right = int64_t(colour_.Width()) - 1;
    for (Edge& e : edges) {
      if (e.dy < 0) {
        left = std::max(left, -e.bound.Value());
      } else if (e.dy > 0) {
        right = std::min(right, e.bound.Value());
      } else if (e.k < e.bias) {
        right = -1;
      }
      e.bound.Next();
      e.k += e.kStep;
    }
    if (left <= right) {
      double first[kValues];
      for (int c = 0; c < kValues; ++c) first[c] = row[c] + gradients.perX[c] * double(left);
      Emit(left, y, uint32_t(right - left + 1), first, steps, gradients.stayInRange);
    }
    for (int c = 0; c < kValues; ++c) row[c] += gradients.perY[c];
  }
}

void Rasterizer::Emit(int64_t x, int64_t y, uint32_t count, const double* first,
                      const SpanSteps& steps, bool staysInRange) {
  Span span;
  span.x = uint32_t(x);
  span.y = uint32_t(y);
  span.count = count;
  span.steps = &steps;
  if (staysInRange) {
    for (int c = 0; c < kValues; ++c) span.first[c] = uint32_t(int64_t(first[c]));
    assert(StaysInRange(span));
    Write(span);
    return;
  }
  EmitClamped(span, first);
}

void Rasterizer::EmitClamped(Span& span, const double* first) {
  const SpanSteps& steps = *span.steps;
  const uint32_t count = span.count;
  for (int c = 0; c < kValues; ++c) {
    span.first[c] = uint32_t(int64_t(std::clamp(first[c], 0.0, kHighest[c])));
  }
  if (StaysInRange(span)) {
    Write(span);
    return;
  }
  // Rounding the steps may carry the last pixel just out of range: then the steps
  // are made to end at the range's edge.
  int64_t ending[kValues];
  for (int c = 0; c < kValues; ++c) {
    const int64_t value = span.first[c], step = steps.Exact(c);
    const int64_t last = value + step * (count - 1);
    ending[c] = last < 0 || last > int64_t(kHighest[c])
                    ? (std::clamp<int64_t>(last, 0, int64_t(kHighest[c])) - value) / (count - 1)
                    : step;
  }
  const SpanSteps endingSteps(ending);
  span.steps = &endingSteps;
  assert(StaysInRange(span));
  Write(span);
}

}  // namespace soft3d
