// Triangles: the pixels whose centres lie inside, with the top-left convention,
// written row by row with their values interpolated over the triangle's plane.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/soft3d/fixed_point.h"
#include "platform/soft3d/formats.h"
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

// The rows a triangle's corners reach on a target `height` rows high: *top to
// *bottom, none when *top > *bottom.
void RowsOf(const Rasterizer::Position* corners, int64_t height, int64_t* top, int64_t* bottom) {
  const int64_t lowest = std::min({corners[0].y, corners[1].y, corners[2].y});
  const int64_t highest = std::max({corners[0].y, corners[1].y, corners[2].y});
  *top = std::max<int64_t>(CeilDiv(lowest, kSubpixels), 0);
  *bottom = std::min<int64_t>(FloorDiv(highest, kSubpixels), height - 1);
}

// The pixels whose centres lie inside a triangle, row after row from `top`.
//
// Edge i runs from corner i to the next; a centre P is inside when the edge
// function dx * (P.y - y0) - dy * (P.x - x0) is at least the edge's bias: 0 on top
// and left edges, which keep the centres lying on them, and 1 on the others. Along
// row y the function is k - dy * 256 * x, and k grows by dx * 256 a row, so an
// edge that is not level bounds the row at floor((k - bias) / (|dy| * 256)):
// from the left when it rises, from the right when it falls.
class TriangleRows {
 public:
  TriangleRows() = default;
  // Corners clockwise on the screen, on a target `width` pixels wide.
  TriangleRows(const Rasterizer::Position* corners, int64_t top, int64_t width) : width_(width) {
    for (int i = 0; i < 3; ++i) {
      const Rasterizer::Position& from = corners[i];
      const Rasterizer::Position& to = corners[(i + 1) % 3];
      const int64_t dx = to.x - from.x, dy = to.y - from.y;
      const int64_t bias = dy < 0 || (dy == 0 && dx > 0) ? 0 : 1;
      const int64_t k = dx * (top * kSubpixels - from.y) + dy * from.x;
      edges_[i] = {dy, k, dx * kSubpixels, bias,
                   FloorSteps(k - bias, dx * kSubpixels, dy == 0 ? 1 : std::llabs(dy) * kSubpixels)};
    }
  }
  // The row's pixels inside, *left to *right (none when *left > *right), and on to
  // the next row.
  void Next(int64_t* left, int64_t* right) {
    *left = 0;
    *right = width_ - 1;
    for (Edge& e : edges_) {
      if (e.dy < 0) {
        *left = std::max(*left, -e.bound.Value());
      } else if (e.dy > 0) {
        *right = std::min(*right, e.bound.Value());
      } else if (e.k < e.bias) {
        *right = -1;
      }
      e.bound.Next();
      e.k += e.kStep;
    }
  }

