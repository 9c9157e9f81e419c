/*
 * Checks the screen layer by showing tiny pictures in placed windows and reading the composed
 * desktop back. Windows come from the recording fixture, so the size messages they receive can be
 * checked along with the pixels. Expected points lie on either side of each edge, where an error
 * of one pixel would show. The sizes expected of the desktop, 1024 x 768, are those of SDL's dummy
 * video driver.
 */
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"

namespace {

// Adds placing to the recording windows, so that a test can work out by hand which screen pixels a
// window covers.
class Screen : public RecordingWindows {
 protected:
  // A shown window whose client area is width x height at (x, y).
  HWND PlaceWindow(int x, int y, int width, int height) {
    HWND window = MakeFocusedWindow();
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_SHOWWINDOW));
    return window;
  }
};

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// Two by two: red, green over blue, white; one pixel of padding ends each row.
const uint32_t kQuadrants[] = {kRed, kGreen, 0x123456, kBlue, kWhite, 0x123456};
// The last number is the row length in pixels, 3 for a width of 2. Reading the rows as 2 long
// would bring the padding colour 0x123456 onto the screen.
const screen::Picture kQuadrantPicture{kQuadrants, 2, 2, 3};

// A copy of the screen at one moment. Rows follow each other without padding, so (x, y) is at y *
// width + x; At does not check its range.
struct Shot {
  std::vector<uint32_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Uses EXPECT, since gtest's ASSERT macros cannot stand in a function that returns a value.
Shot ReadWholeScreen() {
  Shot shot;
  EXPECT_TRUE(ReadScreenColours(&shot.pixels, &shot.width, &shot.height));
  EXPECT_EQ(shot.pixels.size(), size_t(shot.width) * shot.height);
  return shot;
}

TEST_F(Screen, TheDummyDesktopIsATrueColourModeAndOffersTheSizesThatFit) {
  screen::Mode desktop;
  ASSERT_TRUE(screen::DesktopMode(&desktop));
  EXPECT_EQ(desktop.width, 1024u);
  EXPECT_EQ(desktop.height, 768u);
  EXPECT_EQ(desktop.refreshRate, 60u) << "SDL does not know it, and 60 is assumed";
  EXPECT_EQ(desktop.format, screen::Format::X8R8G8B8);
  const std::vector<screen::Mode> sizes = screen::FullScreenSizes();
  ASSERT_EQ(sizes.size(), 3u);
  // Largest first, beginning with the desktop's own size.
  const uint32_t expected[][2] = {{1024, 768}, {800, 600}, {640, 480}};
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(sizes[i].width, expected[i][0]);
    EXPECT_EQ(sizes[i].height, expected[i][1]);
    EXPECT_EQ(sizes[i].refreshRate, 60u);
    EXPECT_EQ(sizes[i].format, screen::Format::X8R8G8B8);
  }
  EXPECT_FALSE(screen::DesktopMode(nullptr));
}

TEST_F(Screen, ReadScreenComposesTheShownPicturesStretchedOnABlackDesktop) {
  // Each of the four pixels becomes a block of 32 x 24, so red ends at (20 + 31, 30 + 23) and
  // white starts one pixel further on both axes.
  HWND window = PlaceWindow(20, 30, 64, 48);
  ASSERT_TRUE(screen::Show(window, kQuadrantPicture));
  HWND hidden = PlaceWindow(200, 200, 10, 10);
  ASSERT_TRUE(screen::Show(hidden, kQuadrantPicture));
  // Hidden after its picture was accepted, so it is the hiding that must keep it off the screen.
  ShowWindow(hidden, SW_HIDE);
  PlaceWindow(300, 300, 10, 10);  // never shown a picture

  const Shot shot = ReadWholeScreen();
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  EXPECT_EQ(shot.At(20, 30), kRed);
  EXPECT_EQ(shot.At(20 + 63, 30), kGreen);
  EXPECT_EQ(shot.At(20 + 31, 30 + 23), kRed);
  EXPECT_EQ(shot.At(20 + 32, 30 + 24), kWhite);
  EXPECT_EQ(shot.At(20, 30 + 47), kBlue);
  EXPECT_EQ(shot.At(19, 30), 0u);
  EXPECT_EQ(shot.At(20 + 64, 30 + 47), 0u);
  EXPECT_EQ(shot.At(205, 205), 0u) << "a hidden window is not on the screen";
  EXPECT_EQ(shot.At(305, 305), 0u);
  uint32_t coloured = 0;
  for (uint32_t pixel : shot.pixels) coloured += pixel != 0;
  // None of the four colours is black, so counting the pixels that are not 0 gives exactly the
  // first window's area, 3072, and rules out stray drawing anywhere else.
  EXPECT_EQ(coloured, 64u * 48u);
}

