// Clipping in homogeneous space to the view volume: -w <= x <= w, -w <= y <= w and
// 0 <= z <= w, with a guard band around the sides for lines and triangles. What lies
// outside is cut away, so nothing wraps round the render target or divides by a w
// of zero.
#pragma once

namespace soft3d {

struct ClipVertex {
  float x, y, z, w;
  float colour[4];
};

// A triangle cut by the seven planes (the six faces, and w kept above zero) has at
// most 3 + 7 corners.
constexpr int kMaxClippedCorners = 10;

// Whether a point is drawn: its centre lies in the volume itself.
bool InsideVolume(const ClipVertex& vertex);

// The polygon left of the triangle a, b, c, in the same order round, into `corners`;
// returns how many corners it has (fewer than 3: nothing is left).
int ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                 ClipVertex* corners);

// Shortens the line to its part inside; false when none of it is.
bool ClipLine(ClipVertex* from, ClipVertex* to);

}  // namespace soft3d
