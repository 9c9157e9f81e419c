// The device's render states. Those platform/d3d8.h names start at Direct3D 8's
// defaults, the others at zero. Every state is kept for GetRenderState; those the
// device draws by (depth, fill, cull, shading, lighting, last pixel, multisampling)
// only take the values Direct3D defines for them. Blending, alpha testing, fog and
// the rest are kept but not drawn: the program never turns them on.
#pragma once

#include <array>
#include <cstddef>

#include "platform/d3d8.h"

namespace soft3d {

class RenderStates {
 public:
  // Depth testing is on by default exactly when there is an automatic depth buffer.
  explicit RenderStates(bool hasDepthBuffer);

  HRESULT Set(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT Get(D3DRENDERSTATETYPE state, DWORD* value) const;
  DWORD operator[](D3DRENDERSTATETYPE state) const { return values_[size_t(state)]; }

 private:
  // Direct3D 8's states run up to D3DRS_NORMALORDER (173).
  static constexpr size_t kCount = 174;
  std::array<DWORD, kCount> values_{};
};

}  // namespace soft3d