 private:
  struct Edge {
    int64_t dy, k, kStep, bias;
    FloorSteps bound;
  };
  Edge edges_[3];
  int64_t width_ = 0;
};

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

  if (colour_.Samples() > 1) {
    FillSampledTriangle(corners, gradients);
    return;
  }
  ForEachSample([&](uint32_t, SampleOffset offset) {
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
  int64_t top, bottom;
  RowsOf(corners, colour_.Height(), &top, &bottom);
  if (top > bottom) return;
  TriangleRows rows(corners, top, colour_.Width());

  int64_t step[kValues];
  double row[kValues];
  for (int c = 0; c < kValues; ++c) {
    step[c] = std::llround(gradients.perX[c]);
    row[c] = gradients.at[c] + gradients.perY[c] * double(top);
  }
  const SpanSteps steps(step);
  for (int64_t y = top; y <= bottom; ++y) {
    int64_t left, right;
    rows.Next(&left, &right);
    if (left <= right) {
      double first[kValues];
      for (int c = 0; c < kValues; ++c) first[c] = row[c] + gradients.perX[c] * double(left);
      Emit(left, y, uint32_t(right - left + 1), first, steps, gradients.stayInRange);
    }
    for (int c = 0; c < kValues; ++c) row[c] += gradients.perY[c];
  }
}

// The pixel centres of a multisampled triangle's rows: each row's pixels inside and
// their values as a span, exactly as a triangle drawn with one sample a pixel gives
// them.
class CentreRows {
 public:
  void Start(const Rasterizer::Position* corners, const Rasterizer::Gradients& gradients,
             int64_t width, int64_t height) {
    gradients_ = &gradients;
    RowsOf(corners, height, &top_, &bottom_);
    rows_ = TriangleRows(corners, top_, width);
    int64_t step[kPixelValues];
    for (int c = 0; c < kPixelValues; ++c) {
      step[c] = std::llround(gradients.perX[c]);
      row_[c] = gradients.at[c] + gradients.perY[c] * double(top_);
    }
    steps_ = SpanSteps(step);
    span_ = Span{};
  }
  // Moves to row y, the next after the last (from any row above the top on).
  void Row(int64_t y) {
    left_ = 0;
    right_ = -1;
    if (y < top_ || y > bottom_) return;
    rows_.Next(&left_, &right_);
    if (left_ <= right_) {
      span_.x = uint32_t(left_);
      span_.y = uint32_t(y);
      span_.count = uint32_t(right_ - left_ + 1);
      span_.steps = &steps_;
      if (gradients_->stayInRange) {
        for (int c = 0; c < kPixelValues; ++c) {
          span_.first[c] = uint32_t(int64_t(row_[c] + gradients_->perX[c] * double(left_)));
        }
      } else {
        double first[kPixelValues];
        for (int c = 0; c < kPixelValues; ++c) {
          first[c] = row_[c] + gradients_->perX[c] * double(left_);
        }
        Rasterizer::ClampSpan(span_, first, &ending_);
      }
    }
    for (int c = 0; c < kPixelValues; ++c) row_[c] += gradients_->perY[c];
  }
  int64_t Left() const { return left_; }
  int64_t Right() const { return right_; }
  bool Covers(int64_t x) const { return x >= left_ && x <= right_; }
  const Span& RowSpan() const { return span_; }
  // Value c at pixel x of the row, which it covers.
  uint32_t At(int c, int64_t x) const {
    return span_.first[c] + span_.steps->Step(c) * uint32_t(x - left_);
  }

 private:
  const Rasterizer::Gradients* gradients_ = nullptr;
  TriangleRows rows_;
  int64_t top_ = 0, bottom_ = -1, left_ = 0, right_ = -1;
  double row_[kPixelValues] = {};
  SpanSteps steps_, ending_;
  Span span_{};
};

// The samples' rows of a multisampled triangle: for each sample drawn, each row's
// pixels whose sample lies inside, by the same rule as TriangleRows, and the
// sample's depth there. A sample's edge functions are the centre's moved by a
// constant, so each edge is stepped once for all samples: a sample's bound is the
// centre's quotient and the constant's, with a carry when their remainders reach
// the divisor.
class SampleCoverage {
 public:
  SampleCoverage(const Rasterizer::Position* corners, const Rasterizer::Gradients& gradients,
                 const SampleOffset* offsets, uint32_t count, int64_t width, int64_t height)
      : gradients_(gradients), count_(count), width_(width) {
    top_ = height;
    bottom_ = -1;
    for (uint32_t i = 0; i < count; ++i) {
      const SampleOffset& o = offsets[i];
      const Rasterizer::Position shifted[3] = {{corners[0].x - o.x, corners[0].y - o.y},
                                               {corners[1].x - o.x, corners[1].y - o.y},
                                               {corners[2].x - o.x, corners[2].y - o.y}};
      RowsOf(shifted, height, &samples_[i].top, &samples_[i].bottom);
      top_ = std::min(top_, samples_[i].top);
      bottom_ = std::max(bottom_, samples_[i].bottom);
    }
    // Each sample's depth is the triangle's plane's at the sample.
    const double perX = gradients.perX[kDepthValue], perY = gradients.perY[kDepthValue];
    for (uint32_t i = 0; i < count; ++i) {
      samples_[i].depthRow = gradients.at[kDepthValue] +
                             (perX * offsets[i].x + perY * offsets[i].y) / kSubpixels +
                             perY * double(top_);
    }
    for (int e = 0; e < 3; ++e) {
      const Rasterizer::Position& from = corners[e];
      const Rasterizer::Position& to = corners[(e + 1) % 3];
      Edge& edge = edges_[e];
      edge.dy = to.y - from.y;
      const int64_t dx = to.x - from.x;
      const int64_t bias = edge.dy < 0 || (edge.dy == 0 && dx > 0) ? 0 : 1;
      // Less the bias: inside is where it is at least 0.
      edge.k = dx * (top_ * kSubpixels - from.y) + edge.dy * from.x - bias;
      edge.kStep = dx * kSubpixels;
      edge.divisor = edge.dy == 0 ? 1 : std::llabs(edge.dy) * kSubpixels;
      edge.bound = FloorSteps(edge.k, edge.kStep, edge.divisor);
      for (uint32_t i = 0; i < count; ++i) {
        const int64_t moved = dx * offsets[i].y - edge.dy * offsets[i].x;
        edge.quotient[i] = FloorDiv(moved, edge.divisor);
        edge.remainder[i] = moved - edge.quotient[i] * edge.divisor;
      }
    }
    depthStep_ = std::llround(perX);
  }
  int64_t Top() const { return top_; }
  int64_t Bottom() const { return bottom_; }
  // Moves to row y, the next after the last, from Top() on.
  void Row(int64_t y) {
    for (uint32_t i = 0; i < count_; ++i) {
      Sample& sample = samples_[i];
      sample.left = 0;
      sample.right = y < sample.top || y > sample.bottom ? -1 : width_ - 1;
    }
    for (Edge& edge : edges_) {
      for (uint32_t i = 0; i < count_; ++i) {
        Sample& sample = samples_[i];
        const int64_t bound = edge.bound.Value() + edge.quotient[i] +
                              (edge.bound.Remainder() + edge.remainder[i] >= edge.divisor);
        if (edge.dy < 0) {
          sample.left = std::max(sample.left, -bound);
        } else if (edge.dy > 0) {
          sample.right = std::min(sample.right, bound);
        } else if (edge.k + edge.quotient[i] < 0) {  // a level edge's divisor is 1
          sample.right = -1;
        }
      }
      edge.bound.Next();
      edge.k += edge.kStep;
    }
    for (uint32_t i = 0; i < count_; ++i) {
      Sample& sample = samples_[i];
      if (sample.left <= sample.right) {
        const double first =
            sample.depthRow + gradients_.perX[kDepthValue] * double(sample.left);
        sample.depth = gradients_.stayInRange
                           ? int64_t(first)
                           : int64_t(std::clamp(first, 0.0, kHighest[kDepthValue]));
      }
      sample.depthRow += gradients_.perY[kDepthValue];
    }
  }
  int64_t Left(uint32_t i) const { return samples_[i].left; }
  int64_t Right(uint32_t i) const { return samples_[i].right; }
  bool Covers(uint32_t i, int64_t x) const {
    return x >= samples_[i].left && x <= samples_[i].right;
  }
  // Whether the depth is the same along each sample's rows.
  bool FlatRows() const { return depthStep_ == 0; }
  // Sample i's depth at pixel x of the row, which the sample's row covers: the
  // first pixel's stepped on, as a span steps it, kept within range.
  uint32_t Depth(uint32_t i, int64_t x) const {
    const int64_t depth = samples_[i].depth + depthStep_ * (x - samples_[i].left);
    if (gradients_.stayInRange) return uint32_t(depth);
    return uint32_t(std::clamp<int64_t>(depth, 0, int64_t(kHighest[kDepthValue])));
  }

 private:
  struct Edge {
    int64_t dy, k, kStep, divisor;
    FloorSteps bound;  // of the centre's edge function
    // Each sample's edge function less the centre's, as quotient and remainder of
    // the divisor.
    int64_t quotient[PixelBuffer::kMostSamples], remainder[PixelBuffer::kMostSamples];
  };
  struct Sample {
    int64_t top, bottom, left, right, depth;
    double depthRow;
  };
  const Rasterizer::Gradients& gradients_;
  uint32_t count_;
  int64_t width_, top_, bottom_, depthStep_;
  Edge edges_[3];
  Sample samples_[PixelBuffer::kMostSamples];
};

void Rasterizer::FillSampledTriangle(const Position* corners, const Gradients& gradients) {
  const uint32_t samples = colour_.Samples();
  const int64_t width = colour_.Width(), height = colour_.Height();
  // The centres give the colours; each sample its coverage and its depth there.
  SampleOffset offsets[PixelBuffer::kMostSamples];
  uint32_t sampleOf[PixelBuffer::kMostSamples];
  uint32_t count = 0;
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    offsets[count] = offset;
    sampleOf[count++] = sample;
  });
  SampleCoverage coverage(corners, gradients, offsets, count, width, height);
  CentreRows centre;
  centre.Start(corners, gradients, width, height);
  // Every sample drawn: the pixels all of whose samples are inside may share one colour.
  const bool mayShare = count == samples && colour_.SharesSamples();

  Fragments fragments(*this);
  for (int64_t y = coverage.Top(); y <= coverage.Bottom(); ++y) {
    centre.Row(y);
    coverage.Row(y);
    int64_t first = width, last = -1, sharedFirst = centre.Left(), sharedLast = centre.Right();
    for (uint32_t i = 0; i < count; ++i) {
      if (coverage.Left(i) > coverage.Right(i)) {
        sharedLast = sharedFirst - 1;
        continue;
      }
      first = std::min(first, coverage.Left(i));
      last = std::max(last, coverage.Right(i));
      sharedFirst = std::max(sharedFirst, coverage.Left(i));
      sharedLast = std::min(sharedLast, coverage.Right(i));
    }
    if (first > last) continue;
    if (!mayShare || !FillShared(uint32_t(y), sharedFirst, sharedLast, centre.RowSpan(), coverage)) {
      sharedFirst = 1;
      sharedLast = 0;
    }
    // The rest, on the edges, left of the shared pixels and right of them (with none
    // shared, the two runs meet between pixels 0 and 1).
    FillEdge(y, first, std::min(last, sharedFirst - 1), coverage, sampleOf, count, centre,
             gradients, fragments);
    FillEdge(y, std::max(first, sharedLast + 1), last, coverage, sampleOf, count, centre,
             gradients, fragments);
  }
}

