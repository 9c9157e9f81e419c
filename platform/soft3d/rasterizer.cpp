#include "platform/soft3d/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/multisample.h"

namespace soft3d {
namespace {

constexpr int64_t kSubpixels = 256;
// Far beyond any render target, and small enough that edge products fit 64 bits.
constexpr float kFarthest = float(1 << 20);

int64_t FloorDiv(int64_t numerator, int64_t positiveDenominator) {
  const int64_t quotient = numerator / positiveDenominator;
  return quotient * positiveDenominator > numerator ? quotient - 1 : quotient;
}

int64_t CeilDiv(int64_t numerator, int64_t positiveDenominator) {
  return -FloorDiv(-numerator, positiveDenominator);
}

int64_t Snap(float coordinate) {
  return std::llround(double(std::clamp(coordinate, -kFarthest, kFarthest)) * kSubpixels);
}

// The pixel whose one-pixel square, left and top edges included, holds the
// coordinate: ties go to the lower pixel.
int64_t PixelOf(int64_t subpixels) { return CeilDiv(subpixels - kSubpixels / 2, kSubpixels); }

int32_t ColourFixed(double level) {
  return int32_t(std::clamp(level, 0.0, 255.0) * 65536 + 32768);
}

int32_t StepBetween(int64_t first, int64_t last, uint32_t count) {
  return count > 1 ? int32_t((last - first) / int64_t(count - 1)) : 0;
}

}  // namespace

// A value that varies linearly over a triangle, from a reference point.
struct Rasterizer::Plane {
  double atReference, x, y, perX, perY;
  double At(double px, double py) const { return atReference + perX * (px - x) + perY * (py - y); }
};

struct Rasterizer::Planes {
  Plane z;
  Plane colour[4];
};

struct Rasterizer::Position {
  int64_t x, y;  // in subpixels
};

Rasterizer::Rasterizer(const PixelBuffer& colour, const PixelBuffer* depth,
                       const RasterSettings& settings)
    : colour_(colour),
      depth_(settings.depthTest ? depth : nullptr),
      antialias_(settings.antialias),
      sampleMask_(colour.Samples() > 1 ? settings.sampleMask : 1) {
  writer_ = ChooseSpanWriter(colour.Format(), depth_ ? depth_->Format() : D3DFMT_UNKNOWN);
  target_.colourPitch = colour.Pitch();
  if (depth_) {
    const uint32_t bits = DepthBits(depth_->Format());
    target_.depthPitch = depth_->Pitch();
    target_.depthShift = 32 - bits;
    // D3DCMP_NEVER is 1, so the function less one holds the passing outcomes as bits.
    target_.depthPasses = uint32_t(settings.depthFunction) - 1;
    target_.depthWrite = settings.depthWrite;
    depthScale_ = std::ldexp(1.0, 32) - std::ldexp(1.0, 32 - int(bits));
    depthHalf_ = std::ldexp(1.0, 31 - int(bits));
  }
}

uint32_t Rasterizer::DepthFixed(double z) const {
  return uint32_t(std::min(std::clamp(z, 0.0, 1.0) * depthScale_ + depthHalf_, 4294967295.0));
}

template <class DrawSample>
void Rasterizer::ForEachSample(DrawSample&& drawSample) {
  const uint32_t samples = colour_.Samples();
  for (uint32_t sample = 0; sample < samples; ++sample) {
    if (!(sampleMask_ >> sample & 1)) continue;
    const SampleOffset offset = antialias_ ? SamplePosition(samples, sample) : SampleOffset{0, 0};
    target_.colour = colour_.Row(sample, 0);
    if (depth_) target_.depth = depth_->Row(sample, 0);
    drawSample(offset);
  }
}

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

  const double x0 = double(corners[0].x) / kSubpixels, y0 = double(corners[0].y) / kSubpixels;
  const double dx1 = double(corners[1].x) / kSubpixels - x0,
               dy1 = double(corners[1].y) / kSubpixels - y0;
  const double dx2 = double(corners[2].x) / kSubpixels - x0,
               dy2 = double(corners[2].y) / kSubpixels - y0;
  const double determinant = dx1 * dy2 - dx2 * dy1;
  const auto plane = [&](float v0, float v1, float v2) {
    const double d1 = double(v1) - v0, d2 = double(v2) - v0;
    return Plane{v0, x0, y0, (d1 * dy2 - d2 * dy1) / determinant,
                 (d2 * dx1 - d1 * dx2) / determinant};
  };
  Planes planes;
  planes.z = plane(vertices[0]->z, vertices[1]->z, vertices[2]->z);
  for (int i = 0; i < 4; ++i) {
    planes.colour[i] =
        plane(vertices[0]->colour[i], vertices[1]->colour[i], vertices[2]->colour[i]);
  }

  ForEachSample([&](SampleOffset offset) {
    // Moving the triangle against the offset puts the sample on the pixel centre.
    Position shifted[3];
    for (int i = 0; i < 3; ++i) shifted[i] = {corners[i].x - offset.x, corners[i].y - offset.y};
    FillTriangle(shifted, planes, double(offset.x) / kSubpixels, double(offset.y) / kSubpixels);
  });
}

