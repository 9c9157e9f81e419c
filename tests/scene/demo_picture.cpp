#include "tests/scene/demo_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace demo_picture {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A place on the render target in pixels, y growing downwards.
struct Point {
  double x, y;
};

struct Colour {
  double red, green, blue;
};

struct Vertex {
  Point at;
  Colour colour;
};

Colour FromRgb(uint32_t rgb) {
  return {double(rgb >> 16 & 0xFF), double(rgb >> 8 & 0xFF), double(rgb & 0xFF)};
}

Colour Mix(const Colour& a, double wa, const Colour& b, double wb, const Colour& c, double wc) {
  return {a.red * wa + b.red * wb + c.red * wc, a.green * wa + b.green * wb + c.green * wc,
          a.blue * wa + b.blue * wb + c.blue * wc};
}

// The canvas is 800 x 600 with y growing upwards, on a target of the same size.
Point OnTarget(double canvasX, double canvasY) { return {canvasX, 600 - canvasY}; }

constexpr uint32_t kZigzagColours[8] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                        0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr uint32_t kFanColours[11] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF,
                                      0xFFFF00, 0x808080, 0x008080, 0x800080, 0x808000};

// Zigzag vertex k with the buffer's origin moved to (x, y) on the canvas.
Vertex Zigzag(int k, double x, double y) {
  return {OnTarget(x + 50 * k, y + (k % 2 ? 100 : 0)), FromRgb(kZigzagColours[k])};
}

// Fan vertex k in the fan's own space: the centre, then the rim at radius 90 from 0
// to 270 degrees in steps of 30, exactly on the axes.
Point FanSpace(int k) {
  const double r = 45 * std::sqrt(3.0);
  const Point kFan[11] = {{0, 0},   {90, 0},  {r, 45},   {45, r},   {0, 90}, {-45, r},
                          {-r, 45}, {-90, 0}, {-r, -45}, {-45, -r}, {0, -90}};
  return kFan[k];
}

Vertex Fan(int k) {
  const Point p = FanSpace(k);
  return {OnTarget(600 + p.x, 100 + p.y), FromRgb(kFanColours[k])};
}

// Fan vertex k as the slice draws it: scaled to 0.3, turned counterclockwise by
// `degrees` and moved to (750, 50).
Vertex Slice(int k, float degrees) {
  const Point p = FanSpace(k);
  const double angle = double(degrees) * kPi / 180;
  const double x = p.x * std::cos(angle) - p.y * std::sin(angle);
  const double y = p.x * std::sin(angle) + p.y * std::cos(angle);
  return {OnTarget(750 + 0.3 * x, 50 + 0.3 * y), FromRgb(kFanColours[k])};
}

struct Triangle {
  Vertex a, b, c;
};

struct Segment {
  Vertex from, to;
};

std::vector<Segment> LineList() {
  std::vector<Segment> segments;
  for (int k = 0; k < 8; k += 2) segments.push_back({Zigzag(k, 50, 250), Zigzag(k + 1, 50, 250)});
  return segments;
}

std::vector<Segment> LineStrip() {
  std::vector<Segment> segments;
  for (int k = 0; k < 7; ++k) segments.push_back({Zigzag(k, 50, 50), Zigzag(k + 1, 50, 50)});
  return segments;
}

// The eight points, as segments of no length.
std::vector<Segment> Points() {
  std::vector<Segment> points;
  for (int k = 0; k < 8; ++k) points.push_back({Zigzag(k, 50, 450), Zigzag(k, 50, 450)});
  return points;
}

struct NamedTriangle {
  std::string name;
  Triangle triangle;
};

std::vector<NamedTriangle> Triangles(float sliceDegrees) {
  std::vector<NamedTriangle> triangles;
  for (int k = 0; k < 6; k += 3) {
    triangles.push_back({"list triangle " + std::to_string(k / 3 + 1),
                         {Zigzag(k, 450, 450), Zigzag(k + 1, 450, 450), Zigzag(k + 2, 450, 450)}});
  }
  for (int k = 0; k < 6; ++k) {
    triangles.push_back({"strip triangle " + std::to_string(k + 1),
                         {Zigzag(k, 450, 250), Zigzag(k + 1, 450, 250), Zigzag(k + 2, 450, 250)}});
  }
  for (int k = 1; k <= 9; ++k) {
    triangles.push_back({"fan wedge " + std::to_string(k), {Fan(0), Fan(k), Fan(k + 1)}});
  }
  for (int k = 1; k <= 2; ++k) {
    triangles.push_back(
        {"slice triangle " + std::to_string(k),
         {Slice(0, sliceDegrees), Slice(k, sliceDegrees), Slice(k + 1, sliceDegrees)}});
  }
  return triangles;
}

