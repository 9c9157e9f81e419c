/*
 * Each primitive goes from raw vertex bytes to rasterizer calls on its own, with no cache of
 * vertices between primitives. DrawPrimitives turns a primitive's number into vertex indices, and
 * Primitives fetches those vertices into clip space, drops or clips them there, and only then
 * divides by w. Culling waits for screen positions, so it judges the clipped polygon. Nothing
 * checks an index against the stream's length: the caller must supply as many vertices as
 * VerticesRead tells.
 */
#include "platform/soft3d/pipeline.h"

#include <cmath>
#include <cstring>

#include "platform/soft3d/clipper.h"

namespace soft3d {
namespace {

// Lives for one draw and keeps only references, so stream, state and rasterizer must outlive it.
class Primitives {
 public:
  Primitives(const VertexStream& stream, const PipelineState& state, Rasterizer& rasterizer)
      : stream_(stream), state_(state), rasterizer_(rasterizer) {}

  void Point(uint32_t index) {
    const ClipVertex v = Fetch(index);
    if (Finite(v) && InsideVolume(v)) rasterizer_.Point(ToScreen(v));
  }

  // The colour is copied before clipping, so an end that clipping moves still has the first
  // vertex's colour.
  void Line(uint32_t first, uint32_t second) {
    ClipVertex a = Fetch(first), b = Fetch(second);
    if (state_.flatShading) std::memcpy(b.colour, a.colour, sizeof a.colour);
    if (Finite(a) && Finite(b)) DrawLine(a, b, state_.lastPixel);
  }

  // `first` is the vertex that flat shading takes the colour of.
  void Triangle(uint32_t first, uint32_t second, uint32_t third) {
    ClipVertex corners[3] = {Fetch(first), Fetch(second), Fetch(third)};
    // One NaN or infinite corner drops the whole triangle, since neither clipping nor the area's
    // sign means anything with it.
    if (!Finite(corners[0]) || !Finite(corners[1]) || !Finite(corners[2])) return;
    if (state_.flatShading) {
      std::memcpy(corners[1].colour, corners[0].colour, sizeof corners[0].colour);
      std::memcpy(corners[2].colour, corners[0].colour, sizeof corners[0].colour);
    }
    ClipVertex clipped[kMaxClippedCorners];
    const int count = ClipTriangle(corners[0], corners[1], corners[2], clipped);
    if (count == 0) return;
    ScreenVertex polygon[kMaxClippedCorners];
    for (int i = 0; i < count; ++i) polygon[i] = ToScreen(clipped[i]);
    // Culling comes before the fill mode is looked at, so points and wireframes of a culled
    // triangle vanish too.
    if (Culled(polygon, count)) return;

    switch (state_.fillMode) {
      case D3DFILL_POINT:
        for (const ClipVertex& corner : corners) {
          if (InsideVolume(corner)) rasterizer_.Point(ToScreen(corner));
        }
        break;
      case D3DFILL_WIREFRAME:
        // The triangle's own edges: the cuts of clipping are no edges of it.
        for (int i = 0; i < 3; ++i) DrawLine(corners[i], corners[(i + 1) % 3], true);
        break;
      default:
        // A fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < count; ++i) {
          rasterizer_.Triangle(polygon[0], polygon[i], polygon[i + 1]);
        }
        break;
    }
  }

 private:
  ClipVertex Fetch(uint32_t index) const {
    // Widened before multiplying, so that a large index times the stride does not wrap at 32 bits.
    // The fields are then copied out with memcpy because a vertex may lie at any alignment.
    const uint8_t* vertex = stream_.first + size_t(index) * stream_.stride;
    float position[4];
    std::memcpy(position, vertex, stream_.layout.transformed ? 16 : 12);
    // Opaque white stands in when the layout has no diffuse colour, which an offset of 0 says.
    D3DCOLOR diffuse = 0xffffffff;
    if (stream_.layout.diffuseOffset) {
      std::memcpy(&diffuse, vertex + stream_.layout.diffuseOffset, sizeof diffuse);
    }
    ClipVertex v;
    // With a width of 640, x = 480 becomes 0.5 here, and ToScreen gives back (0.5 + 1) * 320 =
    // 480. With w = 1 its division changes nothing.
    if (stream_.layout.transformed) {
      // A screen position, taken back through the viewport so that it is clipped like
      // any other.
      v = {2 * position[0] / float(state_.width) - 1,
           1 - 2 * position[1] / float(state_.height),
           position[2],
           1,
           {}};
    } else {
      const D3DMATRIX& m = state_.transform;
      const float x = position[0], y = position[1], z = position[2];
      v = {x * m._11 + y * m._21 + z * m._31 + m._41,
           x * m._12 + y * m._22 + z * m._32 + m._42,
           x * m._13 + y * m._23 + z * m._33 + m._43,
           x * m._14 + y * m._24 + z * m._34 + m._44,
           {}};
    }
    // Lighting blackens red, green and blue but leaves the diffuse alpha; vertices already
    // transformed are never lit.
    const bool lit = state_.lighting && !stream_.layout.transformed;
    v.colour[0] = lit ? 0 : float((diffuse >> 16) & 0xff);
    v.colour[1] = lit ? 0 : float((diffuse >> 8) & 0xff);
    v.colour[2] = lit ? 0 : float(diffuse & 0xff);
    v.colour[3] = float(diffuse >> 24);
    return v;
  }

