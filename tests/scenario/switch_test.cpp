// F4: the whole display torn down and built again in the other mode.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/settings.h"
#include "display/display.h"
#include "scene/scene.h"
#include "tests/scenario/scenario.h"
#include "tests/support/held.h"
#include "tests/support/own_process.h"

namespace {

// What one frame's display is made of.
struct Display {
  bool fullScreen = false;
  LONG style = 0;
  std::string clientSize;
  UINT modeWidth = 0;
  int cursor = 0;
  float angle = 0;
  int windows = 0;
  int devices = 0;
};

// Reads the live window, device and globals at the moment of the call, so it has to run inside an
// AfterFrames callback, while g_hWnd and g_pDevice still exist.
Display Now() {
  Display now;
  now.fullScreen = g_settings.fullScreen;
  now.style = GetWindowLongA(g_hWnd, GWL_STYLE);
  now.clientSize = ClientSizeOf(g_hWnd);
  D3DDISPLAYMODE mode = {};
  g_pDevice->GetDisplayMode(&mode);
  now.modeWidth = mode.Width;
  now.cursor = seams::CursorCounter();
  now.angle = g_angle;
  now.windows = seams::LiveWindows();
  now.devices = seams::LiveDevices();
  return now;
}

// The callbacks take a snapshot and then press the next key: F4 after frame 2 leaves the window,
// F4 after frame 5 returns to it, and Escape after frame 8 quits. Each F4 is let go one frame
// later, so the second press is a new one.
TEST(Switch, F4TwiceGoesFullScreenAndBackWithEverythingNew) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    // Filled through references while Run is going, so the expectations on them have to wait until
    // it returns.
    Display before, during, after;
    // The later checks are relative to this value. Full screen takes the counter down by exactly
    // one; a second hide or a missed show would leave it off.
    const int cursorAtStart = seams::CursorCounter();
    program.AfterFrames(2, [&] {
      before = Now();
      seams::PressKey(VK_F4);
    });
    program.ReleaseAfter(3, VK_F4);
    program.AfterFrames(5, [&] {
      during = Now();
      seams::PressKey(VK_F4);
    });
    program.ReleaseAfter(6, VK_F4);
    program.AfterFrames(8, [&] {
      after = Now();
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);

    EXPECT_FALSE(before.fullScreen);
    EXPECT_EQ(before.style & WS_POPUP, 0);
    EXPECT_EQ(before.clientSize, "800x600");
    EXPECT_EQ(before.cursor, cursorAtStart);

    EXPECT_TRUE(during.fullScreen);
    EXPECT_NE(during.style & WS_POPUP, 0);
    EXPECT_EQ(during.modeWidth, 800u);  // the full-screen mode, not the desktop
    EXPECT_EQ(during.cursor, cursorAtStart - 1);
    EXPECT_EQ(during.windows, 1);
    EXPECT_EQ(during.devices, 1);

    EXPECT_FALSE(after.fullScreen);
    EXPECT_EQ(after.style & WS_POPUP, 0);
    EXPECT_EQ(after.clientSize, "800x600");
    EXPECT_NE(after.modeWidth, 800u);  // the desktop's
    EXPECT_EQ(after.cursor, cursorAtStart);
    EXPECT_EQ(after.windows, 1);

    // One degree a frame, on through both switches.
    EXPECT_FLOAT_EQ(before.angle, 2);
    // Three frames run between snapshots, so a rebuild that reset the angle would give 3 here and
    // again below.
    EXPECT_FLOAT_EQ(during.angle, 5);
    EXPECT_FLOAT_EQ(after.angle, 8);
    EXPECT_EQ(seams::CursorCounter(), cursorAtStart);
    EXPECT_EQ(HeldByLayer(), Held{});
  });
}

TEST(Switch, F4IntoAModeThatCannotBeBuiltReportsAndExitsWithOne) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    program.AfterFrames(2, [] {
      // Both kinds of device fail, so falling back from one to the other cannot rescue the switch.
      // The failures start after frame 2, which lets the first, windowed display be built
      // normally.
      seams::FailEveryCall(seams::Call::CreateDeviceHardware);
      seams::FailEveryCall(seams::Call::CreateDeviceSoftware);
      seams::PressKey(VK_F4);
    });
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(program.BoxTexts(),
              std::vector<std::string>{LookupMessage(MSG_CREATE_DEVICE, English).text});
    EXPECT_TRUE(g_settings.fullScreen);  // the flag stays flipped
    EXPECT_EQ(HeldByLayer(), Held{});
  });
}

TEST(Switch, EscAndF4TogetherSwitchThenQuit) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    program.AfterFrames(2, [] {
      seams::PressKey(VK_ESCAPE);
      seams::PressKey(VK_F4);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(g_settings.fullScreen);
    // Two frames precede the key presses and one more is presented after them; the program quits
    // before a fourth.
    EXPECT_EQ(seams::PresentCount(), 3u);
    EXPECT_EQ(HeldByLayer(), Held{});
  });
}

}  // namespace
