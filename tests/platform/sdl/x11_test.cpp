// The layer on a real X server (each case has its own Xvfb, without a window manager).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/sdl/native_window.h"
#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"
#include "tests/support/background_command.h"
#include "tests/support/poll.h"
#include "tests/support/x11_probe.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
const uint32_t kQuadrants[] = {kRed, kGreen, kBlue, kWhite};

class X11 : public RecordingWindows {
 protected:
  void SetUp() override { ASSERT_TRUE(probe_.Connected()) << "no X server at DISPLAY"; }

  // A shown, focused window of the test class titled "Test window", its client area
  // at (x, y).
  HWND PlaceWindow(int x, int y, int width, int height) {
    HWND window = MakeFocusedWindow();
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_SHOWWINDOW));
    return window;
  }

  // Waits for the X window titled "Test window" to show at the place given.
  bool ShowsAt(int x, int y, int width, int height, SeenWindow* seen) {
    return PollUntil([&] {
      DispatchAll();
      return probe_.Find("Test window", seen) && seen->viewable && seen->x == x && seen->y == y &&
             seen->width == width && seen->height == height;
    });
  }

  // Reads the screen until the pixel at (x, y) has the colour.
  bool ScreenShows(uint32_t x, uint32_t y, uint32_t colour, std::vector<uint32_t>* pixels) {
    return PollUntil([&] {
      uint32_t width = 0;
      uint32_t height = 0;
      return ReadScreenColours(pixels, &width, &height) && width == 1280 && height == 1024 &&
             (*pixels)[size_t(y) * width + x] == colour;
    });
  }

  X11Probe probe_;
};

TEST_F(X11, AWindowAppearsWithItsCaptionAndItsClientAreaWhereAsked) {
  HWND window = MakeWindow(100, 100);
  SeenWindow seen;
  ASSERT_TRUE(probe_.Find("Test window", &seen)) << "the caption is the X window's title";
  EXPECT_FALSE(seen.viewable) << "windows start hidden";

  ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 20, 30, 640, 480, SWP_SHOWWINDOW));
  EXPECT_TRUE(ShowsAt(20, 30, 640, 480, &seen))
      << "at (" << seen.x << ", " << seen.y << ") " << seen.width << " x " << seen.height;

  const std::vector<unsigned long> icon = probe_.Cardinals(seen.id, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u) << "the window has an icon";
  EXPECT_EQ(icon[0], 32u);
  EXPECT_EQ(icon[1], 32u);

  SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
  EXPECT_TRUE(SDL_GetWindowFlags(window->native->sdlWindow) & SDL_WINDOW_BORDERLESS);
}

TEST_F(X11, RealKeyPressesArriveAsTheirMessages) {
  PlaceWindow(20, 30, 200, 150);
  const struct {
    const char* keys;  // xdotool's words for them
    std::vector<UINT> messages;
    std::vector<WPARAM> virtualKeys;
  } cases[] = {
      {"key p", {WM_KEYDOWN, WM_KEYUP}, {'P', 'P'}},
      {"key Escape", {WM_KEYDOWN, WM_KEYUP}, {VK_ESCAPE, VK_ESCAPE}},
      {"key F12", {WM_KEYDOWN, WM_KEYUP}, {VK_F12, VK_F12}},
      {"key F10", {WM_SYSKEYDOWN, WM_SYSKEYUP}, {VK_F10, VK_F10}},
      {"keydown Alt_L keydown F4 keyup F4 keyup Alt_L",
       {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP},
       {VK_MENU, VK_F4, VK_F4, VK_MENU}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(std::system((std::string("xdotool ") + c.keys).c_str()), 0);
    std::vector<Message> keys;
    const bool arrived = PollUntil([&] {
      for (const Message& m : Only(TakeAll(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP})) {
        keys.push_back(m);
      }
      return keys.size() >= c.messages.size();
    });
    EXPECT_TRUE(arrived) << c.keys;
    std::vector<UINT> messages;
    std::vector<WPARAM> virtualKeys;
    for (const Message& m : keys) {
      messages.push_back(m.message);
      virtualKeys.push_back(m.wParam);
    }
    EXPECT_EQ(messages, c.messages) << c.keys;
    EXPECT_EQ(virtualKeys, c.virtualKeys) << c.keys;
    if (c.virtualKeys[0] == VK_MENU && keys.size() > 1) {
      EXPECT_TRUE(keys[1].lParam & (LPARAM(1) << 29)) << "Alt is held";
    }
  }
}

// On a French layout (AZERTY) a key's message carries the virtual key of what it
// types and the scan code of where it is, as Windows gives them.
TEST_F(X11, OnAFrenchLayoutTheScanCodeNamesThePlaceAndTheVirtualKeyTheMeaning) {
  ASSERT_EQ(std::system("setxkbmap fr"), 0);
  PlaceWindow(20, 30, 200, 150);
  const struct {
    const char* key;  // xdotool's keysym: it presses the key that types it
    WPARAM virtualKey;
    int scanCode;  // the US key at that place: Q, semicolon, M, 2
  } cases[] = {{"a", 'A', 0x10}, {"m", 'M', 0x27}, {"comma", VK_OEM_COMMA, 0x32},
               {"eacute", '2', 0x03}};
  for (const auto& c : cases) {
    ASSERT_EQ(std::system((std::string("xdotool key ") + c.key).c_str()), 0);
    std::vector<Message> keys;
    EXPECT_TRUE(PollUntil([&] {
      for (const Message& m : Only(TakeAll(), {WM_KEYDOWN, WM_KEYUP})) keys.push_back(m);
      return keys.size() >= 2;
    })) << c.key;
    for (const Message& m : keys) {
      EXPECT_EQ(m.wParam, c.virtualKey) << c.key;
      EXPECT_EQ((m.lParam >> 16) & 0xFF, c.scanCode) << c.key;
    }
  }
}

TEST_F(X11, AYesNoMessageBoxIsARealDialogThatAKeyAnswers) {
  const struct {
    const char* key;
    int answer;
  } cases[] = {{"Return", IDYES}, {"Escape", IDNO}};
  for (const auto& c : cases) {
    BackgroundCommand answerer(std::string(QUORVANE_TEST_SUPPORT) +
                               "/answer-dialog 'Quorvane question' " + c.key);
    EXPECT_EQ(
        MessageBoxA(nullptr, "Run full screen?", "Quorvane question", MB_YESNO | MB_ICONQUESTION),
        c.answer)
        << c.key;
    EXPECT_EQ(answerer.Wait(), 0) << c.key;
  }
}

TEST_F(X11, ReadScreenReturnsTheWindowsPixelsAtItsPlace) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  SeenWindow seen;
  ASSERT_TRUE(ShowsAt(20, 30, 64, 48, &seen));
  ASSERT_TRUE(screen::Show(window, screen::Picture{kQuadrants, 2, 2, 2}));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ScreenShows(20, 30, kRed, &pixels));
  auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t(y) * 1280 + x]; };
  EXPECT_EQ(at(20 + 63, 30), kGreen);
  EXPECT_EQ(at(20, 30 + 47), kBlue);
  EXPECT_EQ(at(20 + 63, 30 + 47), kWhite);
  EXPECT_NE(at(19, 30), kRed) << "the picture ends where the window does";
  EXPECT_NE(at(20, 29), kRed);
  EXPECT_FALSE(screen::ReadScreen(pixels.data(), 1280, 1000, 1280)) << "not the screen's size";
}

