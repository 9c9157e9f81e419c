// The keys and the window while the program runs.
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/window_proc.h"
#include "tests/scenario/scenario.h"
#include "tests/support/held.h"
#include "tests/support/own_process.h"

namespace {

// Inside the fan's first wedge, away from its edges: filled, or black in wireframe.
uint32_t FanInterior() {
  seams::Frame frame;
  // The value for "no frame" is not zero, so a missing frame cannot pass for the black that the
  // wireframe check expects.
  if (!seams::LastPresentedFrame(&frame)) return 0xDEADBEEF;
  return frame.At(643, 600 - 112);
}

TEST(Running, TheCloseBoxEndsTheProgramWithZero) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    // The action reads g_hWnd when it runs; at this point in the test the window has not been
    // created yet.
    program.AfterFrames(2, [] { seams::ClickCloseBox(g_hWnd); });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seams::MessageBoxesShown().empty());
    EXPECT_EQ(HeldByLayer(), Held{});
  });
}

// The hook counts empty passes of the loop, not frames, so the actions at 200 and 205 come due
// although nothing is drawn. Minimising at pass 2 and sampling at 10 leaves time for the window
// messages to be handled; the count must then stand still for 190 passes and rise again after the
// restore.
TEST(Running, MinimisedDrawsNothingWhileTheLoopGoesOn) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    uint64_t presentsWhenMinimised = 0, presentsLater = 0;
    // Starts as true so that the check below fails if the action at pass 10 never runs.
    bool activeWhileMinimised = true;
    program.AfterFrames(2, [] { seams::Minimise(g_hWnd); });
    program.AfterFrames(10, [&] {
      presentsWhenMinimised = seams::PresentCount();
      activeWhileMinimised = g_active;
    });
    program.AfterFrames(200, [&] {
      presentsLater = seams::PresentCount();
      seams::Restore(g_hWnd);
    });
    program.PressAfter(205, VK_ESCAPE);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_FALSE(activeWhileMinimised);
    EXPECT_EQ(presentsLater, presentsWhenMinimised);
    EXPECT_GT(seams::PresentCount(), presentsLater);
  });
}

TEST(Running, F12HeldForKFramesWritesKFiles) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    // Pressed after frame 2 and released after frame 5, the key is down for frames 3, 4 and 5:
    // three files. Esc waits until 8, so that frames drawn with the key up could still show a file
    // too many.
    program.PressAfter(2, VK_F12);
    program.ReleaseAfter(5, VK_F12);
    program.PressAfter(8, VK_ESCAPE);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(ScreenshotFiles(),
              (std::vector<std::string>{"screen000.bmp", "screen001.bmp", "screen002.bmp"}));
  });
}

TEST(Running, PHeldShowsTheTrianglesAsOutlines) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    uint32_t solid = 0, wireframe = 0, solidAgain = 0;
    // Each action first reads the frame just presented, then changes the key for the next one.
    // Frame 2 is solid, frame 3 is drawn with P down and frame 4 with it up again; changing the
    // key first would not alter the frame read.
    program.AfterFrames(2, [&] {
      solid = FanInterior();
      seams::PressKey('P');
    });
    program.AfterFrames(3, [&] {
      wireframe = FanInterior();
      seams::ReleaseKey('P');
    });
    program.AfterFrames(4, [&] {
      solidAgain = FanInterior();
      seams::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_NE(solid, 0u);
    EXPECT_EQ(wireframe, 0u);
    EXPECT_EQ(solidAgain, solid);
  });
}

}  // namespace
