// Flexible vertex formats: where a vertex keeps its position and colour. The device
// reads an untransformed (XYZ) or a screen-space (XYZRHW) position and the diffuse
// colour; normals and specular colours may be present and are skipped.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"

namespace soft3d {

struct VertexLayout {
  uint32_t size = 0;           // bytes of one vertex
  bool transformed = false;    // XYZRHW: already in screen space
  uint32_t diffuseOffset = 0;  // 0 when there is no diffuse colour
};

// False for a code with bits the device does not know, or without exactly one of
// the two positions.
bool DescribeVertexFormat(DWORD fvf, VertexLayout* layout);

}  // namespace soft3d
