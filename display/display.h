// The window, the Direct3D object and device, and the one Scene: creating and
// destroying them as one display.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/win32.h"

class Scene;

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
extern IDirect3D8* g_pD3D;
extern IDirect3DDevice8* g_pDevice;
// Set last by CreateDisplay and cleared first at every teardown, so while it is
// set the window and the device exist.
extern Scene* g_pScene;

// Builds the whole display in a window (a client area of width x height) or full
// screen. False after the failure has been shown and everything built so far torn down.
bool CreateDisplay(const char* title, int32_t width, int32_t height, int32_t colorBits,
                   bool fullScreen);

// Gives a device the render states that the display gives its own and the scene
// does not set: both windings drawn, and the vertices' colours as they stand, unlit.
void SetDisplayRenderStates(IDirect3DDevice8* device);

// Releases the device and the Direct3D object, destroys the window and unregisters
// the class; any part may already be gone. The Scene must be deleted first.
void DestroyDisplay();