  static bool Finite(const ClipVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
  }

  // Divides by w, so it is called only after InsideVolume or the clipper has passed the vertex.
  ScreenVertex ToScreen(const ClipVertex& v) const {
    const float halfWidth = float(state_.width) / 2, halfHeight = float(state_.height) / 2;
    ScreenVertex s{(v.x / v.w + 1) * halfWidth, (1 - v.y / v.w) * halfHeight, v.z / v.w, {}};
    std::memcpy(s.colour, v.colour, sizeof s.colour);
    return s;
  }

  // Takes the ends by value: ClipLine works on these copies, and a wireframe's next edge still
  // starts from the unclipped corner.
  void DrawLine(ClipVertex a, ClipVertex b, bool lastPixel) {
    if (ClipLine(&a, &b)) rasterizer_.Line(ToScreen(a), ToScreen(b), lastPixel);
  }

  // The screen's y grows downwards, so a positive area goes round clockwise.
  bool Culled(const ScreenVertex* polygon, int count) const {
    // Twice the signed area, summed edge by edge: (0,0), (10,0), (10,10) gives 0 + 100 + 0,
    // clockwise. An area of exactly 0 is culled in neither direction.
    double area = 0;
    for (int i = 0; i < count; ++i) {
      const ScreenVertex& p = polygon[i];
      const ScreenVertex& q = polygon[(i + 1) % count];
      area += double(p.x) * q.y - double(q.x) * p.y;
    }
    switch (state_.cullMode) {
      case D3DCULL_CW:
        return area > 0;
      case D3DCULL_CCW:
        return area < 0;
      default:
        return false;
    }
  }

  const VertexStream& stream_;
  const PipelineState& state_;
  Rasterizer& rasterizer_;
};

}  // namespace

// Counted in 64 bits: 0x60000000 listed triangles would wrap to 0x20000000 vertices in 32.
uint64_t VerticesRead(D3DPRIMITIVETYPE type, uint32_t count) {
  switch (type) {
    case D3DPT_POINTLIST:
      return count;
    case D3DPT_LINELIST:
      return uint64_t(count) * 2;
    case D3DPT_LINESTRIP:
      return uint64_t(count) + 1;
    case D3DPT_TRIANGLELIST:
      return uint64_t(count) * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return uint64_t(count) + 2;
    default:
      return 0;
  }
}

void DrawPrimitives(D3DPRIMITIVETYPE type, uint32_t count, const VertexStream& stream,
                    const PipelineState& state, Rasterizer& rasterizer) {
  Primitives draw(stream, state, rasterizer);
  for (uint32_t i = 0; i < count; ++i) {
    switch (type) {
      case D3DPT_POINTLIST:
        draw.Point(i);
        break;
      case D3DPT_LINELIST:
        draw.Line(2 * i, 2 * i + 1);
        break;
      case D3DPT_LINESTRIP:
        draw.Line(i, i + 1);
        break;
      case D3DPT_TRIANGLELIST:
        draw.Triangle(3 * i, 3 * i + 1, 3 * i + 2);
        break;
      // Every other triangle of a strip is turned round to keep the winding.
      case D3DPT_TRIANGLESTRIP:
        // Triangle 1 is (1, 3, 2): swapping the last two leaves vertex i first, so flat shading
        // still takes its colour.
        if (i % 2 == 0) {
          draw.Triangle(i, i + 1, i + 2);
        } else {
          draw.Triangle(i, i + 2, i + 1);
        }
        break;
      case D3DPT_TRIANGLEFAN:
        // The hub goes last, which keeps the winding of (0, i + 1, i + 2) but gives flat shading
        // the colour of vertex i + 1 instead of one colour for the whole fan.
        draw.Triangle(i + 1, i + 2, 0);
        break;
      default:
        return;
    }
  }
}

}  // namespace soft3d
