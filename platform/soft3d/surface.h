// IDirect3DSurface8: an image surface in system memory, or one of a device's back
// buffers. A back buffer belongs to its device: the application's references to it
// keep the device alive, and releasing them never frees the surface itself.
#pragma once

#include "platform/d3d8.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/ref_counted.h"

namespace soft3d {

class Surface final : public IDirect3DSurface8, public RefCounted {
 public:
  // CreateImageSurface: a lockable surface the application owns.
  static HRESULT CreateImage(UINT width, UINT height, D3DFORMAT format, Surface** surface);
  // A back buffer of `owner`, which the caller frees. It is lockable only when asked
  // for, and never when it holds several samples.
  static HRESULT CreateBackBuffer(RefCounted* owner, UINT width, UINT height, D3DFORMAT format,
                                  UINT samples, bool lockable, Surface** surface);
  ~Surface() override;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, CONST RECT* rect,
                                     DWORD flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  // A back buffer's colour.
  RenderTarget& Target() { return target_; }
  // The memory a lock gives: an image surface's, or a back buffer's sample 0 plane.
  const Image& Memory() const { return owner_ ? target_.Plane() : image_; }
  bool IsLocked() const { return locked_; }

 private:
  Surface(RefCounted* owner, bool lockable);

  RefCounted* const owner_;  // the device of a back buffer; none for an image surface
  const bool lockable_;
  ULONG ownerReferences_ = 0;  // the application's references to a back buffer
  bool locked_ = false;
  RenderTarget target_;  // a back buffer's
  Image image_;          // an image surface's
};

}  // namespace soft3d
