// CreateDevice checks its parameters as Direct3D 8 does; whatever it rejects leaves
// no device behind and the parameters as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/platform/soft3d/device_fixture.h"

namespace {

// Calls CreateDevice through a software Direct3D 8 layer on a fake screen and checks the result
// code together with the state it leaves. Most calls go through one helper that, whenever creation
// fails, also checks that no device lives, no window is full screen and the parameters are
// untouched. Two tests walk tables that start each case from accepted windowed parameters, so a
// wrong result points at the one thing that case changed. The device pointer is shared by the
// whole fixture, so each accepted device has to be released before the next creation. The
// remaining tests cover written-back values, the span of full screen and a missing display.
class CreateDeviceTest : public DeviceTest {
 protected:
  // The fake desktop is 1024 x 768 X8R8G8B8, so full screen offers 1024 x 768,
  // 800 x 600 and 640 x 480; the window's client area is 640 x 480.
  HRESULT Create(D3DPRESENT_PARAMETERS* parameters,
                 DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                 D3DDEVTYPE type = D3DDEVTYPE_HAL, UINT adapter = D3DADAPTER_DEFAULT) {
    // Copied before the call, because CreateDevice writes settled values into the same struct when
    // it succeeds; afterwards there would be nothing to compare a rejected call against.
    const D3DPRESENT_PARAMETERS before = *parameters;
    const HRESULT result =
        d3d_->CreateDevice(adapter, type, window_, behaviour, parameters, &device_);
    // These checks run on each rejected creation, so a table case needs to state only its result
    // code. The count of live devices must be 0, which holds only if the device of an earlier
    // accepted case has been released.
    if (FAILED(result)) {
      EXPECT_EQ(device_, nullptr);
      EXPECT_EQ(seams::LiveDevices(), 0);
      // Comparing bytes covers every field at once, including any that a partly finished creation
      // had already settled, such as the size or the back buffer count.
      EXPECT_EQ(std::memcmp(&before, parameters, sizeof before), 0);
      EXPECT_EQ(fake_screen::FullScreenWindow(), nullptr);
    }
    return result;
  }
  // May be called whether or not the last creation succeeded. The pointer is cleared so that a
  // second call does not release the same device again.
  void ReleaseDevice() {
    if (device_) device_->Release();
    device_ = nullptr;
  }
};

TEST_F(CreateDeviceTest, PresentParametersAreCheckedAsDirect3DChecksThem) {
  using Change = std::function<void(D3DPRESENT_PARAMETERS&)>;
  // Builds a change for a full-screen mode. The inner lambda captures by value because it runs
  // later from the table, when this call's arguments are gone.
  const auto fullScreen = [](UINT width, UINT height, D3DFORMAT format) {
    return [=](D3DPRESENT_PARAMETERS& p) {
      p.Windowed = FALSE;
      p.BackBufferWidth = width;
      p.BackBufferHeight = height;
      p.BackBufferFormat = format;
    };
  };
  // Applies two changes in order, so the second wins where both set the same field. It is used to
  // add a rate or an interval on top of a full-screen mode.
  const auto both = [](Change first, Change second) {
    return [=](D3DPRESENT_PARAMETERS& p) {
      first(p);
      second(p);
    };
  };
  const Change fullScreen800 = fullScreen(800, 600, D3DFMT_X8R8G8B8);
  struct Case {
    const char* name;
    Change change;
    HRESULT expected;
  };
  // The first case changes nothing and shows that the starting parameters are accepted. Limits are
  // tested from both sides: 3 back buffers pass and 4 fail, 2 and 16 samples pass while 1 and 17
  // fail. A rate of 60 is rejected in a window but accepted in full screen, where 75 is rejected.
  const Case cases[] = {
      {"a window", [](D3DPRESENT_PARAMETERS&) {}, D3D_OK},
      {"a window of A8R8G8B8 on X8R8G8B8", [](auto& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; },
       D3D_OK},
      {"a window of another format", [](auto& p) { p.BackBufferFormat = D3DFMT_R5G6B5; },
       D3DERR_INVALIDCALL},
      {"a window of no format", [](auto& p) { p.BackBufferFormat = D3DFMT_UNKNOWN; },
       D3DERR_INVALIDCALL},
      {"a window waiting for the retrace",
       [](auto& p) { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE; },
       D3DERR_INVALIDCALL},
      {"a window with a refresh rate", [](auto& p) { p.FullScreen_RefreshRateInHz = 60; },
       D3DERR_INVALIDCALL},
      {"full screen 800 x 600", fullScreen800, D3D_OK},
      {"full screen 1024 x 768", fullScreen(1024, 768, D3DFMT_X8R8G8B8), D3D_OK},
      {"full screen R5G6B5", fullScreen(640, 480, D3DFMT_R5G6B5), D3D_OK},
      {"full screen X1R5G5B5", fullScreen(640, 480, D3DFMT_X1R5G5B5), D3D_OK},
      {"full screen R8G8B8", fullScreen(640, 480, D3DFMT_R8G8B8), D3D_OK},
      {"full screen A8R8G8B8", fullScreen(640, 480, D3DFMT_A8R8G8B8), D3D_OK},
      {"full screen A4R4G4B4", fullScreen(640, 480, D3DFMT_A4R4G4B4), D3DERR_INVALIDCALL},
      {"full screen of a size not offered", fullScreen(1000, 700, D3DFMT_X8R8G8B8),
       D3DERR_INVALIDCALL},
      {"full screen at the mode's rate",
       both(fullScreen800, [](auto& p) { p.FullScreen_RefreshRateInHz = 60; }), D3D_OK},
      {"full screen at another rate",
       both(fullScreen800, [](auto& p) { p.FullScreen_RefreshRateInHz = 75; }), D3DERR_INVALIDCALL},
      {"full screen waiting for the retrace",
       both(fullScreen800,
            [](auto& p) { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE; }),
       D3D_OK},
      {"full screen presenting at once",
       both(fullScreen800,
            [](auto& p) { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE; }),
       D3D_OK},
      {"full screen every second retrace",
       both(fullScreen800,
            [](auto& p) { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_TWO; }),
       D3DERR_INVALIDCALL},
      {"three back buffers", [](auto& p) { p.BackBufferCount = 3; }, D3D_OK},
      {"four back buffers", [](auto& p) { p.BackBufferCount = 4; }, D3DERR_INVALIDCALL},
      {"two samples", [](auto& p) { p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; }, D3D_OK},
      {"sixteen samples", [](auto& p) { p.MultiSampleType = D3DMULTISAMPLE_16_SAMPLES; }, D3D_OK},
      {"one sample", [](auto& p) { p.MultiSampleType = D3DMULTISAMPLE_TYPE(1); },
       D3DERR_INVALIDCALL},
      {"seventeen samples", [](auto& p) { p.MultiSampleType = D3DMULTISAMPLE_TYPE(17); },
       D3DERR_INVALIDCALL},
      {"samples with flipping",
       [](auto& p) {
         // Multisampling and flipping each pass in a case of their own; only the pair is refused.
         p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
         p.SwapEffect = D3DSWAPEFFECT_FLIP;
       },
       D3DERR_INVALIDCALL},
      {"flipping", [](auto& p) { p.SwapEffect = D3DSWAPEFFECT_FLIP; }, D3D_OK},
      {"copying", [](auto& p) { p.SwapEffect = D3DSWAPEFFECT_COPY; }, D3D_OK},
      {"copying two back buffers",
       [](auto& p) {
         // Copying passes with the starting count of back buffers, and three back buffers pass
         // with the starting swap effect, so it is the combination that fails.
         p.SwapEffect = D3DSWAPEFFECT_COPY;
         p.BackBufferCount = 2;
       },
       D3DERR_INVALIDCALL},
      {"no swap effect", [](auto& p) { p.SwapEffect = D3DSWAPEFFECT(0); }, D3DERR_INVALIDCALL},
      {"an unknown swap effect", [](auto& p) { p.SwapEffect = D3DSWAPEFFECT(5); },
       D3DERR_INVALIDCALL},
      {"a 16-bit depth buffer", [](auto& p) { p.AutoDepthStencilFormat = D3DFMT_D16; }, D3D_OK},
      {"a depth buffer with stencil", [](auto& p) { p.AutoDepthStencilFormat = D3DFMT_D24S8; },
       D3D_OK},
      {"a colour format for depth", [](auto& p) { p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; },
       D3DERR_INVALIDCALL},
      {"no depth buffer, whatever its format",
       [](auto& p) {
         // The same format is rejected in the case above, where the automatic depth buffer is on;
         // switched off, the format is not looked at.
         p.EnableAutoDepthStencil = FALSE;
         p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
       },
       D3D_OK},
      {"an unknown flag", [](auto& p) { p.Flags = 0x100; }, D3DERR_INVALIDCALL},
      {"a device window the screen does not know",
       [](auto& p) { p.hDeviceWindow = reinterpret_cast<HWND>(uintptr_t(1)); }, D3DERR_INVALIDCALL},
      {"an absurd window",
       [](auto& p) {
         // 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count, so a size worked
         // out in 32 bits would wrap to a smaller number.
         p.BackBufferWidth = 100000;
         p.BackBufferHeight = 100000;
       },
       D3DERR_OUTOFVIDEOMEMORY},
      {"more than the video memory",
       [](auto& p) {
         // At 4 bytes a pixel, 8192 x 8192 takes 256 MiB, and four samples make that 1 GiB for the
         // colours alone.
         p.BackBufferWidth = 8192;
         p.BackBufferHeight = 8192;
         p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
       },
       D3DERR_OUTOFVIDEOMEMORY},
  };
  for (const Case& c : cases) {
    // Made afresh for each case, since both the change and a successful creation alter the struct.
    // The size 0 x 0 asks for the window's client area.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 0, 0);
    c.change(parameters);
    EXPECT_EQ(Create(&parameters), c.expected) << c.name;
    // Needed before the next case: a device still alive would fail the live-device check if that
    // case is rejected.
    ReleaseDevice();
  }
}

TEST_F(CreateDeviceTest, OtherArgumentsAreChecked) {
  struct Case {
    const char* name;
    UINT adapter;
    D3DDEVTYPE type;
    DWORD behaviour;
    HRESULT expected;
  };
  constexpr DWORD kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  // Exactly one kind of vertex processing must be named: none fails, and so do two. A pure device
  // passes with hardware processing and fails with software. The reference rasterizer is a known
  // type that is not available, so its code differs from that of the unknown type 9.
  const Case cases[] = {
      {"software vertex processing", 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
       D3D_OK},
      {"mixed vertex processing", 0, D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING, D3D_OK},
      {"a pure device", 0, D3DDEVTYPE_HAL, kHardware | D3DCREATE_PUREDEVICE, D3D_OK},
      {"a pure device without hardware", 0, D3DDEVTYPE_HAL,
       D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, D3DERR_INVALIDCALL},
      {"no vertex processing", 0, D3DDEVTYPE_HAL, 0, D3DERR_INVALIDCALL},
      {"two kinds of vertex processing", 0, D3DDEVTYPE_HAL,
       kHardware | D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
      {"an unknown behaviour", 0, D3DDEVTYPE_HAL, kHardware | 0x1000, D3DERR_INVALIDCALL},
      {"a second adapter", 1, D3DDEVTYPE_HAL, kHardware, D3DERR_INVALIDCALL},
      {"the reference rasterizer", 0, D3DDEVTYPE_REF, kHardware, D3DERR_NOTAVAILABLE},
      {"an unknown device type", 0, D3DDEVTYPE(9), kHardware, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 0, 0);
    EXPECT_EQ(Create(&parameters, c.behaviour, c.type, c.adapter), c.expected) << c.name;
    ReleaseDevice();
  }
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 0, 0);
  // Called directly, because the helper reads through its parameters pointer and always passes
  // somewhere to put the device.
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, kHardware, nullptr, &device_),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, kHardware, &parameters, nullptr),
            D3DERR_INVALIDCALL);
  // Full screen needs a focus window; a window needs some window.
  parameters.hDeviceWindow = nullptr;
  // The device window was cleared just above, so neither argument names a window.
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &parameters, &device_),
            D3DERR_INVALIDCALL);
  D3DPRESENT_PARAMETERS full = FullScreenParameters(window_, 800, 600);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, kHardware, &full, &device_),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(uintptr_t(1)), kHardware,
                               &full, &device_),
            D3DERR_INVALIDCALL);
  // The direct calls above skip the helper's checks, so leftovers are looked for here.
  EXPECT_EQ(seams::LiveDevices(), 0);
}

