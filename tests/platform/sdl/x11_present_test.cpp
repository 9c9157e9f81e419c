// Showing only what changed, on a real X server (each case has its own Xvfb): the
// screen ends up with the same pixels as when every picture is sent whole, and
// whatever may have cost the screen its picture makes the next one go whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/sdl/native_window.h"
#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"
#include "tests/support/poll.h"
#include "tests/support/x11_probe.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kScreenWidth = 1280, kScreenHeight = 1024;

// A picture with its pixels kept.
struct TestPicture {
  uint32_t width, height;
  std::vector<uint32_t> pixels;
  std::vector<screen::Rect> changes;
  uint64_t number = 0, previous = 0;

  screen::Picture Picture() const {
    screen::Picture picture{pixels.data(), width, height, width};
    picture.number = number;
    picture.previous = previous;
    picture.changes = changes.data();
    picture.changeCount = uint32_t(changes.size());
    return picture;
  }
};

// A pattern in which each pixel differs from its neighbours.
TestPicture Pattern(uint32_t width, uint32_t height, uint64_t number) {
  TestPicture picture{width, height, std::vector<uint32_t>(size_t(width) * height), {}, number};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      picture.pixels[size_t(y) * width + x] = (x * 37 + y * 91) % 256 << 16 | (x * 11) % 256 << 8 | y;
    }
  }
  return picture;
}

// `before` with a rectangle of one colour, green unless told, that it says it
// changed, against `before`.
TestPicture Changed(const TestPicture& before, const screen::Rect& rect, uint64_t number,
                    uint32_t colour = kGreen) {
  TestPicture after = before;
  for (uint32_t y = rect.top; y < rect.bottom; ++y) {
    for (uint32_t x = rect.left; x < rect.right; ++x) {
      after.pixels[size_t(y) * after.width + x] = colour;
    }
  }
  after.changes = {rect};
  after.number = number;
  after.previous = before.number;
  return after;
}

// The same with a blue pixel at (0, 0) too, which it does not own up to.
TestPicture ChangedUnsaid(const TestPicture& before, const screen::Rect& rect, uint64_t number) {
  TestPicture after = Changed(before, rect, number);
  after.pixels[0] = kBlue;
  return after;
}

class X11Present : public RecordingWindows {
 public:
  void SetUp() override { ASSERT_TRUE(probe_.Connected()) << "no X server at DISPLAY"; }

  // A shown window whose client area is width x height at (x, y), once the X server
  // shows it there.
  HWND PlaceWindow(int x, int y, int width, int height) {
    HWND window = MakeFocusedWindow();
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_SHOWWINDOW));
    SeenWindow seen;
    EXPECT_TRUE(PollUntil([&] {
      DispatchAll();
      return probe_.Find("Test window", &seen) && seen.viewable && seen.x == x && seen.y == y &&
             seen.width == width && seen.height == height;
    }));
    DispatchAll();
    return window;
  }

  static std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(ReadScreenColours(&pixels, &width, &height));
    EXPECT_EQ(width, kScreenWidth);
    EXPECT_EQ(height, kScreenHeight);
    return pixels;
  }
  // The screen's pixels of the area at (x, y).
  static std::vector<uint32_t> Area(int x, int y, uint32_t width, uint32_t height) {
    const std::vector<uint32_t> pixels = Screen();
    std::vector<uint32_t> area;
    for (uint32_t row = 0; row < height; ++row) {
      const auto start = pixels.begin() + (size_t(y) + row) * kScreenWidth + size_t(x);
      area.insert(area.end(), start, start + width);
    }
    return area;
  }
  // Shows the picture and waits for the screen to show its pixel (x, y) at (atX, atY).
  static void ShowAndWait(HWND window, const TestPicture& picture, uint32_t x, uint32_t y,
                          int atX, int atY) {
    ASSERT_TRUE(screen::Show(window, picture.Picture()));
    const uint32_t expected = picture.pixels[size_t(y) * picture.width + x];
    ASSERT_TRUE(PollUntil([&] { return Screen()[size_t(atY) * kScreenWidth + atX] == expected; }));
  }

  X11Probe probe_;
};

TEST_F(X11Present, OnlyTheChangesReachTheScreen) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  const TestPicture first = Pattern(64, 48, 1);
  ShowAndWait(window, first, 0, 0, 20, 30);
  const TestPicture second = ChangedUnsaid(first, {10, 5, 30, 20}, 2);
  ShowAndWait(window, second, 10, 5, 30, 35);

  // Inside the changes the second picture, outside them still the first: its
  // unsaid blue pixel went nowhere.
  TestPicture expected = Changed(first, {10, 5, 30, 20}, 2);
  EXPECT_EQ(Area(20, 30, 64, 48), expected.pixels);
}