// Pixels first to last of row y, each a fragment of the samples whose rows cover it.
// A pixel's colour is worked out once for all its samples: the centre's, or, where
// the centre is outside, the triangle's plane's there, kept within its range.
void Rasterizer::FillEdge(int64_t y, int64_t first, int64_t last, const SampleCoverage& coverage,
                          const uint32_t* sampleOf, uint32_t count, const CentreRows& centre,
                          const Gradients& gradients, Fragments& fragments) {
  for (int64_t x = first; x <= last; ++x) {
    uint32_t covered = 0;
    for (uint32_t i = 0; i < count; ++i) covered |= uint32_t(coverage.Covers(i, x)) << i;
    if (!covered) continue;
    Fragment& fragment = fragments.Add(x, y);
    fragment.covered = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (!(covered >> i & 1)) continue;
      fragment.covered |= 1u << sampleOf[i];
      fragment.depth[sampleOf[i]] = coverage.Depth(i, x);
    }
    if (centre.Covers(x)) {
      for (int c = kColourValues; c < kValues; ++c) fragment.values[c] = centre.At(c, x);
    } else {
      for (int c = kColourValues; c < kValues; ++c) {
        const double value =
            gradients.at[c] + gradients.perX[c] * double(x) + gradients.perY[c] * double(y);
        fragment.values[c] = uint32_t(int64_t(std::clamp(value, 0.0, kHighest[c])));
      }
    }
  }
}