// Direct3D writes back what it settled: a window's size and a count of 0 meaning 1.
TEST_F(CreateDeviceTest, SettledValuesAreWrittenBack) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 0, 0);
  parameters.BackBufferCount = 0;
  ASSERT_EQ(Create(&parameters), D3D_OK);
  EXPECT_EQ(parameters.BackBufferWidth, 640u);
  EXPECT_EQ(parameters.BackBufferHeight, 480u);
  EXPECT_EQ(parameters.BackBufferCount, 1u);
  IDirect3DSurface8* surface = nullptr;
  // Asks the device itself, to show that the written-back size is the one the back buffer really
  // has.
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  // GetBackBuffer hands out a reference that the caller must release; the description is a copy
  // and stays readable afterwards.
  surface->Release();
  EXPECT_EQ(desc.Width, 640u);
  EXPECT_EQ(desc.Height, 480u);
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
}

TEST_F(CreateDeviceTest, FullScreenLastsAsLongAsTheDevice) {
  D3DPRESENT_PARAMETERS parameters = FullScreenParameters(window_, 800, 600);
  ASSERT_EQ(Create(&parameters), D3D_OK);
  EXPECT_EQ(fake_screen::FullScreenWindow(), window_);
  ReleaseDevice();
  EXPECT_EQ(fake_screen::FullScreenWindow(), nullptr);
  // Exactly one leave: releasing the device ends full screen, and does so once.
  EXPECT_EQ(fake_screen::FullScreenLeaves(), 1);
}

TEST_F(CreateDeviceTest, WithoutADisplayNoDeviceIsMade) {
  fake_screen::SetDisplayAvailable(false);
  D3DDISPLAYMODE mode;
  EXPECT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, 0, 0);
  EXPECT_EQ(Create(&parameters), D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS full = FullScreenParameters(window_, 800, 600);
  // Without a display the two kinds fail differently: a window reports that the device is not
  // available, a full-screen request that the call is invalid.
  EXPECT_EQ(Create(&full), D3DERR_INVALIDCALL);
}

}  // namespace
