// Showing a picture of four colours on the X desktop and reading them back from the
// server: what a desktop of a depth of its own does to the program's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"
#include "tests/support/poll.h"

class ShownColours : public RecordingWindows {
 protected:
  // Shows the colours as a 2 x 2 picture stretched over a 40 x 40 window at (10, 10)
  // on an 800-wide desktop, and expects each back at its corner of the window.
  void ExpectReadBack(const uint32_t (&colours)[4]) {
    HWND window = MakeFocusedWindow();
    SetWindowPos(window, HWND_NOTOPMOST, 10, 10, 40, 40, SWP_SHOWWINDOW);
    ASSERT_TRUE(screen::Show(window, screen::Picture{colours, 2, 2, 2}));
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; };
    ASSERT_TRUE(PollUntil([&] {
      DispatchAll();
      return ReadScreenColours(&pixels, &width, &height) && width == 800 &&
             at(10, 10) == colours[0];
    })) << "the window does not show the picture";
    EXPECT_EQ(at(49, 10), colours[1]);
    EXPECT_EQ(at(10, 49), colours[2]);
    EXPECT_EQ(at(49, 49), colours[3]);
  }
};