bool Rasterizer::FillShared(uint32_t y, int64_t first, int64_t last, const Span& centre,
                            const SampleCoverage& coverage) {
  if (first > last) return false;
  const PixelBuffer::Run run(uint32_t(first), uint32_t(last + 1));
  const uint32_t samples = colour_.Samples();
  if (depth_) {
    PixelBuffer::TileRow tiles = depth_->Tiles(y);
    if (!coverage.FlatRows() || !tiles.AllCleared(run)) return false;
    uint32_t raw[PixelBuffer::kMostSamples];
    bool oneDepth = true;
    // Every sample is drawn: sample i is sample number i.
    for (uint32_t sample = 0; sample < samples; ++sample) {
      if (!PassesOverCleared(coverage.Depth(sample, first), &raw[sample])) return false;
      oneDepth = oneDepth && raw[sample] == raw[0];
    }
    // Where the samples' depths differ, or the tiles note another, the depths go to
    // memory: the run passes at every pixel all the same.
    if (!oneDepth || !tiles.TakeAs(run, raw[0])) {
      tiles.Take(run);
      const uint32_t bytes = BytesPerPixel(depth_->Format());
      for (uint32_t x = uint32_t(first); x <= uint32_t(last); ++x) {
        for (uint32_t sample = 0; sample < samples; ++sample) {
          std::memcpy(depth_->Sample(y, x, sample), &raw[sample], bytes);
        }
      }
    }
  }
  colour_.ShareSamples(y, run);
  Span shared = centre;
  for (int c = 0; c < kValues; ++c) {
    shared.first[c] = centre.first[c] + centre.steps->Step(c) * uint32_t(first - centre.x);
  }
  shared.x = uint32_t(first);
  shared.count = uint32_t(last - first + 1);
  if (writers_.colourOverCleared(target_, shared)) colour_.Tiles(y).NoteChanged(run);
  return true;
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
  SpanSteps ending;
  ClampSpan(span, first, &ending);
  Write(span);
}

void Rasterizer::ClampSpan(Span& span, const double* first, SpanSteps* ending) {
  const SpanSteps& steps = *span.steps;
  const uint32_t count = span.count;
  for (int c = 0; c < kValues; ++c) {
    span.first[c] = uint32_t(int64_t(std::clamp(first[c], 0.0, kHighest[c])));
  }
  if (StaysInRange(span)) return;
  // Rounding the steps may carry the last pixel just out of range: then the steps
  // are made to end at the range's edge.
  int64_t end[kValues];
  for (int c = 0; c < kValues; ++c) {
    const int64_t value = span.first[c], step = steps.Exact(c);
    const int64_t last = value + step * (count - 1);
    end[c] = last < 0 || last > int64_t(kHighest[c])
                 ? (std::clamp<int64_t>(last, 0, int64_t(kHighest[c])) - value) / (count - 1)
                 : step;
  }
  *ending = SpanSteps(end);
  span.steps = ending;
  assert(StaysInRange(span));
}

}  // namespace soft3d