void Rasterizer::FillTriangle(const Position* corners, const Planes& planes, double sampleX,
                              double sampleY) {
  // Edge i runs from corner i to the next; a centre P is inside when
  // dx * (P.y - y0) - dy * (P.x - x0) is at least the edge's bias: 0 on top and left
  // edges, which keep the centres lying on them, and 1 on the others.
  struct Edge {
    int64_t dx, dy, x0, y0, bias;
  };
  Edge edges[3];
  for (int i = 0; i < 3; ++i) {
    const Position& from = corners[i];
    const Position& to = corners[(i + 1) % 3];
    const int64_t dx = to.x - from.x, dy = to.y - from.y;
    const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
    edges[i] = {dx, dy, from.x, from.y, topOrLeft ? 0 : 1};
  }
  const int64_t lowest = std::min({corners[0].y, corners[1].y, corners[2].y});
  const int64_t highest = std::max({corners[0].y, corners[1].y, corners[2].y});
  const int64_t top = std::max<int64_t>(CeilDiv(lowest, kSubpixels), 0);
  const int64_t bottom = std::min<int64_t>(FloorDiv(highest, kSubpixels), colour_.Height() - 1);

  for (int64_t y = top; y <= bottom; ++y) {
    int64_t left = 0, right = int64_t(colour_.Width()) - 1;
    for (const Edge& edge : edges) {
      // The edge function along this row is k - dy * 256 * x.
      const int64_t k = edge.dx * (y * kSubpixels - edge.y0) + edge.dy * edge.x0;
      if (edge.dy < 0) {
        left = std::max(left, CeilDiv(edge.bias - k, -edge.dy * kSubpixels));
      } else if (edge.dy > 0) {
        right = std::min(right, FloorDiv(k - edge.bias, edge.dy * kSubpixels));
      } else if (k < edge.bias) {
        right = -1;
      }
    }
    if (left > right) continue;

    Span span;
    span.x = uint32_t(left);
    span.y = uint32_t(y);
    span.count = uint32_t(right - left + 1);
    const double x = double(left) + sampleX, sampleRow = double(y) + sampleY;
    const double lastOffset = double(span.count - 1);
    const double z = planes.z.At(x, sampleRow);
    span.depth = DepthFixed(z);
    span.depthStep = uint32_t(StepBetween(span.depth, DepthFixed(z + planes.z.perX * lastOffset),
                                          span.count));
    for (int i = 0; i < 4; ++i) {
      const double level = planes.colour[i].At(x, sampleRow);
      span.colour[i] = ColourFixed(level);
      span.colourStep[i] = StepBetween(
          span.colour[i], ColourFixed(level + planes.colour[i].perX * lastOffset), span.count);
    }
    writer_(target_, span);
  }
}

void Rasterizer::Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel) {
  const Position start{Snap(from.x), Snap(from.y)}, end{Snap(to.x), Snap(to.y)};
  ForEachSample([&](SampleOffset offset) {
    DrawLine({start.x - offset.x, start.y - offset.y}, {end.x - offset.x, end.y - offset.y}, from,
             to, lastPixel);
  });
}

void Rasterizer::DrawLine(Position from, Position to, const ScreenVertex& a, const ScreenVertex& b,
                          bool lastPixel) {
  const bool xMajor = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
  // Along the major axis and across it.
  const int64_t major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
  const int64_t majorDelta = (xMajor ? to.x : to.y) - major0;
  const int64_t minorDelta = (xMajor ? to.y : to.x) - minor0;
  const int64_t first = PixelOf(major0), last = PixelOf(major0 + majorDelta);
  const int64_t step = last >= first ? 1 : -1;
  const int64_t pixels = (last - first) * step + (lastPixel ? 1 : 0);
  for (int64_t i = 0; i < pixels; ++i) {
    const int64_t along = first + i * step;
    int64_t across = PixelOf(minor0);
    double t = 0;
    if (majorDelta != 0) {
      // The pixel of the line's minor coordinate where it crosses this pixel centre's
      // major coordinate, in exact integer arithmetic.
      const int64_t travelled = along * kSubpixels - major0;
      int64_t numerator = (minor0 - kSubpixels / 2) * majorDelta + travelled * minorDelta;
      int64_t denominator = kSubpixels * majorDelta;
      if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
      }
      across = CeilDiv(numerator, denominator);
      t = std::clamp(double(travelled) / double(majorDelta), 0.0, 1.0);
    }
    float colour[4];
    for (int c = 0; c < 4; ++c) colour[c] = float(a.colour[c] + t * (b.colour[c] - a.colour[c]));
    const double z = a.z + t * (b.z - a.z);
    WritePixel(xMajor ? along : across, xMajor ? across : along, z, colour);
  }
}

void Rasterizer::Point(const ScreenVertex& point) {
  const Position at{Snap(point.x), Snap(point.y)};
  ForEachSample([&](SampleOffset offset) {
    WritePixel(PixelOf(at.x - offset.x), PixelOf(at.y - offset.y), point.z, point.colour);
  });
}

void Rasterizer::WritePixel(int64_t x, int64_t y, double z, const float* colour) {
  if (x < 0 || y < 0 || x >= int64_t(colour_.Width()) || y >= int64_t(colour_.Height())) return;
  Span span{};
  span.x = uint32_t(x);
  span.y = uint32_t(y);
  span.count = 1;
  span.depth = DepthFixed(z);
  for (int i = 0; i < 4; ++i) span.colour[i] = ColourFixed(colour[i]);
  writer_(target_, span);
}

}  // namespace soft3d
