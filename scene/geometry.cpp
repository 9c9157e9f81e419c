// The two vertex buffers and what they hold. This file is compiled without
// floating-point contraction: the fan's rim must come out of the single-precision
// rotation exactly as its table gives it, exact zeros included.
#include <cmath>
#include <cstring>
#include <iterator>

#include "display/display.h"
#include "scene/colored_vertex.h"
#include "scene/scene.h"
#include "scene/scene_math.h"

namespace {

constexpr ColoredVertex kZigzag[8] = {
    {0, 0, 0, 0x00FFFFFF},   {50, 100, 0, 0x00FF0000},  {100, 0, 0, 0x0000FF00},
    {150, 100, 0, 0x000000FF}, {200, 0, 0, 0x0000FFFF}, {250, 100, 0, 0x00FF00FF},
    {300, 0, 0, 0x00FFFF00}, {350, 100, 0, 0x00FFFFFF},
};

constexpr int kFanRim = 10;
constexpr D3DCOLOR kFanColours[1 + kFanRim] = {
    0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x0000FFFF, 0x00FF00FF,
    0x00FFFF00, 0x00808080, 0x00008080, 0x00800080, 0x00808000,
};

// The centre, then ten rim points 30 degrees apart from 0 to 270 degrees at radius
// 90, each turned from the one before and rounded to 32 bits at every step.
void BuildFan(ColoredVertex (&fan)[1 + kFanRim]) {
  const double step = 30 * double(kRadiansPerDegree);
  const float cosStep = float(std::cos(step));
  const float sinStep = float(std::sin(step));
  fan[0] = {0, 0, 0, kFanColours[0]};
  float x = 90, y = 0;
  for (int k = 1; k <= kFanRim; ++k) {
    fan[k] = {x, y, 0, kFanColours[k]};
    const float xCos = x * cosStep, ySin = y * sinStep;
    const float yCos = y * cosStep, xSin = x * sinStep;
    x = xCos - ySin;
    y = yCos + xSin;
  }
}

// Creates a buffer of `count` vertices into *buffer and copies them in. A buffer
// that was created stays in *buffer even when the lock fails.
bool FillBuffer(IDirect3DVertexBuffer8** buffer, const ColoredVertex* vertices, UINT count) {
  const UINT length = count * UINT(sizeof(ColoredVertex));
  if (FAILED(g_pDevice->CreateVertexBuffer(length, 0, kColoredVertexFvf, D3DPOOL_DEFAULT, buffer)))
    return false;
  BYTE* data = nullptr;
  if (FAILED((*buffer)->Lock(0, length, &data, 0))) return false;
  std::memcpy(data, vertices, length);
  (*buffer)->Unlock();
  return true;
}

}  // namespace

bool Scene::CreateGeometry() {
  if (!FillBuffer(&m_pZigzagBuffer, kZigzag, UINT(std::size(kZigzag)))) return false;
  ColoredVertex fan[1 + kFanRim];
  BuildFan(fan);
  return FillBuffer(&m_pFanBuffer, fan, UINT(std::size(fan)));
}
