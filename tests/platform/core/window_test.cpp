/*
 * Tests a window's life from creation to destruction: its size, place, style, visibility and
 * focus, and the messages its procedure gets on the way. Many tests compare Received with an exact
 * list, so the order of the messages counts as much as their content. MakeFocusedWindow returns
 * with the queue and the record empty, so what a test finds afterwards comes from its own calls.
 * Some tests also ask SDL directly, to see that the host's state agrees.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/native_window.h"
#include "platform/seams/testing.h"
#include "tests/platform/core/recording_window.h"

namespace {

using Windows = RecordingWindows;

// Filled with -1, so that a field the call leaves unwritten shows up in the caller's comparison.
RECT ClientRect(HWND window) {
  RECT rect{-1, -1, -1, -1};
  EXPECT_TRUE(GetClientRect(window, &rect));
  return rect;
}

TEST_F(Windows, CreationSendsCreateThenSizeAndLeavesTheWindowHidden) {
  HWND window = MakeWindow(320, 240);
  // Nothing has been dispatched yet, so both messages were sent straight to the procedure while
  // the window was being made.
  ASSERT_EQ(Received().size(), 2u);
  EXPECT_EQ(Received()[0].message, UINT(WM_CREATE));
  const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(Received()[0].lParam);
  EXPECT_STREQ(creation->lpszName, "Test window");
  // The width is in the low word and the height in the high word: 320 x 240 gives 0x00F00140.
  EXPECT_EQ(Received()[1], (Message{window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)}));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_STREQ(SDL_GetWindowTitle(window->native->sdlWindow), "Test window");
  const RECT client = ClientRect(window);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_EQ(seams::LiveWindows(), 1);
}

TEST_F(Windows, ShowingActivatesAndFocusesOnce) {
  HWND window = MakeWindow();
  Received().clear();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // ShowWindow and SetForegroundWindow have already given the window the focus, so it is its own
  // predecessor here. The list below must still hold one activation and one focus message, not one
  // for each call.
  EXPECT_EQ(SetFocus(window), window) << "SetFocus returns the window that had the focus";
  DispatchAll();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetFocus(), window);
  const std::vector<Message> expected{{window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
                                      {window, WM_SETFOCUS, 0, 0}};
  EXPECT_EQ(Only(Received(), {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), expected);
}

TEST_F(Windows, SetWindowPosPlacesTheClientAreaAndShowsTheWindow) {
  HWND window = MakeWindow(100, 100);
  RECT outer;
  SetRect(&outer, 0, 0, 640, 480);
  // The rectangle comes back unchanged, so the outer size passed to SetWindowPos is the client
  // size too.
  ASSERT_TRUE(AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE));
  EXPECT_EQ(outer.left, 0) << "the frame lies outside the client area";
  EXPECT_EQ(outer.bottom, 480);
  Received().clear();
  // The right and bottom edges follow from place plus size: 20 + 640 = 660 and 30 + 480 = 510. The
  // size message is expected before the activation.
  ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, outer.left + 20, outer.top + 30,
                           outer.right - outer.left, outer.bottom - outer.top, SWP_SHOWWINDOW));
  RECT placed;
  ASSERT_TRUE(GetWindowRect(window, &placed));
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(placed.top, 30);
  EXPECT_EQ(placed.right, 660);
  EXPECT_EQ(placed.bottom, 510);
  EXPECT_TRUE(IsWindowVisible(window));
  const std::vector<Message> expected{{window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
                                      {window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0}};
  EXPECT_EQ(Only(Received(), {WM_SIZE, WM_ACTIVATE}), expected);
}

// The dummy driver has no borders to take away; the X11 tests see that they go.
TEST_F(Windows, PopupStyleShowsTheWindow) {
  HWND window = MakeWindow();
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), LONG(WS_OVERLAPPEDWINDOW));
  // Returns the style that was replaced, and WS_VISIBLE in the new one shows the window without a
  // call to ShowWindow.
  EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_SYSMENU),
            LONG(WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, WS_OVERLAPPEDWINDOW),
            LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  EXPECT_FALSE(IsWindowVisible(window)) << "the style without WS_VISIBLE hides it";
}

TEST_F(Windows, MinimisingAndRestoringTellTheMinimisedFlag) {
  HWND window = MakeFocusedWindow();
  ShowWindow(window, SW_MINIMIZE);
  ShowWindow(window, SW_RESTORE);
  // The high word of WM_ACTIVATE's wParam is the minimised flag. It is 1 when the window loses
  // activation by being minimised and 0 once it is restored, when WM_SIZE has already brought back
  // 320 x 240.
  const std::vector<Message> expected{
      {window, WM_SIZE, SIZE_MINIMIZED, 0},
      {window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
      {window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)},
      {window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
  };
  EXPECT_EQ(Only(Received(), {WM_SIZE, WM_ACTIVATE}), expected);
}

TEST_F(Windows, DestroyingDeactivatesThenDestroysAndDropsWhatIsQueued) {
  HWND window = MakeFocusedWindow();
  PostMessageA(window, WM_USER, 0, 0);
  PostMessageA(nullptr, WM_USER + 1, 0, 0);
  // The three messages below reach the procedure during this call, without a dispatch. The WM_USER
  // queued for the window goes with it, while the one posted to no window stays.
  ASSERT_TRUE(DestroyWindow(window));
  const std::vector<Message> expected{{window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0},
                                      {window, WM_KILLFOCUS, 0, 0},
                                      {window, WM_DESTROY, 0, 0}};
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(TakeAll(), (std::vector<Message>{{nullptr, WM_USER + 1, 0, 0}}));
  EXPECT_EQ(seams::LiveWindows(), 0);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, NullUnknownAndDestroyedHandlesFailEveryCall) {
  HWND destroyed = MakeWindow();
  ASSERT_TRUE(DestroyWindow(destroyed));
  int somewhere = 0;
  // The three kinds of bad handle: null, an address that was never a window, and a window that has
  // ended.
  const HWND handles[] = {nullptr, reinterpret_cast<HWND>(&somewhere), destroyed};
  for (HWND window : handles) {
    RECT rect;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_FALSE(GetWindowRect(window, &rect));
    EXPECT_FALSE(SetWindowPos(window, HWND_TOP, 0, 0, 10, 10, SWP_SHOWWINDOW));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, WS_POPUP), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
    EXPECT_FALSE(SetForegroundWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(window));
    // Null has a meaning for these two calls: SetFocus takes the focus away, and PostMessageA
    // posts to the thread itself.
    if (window != nullptr) {
      EXPECT_EQ(SetFocus(window), nullptr);
      EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    }
  }
  EXPECT_EQ(SetFocus(nullptr), nullptr);
  // The window is a live one, so it is the null rectangle that makes the call fail.
  EXPECT_FALSE(GetClientRect(MakeWindow(), nullptr));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(AdjustWindowRect(nullptr, WS_OVERLAPPEDWINDOW, FALSE));
}

// Windows makes a top-level window at most as large as its maximum tracking size:
// here the screen, SDL's dummy display of 1024 x 768, as the frame counts for nothing.
TEST_F(Windows, SizesAreLimitedToTheScreenAsWindowsLimitsThem) {
  // Each side is limited by itself: 900 fits the width of 1024, but the height is cut to 768.
  // CW_USEDEFAULT is a negative number as an int, so as a size it ends at 1, just as -5 does.
  const struct {
    int asked;
    LONG width, height;
  } cases[] = {{-5, 1, 1},     {0, 1, 1},           {100000, 1024, 768},
               {900, 900, 768}, {CW_USEDEFAULT, 1, 1}, {16384, 1024, 768}};
  for (const auto& size : cases) {
    HWND window = MakeWindow(size.asked, size.asked);
    ASSERT_NE(window, nullptr) << size.asked;
    EXPECT_EQ(ClientRect(window).right, size.width) << size.asked;
    EXPECT_EQ(ClientRect(window).bottom, size.height) << size.asked;
    // SWP_NOMOVE makes the call ignore the 0, 0. The height of 7 is within the limits and must
    // stay 7 while the width is limited as it was at creation.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, size.asked, 7, SWP_NOMOVE));
    EXPECT_EQ(ClientRect(window).right, size.width) << size.asked;
    EXPECT_EQ(ClientRect(window).bottom, 7) << size.asked;
    DestroyWindow(window);
  }
}

TEST_F(Windows, CreateAnsweringMinusOneFailsTheCreation) {
  // Record returns this for WM_CREATE, and -1 is how a window procedure refuses the creation.
  CreateAnswer() = -1;
  EXPECT_EQ(TryMakeWindow(), nullptr);
  EXPECT_EQ(seams::LiveWindows(), 0);
  EXPECT_TRUE(UnregisterClassA(kClassName, GetModuleHandleA(nullptr))) << "no window is left";
}

TEST_F(Windows, SeamsFailCreationAndDestruction) {
  // TryMakeWindow is used for the failing call because MakeWindow would itself report the null
  // window as a test failure.
  seams::FailNthCall(seams::Call::CreateWindowExA);
  EXPECT_EQ(TryMakeWindow(), nullptr);
  EXPECT_EQ(seams::LiveWindows(), 0);
  HWND window = MakeWindow();
  seams::FailNthCall(seams::Call::DestroyWindow);
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_TRUE(IsWindow(window)) << "a failed destruction leaves the window";
  // The failure was for one call only, so the same window can now be destroyed.
  EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(Windows, CreatingWindowsAgainAndAgainKeepsOneDisplay) {
  for (int i = 0; i < 20; ++i) {
    HWND window = MakeFocusedWindow();
    ASSERT_TRUE(DestroyWindow(window));
  }
  EXPECT_EQ(seams::LiveWindows(), 0);
  // The video subsystem is still running although the last window is gone.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), Uint32(SDL_INIT_VIDEO));
}

TEST_F(Windows, TheScreenSaverStaysOffWhateverTheEnvironmentSays) {
  // SDL reads this variable as a hint to let the screen saver run. The last argument replaces a
  // value that is already set.
  setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "1", 1);
  MakeFocusedWindow();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

}  // namespace
