// IDirect3DVertexBuffer8: vertices in memory the application fills through Lock.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d8.h"
#include "platform/soft3d/ref_counted.h"

namespace soft3d {

class VertexBuffer final : public IDirect3DVertexBuffer8, public RefCounted {
 public:
  // CreateVertexBuffer's checks and allocation.
  static HRESULT Create(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer);
  ~VertexBuffer() override;

  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefByApplication(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseByApplication(); }
  HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data,
                                 DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  // The pointer holds for the buffer's lifetime. Reading through it does not look at the lock; a
  // caller that cares asks IsLocked.
  const uint8_t* Data() const { return bytes_.get(); }
  UINT Length() const { return length_; }
  bool IsLocked() const { return locked_; }

 private:
  // Leaves bytes_ null, which is why it is private: Create adds the block before handing the
  // buffer out.
  VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

  const UINT length_;
  const DWORD usage_;
  const DWORD fvf_;
  const D3DPOOL pool_;
  // A flag, not a count: locks do not nest, and one Unlock ends the lock.
  bool locked_ = false;
  // Exactly length_ bytes, the bound that Lock checks against.
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace soft3d
