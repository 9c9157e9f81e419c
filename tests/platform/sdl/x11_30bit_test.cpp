// The layer on a 30-bit X desktop (an Xvfb of 800 x 600 at depth 30), ten bits a
// channel, for which SDL has no window surface: the layer writes the pixels itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "tests/platform/core/recording_window.h"
#include "tests/support/poll.h"

namespace {

using ThirtyBitDesktop = RecordingWindows;

TEST_F(ThirtyBitDesktop, ShowsThePicture) {
  HWND window = MakeFocusedWindow();
  SetWindowPos(window, HWND_NOTOPMOST, 10, 10, 40, 40, SWP_SHOWWINDOW);
  // Pure colours and a mid grey read back as they were.
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  ASSERT_TRUE(screen::Show(window, screen::Picture{colours, 2, 2, 2}));
  std::vector<uint32_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; };
  ASSERT_TRUE(PollUntil([&] {
    DispatchAll();
    return screen::ReadScreen(&pixels, &width, &height) && width == 800 && at(10, 10) == 0xFF0000;
  })) << "the window shows no picture";
  EXPECT_EQ(at(49, 10), 0x00FF00u);
  EXPECT_EQ(at(10, 49), 0x0000FFu);
  EXPECT_EQ(at(49, 49), 0x808080u);
}

}  // namespace
