#include <cmath>

#include "display/display.h"
#include "display/window_proc.h"
#include "scene/colored_vertex.h"
#include "scene/scene.h"
#include "scene/scene_math.h"

float g_angle = 0;

namespace {

enum class Source { Zigzag, Fan };

// One of the six primitive types, drawn from a buffer moved to a place on the canvas.
struct PlacedDraw {
  Source source;
  float x;
  float y;
  D3DPRIMITIVETYPE type;
  UINT primitives;
};

constexpr PlacedDraw kPlacedDraws[] = {
    {Source::Zigzag, 50, 450, D3DPT_POINTLIST, 8},
    {Source::Zigzag, 50, 250, D3DPT_LINELIST, 4},
    {Source::Zigzag, 50, 50, D3DPT_LINESTRIP, 7},
    {Source::Zigzag, 450, 450, D3DPT_TRIANGLELIST, 2},
    {Source::Zigzag, 450, 250, D3DPT_TRIANGLESTRIP, 6},
    {Source::Fan, 600, 100, D3DPT_TRIANGLEFAN, 9},
};

constexpr unsigned char kKeyP = 'P';

// The fan's first two triangles at a third of their size, turned by `degrees`
// counterclockwise about the fan's centre and moved to (750, 50).
D3DMATRIX SliceMatrix(float degrees) {
  const float radians = degrees * kRadiansPerDegree;
  const float scale = 0.3f;
  const float scaledCos = scale * std::cos(radians);
  const float scaledSin = scale * std::sin(radians);
  D3DMATRIX m = {};
  m._11 = scaledCos;
  m._12 = scaledSin;
  m._21 = -scaledSin;
  m._22 = scaledCos;
  m._33 = scale;
  m._41 = 750;
  m._42 = 50;
  m._44 = 1;
  return m;
}

}  // namespace

void Scene::Render() {
  if (g_pDevice == nullptr) return;
  DrawFrame();
  g_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

void Scene::DrawFrame() {
  g_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(0xFF, 0, 0, 0),
                   1.0f, 0);
  g_pDevice->BeginScene();
  g_pDevice->SetRenderState(D3DRS_FILLMODE, g_keys[kKeyP] ? D3DFILL_WIREFRAME : D3DFILL_SOLID);

  for (const PlacedDraw& draw : kPlacedDraws) {
    D3DMATRIX world = IdentityMatrix();
    world._41 = draw.x;
    world._42 = draw.y;
    g_pDevice->SetTransform(D3DTS_WORLD, &world);
    g_pDevice->SetStreamSource(0, draw.source == Source::Fan ? m_pFanBuffer : m_pZigzagBuffer,
                               sizeof(ColoredVertex));
    g_pDevice->SetVertexShader(kColoredVertexFvf);
    g_pDevice->DrawPrimitive(draw.type, 0, draw.primitives);
  }

  // Whole degrees stay exact in a float, so taking off 360 keeps every frame's
  // orientation and the slice never reaches the size where adding 1 is lost.
  g_angle += 1;
  if (g_angle > 360) g_angle -= 360;
  const D3DMATRIX slice = SliceMatrix(g_angle);
  g_pDevice->SetTransform(D3DTS_WORLD, &slice);
  // The stream and vertex shader of the fan's draw still apply.
  g_pDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);

  // Inside the scene, before this frame is presented: the file shows the frame before.
  if (g_keys[VK_F12]) SaveScreenshot();

  g_pDevice->EndScene();
}
