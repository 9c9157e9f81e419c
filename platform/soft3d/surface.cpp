/*
 * Makes the two kinds of surface and gives the application locked access to their pixels. Whether
 * `owner_` is set decides the path throughout: without one, the surface counts its own references
 * and is tallied by the seams; with one, it passes its lifetime on to the owner. A lock hands out
 * a pointer into the surface's own memory, and `locked_` refuses a second until UnlockRect.
 */
#include "platform/soft3d/surface.h"

#include <new>

#include "platform/seams/seams.h"
#include "platform/soft3d/formats.h"

namespace soft3d {

HRESULT Surface::CreateImage(UINT width, UINT height, D3DFORMAT format, Surface** surface) {
  if (width == 0 || height == 0 || !IsColourFormat(format)) return D3DERR_INVALIDCALL;
  if (PixelBufferBytes(format, width, height, 1) > kMemoryBudget) return E_OUTOFMEMORY;
  Surface* created = new (std::nothrow) Surface(nullptr, true);
  if (!created) return E_OUTOFMEMORY;
  if (FAILED(created->image_.Allocate(format, width, height))) {
    created->Release();
    return E_OUTOFMEMORY;
  }
  *surface = created;
  return D3D_OK;
}

HRESULT Surface::CreateBackBuffer(RefCounted* owner, UINT width, UINT height, D3DFORMAT format,
                                  UINT samples, bool lockable, Surface** surface) {
  Surface* created = new (std::nothrow) Surface(owner, lockable && samples == 1);
  if (!created) return E_OUTOFMEMORY;
  const HRESULT result = created->target_.Allocate(format, width, height, samples);
  if (FAILED(result)) {
    // Deleted directly, since Release on an owned surface with no references returns 0 and frees
    // nothing.
    delete created;
    return result;
  }
  *surface = created;
  return D3D_OK;
}

Surface::Surface(RefCounted* owner, bool lockable) : owner_(owner), lockable_(lockable) {
  if (!owner_) seams::CountCreated(seams::Kind::ImageSurface);
}

Surface::~Surface() {
  if (!owner_) seams::CountDestroyed(seams::Kind::ImageSurface);
}

ULONG Surface::AddRef() {
  if (!owner_) return AddRefByApplication();
  // Only the step from 0 to 1 holds the owner, and only the step back drops it: three AddRefs and
  // three Releases make one Hold and one Drop.
  if (ownerReferences_++ == 0) owner_->Hold();
  return ownerReferences_;
}

ULONG Surface::Release() {
  if (!owner_) return ReleaseByApplication();
  // A surplus Release stops here, so the count cannot wrap below zero and the owner is not dropped
  // twice.
  if (ownerReferences_ == 0) return 0;
  if (--ownerReferences_ > 0) return ownerReferences_;
  // May free the device, and this back buffer with it.
  owner_->Drop();
  return 0;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  const Image& memory = Memory();
  const uint32_t samples = owner_ ? target_.Samples() : 1;
  desc->Format = memory.Format();
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = owner_ ? D3DUSAGE_RENDERTARGET : 0;
  desc->Pool = owner_ ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
  desc->Size = UINT(memory.Bytes() * samples);
  // A single sample is reported as 0, the API's value for no multisampling; 4 samples stay 4.
  desc->MultiSampleType = D3DMULTISAMPLE_TYPE(samples == 1 ? 0 : samples);
  desc->Width = memory.Width();
  desc->Height = memory.Height();
  return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, CONST RECT* rect, DWORD flags) {
  if (seams::ShouldFail(seams::Call::LockRect)) return D3DERR_INVALIDCALL;
  constexpr DWORD kKnownFlags = D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE;
  if (!lockedRect || locked_ || !lockable_ || (flags & ~kKnownFlags)) return D3DERR_INVALIDCALL;
  const Image& memory = Memory();
  RECT area{0, 0, LONG(memory.Width()), LONG(memory.Height())};
  if (rect) {
    // Right and bottom are exclusive, so an empty rectangle is refused; the signs are checked
    // before the casts to unsigned below.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > area.right || rect->bottom > area.bottom) {
      return D3DERR_INVALIDCALL;
    }
    area = *rect;
  }
  if (owner_) target_.ReadyAll();
  lockedRect->Pitch = INT(memory.Pitch());
  // With 4 bytes a pixel, a rectangle at left 10, top 2 starts 40 bytes into row 2; the pitch
  // stays the whole surface's.
  lockedRect->pBits = memory.Row(uint32_t(area.top)) + size_t(area.left) * memory.BytesPerPixel();
  locked_ = true;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

}  // namespace soft3d
