// The vertex record both of the Scene's buffers hold.
#pragma once

#include "platform/d3d8.h"

struct ColoredVertex {
  float x;  // canvas x, growing to the right
  float y;  // canvas y, growing upwards
  float z;
  D3DCOLOR diffuse;  // 0x00RRGGBB
};

static_assert(sizeof(ColoredVertex) == 16, "four 32-bit fields with no gaps");

// The flexible vertex format of ColoredVertex; it is also the vertex shader of every draw.
constexpr DWORD kColoredVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

static_assert(kColoredVertexFvf == 66, "position then diffuse colour");