// The signed distances of p from the triangle's three edges, positive inside.
void EdgeDistances(const Triangle& t, const Point& p, double distance[3]) {
  const Point corners[3] = {t.a.at, t.b.at, t.c.at};
  const double area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                      (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x);
  const double winding = area > 0 ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const Point& from = corners[i];
    const Point& to = corners[(i + 1) % 3];
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    distance[i] =
        winding * ((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x)) / length;
  }
}

bool InsideBy(const Triangle& t, const Point& p, double margin) {
  double distance[3];
  EdgeDistances(t, p, distance);
  return std::min({distance[0], distance[1], distance[2]}) >= margin;
}

// The Gouraud colour at p: each vertex weighted by its barycentric coordinate.
Colour Interpolate(const Triangle& t, const Point& p) {
  const Point &a = t.a.at, &b = t.b.at, &c = t.c.at;
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  const double wb = ((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) / area;
  const double wc = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / area;
  return Mix(t.a.colour, 1 - wb - wc, t.b.colour, wb, t.c.colour, wc);
}

double DistanceToSegment(const Segment& s, const Point& p) {
  const double dx = s.to.at.x - s.from.at.x, dy = s.to.at.y - s.from.at.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double t =
      lengthSquared == 0
          ? 0
          : std::clamp(((p.x - s.from.at.x) * dx + (p.y - s.from.at.y) * dy) / lengthSquared, 0.0,
                       1.0);
  return std::hypot(p.x - (s.from.at.x + t * dx), p.y - (s.from.at.y + t * dy));
}

bool OnPixelCentre(const Point& p) { return p.x == std::floor(p.x) && p.y == std::floor(p.y); }

// Compares pixels and reports the mismatches of one check together: how many, and
// the first few.
class Check {
 public:
  Check(const seams::Frame& frame, std::string what) : frame_(frame), what_(std::move(what)) {}
  ~Check() {
    if (mismatches_ == 0) return;
    ADD_FAILURE() << what_ << ": " << mismatches_ << " of " << checked_
                  << " pixels differ; the first:" << first_;
  }
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;

  void Exact(int x, int y, uint32_t expected) {
    if (!Inside(x, y)) return;
    if (At(x, y) != expected) Mismatch(x, y, Hex(expected));
  }

  // Within 1 level of the exact value in each channel.
  void Near(int x, int y, const Colour& expected) {
    if (!Inside(x, y)) return;
    const Colour actual = FromRgb(At(x, y));
    if (std::fabs(actual.red - expected.red) > 1 || std::fabs(actual.green - expected.green) > 1 ||
        std::fabs(actual.blue - expected.blue) > 1) {
      char text[64];
      std::snprintf(text, sizeof text, "%.1f, %.1f, %.1f", expected.red, expected.green,
                    expected.blue);
      Mismatch(x, y, text);
    }
  }

  void Black(int x, int y) { Exact(x, y, 0); }

 private:
  static std::string Hex(uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", unsigned(rgb));
    return text;
  }

  uint32_t At(int x, int y) const { return frame_.At(uint32_t(x), uint32_t(y)); }

  bool Inside(int x, int y) {
    ++checked_;
    return x >= 0 && y >= 0 && uint32_t(x) < frame_.width && uint32_t(y) < frame_.height;
  }

  void Mismatch(int x, int y, const std::string& expected) {
    if (++mismatches_ > 5) return;
    first_ += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(At(x, y)) +
              ", not " + expected;
  }

  const seams::Frame& frame_;
  const std::string what_;
  int checked_ = 0;
  int mismatches_ = 0;
  std::string first_;
};

// A vertex that lies on a pixel centre gives that pixel its colour exactly.
void ExpectCorner(Check& check, const Vertex& vertex) {
  if (!OnPixelCentre(vertex.at)) return;
  const Colour& c = vertex.colour;
  check.Exact(int(vertex.at.x), int(vertex.at.y),
              uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue));
}

