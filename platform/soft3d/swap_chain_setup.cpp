/*
 * Turns the application's present parameters into a settled SwapChainSetup or a failure code.
 * CheckPresentParameters works on a local result: it settles what both modes share, lets
 * CheckWindowed or CheckFullScreen add the size and mode, and last weighs the buffers against
 * kMemoryBudget. The caller's setup is written only after every check has passed, so a failure
 * leaves it as it was.
 */
#include "platform/soft3d/swap_chain_setup.h"

#include "platform/screen/screen.h"
#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_buffer.h"

namespace soft3d {
namespace {

// Adds only the size to setup: waitForRetrace and fullScreenMode keep their defaults in a window.
HRESULT CheckWindowed(const D3DPRESENT_PARAMETERS& parameters, uint32_t clientWidth,
                      uint32_t clientHeight, SwapChainSetup* setup) {
  screen::Mode desktop;
  if (!screen::DesktopMode(&desktop)) return D3DERR_NOTAVAILABLE;
  const D3DFORMAT desktopFormat = FromScreenFormat(desktop.format);
  // A window shows the desktop's format; an alpha channel over X8R8G8B8 is dropped.
  if (parameters.BackBufferFormat != desktopFormat &&
      !(parameters.BackBufferFormat == D3DFMT_A8R8G8B8 && desktopFormat == D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  // A window runs at the desktop's rate, so both full-screen fields must be left at their
  // defaults.
  if (parameters.FullScreen_RefreshRateInHz != 0 ||
      parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT) {
    return D3DERR_INVALIDCALL;
  }
  // Each dimension falls back on its own: width 0 and height 480 over an 800 by 600 client area
  // give 800 by 480.
  setup->width = parameters.BackBufferWidth ? parameters.BackBufferWidth : clientWidth;
  setup->height = parameters.BackBufferHeight ? parameters.BackBufferHeight : clientHeight;
  if (setup->width == 0 || setup->height == 0) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// The size must equal a listed mode exactly; there is no fallback to the client area as in a
// window.
HRESULT CheckFullScreen(const D3DPRESENT_PARAMETERS& parameters, SwapChainSetup* setup) {
  if (!IsColourFormat(parameters.BackBufferFormat)) return D3DERR_INVALIDCALL;
  const UINT interval = parameters.FullScreen_PresentationInterval;
  if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
      interval != D3DPRESENT_INTERVAL_IMMEDIATE) {
    return D3DERR_INVALIDCALL;
  }
  for (const screen::Mode& mode : screen::FullScreenSizes()) {
    if (mode.width != parameters.BackBufferWidth || mode.height != parameters.BackBufferHeight) {
      continue;
    }
    const UINT refresh = parameters.FullScreen_RefreshRateInHz;
    // The first entry of the right size decides. Against a 60 Hz entry, the default rate takes 60
    // and a request for 75 fails at once, without a look at later entries.
    if (refresh != D3DPRESENT_RATE_DEFAULT && refresh != mode.refreshRate) {
      return D3DERR_INVALIDCALL;
    }
    setup->width = mode.width;
    setup->height = mode.height;
    // Only an explicit interval of one sets this; the default interval leaves it false, as
    // immediate does.
    setup->waitForRetrace = interval == D3DPRESENT_INTERVAL_ONE;
    setup->fullScreenMode = {mode.width, mode.height, mode.refreshRate,
                             DisplayFormatOf(parameters.BackBufferFormat)};
    return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

// Back buffers and depth buffer carry every sample, the front buffer just one. At four bytes a
// pixel, 640 by 480 takes 1,228,800 bytes, so two single-sample back buffers without depth need
// three times that, 3,686,400.
uint64_t VideoMemoryNeeded(const SwapChainSetup& setup) {
  const uint64_t backBuffers =
      PixelBufferBytes(setup.format, setup.width, setup.height, setup.samples);
  const uint64_t depth =
      setup.depthFormat == D3DFMT_UNKNOWN
          ? 0
          : PixelBufferBytes(setup.depthFormat, setup.width, setup.height, setup.samples);
  // The front buffer holds the resolved picture, four bytes a pixel.
  const uint64_t front = PixelBufferBytes(D3DFMT_X8R8G8B8, setup.width, setup.height, 1);
  // One depth buffer serves all the back buffers, so only theirs is multiplied by the count.
  return backBuffers * setup.backBufferCount + depth + front;
}

}  // namespace

HRESULT CheckPresentParameters(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow,
                               SwapChainSetup* setup) {
  SwapChainSetup result;
  // The client size is asked for in full screen too, so a window that cannot give one is refused
  // in either mode.
  result.window = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
  uint32_t clientWidth = 0, clientHeight = 0;
  if (!result.window || !screen::ClientSize(result.window, &clientWidth, &clientHeight)) {
    return D3DERR_INVALIDCALL;
  }
  // Full screen takes the keyboard and mouse through the focus window.
  if (!parameters.Windowed && !focusWindow) return D3DERR_INVALIDCALL;

  result.windowed = parameters.Windowed;
  result.format = parameters.BackBufferFormat;
  // Raised to 1 before the checks below, so a count of 0 also passes for the copying swap effects.
  result.backBufferCount = parameters.BackBufferCount == 0 ? 1 : parameters.BackBufferCount;
  if (result.backBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) return D3DERR_INVALIDCALL;

  result.swapEffect = parameters.SwapEffect;
  switch (parameters.SwapEffect) {
    case D3DSWAPEFFECT_DISCARD:
    case D3DSWAPEFFECT_FLIP:
      break;
    case D3DSWAPEFFECT_COPY:
    case D3DSWAPEFFECT_COPY_VSYNC:
      // Copying presents one back buffer, again and again.
      if (result.backBufferCount != 1) return D3DERR_INVALIDCALL;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }

  // Read as signed so that an out-of-range value with the top bit set is caught as negative. 0
  // becomes one sample, 2 to 16 stand for themselves, and 1 is refused.
  const int32_t multiSample = parameters.MultiSampleType;
  if (multiSample == 1 || multiSample < 0 || multiSample > 16) return D3DERR_INVALIDCALL;
  // A multisampled back buffer is resolved, not kept, when it is presented.
  if (multiSample != 0 && parameters.SwapEffect != D3DSWAPEFFECT_DISCARD) {
    return D3DERR_INVALIDCALL;
  }
  result.samples = multiSample == 0 ? 1 : uint32_t(multiSample);

  if (parameters.Flags & ~DWORD(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
  result.lockableBackBuffer = parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  // Without the switch the format field is not even looked at, and depthFormat stays unknown,
  // which VideoMemoryNeeded counts as 0 bytes.
  if (parameters.EnableAutoDepthStencil) {
    if (!IsDepthFormat(parameters.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    result.depthFormat = parameters.AutoDepthStencilFormat;
  }

  const HRESULT mode = result.windowed
                           ? CheckWindowed(parameters, clientWidth, clientHeight, &result)
                           : CheckFullScreen(parameters, &result);
  if (FAILED(mode)) return mode;
  // Has to come last: the sum reads the size that the mode check has just settled.
  if (VideoMemoryNeeded(result) > kMemoryBudget) return D3DERR_OUTOFVIDEOMEMORY;
  *setup = result;
  return D3D_OK;
}

}  // namespace soft3d
