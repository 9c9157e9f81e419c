// The window procedure: what each message does to the key states and the activity
// flag, what goes on to the default handling, and what it returns.
#include "display/window_proc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "scene/scene.h"
#include "tests/support/fake_device.h"

namespace {

// The procedure keeps its state in globals, which outlive a test, so SetUp puts the key array and
// the activity flag back to known values. It leaves the thread's message queue alone: a test that
// makes the procedure post WM_QUIT has to take it off itself.
class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_keys, 0, sizeof g_keys);
    g_active = true;
  }
  // Calls the procedure directly, past the message queue, so its effects on the globals are there
  // as soon as this returns.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return WindowProc(nullptr, message, wParam, lParam);
  }
  // Whether a WM_QUIT is waiting, taken off the queue if so.
  static bool QuitPosted() {
    MSG message;
    // The null window filter matters: WM_QUIT belongs to the thread, not to a window. Messages
    // ahead of it are removed and dropped undispatched.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return true;
    }
    return false;
  }
};

TEST_F(WindowProcTest, KeysAndButtonsAreDownBetweenTheirDownAndUpMessages) {
  struct Case {
    UINT down, up;
    WPARAM wParam;
    int slot;
  };
  // 255 is the highest code with a slot; the next test starts at 256. For the mouse rows wParam is
  // a mask of buttons, yet the slot expected is the button's virtual key code.
  const Case cases[] = {{WM_KEYDOWN, WM_KEYUP, 'P', 'P'},
                        {WM_KEYDOWN, WM_KEYUP, VK_F12, VK_F12},
                        {WM_KEYDOWN, WM_KEYUP, 255, 255},
                        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, VK_LBUTTON},
                        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, VK_RBUTTON}};
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.down, c.wParam), 0);
    EXPECT_EQ(Send(c.down, c.wParam), 0);  // auto-repeat leaves it down
    EXPECT_EQ(g_keys[c.slot], 1) << c.slot;
    EXPECT_EQ(Send(c.up, c.wParam), 0);
    EXPECT_EQ(g_keys[c.slot], 0) << c.slot;
  }
}

TEST_F(WindowProcTest, AKeyCodeBeyondTheArrayChangesNothing) {
  // Each code catches a different slip: 256 is the first past the end, 256 + 'P' cut to a byte is
  // 'P' again, 0x10000 cut to 16 bits is 0, and all ones read as a signed number is -1, which
  // passes a check of the upper bound alone.
  const WPARAM codes[] = {256, 257, 256 + 'P', 0x10000, ~WPARAM(0)};
  unsigned char allUp[sizeof g_keys] = {};
  for (WPARAM code : codes) EXPECT_EQ(Send(WM_KEYDOWN, code), 0);
  EXPECT_EQ(std::memcmp(g_keys, allUp, sizeof g_keys), 0);

  // A stray key-up writes 0, which shows only against an array of ones.
  unsigned char allDown[sizeof g_keys];
  std::memset(allDown, 1, sizeof allDown);
  std::memset(g_keys, 1, sizeof g_keys);
  for (WPARAM code : codes) EXPECT_EQ(Send(WM_KEYUP, code), 0);
  EXPECT_EQ(std::memcmp(g_keys, allDown, sizeof g_keys), 0);
}

TEST_F(WindowProcTest, SystemKeysAreNotRecorded) {
  Send(WM_SYSKEYDOWN, VK_F10);
  Send(WM_SYSKEYDOWN, 'P');
  EXPECT_EQ(g_keys[VK_F10], 0);
  EXPECT_EQ(g_keys['P'], 0);
}

TEST_F(WindowProcTest, OnlyASingleWheelNotchLightsItsSlot) {
  struct Case {
    short delta;
    bool forward, backward;
  };
  // The slots follow delta / 120 rounded toward zero, and light only for exactly 1 or -1: 239
  // gives 1, 240 gives 2, -119 gives 0.
  const Case cases[] = {{120, true, false},   {239, true, false},  {-120, false, true},
                        {-239, false, true},  {240, false, false}, {-240, false, false},
                        {119, false, false},  {-119, false, false}, {0, false, false}};
  for (const Case& c : cases) {
    std::memset(g_keys, 0, sizeof g_keys);
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(c.delta)));
    EXPECT_EQ(g_keys[VK_F13], c.forward) << c.delta;
    EXPECT_EQ(g_keys[VK_F14], c.backward) << c.delta;
  }
  // Only a key-up clears them.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)));
  // Four notches match neither direction, so the slot lit by -120 must stay as it was.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(480)));
  EXPECT_EQ(g_keys[VK_F14], 1);
  Send(WM_KEYUP, VK_F14);
  EXPECT_EQ(g_keys[VK_F14], 0);
}

TEST_F(WindowProcTest, ActivityFollowsTheMinimisedFlagAlone) {
  struct Case {
    WORD state, minimised;
    bool active;
  };
  // 0x8000 is negative as a signed 16-bit number: any nonzero high word counts as minimised.
  for (const Case c : {Case{WA_INACTIVE, 0, true}, Case{WA_ACTIVE, 0, true},
                       Case{WA_CLICKACTIVE, 0, true}, Case{WA_ACTIVE, 1, false},
                       Case{WA_INACTIVE, 1, false}, Case{WA_INACTIVE, 0x8000, false}}) {
    EXPECT_EQ(Send(WM_ACTIVATE, MAKEWPARAM(c.state, c.minimised)), 0);
    EXPECT_EQ(g_active, c.active) << c.state << " " << c.minimised;
  }
}

TEST_F(WindowProcTest, TheCloseBoxAsksToQuitWithZero) {
  EXPECT_EQ(Send(WM_CLOSE, 0), 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, UINT(WM_QUIT));
  // The wParam of WM_QUIT is the exit code.
  EXPECT_EQ(message.wParam, 0u);
}

TEST_F(WindowProcTest, ScreenSaverAndMonitorPowerAreSwallowedAndOtherCommandsAreNot) {
  // The default handling needs a window of the procedure's own to send WM_CLOSE to.
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = "WindowProcTest";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "WindowProcTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  QuitPosted();  // whatever creating the window queued

  EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
  EXPECT_FALSE(QuitPosted());
  // The default handling turns SC_CLOSE into WM_CLOSE, which asks to quit.
  EXPECT_EQ(WindowProc(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_TRUE(QuitPosted());
  // Succeeds only if the window outlived SC_CLOSE, so WM_CLOSE must not have destroyed it. The
  // class can be unregistered only after its window is gone.
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA("WindowProcTest", nullptr));
}

TEST_F(WindowProcTest, AResizeSetsTheProjectionAgainOnlyWhileThereIsAScene) {
  FakeDevice device;
  g_pDevice = &device;
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  EXPECT_TRUE(device.calls.empty());

  Scene scene;
  g_pScene = &scene;
  // Leaves only the calls of the resize below to compare.
  device.calls.clear();
  // Even a minimise to 0 x 0 sets the projection once; the scene pointer decides, not the size.
  Send(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(device.calls, std::vector<std::string>{"SetTransform(3)"});
  // Both globals point at locals of this test and must be cleared before those go.
  g_pScene = nullptr;
  g_pDevice = nullptr;
}

}  // namespace
