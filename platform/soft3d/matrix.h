// The 4 x 4 matrices of the transforms, in Direct3D's row-vector convention.
#pragma once

#include "platform/d3d8.h"

namespace soft3d {

inline D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// a then b: a point times the product is the point times a, then times b.
inline D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  const float(&left)[4][4] = reinterpret_cast<const float(&)[4][4]>(a);
  const float(&right)[4][4] = reinterpret_cast<const float(&)[4][4]>(b);
  D3DMATRIX product;
  float(&out)[4][4] = reinterpret_cast<float(&)[4][4]>(product);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      out[row][column] = left[row][0] * right[0][column] + left[row][1] * right[1][column] +
                         left[row][2] * right[2][column] + left[row][3] * right[3][column];
    }
  }
  return product;
}

}  // namespace soft3d
