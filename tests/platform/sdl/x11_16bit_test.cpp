// The layer on a 16-bit X desktop (an Xvfb of 800 x 600 at depth 16).
#include <gtest/gtest.h>

#include "platform/screen/screen.h"
#include "tests/platform/sdl/shown_colours.h"

namespace {

using SixteenBitDesktop = ShownColours;

TEST_F(SixteenBitDesktop, IsR5G6B5AndReadsBackInEightBitChannels) {
  screen::Mode desktop;
  ASSERT_TRUE(screen::DesktopMode(&desktop));
  EXPECT_EQ(desktop.format, screen::Format::R5G6B5);
  EXPECT_EQ(screen::FullScreenSizes().size(), 2u) << "800 x 600 and 640 x 480";
  // Pure colours survive 5 and 6 bits a channel.
  ExpectReadBack({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
}

}  // namespace