// Only the part of a window that lies on the screen is composed.
TEST_F(Screen, ReadScreenComposesWhatOfAWindowLiesOnTheScreen) {
  // Half of the window is off the left edge and half off the top, which puts the meeting point of
  // the four blocks at (0, 0). Only the white one, 32 x 24, stays visible.
  HWND window = PlaceWindow(-32, -24, 64, 48);
  ASSERT_TRUE(screen::Show(window, kQuadrantPicture));
  const Shot shot = ReadWholeScreen();
  EXPECT_EQ(shot.At(0, 0), kWhite);
  EXPECT_EQ(shot.At(31, 23), kWhite);
  EXPECT_EQ(shot.At(32, 0), 0u);
  EXPECT_EQ(shot.At(0, 24), 0u);
}

TEST_F(Screen, FullScreenCoversTheDisplayWithTheAspectKept) {
  HWND window = PlaceWindow(20, 30, 64, 48);
  // Forgets the messages from placing the window, so that the WM_SIZE of entering full screen is
  // the only one found.
  Received().clear();
  ASSERT_TRUE(screen::EnterFullScreen(window));
  uint32_t width = 0;
  uint32_t height = 0;
  ASSERT_TRUE(screen::ClientSize(window, &width, &height));
  EXPECT_EQ(width, 1024u);
  EXPECT_EQ(height, 768u);
  EXPECT_EQ(Only(Received(), {WM_SIZE}),
            (std::vector<Message>{{window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768)}}));

  // Twice as wide as high: 1024 x 512 in the middle, bars of 128 rows above and below.
  const uint32_t wide[] = {kRed, kRed};
  ASSERT_TRUE(screen::Show(window, screen::Picture{wide, 2, 1, 2}));
  const Shot shot = ReadWholeScreen();
  EXPECT_EQ(shot.At(512, 127), 0u);
  EXPECT_EQ(shot.At(0, 128), kRed);
  EXPECT_EQ(shot.At(1023, 639), kRed);
  EXPECT_EQ(shot.At(512, 640), 0u);

  // Must bring back the place from before: 20 + 64 = 84 and 30 + 48 = 78.
  screen::LeaveFullScreen(window);
  RECT place;
  ASSERT_TRUE(GetWindowRect(window, &place));
  EXPECT_EQ(place.left, 20);
  EXPECT_EQ(place.top, 30);
  EXPECT_EQ(place.right, 84);
  EXPECT_EQ(place.bottom, 78);
  // Takes the last one because the list still holds the WM_SIZE from entering full screen.
  EXPECT_EQ(Only(Received(), {WM_SIZE}).back(),
            (Message{window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(64, 48)}));
}

TEST_F(Screen, UnknownWindowsAndBadPicturesAreRefused) {
  int somewhere = 0;
  // The address of a local variable is a handle that is not null and yet belongs to no window.
  HWND unknown = reinterpret_cast<HWND>(&somewhere);
  uint32_t width = 0;
  uint32_t height = 0;
  EXPECT_FALSE(screen::ClientSize(unknown, &width, &height));
  EXPECT_FALSE(screen::ClientSize(nullptr, &width, &height));
  EXPECT_FALSE(screen::EnterFullScreen(unknown));
  // Returns nothing to check; the test only requires that the call comes back.
  screen::LeaveFullScreen(unknown);
  EXPECT_FALSE(screen::Show(unknown, kQuadrantPicture));

  HWND window = PlaceWindow(0, 0, 8, 8);
  // In turn: no pixels, no width, no height, and rows 2 pixels long for a width of 3.
  const screen::Picture bad[] = {
      {nullptr, 2, 2, 2}, {kQuadrants, 0, 2, 3}, {kQuadrants, 2, 0, 3}, {kQuadrants, 3, 2, 2}};
  for (const screen::Picture& picture : bad) EXPECT_FALSE(screen::Show(window, picture));

  // Reads into no memory, of a size other than the desktop's, or with rows overlapping.
  std::vector<uint32_t> pixels(1025 * 769);
  EXPECT_FALSE(screen::ReadScreen(nullptr, 1024, 768, 1024));
  EXPECT_FALSE(screen::ReadScreen(pixels.data(), 1025, 768, 1025));
  EXPECT_FALSE(screen::ReadScreen(pixels.data(), 1024, 769, 1024));
  EXPECT_FALSE(screen::ReadScreen(pixels.data(), 1024, 768, 1023));
  // The same buffer with the right size and row length succeeds, which shows that the refusals
  // above came from what was changed in each call.
  EXPECT_TRUE(screen::ReadScreen(pixels.data(), 1024, 768, 1024));
}

}  // namespace
