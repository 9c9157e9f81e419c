// Triangles: the pixels whose centres lie inside, with the top-left convention,
// written row by row with their values interpolated over the triangle's plane.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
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

// Whether row y is one of `count` rows from `from`, which is asked once a row: one
// comparison, as a row before the first wraps past every count.
uint64_t RowCount(int64_t from, int64_t to) { return to < from ? 0 : uint64_t(to - from + 1); }
bool InRows(int64_t y, int64_t from, uint64_t count) { return uint64_t(y - from) < count; }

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
  const double margin = 2 + width / 2;
  gradients.stayInRange = true;
  for (int c = 0; c < kValues; ++c) {
    const double lowest = std::min({values[0][c], values[1][c], values[2][c]});
    const double highest = std::max({values[0][c], values[1][c], values[2][c]});
    gradients.stayInRange = gradients.stayInRange && lowest >= margin &&
                            highest <= kHighest[c] - margin &&
                            (std::fabs(gradients.perX[c]) + std::fabs(gradients.perY[c])) *
                                    (width + height) <=
                                std::ldexp(1.0, 40);
  }

  if (colour_.Samples() > 1) {
    // The same margin holds every depth the samples' rows work out, which are
    // clamped to their whole range otherwise.
    gradients.nearestDepth = 0;
    gradients.farthestDepth = ~0u;
    if (gradients.stayInRange) {
      const double a = values[0][kDepthValue], b = values[1][kDepthValue],
                   c = values[2][kDepthValue];
      gradients.nearestDepth = uint32_t(std::min({a, b, c}) - margin);
      gradients.farthestDepth = uint32_t(std::max({a, b, c}) + margin);
    }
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
// their colours, as the first one's values and a span's steps from it, exactly as a
// triangle drawn with one sample a pixel gives them. The pixels inside come from
// the samples' edges (SampleCoverage), which step the centre's too; the depth comes
// from the samples.
class CentreRows {
 public:
  // The rows asked are those from `first` on.
  void Start(const Rasterizer::Position* corners, const Rasterizer::Gradients& gradients,
             int64_t height, int64_t first) {
    gradients_ = &gradients;
    int64_t bottom;
    RowsOf(corners, height, &top_, &bottom);
    rows_ = RowCount(top_, bottom);
    int64_t step[kPixelValues] = {};
    for (int c = kColourValues; c < kPixelValues; ++c) {
      step[c] = std::llround(gradients.perX[c]);
      row_[c] = gradients.at[c] + gradients.perY[c] * double(top_);
      // The samples' first row may lie below the centres': the values are stepped
      // to it as one sample a pixel steps them.
      for (int64_t y = top_; y < first; ++y) row_[c] += gradients.perY[c];
    }
    steps_ = SpanSteps(step);
    colourSteps_ = ColourStepsAsFloats(steps_);
    span_ = Span{};
    span_.steps = &steps_;
  }
  // Moves to row y, the next after the last, whose centres inside are left to right
  // when it is one of the triangle's rows.
  void Row(int64_t y, int64_t left, int64_t right) {
    left_ = 0;
    right_ = -1;
    if (!InRows(y, top_, rows_)) return;
    left_ = left;
    right_ = right;
    if (left_ <= right_) {
      if (gradients_->stayInRange) {
        // Two channels at a time, the same arithmetic as one at a time.
        for (int c = kColourValues; c < kPixelValues; c += 2) {
          StoreTruncated(span_.first + c,
                         LoadPair(row_ + c) + LoadPair(gradients_->perX + c) * double(left_));
        }
      } else {
        double first[kPixelValues] = {};
        for (int c = kColourValues; c < kPixelValues; ++c) {
          first[c] = row_[c] + gradients_->perX[c] * double(left_);
        }
        // Over the whole row, whose last pixel the steps may be made to end at.
        span_.count = uint32_t(right_ - left_ + 1);
        span_.steps = &steps_;
        Rasterizer::ClampSpan(span_, first, &ending_);
        colourSteps_ = ColourStepsAsFloats(*span_.steps);
      }
    }
    for (int c = kColourValues; c < kPixelValues; c += 2) {
      const DoublePair next = LoadPair(row_ + c) + LoadPair(gradients_->perY + c);
      std::memcpy(row_ + c, &next, sizeof next);
    }
  }
  int64_t Left() const { return left_; }
  int64_t Right() const { return right_; }
  // Whether the row's centres inside take pixel x, which lies before the first only
  // when `before` and after the last only when `after`.
  bool Covers(int64_t x, bool before, bool after) const {
    return (!before || x >= left_) && (!after || x <= right_);
  }
  const SpanSteps& Steps() const { return *span_.steps; }
  // Whether the steps are the row's own, made to end at the range's edge, which
  // the next row's replace; else they are the triangle's.
  bool OwnSteps() const { return span_.steps == &ending_; }
  // The colour values at pixel x of the row, which it covers, as a span steps them.
  // They lie in their range from the first pixel to the last, so the steps taken
  // to pixel x lie within it too, and come exactly as floats.
  Lanes ColoursAt(int64_t x) const {
    const Lanes taken = reinterpret_cast<Lanes>(ExactProducts(colourSteps_, int32_t(x - left_)));
    assert(OrOfLanes(taken ^ ColourSteps(*span_.steps) * uint32_t(x - left_)) == 0);
    return LoadLanes(span_.first + kColourValues) + taken;
  }

 private:
  const Rasterizer::Gradients* gradients_ = nullptr;
  int64_t top_ = 0, left_ = 0, right_ = -1;
  uint64_t rows_ = 0;
  double row_[kPixelValues] = {};
  SpanSteps steps_, ending_;
  // The row's values at its first pixel and its steps; its count too where they
  // are clamped.
  Span span_{};
  // The span's colour steps, four at a time.
  static_assert(kPixelValues - kColourValues == kLaneCount);
  static Lanes ColourSteps(const SpanSteps& steps) {
    Lanes colour;
    for (int c = kColourValues; c < kPixelValues; ++c) colour[c - kColourValues] = steps.Step(c);
    return colour;
  }
  static FloatLanes ColourStepsAsFloats(const SpanSteps& steps) {
    return ToFloats(reinterpret_cast<SignedLanes>(ColourSteps(steps)));
  }
  FloatLanes colourSteps_{};
};

// The samples' rows of a multisampled triangle: for each sample, each row's pixels
// whose sample lies inside, by the same rule as TriangleRows, and the sample's depth
// there. A sample's edge functions are the centre's moved by a constant, so each
// edge is stepped once for all samples: a sample's bound is the centre's quotient
// and the constant's, with a carry when their remainders reach the divisor. The
// samples are worked out four at a time, in lanes: lane s % 4 of group s / 4 is
// sample s's (the loops over groups are bounded by kMostGroups too, so that they
// unroll, and where it is 1 the compiler knows the groups), and the lanes past the
// last sample stand for sample 0 again, so that they change no row's first, last or
// shared pixel. A level edge only bounds each sample's rows. The centre's bounds
// are the quotients alone, and so its row's pixels come along (for CentreRows).
template <uint32_t kMostGroups>
class SampleCoverage {
 public:
  // offsets[s] is sample s's; the samples of `drawn` are drawn, the others cover
  // nothing.
  SampleCoverage(const Rasterizer::Position* corners, const Rasterizer::Gradients& gradients,
                 const SampleOffset* offsets, uint32_t samples, uint32_t drawn, int64_t width,
                 int64_t height)
      : gradients_(gradients),
        samples_(samples),
        groups_((samples + kLaneCount - 1) / kLaneCount),
        sampleBits_(uint32_t((uint64_t(1) << samples) - 1)),
        width_(int32_t(width)) {
    assert(width < (1 << 15) && Groups() <= kMostGroups);
    // A sample's rows are those its moved triangle reaches. Those of the samples
    // drawn run from the first of the one lying lowest in its pixel, whose triangle
    // moves the farthest up, to the last of the one lying highest.
    top_ = height;
    bottom_ = -1;
    int32_t lowest = INT32_MIN, highest = INT32_MAX;
    for (uint32_t s = 0; s < samples; ++s) {
      if (!(drawn >> s & 1)) continue;
      lowest = std::max(lowest, offsets[s].y);
      highest = std::min(highest, offsets[s].y);
    }
    if (drawn) {
      const auto rowsMovedUp = [&](int32_t by, int64_t* top, int64_t* bottom) {
        const Rasterizer::Position moved[3] = {
            {corners[0].x, corners[0].y - by}, {corners[1].x, corners[1].y - by},
            {corners[2].x, corners[2].y - by}};
        RowsOf(moved, height, top, bottom);
      };
      int64_t unused;
      rowsMovedUp(lowest, &top_, &unused);
      rowsMovedUp(highest, &unused, &bottom_);
    }
    y_ = top_;
    // Each sample's depth is the triangle's plane's at the sample.
    const double perX = gradients.perX[kDepthValue], perY = gradients.perY[kDepthValue];
    for (uint32_t s = 0; s < samples; ++s) {
      depthRow_[s] = gradients.at[kDepthValue] +
                     (perX * offsets[s].x + perY * offsets[s].y) / kSubpixels +
                     perY * double(top_);
    }
    depthStep_ = std::llround(perX);
    // Every row for the samples drawn, none for the others.
    const uint32_t lanes = Groups() * kLaneCount;
    int64_t rowFrom[kLanes], rowTo[kLanes];
    SampleOffset laneOffsets[kLanes];
    centreFrom_ = top_;
    centreTo_ = bottom_;
    for (uint32_t s = 0; s < lanes; ++s) {
      const uint32_t sample = s < samples ? s : 0;
      const bool isDrawn = drawn >> sample & 1;
      laneOffsets[s] = offsets[sample];
      rowFrom[s] = isDrawn ? top_ : bottom_ + 1;
      rowTo[s] = isDrawn ? bottom_ : top_ - 1;
      SetLane(real_, s, s < samples ? -1 : 0);
    }
    // The edges that bound the rows from the left come first, those from the right
    // last, so that a row's loops know each edge's side.
    for (int i = 0; i < 3; ++i) {
      const Rasterizer::Position& from = corners[i];
      const Rasterizer::Position& to = corners[(i + 1) % 3];
      const int64_t dx = to.x - from.x, dy = to.y - from.y;
      const int64_t bias = dy < 0 || (dy == 0 && dx > 0) ? 0 : 1;
      // Less the bias: inside is where it is at least 0.
      const int64_t k = dx * (top_ * kSubpixels - from.y) + dy * from.x - bias;
      const int64_t kStep = dx * kSubpixels;
      if (dy == 0) {
        // A sample lies inside while k + the sample's constant, stepping by kStep a
        // row, stays at least 0: below the edge when it runs right, above it when left.
        const auto bound = [&](int64_t moved, int64_t* from, int64_t* to) {
          if (dx > 0) {
            *from = std::max(*from, top_ + CeilDiv(-moved, kStep));
          } else {
            *to = std::min(*to, top_ + FloorDiv(moved, -kStep));
          }
        };
        for (uint32_t s = 0; s < lanes; ++s) {
          bound(k + dx * laneOffsets[s].y, &rowFrom[s], &rowTo[s]);
        }
        bound(k, &centreFrom_, &centreTo_);
        // Within the rows it bounds no pixels.
        continue;
      }
      const bool left = dy < 0;
      Edge& edge = edges_[left ? leftEdges_++ : kEdges - ++rightEdges_];
      const int64_t divisor = std::llabs(dy) * kSubpixels;
      edge.bound = FloorSteps(k, kStep, divisor);
      narrowRemainders_ = narrowRemainders_ && divisor <= kLow;
      for (uint32_t s = 0; s < lanes; ++s) {
        const int64_t moved = dx * laneOffsets[s].y - dy * laneOffsets[s].x;
        const int64_t quotient = FloorDiv(moved, divisor);
        const int64_t carryFrom = divisor - (moved - quotient * divisor);
        // Positions within 2^20 pixels and offsets within half a pixel keep both
        // within what a lane holds; see Row for the bound.
        assert(std::llabs(quotient) <= (int64_t(1) << 29) + 1);
        assert(carryFrom >> 31 < (int64_t(1) << 31));
        SetLane(edge.quotient, s, int32_t(left ? -quotient : quotient));
        SetLane(edge.carryHigh, s, int32_t(carryFrom >> 31));
        SetLane(edge.carryBelow, s, int32_t(carryFrom & kLow) - 1);
      }
    }
    // Kept within a row of the rows walked, which may be none.
    const auto near = [&](int64_t row) {
      return int32_t(std::min(std::max(row, top_ - 1), bottom_ + 1));
    };
    everyFrom_ = top_;
    everyTo_ = bottom_;
    for (uint32_t s = 0; s < lanes; ++s) {
      SetLane(rowFrom_, s, near(rowFrom[s]));
      SetLane(rowTo_, s, near(rowTo[s]));
      everyFrom_ = std::max(everyFrom_, rowFrom[s]);
      everyTo_ = std::min(everyTo_, rowTo[s]);
    }
    centreRows_ = RowCount(centreFrom_, centreTo_);
    everyRows_ = RowCount(everyFrom_, everyTo_);
    // A level plane gives each sample one depth over the whole triangle.
    levelDepth_ = perX == 0 && perY == 0;
    if (levelDepth_) {
      std::fill(left_, left_ + samples, 0);
      RowDepths();
    }
  }
  int64_t Top() const { return top_; }
  int64_t Bottom() const { return bottom_; }
  // Moves to the next row, from Top() on.
  void Row() {
    // Clockwise, one edge or two rise, and so bound the rows from the left, and the
    // others fall but for a level one.
    assert(leftEdges_ + rightEdges_ == kEdges || (leftEdges_ == 1 && rightEdges_ == 1));
    if (leftEdges_ == 2) {
      narrowRemainders_ ? RowOf<true, 2, 1>() : RowOf<false, 2, 1>();
    } else if (rightEdges_ == 2) {
      narrowRemainders_ ? RowOf<true, 1, 2>() : RowOf<false, 1, 2>();
    } else {
      narrowRemainders_ ? RowOf<true, 1, 1>() : RowOf<false, 1, 1>();
    }
  }
  // The row's pixels that some sample covers, first to last, and those that every
  // sample covers (none unless every sample is drawn).
  int64_t First() const { return bounds_[0]; }
  int64_t Last() const { return -bounds_[2]; }
  int64_t SharedFirst() const { return -bounds_[4]; }
  int64_t SharedLast() const { return bounds_[6]; }
  // The row's pixels whose centres lie inside (none when left > right).
  int64_t CentreLeft() const { return centreLeft_; }
  int64_t CentreRight() const { return centreRight_; }
  // Bit s for each sample s that covers pixel x of the row, which lies before some
  // sample's first pixel only when `beforeSome`, and after some sample's last only
  // when `afterSome`.
  uint32_t CoveredAt(int64_t x, bool beforeSome, bool afterSome) const {
    const SignedLanes at = SignedLanes{} + int32_t(x);
    Lanes covered{};
    for (uint32_t g = 0; g < kMostGroups && g < Groups(); ++g) {
      SignedLanes left, right;
      std::memcpy(&left, left_ + g * kLaneCount, sizeof left);
      std::memcpy(&right, right_ + g * kLaneCount, sizeof right);
      // Outside where it lies before the first or after the last: fewer steps.
      SignedLanes outside{};
      if (beforeSome) outside |= reinterpret_cast<SignedLanes>(left > at);
      if (afterSome) outside |= reinterpret_cast<SignedLanes>(at > right);
      covered |= LaneBitsOf(g) & ~reinterpret_cast<Lanes>(outside);
    }
    return OrOfLanes(covered) & sampleBits_;
  }
  // Whether the depth is the same along each sample's rows, and whether it is the
  // same for every sample too.
  bool FlatRows() const { return depthStep_ == 0; }
  bool SameDepths() const { return sameDepths_; }
  // Whether each sample has one depth over the whole triangle.
  bool LevelDepth() const { return levelDepth_; }
  // Sample s's depth at pixel x of the row, which the sample's row covers: the
  // first pixel's stepped on, as a span steps it, kept within range.
  uint32_t Depth(uint32_t s, int64_t x) const {
    const int64_t depth = depthFirst_[s] + depthStep_ * (x - left_[s]);
    if (gradients_.stayInRange) return uint32_t(depth);
    return uint32_t(std::clamp<int64_t>(depth, 0, int64_t(kHighest[kDepthValue])));
  }
  // Sample s's depth anywhere on its row, when the rows are flat.
  uint32_t FlatDepth(uint32_t s) const {
    assert(FlatRows());
    return uint32_t(depthFirst_[s]);
  }
  // The same for each sample of `covered`, into depth[s]; four at a time where
  // they are in range, which may write the others too.
  void DepthsAt(int64_t x, uint32_t covered, uint32_t* depth) const {
    // Flat rows keep each sample's depth, which RowDepths kept in range, along them.
    if (FlatRows()) {
      for (uint32_t g = 0; g < kMostGroups && g < Groups(); ++g) {
        StoreLanes(depth + g * kLaneCount, LoadLanes(depthAtZero_ + g * kLaneCount));
      }
      return;
    }
    if (!gradients_.stayInRange) {
      for (; covered; covered &= covered - 1) {
        const uint32_t s = uint32_t(__builtin_ctz(covered));
        depth[s] = Depth(s, x);
      }
      return;
    }
    const Lanes along = Lanes{} + uint32_t(depthStep_) * uint32_t(x);
    for (uint32_t g = 0; g < kMostGroups && g < Groups(); ++g) {
      StoreLanes(depth + g * kLaneCount, LoadLanes(depthAtZero_ + g * kLaneCount) + along);
    }
  }

 private:
  static constexpr uint32_t kLanes = kMostGroups * kLaneCount;
  // The groups the samples take: with one at most, a number the compiler knows.
  uint32_t Groups() const { return kMostGroups == 1 ? 1 : groups_; }
  static constexpr int64_t kFar = int64_t(1) << 30, kLow = (int64_t(1) << 31) - 1;
  static constexpr uint32_t kEdges = 3;
  // Whether edges_[e] bounds the rows: the first kLeftEdges from the left, the
  // last kRightEdges from the right (with a level edge, the one between is none).
  template <uint32_t kLeftEdges, uint32_t kRightEdges>
  static constexpr bool Bounds(uint32_t e) {
    return e < kLeftEdges || e >= kEdges - kRightEdges;
  }
  // Row with remainders (divisors) of 31 bits at most, or more, and edges bounding
  // it as Bounds says.
  template <bool kNarrow, uint32_t kLeftEdges, uint32_t kRightEdges>
  void RowOf() {
    // A sample's bound is the centre's quotient, which is kept within +-2^30 here,
    // and its own constant's, within 2^29 + 1: past 2^30 - 2^29 - 2 the bound lies
    // far outside any row either way. The carry compares remainders of up to 2^38,
    // in two halves unless they are narrow. A left edge's quotients are negated, so
    // that its sum is the first pixel's bound.
    SignedLanes bound[kEdges], high[kEdges], low[kEdges];
    centreLeft_ = 0;
    centreRight_ = InRows(y_, centreFrom_, centreRows_) ? width_ - 1 : -1;
    for (uint32_t e = 0; e < kEdges; ++e) {
      if (!Bounds<kLeftEdges, kRightEdges>(e)) continue;
      const FloorSteps& steps = edges_[e].bound;
      const int32_t value = int32_t(std::clamp<int64_t>(steps.Value(), -kFar, kFar));
      if (e < kLeftEdges) {
        centreLeft_ = std::max(centreLeft_, -steps.Value());
        bound[e] = SignedLanes{} - value;
      } else {
        centreRight_ = std::min(centreRight_, steps.Value());
        bound[e] = SignedLanes{} + value;
      }
      high[e] = SignedLanes{} + int32_t(steps.Remainder() >> 31);
      low[e] = SignedLanes{} + int32_t(steps.Remainder() & kLow);
    }
    const SignedLanes y = SignedLanes{} + int32_t(y_), width = SignedLanes{} + width_;
    const SignedLanes none = SignedLanes{} - 1, zero = SignedLanes{};
    const bool someEnded = !InRows(y_, everyFrom_, everyRows_);
    // The row's bounds fit 16 bits, as the width does, where the smallest and the
    // largest take one step: the low half of each lane holds its value. The first
    // group's bounds start them.
    HalfLanes first{}, last{}, sharedFirst{}, sharedLast{};
    for (uint32_t g = 0; g < kMostGroups && g < Groups(); ++g) {
      SignedLanes left = zero, right = width + none;
      for (uint32_t e = 0; e < kEdges; ++e) {
        if (!Bounds<kLeftEdges, kRightEdges>(e)) continue;
        const Edge& edge = edges_[e];
        // All ones where the sample's bound is one more than the sum.
        SignedLanes carry = low[e] > edge.carryBelow[g];
        if constexpr (!kNarrow) {
          carry = (high[e] > edge.carryHigh[g]) | ((high[e] == edge.carryHigh[g]) & carry);
        }
        const SignedLanes at = bound[e] + edge.quotient[g];
        if (e < kLeftEdges) {
          left = Max(left, at + carry);
        } else {
          right = Min(right, at - carry);
        }
      }
      if (someEnded) right |= (rowFrom_[g] > y) | (y > rowTo_[g]);
      // A sample that covers none of the row starts past the width and ends before
      // 0, so that it takes no part in the row's first and last pixels (and the
      // depth's steps to its first stay small).
      const SignedLanes empty = left > right;
      left = Select(empty, width, left);
      right |= empty;
      std::memcpy(left_ + g * kLaneCount, &left, sizeof left);
      std::memcpy(right_ + g * kLaneCount, &right, sizeof right);
      if (g == 0) {
        first = sharedFirst = Halves(left);
        last = sharedLast = Halves(right);
      } else {
        first = Min(first, Halves(left));
        last = Max(last, Halves(right));
        sharedFirst = Max(sharedFirst, Halves(left));
        sharedLast = Min(sharedLast, Halves(right));
      }
    }
    // Negated where the largest is asked, so that one reduction gives the four.
    bounds_ = LowestLanesOf(first, -last, -sharedFirst, sharedLast);
    if (!levelDepth_) RowDepths();
    for (uint32_t e = 0; e < kEdges; ++e) {
      if (Bounds<kLeftEdges, kRightEdges>(e)) edges_[e].bound.Next();
    }
    ++y_;
  }
  // Each sample's depth at its row's first pixel, and on to the next row.
  void RowDepths() {
    // Every sample's, covered or not: without a branch the loop is shorter.
    const double perX = gradients_.perX[kDepthValue], perY = gradients_.perY[kDepthValue];
    for (uint32_t s = 0; s < samples_; ++s) {
      const double first = depthRow_[s] + perX * double(left_[s]);
      depthFirst_[s] = gradients_.stayInRange
                           ? int64_t(first)
                           : int64_t(std::clamp(first, 0.0, kHighest[kDepthValue]));
      depthAtZero_[s] = uint32_t(depthFirst_[s]) - uint32_t(depthStep_) * uint32_t(left_[s]);
      depthRow_[s] += perY;
    }
    if (FlatRows()) {
      const Lanes first = Lanes{} + depthAtZero_[0];
      Lanes differ{};
      for (uint32_t g = 0; g < kMostGroups && g < Groups(); ++g) {
        differ |= (LoadLanes(depthAtZero_ + g * kLaneCount) ^ first) &
                  reinterpret_cast<Lanes>(real_[g]);
      }
      sameDepths_ = !OrOfLanes(differ);
    }
  }
  // An edge that bounds the rows from the left or the right.
  struct Edge {
    FloorSteps bound;  // of the centre's edge function
    // Each sample's edge function less the centre's, as a quotient of the divisor
    // (negated for a left edge), and the centre's remainder from which the sample's
    // carries one more, split at bit 31, less 1 in the low half: the carry is where
    // the remainder's low half lies above it.
    SignedLanes quotient[kMostGroups], carryHigh[kMostGroups], carryBelow[kMostGroups];
  };
  const Rasterizer::Gradients& gradients_;
  uint32_t samples_, groups_, sampleBits_;
  int32_t width_;
  int64_t top_, bottom_, y_, depthStep_;
  bool levelDepth_, sameDepths_ = false;
  // Whether every edge's remainders fit 31 bits.
  bool narrowRemainders_ = true;
  // The rows every lane's sample has: on the others some sample's rows have ended,
  // by the mask or a level edge.
  int64_t everyFrom_, everyTo_;
  uint64_t everyRows_;
  uint32_t leftEdges_ = 0, rightEdges_ = 0;
  // The row's first and last pixel, and its first and last shared, in the low halves
  // of lanes 0 to 3, the middle two negated: read where they are asked.
  HalfLanes bounds_{0, 0, 1, 0, 0, 0, -1, 0};
  int64_t centreFrom_, centreTo_, centreLeft_ = 0, centreRight_ = -1;
  uint64_t centreRows_;
  Edge edges_[kEdges] = {};
  double depthRow_[kLanes];
  int64_t depthFirst_[kLanes];
  // Each sample's rows, and the lanes that stand for samples.
  SignedLanes rowFrom_[kMostGroups], rowTo_[kMostGroups], real_[kMostGroups];
  // Each sample's row: its first and last pixel, and its depth stepped back to
  // pixel 0; read four at a time and one by one.
  alignas(16) int32_t left_[kLanes];
  alignas(16) int32_t right_[kLanes];
  alignas(16) uint32_t depthAtZero_[kLanes] = {};
};

// Pixels first to last of row y, each a fragment of the samples whose rows cover it.
// A pixel's colour is worked out once for all its samples: the centre's, or, where
// the centre is outside, the triangle's plane's there, kept within its range.
// Inline, and forced to be: twice a row it mostly makes one fragment, or none, and
// a call cost as much as that.
template <class Coverage>
__attribute__((always_inline)) inline void Rasterizer::FillEdge(
    int64_t y, int64_t first, int64_t last, Side side, const Coverage& coverage,
    const CentreRows& centre, const Gradients& gradients, Fragments& fragments) {
  // A pixel left of the shared ones, which every sample's row and the centres'
  // take, lies after none of their last pixels; one right of them before none of
  // their first.
  const bool before = side != Side::kRight, after = side != Side::kLeft;
  for (int64_t x = first; x <= last; ++x) {
    const uint32_t covered = coverage.CoveredAt(x, before, after);
    if (!covered) continue;
    Fragment& fragment = fragments.Add(x, y);
    fragment.covered = covered;
    coverage.DepthsAt(x, covered, fragment.depth);
    if (centre.Covers(x, before, after)) {
      StoreLanes(fragment.values + kColourValues, centre.ColoursAt(x));
    } else {
      // Two channels at a time, the same arithmetic as one at a time.
      for (int c = kColourValues; c < kValues; c += 2) {
        const DoublePair value = LoadPair(gradients.at + c) +
                                 LoadPair(gradients.perX + c) * double(x) +
                                 LoadPair(gradients.perY + c) * double(y);
        StoreTruncated(fragment.values + c, ClampPair(value, LoadPair(kHighest + c)));
      }
    }
  }
}

// The shared runs of a multisampled triangle's rows, written in batches, the last
// when the batch goes: the span writer's loops, one after another, take less time
// than each between two rows' other work. Their pixels are none of the triangle's
// fragments, so that the two batches may be written in either order.
class Rasterizer::SharedRuns {
 public:
  explicit SharedRuns(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}
  ~SharedRuns() { Flush(); }
  SharedRuns(const SharedRuns&) = delete;
  SharedRuns& operator=(const SharedRuns&) = delete;
  // A run whose steps, where `ownSteps`, last only until the next row's: written at
  // once, as it seldom comes.
  void Add(const Span& run, bool ownSteps) {
    if (ownSteps) {
      Write(run);
      return;
    }
    runs_[count_] = run;
    if (++count_ == kBatch) Flush();
  }
  void Flush() {
    for (const Span* run = runs_; run != runs_ + count_; ++run) Write(*run);
    count_ = 0;
  }

 private:
  static constexpr uint32_t kBatch = 64;
  void Write(const Span& run) {
    rasterizer_.colour_.ShareSamples(
        run.y, PixelBuffer::Run(run.x, run.x + run.count),
        rasterizer_.writers_.colourOverCleared(rasterizer_.target_, run));
  }
  Rasterizer& rasterizer_;
  Span runs_[kBatch];
  uint32_t count_ = 0;
};

void Rasterizer::FillSampledTriangle(const Position* corners, const Gradients& gradients) {
  // Up to four samples, the most often asked, in one group of lanes that the
  // compiler knows; more in as many as they take.
  if (colour_.Samples() <= kLaneCount) {
    FillSampledRows<1>(corners, gradients);
  } else {
    FillSampledRows<PixelBuffer::kMostSamples / kLaneCount>(corners, gradients);
  }
}

template <uint32_t kMostGroups>
void Rasterizer::FillSampledRows(const Position* corners, const Gradients& gradients) {
  const uint32_t samples = colour_.Samples();
  const int64_t width = colour_.Width(), height = colour_.Height();
  // The centres give the colours; each sample its coverage and its depth there.
  SampleOffset offsets[PixelBuffer::kMostSamples] = {};
  uint32_t drawn = 0;
  ForEachSample([&](uint32_t sample, SampleOffset offset) {
    offsets[sample] = offset;
    drawn |= 1u << sample;
  });
  SampleCoverage<kMostGroups> coverage(corners, gradients, offsets, samples, drawn, width, height);
  CentreRows centre;
  centre.Start(corners, gradients, height, coverage.Top());
  // Every sample drawn: the pixels all of whose samples are inside may share one
  // colour. Over a level plane whose samples take one depth, the depth test over the
  // clear is the same for every row's: asked once.
  uint32_t levelRaw = 0;
  const bool level = depth_ && coverage.LevelDepth() && coverage.SameDepths();
  const bool mayShare = drawn == (1u << samples) - 1 && colour_.SharesSamples() &&
                        (!level || PassesOverCleared(coverage.FlatDepth(0), &levelRaw));

  Fragments fragments(*this);
  fragments.DepthsBetween(gradients.nearestDepth, gradients.farthestDepth);
  SharedRuns runs(*this);
  for (int64_t y = coverage.Top(); y <= coverage.Bottom(); ++y) {
    coverage.Row();
    centre.Row(y, coverage.CentreLeft(), coverage.CentreRight());
    const int64_t first = coverage.First(), last = coverage.Last();
    if (first > last) continue;
    const int64_t sharedFirst = std::max(coverage.SharedFirst(), centre.Left());
    const int64_t sharedLast = std::min(coverage.SharedLast(), centre.Right());
    // The rest, on the edges, left of the shared pixels and right of them.
    if (mayShare && FillShared(uint32_t(y), sharedFirst, sharedLast, centre, coverage,
                               level ? &levelRaw : nullptr, runs)) {
      FillEdge(y, first, sharedFirst - 1, Side::kLeft, coverage, centre, gradients, fragments);
      FillEdge(y, sharedLast + 1, last, Side::kRight, coverage, centre, gradients, fragments);
    } else {
      FillEdge(y, first, last, Side::kAnywhere, coverage, centre, gradients, fragments);
    }
  }
}

// Inline, and forced to be: it comes once a row, and the call cost half as much as
// the walks over a short run's tiles.
template <class Coverage>
__attribute__((always_inline)) inline bool Rasterizer::FillShared(
    uint32_t y, int64_t first, int64_t last, const CentreRows& centre,
    const Coverage& coverage, const uint32_t* levelRaw, SharedRuns& runs) {
  if (first > last) return false;
  const PixelBuffer::Run run(uint32_t(first), uint32_t(last + 1));
  if (depth_) {
    if (!coverage.FlatRows()) return false;
    const uint32_t samples = colour_.Samples();
    uint32_t raw[PixelBuffer::kMostSamples];
    bool oneDepth = true;
    if (levelRaw) {
      raw[0] = *levelRaw;
    } else if (coverage.SameDepths()) {
      if (!PassesOverCleared(coverage.FlatDepth(0), &raw[0])) return false;
    } else {
      for (uint32_t sample = 0; sample < samples; ++sample) {
        if (!PassesOverCleared(coverage.FlatDepth(sample), &raw[sample])) return false;
        oneDepth = oneDepth && raw[sample] == raw[0];
      }
    }
    PixelBuffer::TileRow tiles = depth_->Tiles(y);
    bool noted = false;
    if (oneDepth ? !tiles.AllClearedTakingAs(run, raw[0], &noted) : !tiles.AllCleared(run)) {
      return false;
    }
    // Where the samples' depths differ, or the tiles note another, the depths go to
    // memory: the run passes at every pixel all the same.
    if (!noted) {
      if (oneDepth) std::fill(raw + 1, raw + samples, raw[0]);
      tiles.Take(run);
      const uint32_t bytes = BytesPerPixel(depth_->Format());
      for (uint32_t x = uint32_t(first); x <= uint32_t(last); ++x) {
        for (uint32_t sample = 0; sample < samples; ++sample) {
          std::memcpy(depth_->Sample(y, x, sample), &raw[sample], bytes);
        }
      }
    }
  }
  Span shared;
  shared.x = uint32_t(first);
  shared.y = y;
  shared.count = uint32_t(last - first + 1);
  shared.first[kDepthValue] = 0;  // the samples hold depth
  StoreLanes(shared.first + kColourValues, centre.ColoursAt(first));
  shared.steps = &centre.Steps();
  runs.Add(shared, centre.OwnSteps());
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
