/*
 * Describes the one adapter to the application and turns a CreateDevice request into a Device. The
 * display modes are the screen's full-screen sizes crossed with a table of formats, and counting
 * and enumerating must use the same product. CreateDevice checks its arguments step by step, has
 * CheckPresentParameters settle them into a setup, builds the device from that and reports the
 * settled size and count back. The seams can force a failure at chosen points.
 */
#include "platform/soft3d/direct3d.h"

#include <new>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/seams/seams.h"
#include "platform/soft3d/device.h"
#include "platform/soft3d/formats.h"
#include "platform/soft3d/swap_chain_setup.h"

namespace soft3d {
namespace {

// Every size full screen offers comes in each of these.
constexpr D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5,
                                         D3DFMT_X1R5G5B5};
constexpr UINT kFormatCount = sizeof kDisplayFormats / sizeof kDisplayFormats[0];

// Exactly one kind of vertex processing, and a pure device only on hardware.
bool ValidBehaviour(DWORD behaviorFlags) {
  constexpr DWORD kProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                D3DCREATE_MIXED_VERTEXPROCESSING;
  constexpr DWORD kKnown =
      kProcessing | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE;
  const DWORD processing = behaviorFlags & kProcessing;
  // `processing & (processing - 1)` clears the lowest set bit, so anything left means two kinds
  // were asked for: binary 0110 & 0101 leaves 0100 and is refused, while 0100 & 0011 leaves 0.
  if ((behaviorFlags & ~kKnown) || processing == 0 || (processing & (processing - 1))) {
    return false;
  }
  return !(behaviorFlags & D3DCREATE_PUREDEVICE) ||
         processing == D3DCREATE_HARDWARE_VERTEXPROCESSING;
}

}  // namespace

Direct3D::Direct3D() { seams::CountCreated(seams::Kind::Direct3D); }
Direct3D::~Direct3D() { seams::CountDestroyed(seams::Kind::Direct3D); }

UINT Direct3D::GetAdapterModeCount(UINT adapter) {
  if (adapter != D3DADAPTER_DEFAULT) return 0;
  return UINT(screen::FullScreenSizes().size()) * kFormatCount;
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) {
  if (adapter != D3DADAPTER_DEFAULT || !displayMode) return D3DERR_INVALIDCALL;
  const std::vector<screen::Mode> sizes = screen::FullScreenSizes();
  // With no sizes the bound is 0 and every mode is refused, which also keeps the divisions below
  // from dividing by zero.
  if (mode >= sizes.size() * kFormatCount) return D3DERR_INVALIDCALL;
  // All sizes are listed in one format before the next format begins. With 3 sizes, mode 7 is size
  // 7 % 3 = 1 in format 7 / 3 = 2, D3DFMT_R5G6B5.
  const screen::Mode& size = sizes[mode % sizes.size()];
  *displayMode = {size.width, size.height, size.refreshRate, kDisplayFormats[mode / sizes.size()]};
  return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (seams::ShouldFail(seams::Call::GetAdapterDisplayMode)) return D3DERR_NOTAVAILABLE;
  if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
  screen::Mode desktop;
  if (!screen::DesktopMode(&desktop)) return D3DERR_NOTAVAILABLE;
  *mode = {desktop.width, desktop.height, desktop.refreshRate, FromScreenFormat(desktop.format)};
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentationParameters,
                               IDirect3DDevice8** device) {
  if (presentationParameters) {
    // Recorded before any check, so refused requests are recorded as well.
    seams::RecordCreateDevice(focusWindow, behaviorFlags, *presentationParameters);
  }
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (!ValidBehaviour(behaviorFlags)) return D3DERR_INVALIDCALL;
  // ValidBehaviour let through just one kind of processing, so at most one of the two seams is
  // asked; mixed processing asks neither.
  if (((behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
       seams::ShouldFail(seams::Call::CreateDeviceHardware)) ||
      ((behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) &&
       seams::ShouldFail(seams::Call::CreateDeviceSoftware))) {
    return D3DERR_NOTAVAILABLE;
  }
  if (adapter != D3DADAPTER_DEFAULT || !presentationParameters) return D3DERR_INVALIDCALL;
  // The device is the adapter's own; there is no reference or software rasterizer.
  if (deviceType == D3DDEVTYPE_REF || deviceType == D3DDEVTYPE_SW) return D3DERR_NOTAVAILABLE;
  if (deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  uint32_t width, height;
  // Only whether the call succeeds matters here; the size is not used. A null focus window is
  // passed on for CheckPresentParameters to judge.
  if (focusWindow && !screen::ClientSize(focusWindow, &width, &height)) {
    return D3DERR_INVALIDCALL;
  }
  SwapChainSetup setup;
  const HRESULT checked = CheckPresentParameters(*presentationParameters, focusWindow, &setup);
  if (FAILED(checked)) return checked;
  Device* created = nullptr;
  // This object becomes the device's owner and is held until the device is destroyed. The caller's
  // parameters stay untouched until this has succeeded.
  const HRESULT result = Device::Create(this, setup, &created);
  if (FAILED(result)) return result;
  // Direct3D writes back what it settled.
  presentationParameters->BackBufferWidth = setup.width;
  presentationParameters->BackBufferHeight = setup.height;
  presentationParameters->BackBufferCount = setup.backBufferCount;
  *device = created;
  return D3D_OK;
}

}  // namespace soft3d

// A forced failure, a wrong SDK version and a lack of memory all look alike to the caller: null.
IDirect3D8* WINAPI Direct3DCreate8(UINT sdkVersion) {
  if (seams::ShouldFail(seams::Call::Direct3DCreate8)) return nullptr;
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new (std::nothrow) soft3d::Direct3D();
}
