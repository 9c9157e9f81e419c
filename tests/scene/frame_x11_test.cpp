// The demonstration frame through the real windowing layer under a real X server
// (an Xvfb of 1280 x 1024 without a window manager): what the device presents, and
// what the X server then shows at the window's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/scene/demo_picture.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/demo_display.h"
#include "tests/support/poll.h"
#include "tests/support/temp_folder.h"

namespace {

using demo_picture::Fill;

// Where the program places the window's client area.
constexpr int kLeft = 20, kTop = 30;

// Whether the screen shows `frame` at the window's place, as the program's own
// screenshot of the next frame reads it from the X server.
bool ScreenShows(const seams::Frame& frame) {
  g_keys[VK_F12] = 1;
  g_pScene->Render();
  g_keys[VK_F12] = 0;
  Bitmap screen;
  const bool read = ReadBitmap("screen000.bmp", &screen);
  unlink("screen000.bmp");
  if (!read || screen.width != 1280 || screen.height != 1024) return false;
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      if (screen.At(kLeft + int(x), kTop + int(y)) != frame.At(x, y)) return false;
    }
  }
  return true;
}

TEST(FrameOnX11, TheWindowShowsTheDemonstrationFrame) {
  TempFolder folder;
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const seams::Frame frame = display.Render();
  demo_picture::ExpectPointsAndLines(frame);
  demo_picture::ExpectFilledTriangles(frame, 1);
  demo_picture::ExpectBlackAround(frame, 1, Fill::Solid);

  // The X server shows what was presented once it has mapped and placed the window.
  seams::Frame presented = frame;
  EXPECT_TRUE(PollUntil([&] {
    if (ScreenShows(presented)) return true;
    seams::LastPresentedFrame(&presented);
    return false;
  })) << "the screen never showed the presented frame at the window's place";
}

}  // namespace
