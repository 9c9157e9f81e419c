// CreateDisplay and DestroyDisplay on the software device: the present parameters
// each mode and colour depth ask for, the fallback to software vertex processing,
// and nothing left after the teardown.
#include "display/display.h"

#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/settings.h"
#include "platform/seams/testing.h"
#include "scene/scene.h"
#include "tests/support/held.h"

namespace {

// Gives each test initial settings and an empty list of message boxes, and takes down whatever the
// test left standing, even after a failed ASSERT.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = Settings{};
    seams::ClearMessageBoxes();
    seams::AnswerMessageBoxes([](const seams::MessageBoxRecord&) { return IDOK; });
  }
  void TearDown() override {
    // The scene goes first, while the device still exists. Tests that have already cleaned up, or
    // whose CreateDisplay failed, come through here too, so DestroyDisplay must accept being
    // called with nothing left to destroy.
    delete g_pScene;
    g_pScene = nullptr;
    DestroyDisplay();
    // A failure that was ordered but not used up must not hit the next test.
    seams::ResetFailures();
    seams::AnswerMessageBoxes(nullptr);
  }
  // What the display's last CreateDevice call asked for.
  static const seams::CreateDeviceCall& LastCall() { return seams::CreateDeviceCalls().back(); }
};

// The first three fields are given to CreateDisplay or the settings; the last three are what the
// device must then be asked for.
struct Mode {
  bool fullScreen;
  int32_t colorBits;
  int32_t vsync;
  D3DFORMAT backBuffer;  // D3DFMT_UNKNOWN: the desktop's
  D3DFORMAT depth;
  UINT interval;
};

// In a window, the back buffer takes the desktop's format and the interval stays at its default,
// whatever vsync says. In full screen, the depth picks the format and vsync picks ONE or
// IMMEDIATE. Depths 16 and 24 get a D16 depth buffer, the others D24X8; the row with 15 bits shows
// that an unlisted depth falls back to the desktop's format.
const Mode kModes[] = {
    {false, 16, 1, D3DFMT_UNKNOWN, D3DFMT_D16, D3DPRESENT_INTERVAL_DEFAULT},
    {false, 24, 0, D3DFMT_UNKNOWN, D3DFMT_D16, D3DPRESENT_INTERVAL_DEFAULT},
    {false, 32, 1, D3DFMT_UNKNOWN, D3DFMT_D24X8, D3DPRESENT_INTERVAL_DEFAULT},
    {true, 16, 0, D3DFMT_R5G6B5, D3DFMT_D16, D3DPRESENT_INTERVAL_IMMEDIATE},
    {true, 24, 1, D3DFMT_R8G8B8, D3DFMT_D16, D3DPRESENT_INTERVAL_ONE},
    {true, 32, 0, D3DFMT_X8R8G8B8, D3DFMT_D24X8, D3DPRESENT_INTERVAL_IMMEDIATE},
    {true, 15, 1, D3DFMT_UNKNOWN, D3DFMT_D24X8, D3DPRESENT_INTERVAL_ONE},
};

TEST_F(DisplayTest, EachModeAndDepthAsksForItsPresentParameters) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(std::string(mode.fullScreen ? "full screen, " : "windowed, ") +
                 std::to_string(mode.colorBits) + " bits, vsync " + std::to_string(mode.vsync));
    // Vsync and multisampling reach CreateDisplay through g_settings, the rest as arguments, so
    // both must be set before the call.
    g_settings.vsync = mode.vsync;
    g_settings.multisample = 4;
    ASSERT_TRUE(CreateDisplay("Quorvane", 800, 600, mode.colorBits, mode.fullScreen));
    // CreateDisplay writes the mode back: the fourth row finds false here from the row before and
    // must leave true.
    EXPECT_EQ(g_settings.fullScreen, mode.fullScreen);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(g_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);

    const seams::CreateDeviceCall& call = LastCall();
    const D3DPRESENT_PARAMETERS& p = call.parameters;
    EXPECT_EQ(call.focusWindow, g_hWnd);
    EXPECT_EQ(call.behaviour, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferFormat, mode.backBuffer == D3DFMT_UNKNOWN ? desktop.Format : mode.backBuffer);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, g_hWnd);
    EXPECT_EQ(p.Windowed, !mode.fullScreen);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, mode.depth);
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.FullScreen_PresentationInterval, mode.interval);

    // Both start with a value other than the expected one, so a call that writes nothing is
    // noticed.
    DWORD cull = 0, lighting = 1;
    g_pDevice->GetRenderState(D3DRS_CULLMODE, &cull);
    g_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
    EXPECT_EQ(lighting, DWORD(FALSE));
    EXPECT_NE(g_pScene, nullptr);
    EXPECT_TRUE(seams::MessageBoxesShown().empty());

    delete g_pScene;
    g_pScene = nullptr;
    DestroyDisplay();
    EXPECT_EQ(g_pDevice, nullptr);
    EXPECT_EQ(g_pD3D, nullptr);
    EXPECT_EQ(g_hWnd, nullptr);
    // Compared with an empty record: anything not released in this round would show up here,
    // before the next mode is tried.
    EXPECT_EQ(HeldByLayer(), Held{});
  }
}

// A window larger than the screen is made the screen's size, as Windows makes it, and
// the back buffer takes that size: not the 16384 x 16384 that would cost a gigabyte.
TEST_F(DisplayTest, AWindowLargerThanTheScreenAndItsBackBufferTakeTheScreensSize) {
  ASSERT_TRUE(CreateDisplay("Quorvane", 100000, 100000, 32, false));
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(g_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
  RECT client;
  ASSERT_TRUE(GetClientRect(g_hWnd, &client));
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, LONG(desktop.Width));
  EXPECT_EQ(client.bottom, LONG(desktop.Height));
  EXPECT_EQ(LastCall().parameters.BackBufferWidth, desktop.Width);
  EXPECT_EQ(LastCall().parameters.BackBufferHeight, desktop.Height);
}

TEST_F(DisplayTest, AFailedHardwareDeviceIsRetriedWithSoftwareVertexProcessing) {
  seams::FailNthCall(seams::Call::CreateDeviceHardware);
  // The list of calls is not cleared between tests, so the two new calls are found by counting
  // from here.
  const size_t before = seams::CreateDeviceCalls().size();
  ASSERT_TRUE(CreateDisplay("Quorvane", 800, 600, 16, false));
  const auto& calls = seams::CreateDeviceCalls();
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before].behaviour, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
  EXPECT_EQ(calls[before + 1].behaviour, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
  // A retry that succeeds is silent; the user sees no message about the first attempt.
  EXPECT_TRUE(seams::MessageBoxesShown().empty());
}

TEST_F(DisplayTest, TheMultisampleTypeGoesToTheDeviceUncheckedAndARefusalIsReported) {
  g_settings.multisample = 1;  // no such type: Direct3D refuses it
  EXPECT_FALSE(CreateDisplay("Quorvane", 800, 600, 16, false));
  EXPECT_EQ(LastCall().parameters.MultiSampleType, 1);
  ASSERT_EQ(seams::MessageBoxesShown().size(), 1u);
  // SetUp restored the initial settings, whose language is English.
  EXPECT_EQ(seams::MessageBoxesShown()[0].text,
            LookupMessage(MSG_CREATE_DEVICE, English).text);
  // Checked before TearDown runs: a failed CreateDisplay must itself release what it had already
  // made.
  EXPECT_EQ(HeldByLayer(), Held{});
}

}  // namespace
