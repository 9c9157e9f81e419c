/*
 * Keeps one DWORD per render state in an array indexed by the state's number. The constructor
 * writes the defaults, and Set checks both number and value before storing, so a refused call
 * leaves the old value in place.
 */
#include "platform/soft3d/render_states.h"

namespace soft3d {
namespace {

// D3DBLEND_ONE and D3DBLEND_ZERO, the blend states' defaults.
constexpr DWORD kBlendOne = 2;
constexpr DWORD kBlendZero = 1;

bool ValidValue(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_ZENABLE:
      // D3DZB_FALSE is 0 and DWORD is unsigned, so the upper bound alone is enough.
      return value <= D3DZB_USEW;
    case D3DRS_FILLMODE:
      return value >= D3DFILL_POINT && value <= D3DFILL_SOLID;
    case D3DRS_SHADEMODE:
      return value == D3DSHADE_FLAT || value == D3DSHADE_GOURAUD;
    case D3DRS_CULLMODE:
      return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRS_ZFUNC:
      return value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS;
    case D3DRS_ZWRITEENABLE:
    case D3DRS_LASTPIXEL:
    case D3DRS_LIGHTING:
    case D3DRS_MULTISAMPLEANTIALIAS:
      // TRUE is 1, so 2 is refused here although C would count it as true.
      return value <= TRUE;
    default:
      return true;
  }
}

}  // namespace

RenderStates::RenderStates(bool hasDepthBuffer) {
  values_[D3DRS_ZENABLE] = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  values_[D3DRS_FILLMODE] = D3DFILL_SOLID;
  values_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  values_[D3DRS_ZWRITEENABLE] = TRUE;
  values_[D3DRS_LASTPIXEL] = TRUE;
  values_[D3DRS_SRCBLEND] = kBlendOne;
  values_[D3DRS_DESTBLEND] = kBlendZero;
  values_[D3DRS_CULLMODE] = D3DCULL_CCW;
  values_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  values_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  values_[D3DRS_LIGHTING] = TRUE;
  values_[D3DRS_COLORVERTEX] = TRUE;
  values_[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  values_[D3DRS_MULTISAMPLEMASK] = 0xffffffff;
}

HRESULT RenderStates::Set(D3DRENDERSTATETYPE state, DWORD value) {
  // The range test must stay beside ValidValue, which accepts numbers it does not list: 174 would
  // pass there and index one past the array's end.
  if (state <= 0 || size_t(state) >= kCount || !ValidValue(state, value)) {
    return D3DERR_INVALIDCALL;
  }
  values_[size_t(state)] = value;
  return D3D_OK;
}

HRESULT RenderStates::Get(D3DRENDERSTATETYPE state, DWORD* value) const {
  // A refused call leaves the caller's variable unwritten.
  if (state <= 0 || size_t(state) >= kCount || !value) return D3DERR_INVALIDCALL;
  *value = values_[size_t(state)];
  return D3D_OK;
}

}  // namespace soft3d
