// Rasterization by Direct3D's rules: pixel centres at integer coordinates; a
// triangle covers the pixels whose centres lie inside it, with the top-left
// convention for centres on its edges; a point covers what a one-pixel square around
// it covers by the same rule; a line is one pixel wide and takes one pixel at each
// step along its major axis, the last one only when asked. Positions are snapped to
// 1/256 of a pixel first, so coverage is decided exactly. With several samples a
// pixel, each sample plane is drawn with its own sample position.
#pragma once

#include "platform/d3d8.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/span_writer.h"

namespace soft3d {

// A vertex on the render target: x and y in pixels, z the depth from 0 to 1, and
// the colour's red, green, blue and alpha from 0 to 255.
struct ScreenVertex {
  float x, y, z;
  float colour[4];
};

struct RasterSettings {
  bool depthTest = false;  // needs a depth buffer
  D3DCMPFUNC depthFunction = D3DCMP_LESSEQUAL;
  bool depthWrite = true;
  bool antialias = true;  // false: every sample is taken at the pixel centre
  DWORD sampleMask = 0xffffffff;
};

class Rasterizer {
 public:
  // Draws into `colour` and, when given, tests and writes `depth`, which has the
  // same size and samples.
  Rasterizer(const PixelBuffer& colour, const PixelBuffer* depth, const RasterSettings& settings);

  void Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  void Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel);
  void Point(const ScreenVertex& point);

 private:
  struct Plane;
  struct Planes;
  struct Position;

  template <class DrawSample>
  void ForEachSample(DrawSample&& drawSample);
  void FillTriangle(const Position* corners, const Planes& planes, double sampleX, double sampleY);
  void DrawLine(Position from, Position to, const ScreenVertex& a, const ScreenVertex& b,
                bool lastPixel);
  void WritePixel(int64_t x, int64_t y, double z, const float* colour);
  uint32_t DepthFixed(double z) const;

  const PixelBuffer& colour_;
  const PixelBuffer* depth_;
  SpanWriter writer_;
  SpanTarget target_;
  bool antialias_;
  DWORD sampleMask_;
  double depthScale_ = 0;
  double depthHalf_ = 0;
};

}  // namespace soft3d
