#include "platform/soft3d/clipper.h"

#include <algorithm>

namespace soft3d {
namespace {

// The six faces of the volume, and a seventh that keeps w away from zero, where a
// matrix with no near plane of its own would otherwise divide by it.
constexpr int kPlanes = 7;
constexpr float kSmallestW = 1e-6f;
// Lines and triangles are cut at sides as far out again as the render target
// reaches from its centre: edges that cross the border keep their course up to it,
// over the samples of the border pixels that lie outside too. The rasterizer stops
// at the target's edge.
constexpr float kGuardBand = 2;

// How far inside plane `plane` the vertex lies, negative outside, when the sides lie
// `reach` times w from the centre.
float Distance(const ClipVertex& v, int plane, float reach = kGuardBand) {
  switch (plane) {
    case 0:
      return reach * v.w + v.x;
    case 1:
      return reach * v.w - v.x;
    case 2:
      return reach * v.w + v.y;
    case 3:
      return reach * v.w - v.y;
    case 4:
      return v.z;
    case 5:
      return v.w - v.z;
    default:
      return v.w - kSmallestW;
  }
}

ClipVertex Between(const ClipVertex& a, const ClipVertex& b, float t) {
  const auto mix = [t](float from, float to) { return from + t * (to - from); };
  ClipVertex v{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w), {}};
  for (int c = 0; c < 4; ++c) v.colour[c] = mix(a.colour[c], b.colour[c]);
  return v;
}

}  // namespace

bool InsideVolume(const ClipVertex& vertex) {
  for (int plane = 0; plane < kPlanes; ++plane) {
    if (!(Distance(vertex, plane, 1) >= 0)) return false;
  }
  return true;
}

int ClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                 ClipVertex* corners) {
  corners[0] = a;
  corners[1] = b;
  corners[2] = c;
  int count = 3;
  ClipVertex kept[kMaxClippedCorners];
  for (int plane = 0; plane < kPlanes && count >= 3; ++plane) {
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
      const ClipVertex& current = corners[i];
      const ClipVertex& next = corners[(i + 1) % count];
      const float here = Distance(current, plane), there = Distance(next, plane);
      if (here >= 0) kept[keptCount++] = current;
      // An edge that crosses the plane gains a corner on it.
      if ((here >= 0) != (there >= 0))
        kept[keptCount++] = Between(current, next, here / (here - there));
    }
    std::copy(kept, kept + keptCount, corners);
    count = keptCount;
  }
  return count >= 3 ? count : 0;
}

bool ClipLine(ClipVertex* from, ClipVertex* to) {
  float enter = 0, leave = 1;
  for (int plane = 0; plane < kPlanes; ++plane) {
    const float start = Distance(*from, plane), end = Distance(*to, plane);
    if (start < 0 && end < 0) return false;
    if (start < 0) enter = std::max(enter, start / (start - end));
    if (end < 0) leave = std::min(leave, start / (start - end));
  }
  if (enter > leave) return false;
  const ClipVertex a = *from, b = *to;
  if (enter > 0) *from = Between(a, b, enter);
  if (leave < 1) *to = Between(a, b, leave);
  return true;
}

}  // namespace soft3d
