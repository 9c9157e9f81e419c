// The fixed-function pipeline from vertices to the rasterizer: the vertices are
// read, transformed (world, view and projection, row vectors) and coloured, put
// together into the primitives of their type, clipped to the view volume, mapped by
// the viewport over the whole render target with depth 0 to 1, culled, and drawn
// by the fill mode.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/soft3d/rasterizer.h"
#include "platform/soft3d/vertex_format.h"

namespace soft3d {

struct PipelineState {
  D3DMATRIX transform;  // world x view x projection
  bool lighting;        // with no lights the lit colour is the black ambient term
  bool flatShading;
  D3DFILLMODE fillMode;
  D3DCULL cullMode;
  bool lastPixel;
  uint32_t width, height;  // of the render target
};

struct VertexStream {
  const uint8_t* first;  // the first vertex the draw reads
  uint32_t stride;
  VertexLayout layout;
};

// How many vertices `count` primitives of the type read; 0 for an unknown type.
uint64_t VerticesRead(D3DPRIMITIVETYPE type, uint32_t count);

void DrawPrimitives(D3DPRIMITIVETYPE type, uint32_t count, const VertexStream& stream,
                    const PipelineState& state, Rasterizer& rasterizer);

}  // namespace soft3d
