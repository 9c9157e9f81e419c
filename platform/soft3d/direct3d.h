// IDirect3D8: the one adapter, its display modes, and CreateDevice.
#pragma once

#include "platform/d3d8.h"
#include "platform/soft3d/ref_counted.h"

namespace soft3d {

// The object Direct3DCreate8 returns. It declares no fields of its own: the mode queries ask the
// screen afresh at each call, so their answers can change between calls. CreateDevice names it the
// owner of the new device, which holds it from construction to destruction, beside the references
// the application counts through AddRef and Release.
class Direct3D final : public IDirect3D8, public RefCounted {
 public:
  Direct3D();
  ~Direct3D() override;

  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefByApplication(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseByApplication(); }
  UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter) override;
  HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT adapter, UINT mode,
                                             D3DDISPLAYMODE* displayMode) override;
  HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                         DWORD behaviorFlags,
                                         D3DPRESENT_PARAMETERS* presentationParameters,
                                         IDirect3DDevice8** device) override;
};

}  // namespace soft3d
