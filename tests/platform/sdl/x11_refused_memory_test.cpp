// An X server that offers shared memory but cannot attach the program's segments (an
// Xvfb run as another user, as a server on another machine is): the window's
// pictures go through SDL's own surface instead, whole and by their changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/sdl/native_window.h"
#include "tests/platform/core/recording_window.h"
#include "tests/platform/sdl/screen_colours.h"
#include "tests/support/poll.h"

namespace {

using ServerThatRefusesSharedMemory = RecordingWindows;

TEST_F(ServerThatRefusesSharedMemory, PicturesShowThroughSdlsSurface) {
  if (geteuid() != 0) GTEST_SKIP() << "the server runs as another user only for root";
  constexpr uint32_t kWidth = 32, kHeight = 24;
  std::vector<uint32_t> first(kWidth * kHeight);
  for (uint32_t i = 0; i < first.size(); ++i) first[i] = (i * 2654435761u) & 0xFFFFFF;
  std::vector<uint32_t> second = first;
  for (uint32_t y = 4; y < 12; ++y) {
    for (uint32_t x = 3; x < 20; ++x) second[y * kWidth + x] = 0x00FF00;
  }
  const screen::Rect change{3, 4, 20, 12};
  screen::Picture shownFirst{first.data(), kWidth, kHeight, kWidth, 1};
  screen::Picture shownSecond{second.data(), kWidth, kHeight, kWidth, 2, 1, &change, 1};

  HWND window = MakeFocusedWindow();
  SetWindowPos(window, HWND_NOTOPMOST, 10, 20, int(kWidth), int(kHeight), SWP_SHOWWINDOW);
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  for (const auto* picture : {&shownFirst, &shownSecond}) {
    const std::vector<uint32_t> expected(picture->pixels, picture->pixels + first.size());
    EXPECT_TRUE(PollUntil([&] {
      DispatchAll();
      EXPECT_TRUE(screen::Show(window, *picture));
      return ReadScreenColours(&pixels, &width, &height) &&
             AreaOf(pixels, width, 10, 20, kWidth, kHeight) == expected;
    })) << "picture " << picture->number;
  }
  EXPECT_EQ(window->native->shared, nullptr);
}

}  // namespace
