// IDirect3DDevice8: the swap chain's buffers, the device's states, the scene
// bracket and drawing (device.cpp), and clearing, presenting and the front buffer
// (device_output.cpp).
#pragma once

#include <memory>
#include <vector>

#include "platform/d3d8.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/ref_counted.h"
#include "platform/soft3d/render_states.h"
#include "platform/soft3d/resolved_picture.h"
#include "platform/soft3d/swap_chain_setup.h"
#include "platform/soft3d/vertex_format.h"

namespace soft3d {

class Surface;
class VertexBuffer;

class Device final : public IDirect3DDevice8, public RefCounted {
 public:
  // The device of `setup`, holding a reference to `owner`; E_OUTOFMEMORY when its
  // buffers cannot be had, D3DERR_NOTAVAILABLE when the screen cannot go full screen.
  static HRESULT Create(RefCounted* owner, const SwapChainSetup& setup, Device** device);
  ~Device() override;

  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefByApplication(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseByApplication(); }

  HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE Present(CONST RECT* sourceRect, CONST RECT* destRect,
                                    HWND destWindowOverride, CONST RGNDATA* dirtyRegion) override;
  HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                          IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer8** buffer) override;
  HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                               IDirect3DSurface8** surface) override;
  HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8* destSurface) override;
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, CONST D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                  float z, DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                         CONST D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                                          UINT primitiveCount) override;
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* handle) override;
  HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                            UINT stride) override;
  HRESULT STDMETHODCALLTYPE GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                                            UINT* stride) override;

 private:
  Device(RefCounted* owner, const SwapChainSetup& setup);
  HRESULT AllocateBuffers();
  // In full screen the mode the device was created with; in a window the desktop's.
  HRESULT CurrentMode(D3DDISPLAYMODE* mode) const;
  D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE state);
  // The back buffer drawn to.
  Surface& Target() const { return *backBuffers_[0]; }

  RefCounted* const owner_;
  const SwapChainSetup setup_;
  Surface* backBuffers_[D3DPRESENT_BACK_BUFFERS_MAX] = {};
  DepthBuffer depth_;
  // The last presented picture: the front buffer, and the number the screen knows
  // it by (0 until the first Present).
  ResolvedPicture front_;
  uint64_t frontNumber_ = 0;
  bool fullScreen_ = false;  // the screen is in full screen for this device

  RenderStates states_;
  D3DMATRIX world_, view_, projection_;
  VertexBuffer* stream_ = nullptr;
  UINT streamStride_ = 0;
  DWORD vertexShader_ = 0;
  VertexLayout layout_;
  bool inScene_ = false;
};

}  // namespace soft3d
