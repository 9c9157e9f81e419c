// Reading the screen from an X server that shares no memory with the program (an
// Xvfb without MIT-SHM, as a server on another machine is): the pixels come through
// the socket, the same as they would through shared memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"
#include "tests/support/poll.h"

namespace {

using ServerWithoutSharedMemory = RecordingWindows;

TEST_F(ServerWithoutSharedMemory, ReadScreenReturnsTheWindowsPixels) {
  constexpr uint32_t kWidth = 32, kHeight = 24;
  std::vector<uint32_t> picture(kWidth * kHeight);
  for (uint32_t i = 0; i < picture.size(); ++i) picture[i] = (i * 2654435761u) & 0xFFFFFF;
  HWND window = MakeFocusedWindow();
  SetWindowPos(window, HWND_NOTOPMOST, 10, 20, int(kWidth), int(kHeight), SWP_SHOWWINDOW);

  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(PollUntil([&] {
    DispatchAll();
    screen::Show(window, screen::Picture{picture.data(), kWidth, kHeight, kWidth});
    return ReadScreenColours(&pixels, &width, &height) && width == 1280 && height == 1024 &&
           AreaOf(pixels, width, 10, 20, kWidth, kHeight) == picture;
  }));
}

}  // namespace
