// What leaves the device: clearing its buffers, presenting the back buffer to the
// screen, the display mode and the front buffer.
#include <algorithm>

#include "platform/screen/screen.h"
#include "platform/seams/seams.h"
#include "platform/soft3d/device.h"
#include "platform/soft3d/formats.h"
#include "platform/soft3d/surface.h"

namespace soft3d {
namespace {

// Copies 0x00RRGGBB rows into an A8R8G8B8 surface, opaque.
void CopyOpaque(const uint32_t* pixels, Surface& surface) {
  const Image& target = surface.Memory();
  // Read once: a store through a row could otherwise be the buffer's own width, and
  // the loop would neither keep it in a register nor become vector code.
  const uint32_t width = target.Width(), height = target.Height();
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(target.Row(y));
    const uint32_t* source = pixels + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) row[x] = 0xff000000 | source[x];
  }
}

// Pictures are numbered across every device of the process, so that the screen
// never takes one device's picture for another's.
uint64_t NextPictureNumber() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

HRESULT Device::Clear(DWORD count, CONST D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD /*stencil*/) {
  constexpr DWORD kKnownFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const bool hasDepth = setup_.depthFormat != D3DFMT_UNKNOWN;
  if (flags == 0 || (flags & ~kKnownFlags) || (count > 0 && !rects) ||
      ((flags & D3DCLEAR_ZBUFFER) && !hasDepth) ||
      ((flags & D3DCLEAR_STENCIL) && !HasStencil(setup_.depthFormat)) || !(z >= 0 && z <= 1) ||
      Target().IsLocked()) {
    return D3DERR_INVALIDCALL;
  }
  const uint32_t colour = PackColour(setup_.format, color);
  const uint32_t depth = hasDepth ? DepthLevel(setup_.depthFormat, z) : 0;
  const D3DRECT whole{0, 0, LONG(setup_.width), LONG(setup_.height)};
  for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
    const D3DRECT& rect = count ? rects[i] : whole;
    const uint32_t left = uint32_t(std::clamp<LONG>(rect.x1, 0, whole.x2));
    const uint32_t top = uint32_t(std::clamp<LONG>(rect.y1, 0, whole.y2));
    const uint32_t right = uint32_t(std::clamp<LONG>(rect.x2, 0, whole.x2));
    const uint32_t bottom = uint32_t(std::clamp<LONG>(rect.y2, 0, whole.y2));
    if (flags & D3DCLEAR_TARGET) Target().Target().Fill(colour, left, top, right, bottom);
    // The device keeps no stencil values: nothing tests them.
    if (flags & D3DCLEAR_ZBUFFER) depth_.Fill(depth, left, top, right, bottom);
  }
  return D3D_OK;
}

HRESULT Device::Present(CONST RECT* sourceRect, CONST RECT* destRect, HWND destWindowOverride,
                        CONST RGNDATA* /*dirtyRegion*/) {
  // Direct3D takes rectangles only from copying swap chains; this device presents
  // the whole back buffer to the whole client area in every swap chain.
  if (sourceRect || destRect || Target().IsLocked()) return D3DERR_INVALIDCALL;
  // Full screen shows on the device's own window.
  const HWND window = destWindowOverride && setup_.windowed ? destWindowOverride : setup_.window;
  front_.Resolve(Target().Target());
  screen::Picture picture{front_.Pixels(), setup_.width, setup_.height, setup_.width};
  picture.number = NextPictureNumber();
  picture.previous = frontNumber_;
  picture.changes = front_.Changes();
  picture.changeCount = front_.ChangeCount();
  // The front buffer holds the new picture now, whether the screen takes it or not.
  frontNumber_ = picture.number;
  if (setup_.waitForRetrace) screen::WaitForRetrace();
  if (!screen::Show(window, picture)) return D3DERR_INVALIDCALL;
  seams::RecordPresented(picture);
  // Flipping passes each back buffer on to the place of the one before it.
  if (setup_.swapEffect == D3DSWAPEFFECT_FLIP) {
    std::rotate(backBuffers_, backBuffers_ + 1, backBuffers_ + setup_.backBufferCount);
  }
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode) {
  if (seams::ShouldFail(seams::Call::GetDisplayMode)) return D3DERR_INVALIDCALL;
  if (!mode) return D3DERR_INVALIDCALL;
  return CurrentMode(mode);
}

HRESULT Device::CurrentMode(D3DDISPLAYMODE* mode) const {
  if (!setup_.windowed) {
    *mode = setup_.fullScreenMode;
    return D3D_OK;
  }
  screen::Mode desktop;
  if (!screen::DesktopMode(&desktop)) return D3DERR_NOTAVAILABLE;
  *mode = {desktop.width, desktop.height, desktop.refreshRate, FromScreenFormat(desktop.format)};
  return D3D_OK;
}

HRESULT Device::GetFrontBuffer(IDirect3DSurface8* destSurface) {
  if (seams::ShouldFail(seams::Call::GetFrontBuffer)) return D3DERR_INVALIDCALL;
  if (!destSurface) return D3DERR_INVALIDCALL;
  // Every surface is one of ours.
  Surface& surface = *static_cast<Surface*>(destSurface);
  D3DDISPLAYMODE mode;
  const HRESULT result = CurrentMode(&mode);
  if (FAILED(result)) return result;
  const Image& pixels = surface.Memory();
  if (pixels.Format() != D3DFMT_A8R8G8B8 || pixels.Width() != mode.Width ||
      pixels.Height() != mode.Height || surface.IsLocked()) {
    return D3DERR_INVALIDCALL;
  }
  // In full screen the front buffer is the last presented frame, of the mode's size.
  if (!setup_.windowed) {
    CopyOpaque(front_.Pixels(), surface);
    return D3D_OK;
  }
  // In a window it is the whole screen, read straight into the surface.
  if (!screen::ReadScreen(reinterpret_cast<uint32_t*>(pixels.Row(0)), mode.Width, mode.Height,
                          pixels.Pitch() / 4)) {
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

}  // namespace soft3d