// Pictures shown one after another, each by its changes and without waiting, are
// each on the screen as soon as it is read: whichever memory a picture is drawn in
// on its way, what reaches the screen is that picture.
TEST_F(X11Present, EachOfManyPicturesInARowIsWhatTheScreenShows) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  TestPicture picture = Pattern(64, 48, 1);
  ShowAndWait(window, picture, 0, 0, 20, 30);
  for (uint32_t k = 2; k < 40; ++k) {
    const uint32_t left = k % 5 * 10, top = k % 3 * 12;
    picture = Changed(picture, {left, top, left + 13, top + 11}, k, k * 0x060504);
    ASSERT_TRUE(screen::Show(window, picture.Picture()));
    ASSERT_EQ(Area(20, 30, 64, 48), picture.pixels) << "picture " << k;
  }
}

// A picture shown by its changes leaves on the screen what showing it whole leaves:
// in a window of its size, stretched in a larger one, and in full screen.
TEST_F(X11Present, AChangedPictureShowsAsTheWholeOneDoes) {
  struct Case {
    const char* name;
    uint32_t pictureWidth, pictureHeight;
    int windowWidth, windowHeight;
    bool fullScreen;
  };
  const Case cases[] = {
      {"its own size", 64, 48, 64, 48, false},
      {"stretched", 40, 30, 100, 70, false},
      {"full screen", 64, 48, 64, 48, true},
  };
  uint64_t number = 0;
  for (const Case& c : cases) {
    HWND window = PlaceWindow(20, 30, c.windowWidth, c.windowHeight);
    if (c.fullScreen) {
      ASSERT_TRUE(screen::EnterFullScreen(window));
    }
    DispatchAll();
    const TestPicture first = Pattern(c.pictureWidth, c.pictureHeight, ++number);
    ASSERT_TRUE(screen::Show(window, first.Picture()));
    const TestPicture second = Changed(first, {3, 7, 17, 19}, ++number);
    ASSERT_TRUE(screen::Show(window, second.Picture()));
    const std::vector<uint32_t> byChanges = Screen();

    TestPicture whole = second;
    whole.number = whole.previous = 0;
    ASSERT_TRUE(screen::Show(window, whole.Picture()));
    EXPECT_EQ(byChanges, Screen()) << c.name;
    EXPECT_TRUE(DestroyWindow(window));
  }
}

// After anything that may have cost the screen the window's picture, the next one
// is sent whole, though it says what changed: unsaid changes show too.
TEST_F(X11Present, WhatMayHaveLostThePictureSendsTheNextWhole) {
  struct Case {
    const char* name;
    void (*disturb)(X11Present& test, HWND window);
  };
  const Case cases[] = {
      {"covered and uncovered",
       [](X11Present& test, HWND window) {
         HWND cover = test.PlaceWindow(20, 30, 64, 48);
         ShowAndWait(cover, Pattern(64, 48, 0), 5, 5, 25, 35);
         EXPECT_TRUE(DestroyWindow(cover));
         EXPECT_TRUE(PollUntil([&] {
           DispatchAll();
           return window->native->shown.number == 0;
         })) << "no expose came";
       }},
      {"moved",
       [](X11Present&, HWND window) {
         EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 40, 50, 64, 48, SWP_SHOWWINDOW));
       }},
      {"full screen entered and left",
       [](X11Present&, HWND window) {
         ASSERT_TRUE(screen::EnterFullScreen(window));
         screen::LeaveFullScreen(window);
       }},
      {"another picture shown between",
       [](X11Present&, HWND window) {
         ASSERT_TRUE(screen::Show(window, Pattern(64, 48, 7).Picture()));
       }},
  };
  for (const Case& c : cases) {
    HWND window = PlaceWindow(20, 30, 64, 48);
    const TestPicture first = Pattern(64, 48, 1);
    ShowAndWait(window, first, 0, 0, 20, 30);
    c.disturb(*this, window);
    RECT place;
    ASSERT_TRUE(GetWindowRect(window, &place));
    ASSERT_TRUE(PollUntil([&] {
      DispatchAll();
      SeenWindow seen;
      return probe_.Find("Test window", &seen) && seen.viewable && seen.x == place.left &&
             seen.y == place.top && seen.width == 64 && seen.height == 48;
    })) << c.name;
    const TestPicture second = ChangedUnsaid(first, {10, 5, 30, 20}, 2);
    ShowAndWait(window, second, 0, 0, place.left, place.top);
    EXPECT_EQ(Area(place.left, place.top, 64, 48), second.pixels) << c.name;
    EXPECT_TRUE(DestroyWindow(window));
  }
}

}  // namespace
