// The few numbers and matrices the Scene's geometry and drawing share.
#pragma once

#include "platform/d3d8.h"

// The 32-bit float nearest pi / 180. The fan's rim and the slice's turn are both
// computed from this value, so their angles agree with each other.
constexpr float kRadiansPerDegree = 0.017453292f;

inline D3DMATRIX IdentityMatrix() {
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}
