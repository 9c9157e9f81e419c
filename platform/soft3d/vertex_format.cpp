/*
 * Adds up a vertex's size in the fixed order in which Direct3D packs the fields: position, normal,
 * diffuse, specular.
 */
#include "platform/soft3d/vertex_format.h"

namespace soft3d {

bool DescribeVertexFormat(DWORD fvf, VertexLayout* layout) {
  constexpr DWORD kKnown =
      D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
  if (fvf & ~kKnown) return false;
  const bool xyz = fvf & D3DFVF_XYZ, rhw = fvf & D3DFVF_XYZRHW;
  // A screen-space vertex is past lighting, so it has no normal.
  if (xyz == rhw || (rhw && (fvf & D3DFVF_NORMAL))) return false;
  VertexLayout result;
  result.transformed = rhw;
  result.size = rhw ? 16 : 12;
  if (fvf & D3DFVF_NORMAL) result.size += 12;
  if (fvf & D3DFVF_DIFFUSE) {
    // With XYZ and a normal the colour lies at 24. A position always precedes it, so offset 0 is
    // free to mean none.
    result.diffuseOffset = result.size;
    result.size += 4;
  }
  if (fvf & D3DFVF_SPECULAR) result.size += 4;
  *layout = result;
  return true;
}

}  // namespace soft3d
