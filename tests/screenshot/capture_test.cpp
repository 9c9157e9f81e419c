// Screenshots taken on the real device, with the display built as the program builds
// it on SDL's dummy driver: what the file shows, and each failure of the capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/bitmap_file.h"
#include "tests/support/demo_display.h"
#include "tests/support/temp_folder.h"

namespace {

// Renders one frame with F12 held.
void RenderHoldingF12() {
  g_keys[VK_F12] = 1;
  g_pScene->Render();
  g_keys[VK_F12] = 0;
}

// Pixels of the screenshot that are not `expected`, whose pixel (x, y) shows at
// (left + x, top + y), or black outside it.
int PixelsDiffering(const Bitmap& screen, const seams::Frame& expected, int left, int top) {
  int differing = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool inside =
          x >= left && y >= top && x - left < int(expected.width) && y - top < int(expected.height);
      const uint32_t pixel = inside ? expected.At(uint32_t(x - left), uint32_t(y - top)) : 0;
      differing += screen.At(x, y) != pixel;
    }
  }
  return differing;
}

TEST(Capture, InAWindowTakesTheWholeScreenWithTheLastFrameAtTheWindowsPlace) {
  TempFolder folder;
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const seams::Frame shown = display.Render();
  RenderHoldingF12();

  Bitmap screen;
  ASSERT_TRUE(ReadBitmap("screen000.bmp", &screen));
  // The dummy driver's desktop; its screen is our windows on black.
  EXPECT_EQ(screen.width, 1024);
  EXPECT_EQ(screen.height, 768);
  EXPECT_EQ(PixelsDiffering(screen, shown, 20, 30), 0);
}

TEST(Capture, InFullScreenTakesTheLastFrameAtTheModesSize) {
  TempFolder folder;
  DemoDisplay display(true);
  ASSERT_TRUE(display.Built());
  const seams::Frame shown = display.Render();
  RenderHoldingF12();

  Bitmap screen;
  ASSERT_TRUE(ReadBitmap("screen000.bmp", &screen));
  EXPECT_EQ(screen.width, 800);
  EXPECT_EQ(screen.height, 600);
  EXPECT_EQ(PixelsDiffering(screen, shown, 0, 0), 0);
}

class CaptureFailure : public testing::TestWithParam<seams::Call> {};

// Silent: no file, the surface given back, the frame presented as ever, and F12
// still held tries again on the next frame.
TEST_P(CaptureFailure, LeavesNoFileAndGivesBackWhatItTook) {
  TempFolder folder;
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const int surfaces = seams::LiveSurfaces();
  const uint64_t presented = seams::PresentCount();
  seams::FailNthCall(GetParam());
  RenderHoldingF12();

  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_EQ(seams::LiveSurfaces(), surfaces);
  EXPECT_EQ(seams::PresentCount(), presented + 1);
  EXPECT_TRUE(seams::MessageBoxesShown().empty());

  RenderHoldingF12();
  EXPECT_TRUE(std::filesystem::exists("screen000.bmp"));
  EXPECT_EQ(seams::LiveSurfaces(), surfaces);
}

INSTANTIATE_TEST_SUITE_P(EachSeam, CaptureFailure,
                         testing::Values(seams::Call::GetDisplayMode,
                                         seams::Call::CreateImageSurface,
                                         seams::Call::GetFrontBuffer, seams::Call::LockRect),
                         [](const testing::TestParamInfo<seams::Call>& info) {
                           switch (info.param) {
                             case seams::Call::GetDisplayMode:
                               return "GetDisplayMode";
                             case seams::Call::CreateImageSurface:
                               return "CreateImageSurface";
                             case seams::Call::GetFrontBuffer:
                               return "GetFrontBuffer";
                             default:
                               return "LockRect";
                           }
                         });

}  // namespace
