// A Direct3D 8 device of the tests' own that records what the program asks of it:
// every call with its arguments, in order, and the state those calls leave (render
// states, transforms, the bytes of each vertex buffer). Any named call can be made
// to fail. Its objects live as long as the device, whatever their reference count,
// so a test can look at them after the program has let them go.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8.h"

class FakeVertexBuffer final : public IDirect3DVertexBuffer8 {
 public:
  FakeVertexBuffer(class FakeDevice* device, std::string name, UINT length, DWORD fvf);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  const std::string name;
  std::vector<uint8_t> bytes;
  DWORD fvf;
  ULONG references = 1;
  bool locked = false;

 private:
  FakeDevice* device_;
};

class FakeSurface final : public IDirect3DSurface8 {
 public:
  FakeSurface(FakeDevice* device, std::string name, UINT width, UINT height, D3DFORMAT format);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* locked, CONST RECT* rect,
                                     DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  const std::string name;
  const UINT width;
  const UINT height;
  const D3DFORMAT format;
  // A8R8G8B8 pixels, with a few bytes of slack after each row as real surfaces may have.
  const INT pitch;
  std::vector<uint8_t> bits;
  ULONG references = 1;
  bool locked = false;

 private:
  FakeDevice* device_;
};

class FakeDevice final : public IDirect3DDevice8 {
 public:
  // Every call, as "Name(argument, ...)"; calls on buffers and surfaces are prefixed
  // with the object's name ("buffer0.Lock(0, 128, 0)"). Null pointers read "null".
  std::vector<std::string> calls;
  std::map<D3DRENDERSTATETYPE, DWORD> renderStates;
  std::map<D3DTRANSFORMSTATETYPE, D3DMATRIX> transforms;
  std::vector<D3DMATRIX> worldMatrices;  // every world transform set, in order
  std::vector<std::unique_ptr<FakeVertexBuffer>> buffers;
  std::vector<std::unique_ptr<FakeSurface>> surfaces;

  // What GetDisplayMode reports and GetFrontBuffer copies: 0xAARRGGBB pixels, row by
  // row from the top.
  D3DDISPLAYMODE displayMode = {4, 3, 60, D3DFMT_X8R8G8B8};
  std::vector<uint32_t> frontBuffer = std::vector<uint32_t>(4 * 3, 0xFF000000);

  // The nth call (1: the next) of the named operation ("CreateVertexBuffer", "Lock",
  // "GetDisplayMode", "CreateImageSurface", "GetFrontBuffer", "GetDesc", "LockRect")
  // fails with D3DERR_INVALIDCALL.
  void FailNthCall(const std::string& operation, int nth);

  void Record(std::string call) { calls.push_back(std::move(call)); }
  bool ShouldFail(const std::string& operation);

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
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
  HRESULT STDMETHODCALLTYPE Clear(DWORD count, CONST D3DRECT* rects, DWORD flags,
                                  D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                         CONST D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex,
                                          UINT primitiveCount) override;
  HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override;
  HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* handle) override;
  HRESULT STDMETHODCALLTYPE SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer,
                                            UINT stride) override;
  HRESULT STDMETHODCALLTYPE GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer,
                                            UINT* stride) override;

 private:
  std::map<std::string, int> callCounts_;
  std::map<std::string, std::vector<int>> failures_;
  DWORD vertexShader_ = 0;
  IDirect3DVertexBuffer8* stream0_ = nullptr;
  UINT stride0_ = 0;
};
