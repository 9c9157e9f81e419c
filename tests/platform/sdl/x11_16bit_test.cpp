// The layer on a 16-bit X desktop (an Xvfb of 800 x 600 at depth 16).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "tests/platform/core/recording_window.h"
#include "tests/support/poll.h"

namespace {

using SixteenBitDesktop = RecordingWindows;

TEST_F(SixteenBitDesktop, IsR5G6B5AndReadsBackInEightBitChannels) {
  screen::Mode desktop;
  ASSERT_TRUE(screen::DesktopMode(&desktop));
  EXPECT_EQ(desktop.format, screen::Format::R5G6B5);
  EXPECT_EQ(screen::FullScreenSizes().size(), 2u) << "800 x 600 and 640 x 480";

  HWND window = MakeFocusedWindow();
  SetWindowPos(window, HWND_NOTOPMOST, 10, 10, 40, 40, SWP_SHOWWINDOW);
  // Pure colours survive 5 and 6 bits a channel.
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  ASSERT_TRUE(screen::Show(window, screen::Picture{colours, 2, 2, 2}));
  std::vector<uint32_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; };
  ASSERT_TRUE(PollUntil([&] {
    DispatchAll();
    return screen::ReadScreen(&pixels, &width, &height) && width == 800 && at(10, 10) == 0xFF0000;
  }));
  EXPECT_EQ(at(49, 10), 0x00FF00u);
  EXPECT_EQ(at(10, 49), 0x0000FFu);
  EXPECT_EQ(at(49, 49), 0xFFFFFFu);
}

}  // namespace