// A one-pixel line: its ends where they lie on pixel centres, and the pixels where
// it passes a centre's major coordinate so close to the centre across it that which
// pixel it takes is certain, leaving out `endGap` pixels at each end.
void ExpectLine(Check& check, const Segment& s, int endGap = 0) {
  ExpectCorner(check, s.from);
  const Point &a = s.from.at, &b = s.to.at;
  const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
  const double majorA = xMajor ? a.x : a.y, majorB = xMajor ? b.x : b.y;
  const double minorA = xMajor ? a.y : a.x, minorB = xMajor ? b.y : b.x;
  if (majorA == majorB) return;  // a point
  ExpectCorner(check, s.to);
  const int first = int(std::ceil(std::min(majorA, majorB))) + endGap;
  const int last = int(std::floor(std::max(majorA, majorB))) - endGap;
  for (int major = first; major <= last; ++major) {
    const double t = (major - majorA) / (majorB - majorA);
    const double minor = minorA + t * (minorB - minorA);
    if (std::fabs(minor - std::round(minor)) > 0.1) continue;
    const int across = int(std::round(minor));
    const Colour colour = Mix(s.from.colour, 1 - t, s.to.colour, t, s.to.colour, 0);
    check.Near(xMajor ? major : across, xMajor ? across : major, colour);
  }
}

// Calls `visit` for each pixel centre of the triangle's bounding box.
template <class Visit>
void ForEachPixelAround(const Triangle& t, Visit&& visit) {
  const int left = int(std::floor(std::min({t.a.at.x, t.b.at.x, t.c.at.x})));
  const int right = int(std::ceil(std::max({t.a.at.x, t.b.at.x, t.c.at.x})));
  const int top = int(std::floor(std::min({t.a.at.y, t.b.at.y, t.c.at.y})));
  const int bottom = int(std::ceil(std::max({t.a.at.y, t.b.at.y, t.c.at.y})));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) visit(x, y, Point{double(x), double(y)});
  }
}

}  // namespace

void ExpectBlackAround(const seams::Frame& frame, float sliceDegrees, Fill fill) {
  std::vector<Segment> segments = Points();
  for (const auto& list : {LineList(), LineStrip()}) {
    segments.insert(segments.end(), list.begin(), list.end());
  }
  const std::vector<NamedTriangle> triangles = Triangles(sliceDegrees);
  // A line's pixel lies within half a pixel of it across its major axis. A filled
  // triangle may take the pixels whose centres lie on its edges, give or take the
  // snapping of its corners; an outline's pixels are its edges' lines.
  const double triangleSlack = fill == Fill::Solid ? 0.01 : 0.6;
  const auto nearSomething = [&](const Point& p) {
    for (const Segment& s : segments) {
      if (DistanceToSegment(s, p) <= 0.6) return true;
    }
    for (const NamedTriangle& t : triangles) {
      if (InsideBy(t.triangle, p, -triangleSlack)) return true;
    }
    return false;
  };
  Check check(frame, "black where nothing is drawn");
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      if (frame.At(x, y) != 0 && !nearSomething(Point{double(x), double(y)})) {
        check.Black(int(x), int(y));
      }
    }
  }
}

void ExpectPointsAndLines(const seams::Frame& frame) {
  const struct {
    const char* name;
    std::vector<Segment> segments;
  } groups[] = {{"point ", Points()},
                {"line list segment ", LineList()},
                {"line strip segment ", LineStrip()}};
  for (const auto& group : groups) {
    for (size_t i = 0; i < group.segments.size(); ++i) {
      Check check(frame, group.name + std::to_string(i + 1));
      ExpectLine(check, group.segments[i]);
    }
  }
}

void ExpectFilledTriangles(const seams::Frame& frame, float sliceDegrees) {
  for (const auto& [name, triangle] : Triangles(sliceDegrees)) {
    Check check(frame, "filled " + name);
    // Pixels a whole pixel inside: which of those on the edges are taken is the
    // rasterizer's business, tested with it.
    ForEachPixelAround(triangle, [&](int x, int y, const Point& p) {
      if (InsideBy(triangle, p, 1)) check.Near(x, y, Interpolate(triangle, p));
    });
  }
}

void ExpectOutlinedTriangles(const seams::Frame& frame, float sliceDegrees) {
  for (const auto& [name, t] : Triangles(sliceDegrees)) {
    Check check(frame, "outlined " + name);
    ForEachPixelAround(t, [&](int x, int y, const Point& p) {
      if (InsideBy(t, p, 1.5)) check.Black(x, y);
    });
    // Near a corner the edges meeting there may share pixels; whichever is drawn
    // first keeps them.
    for (const Segment& edge : {Segment{t.a, t.b}, Segment{t.b, t.c}, Segment{t.c, t.a}}) {
      ExpectLine(check, edge, 3);
    }
  }
}

}  // namespace demo_picture
