// The Scene: the two vertex buffers on the device, the fixed view of the 800 x 600
// canvas, and the drawing of one frame.
#pragma once

#include "platform/d3d8.h"

// Set by the constructor when the buffers could not be built; never cleared.
extern bool g_sceneFailed;

// The spinning slice's turn in degrees, kept in (0, 360] once it has moved. Not a
// member: the slice goes on from where it was when the Scene is built again.
extern float g_angle;

class Scene {
 public:
  // Sets the view and fills both buffers; a failure shows only in g_sceneFailed.
  // In full screen the mouse cursor stays hidden for the Scene's life.
  Scene();
  virtual ~Scene();

  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The orthographic projection of the canvas; the same matrix at any window size.
  void SetProjection();

  // Draws and presents one frame: one call, one degree of the slice's turn.
  void Render();

  // Everything of a frame but presenting it: clear, the seven draws, the screenshot
  // while F12 is held, and the end of the scene. Needs a live device.
  void DrawFrame();

  // Saves the front buffer to the next free screenNNN.bmp; a failure is silent.
  void SaveScreenshot();

 private:
  void SetupView();
  bool CreateGeometry();

  IDirect3DVertexBuffer8* m_pZigzagBuffer = nullptr;  // 8 vertices
  IDirect3DVertexBuffer8* m_pFanBuffer = nullptr;     // 11 vertices
};
