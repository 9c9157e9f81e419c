// The demonstration's frames on the software device, with the display built as the
// program builds it (here on SDL's dummy driver), read back as they were presented.
#include <gtest/gtest.h>

#include "tests/scene/demo_picture.h"
#include "tests/support/demo_display.h"

namespace {

using demo_picture::Fill;

TEST(Frame, ShowsEachPrimitiveInItsPlaceAndColoursOnBlack) {
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const seams::Frame frame = display.Render();
  ASSERT_EQ(frame.width, 800u);
  ASSERT_EQ(frame.height, 600u);
  demo_picture::ExpectPointsAndLines(frame);
  demo_picture::ExpectFilledTriangles(frame, 1);
  demo_picture::ExpectBlackAround(frame, 1, Fill::Solid);
}

TEST(Frame, HoldingPOutlinesTheTrianglesAndLeavesThePointsAndLinesAsTheyWere) {
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const seams::Frame solid = display.Render();
  g_keys['P'] = 1;
  const seams::Frame outlined = display.Render();
  demo_picture::ExpectOutlinedTriangles(outlined, 2);
  demo_picture::ExpectBlackAround(outlined, 2, Fill::Wireframe);
  demo_picture::ExpectPointsAndLines(outlined);
  // The left half holds only the points and lines: not a pixel of it changes.
  int changed = 0;
  for (uint32_t y = 0; y < 600; ++y) {
    for (uint32_t x = 0; x < 440; ++x) changed += solid.At(x, y) != outlined.At(x, y);
  }
  EXPECT_EQ(changed, 0);

  g_keys['P'] = 0;
  demo_picture::ExpectFilledTriangles(display.Render(), 3);
}

TEST(Frame, TheSliceTurnsOneDegreeAFrameAndAfterAWholeTurnRepeatsItsFirstFrame) {
  DemoDisplay display(false);
  ASSERT_TRUE(display.Built());
  const seams::Frame first = display.Render();
  int frames = 1;
  for (const int frame : {90, 360}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const seams::Frame shown = display.Render(frame - frames);
    frames = frame;
    demo_picture::ExpectFilledTriangles(shown, float(frame));
    demo_picture::ExpectBlackAround(shown, float(frame), Fill::Solid);
  }
  const seams::Frame frame361 = display.Render();
  EXPECT_TRUE(frame361.pixels == first.pixels) << "frame 361 differs from frame 1";
}

}  // namespace