// The screen is read again only where it changed since the last read: a window
// moved from the top of the screen to the bottom shows at its new place and has
// gone from its old one, and a new picture in it shows too.
TEST_F(X11, ReadScreenSeesWhatChangedSinceTheLastRead) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  SeenWindow seen;
  ASSERT_TRUE(ShowsAt(20, 30, 64, 48, &seen));
  ASSERT_TRUE(screen::Show(window, screen::Picture{kQuadrants, 2, 2, 2}));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ScreenShows(20, 30, kRed, &pixels));

  ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 600, 900, 64, 48, SWP_SHOWWINDOW));
  ASSERT_TRUE(ShowsAt(600, 900, 64, 48, &seen));
  ASSERT_TRUE(screen::Show(window, screen::Picture{kQuadrants, 2, 2, 2}));
  ASSERT_TRUE(ScreenShows(600, 900, kRed, &pixels));
  EXPECT_NE(pixels[size_t(30) * 1280 + 20], kRed) << "the old place still shows the window";

  const uint32_t turned[] = {kWhite, kBlue, kGreen, kRed};
  ASSERT_TRUE(screen::Show(window, screen::Picture{turned, 2, 2, 2}));
  ASSERT_TRUE(ScreenShows(600, 900, kWhite, &pixels));
  EXPECT_EQ(pixels[size_t(900 + 47) * 1280 + 600 + 63], kRed);
}

TEST_F(X11, FullScreenCoversTheDisplayWithoutAWindowManager) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  SeenWindow seen;
  ASSERT_TRUE(ShowsAt(20, 30, 64, 48, &seen));
  ASSERT_TRUE(screen::EnterFullScreen(window));
  EXPECT_TRUE(ShowsAt(0, 0, 1280, 1024, &seen))
      << "at (" << seen.x << ", " << seen.y << ") " << seen.width << " x " << seen.height;

  // Twice as wide as high: 1280 x 640 in the middle, bars of 192 rows above and below.
  const uint32_t wide[] = {kRed, kRed};
  ASSERT_TRUE(screen::Show(window, screen::Picture{wide, 2, 1, 2}));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ScreenShows(640, 512, kRed, &pixels));
  EXPECT_EQ(pixels[191 * 1280 + 640], 0u);
  EXPECT_EQ(pixels[192 * 1280 + 0], kRed);
  EXPECT_EQ(pixels[831 * 1280 + 1279], kRed);
  EXPECT_EQ(pixels[832 * 1280 + 640], 0u);

  screen::LeaveFullScreen(window);
  EXPECT_TRUE(ShowsAt(20, 30, 64, 48, &seen))
      << "at (" << seen.x << ", " << seen.y << ") " << seen.width << " x " << seen.height;
}

TEST_F(X11, TheDesktopIsTheServersScreen) {
  screen::Mode desktop;
  ASSERT_TRUE(screen::DesktopMode(&desktop));
  EXPECT_EQ(desktop.width, 1280u);
  EXPECT_EQ(desktop.height, 1024u);
  EXPECT_EQ(desktop.format, screen::Format::X8R8G8B8);
  EXPECT_GT(desktop.refreshRate, 0u);
}

}  // namespace
