#include "scene/scene.h"

#include "app/settings.h"
#include "display/display.h"
#include "platform/win32.h"
#include "scene/scene_math.h"

bool g_sceneFailed = false;

Scene::Scene() {
  SetupView();
  if (g_settings.fullScreen) ShowCursor(FALSE);
  if (!CreateGeometry()) g_sceneFailed = true;
}

Scene::~Scene() {
  if (m_pZigzagBuffer != nullptr) {
    m_pZigzagBuffer->Release();
    m_pZigzagBuffer = nullptr;
  }
  if (m_pFanBuffer != nullptr) {
    m_pFanBuffer->Release();
    m_pFanBuffer = nullptr;
  }
  // The main loop deletes the Scene before it flips the flag, so this matches the hiding.
  if (g_settings.fullScreen) ShowCursor(TRUE);
}

void Scene::SetupView() {
  SetProjection();
  g_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  g_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  g_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  const D3DMATRIX identity = IdentityMatrix();
  g_pDevice->SetTransform(D3DTS_VIEW, &identity);
  g_pDevice->SetTransform(D3DTS_WORLD, &identity);
}

void Scene::SetProjection() {
  // Left-handed off-centre orthographic projection of the canvas: x from 0 to 800,
  // y from 0 to 600, z from -1 to 1 onto the render target and depth 0 to 1.
  const float left = 0, right = 800, bottom = 0, top = 600, zNear = -1, zFar = 1;
  D3DMATRIX projection = {};
  projection._11 = 2 / (right - left);
  projection._22 = 2 / (top - bottom);
  projection._33 = 1 / (zFar - zNear);
  projection._41 = -(left + right) / (right - left);
  projection._42 = -(top + bottom) / (top - bottom);
  projection._43 = -zNear / (zFar - zNear);
  projection._44 = 1;
  g_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
}
