// CreateDevice's checks of the present parameters, as Direct3D 8 makes them, and
// what they settle: the window, the back buffers, the depth buffer and the mode.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"

namespace soft3d {

struct SwapChainSetup {
  HWND window = nullptr;  // where Present shows frames
  bool windowed = true;
  uint32_t width = 0;
  uint32_t height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  uint32_t backBufferCount = 1;
  uint32_t samples = 1;  // 1 without multisampling
  D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;  // unknown: no automatic depth buffer
  bool lockableBackBuffer = false;
  bool waitForRetrace = false;
  D3DDISPLAYMODE fullScreenMode{};  // the mode taken in full screen
};

// D3D_OK with *setup filled, or the failure CreateDevice returns: D3DERR_INVALIDCALL
// for parameters Direct3D 8 rejects, D3DERR_NOTAVAILABLE without a display, and
// D3DERR_OUTOFVIDEOMEMORY for buffers larger than the adapter's memory.
HRESULT CheckPresentParameters(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow,
                               SwapChainSetup* setup);

}  // namespace soft3d
