// Every way building the display can fail: the boxes shown, in order and in the
// user's language, the exit code, and nothing left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "tests/scenario/scenario.h"
#include "tests/support/held.h"
#include "tests/support/own_process.h"

namespace {

using seams::Call;

// One row of the table below: the failures set up before a run and what must be seen once it has
// ended.
struct Failure {
  const char* name;
  // The number counts calls from 1: {CreateVertexBuffer, 2} lets the first buffer be made and
  // fails the second. A row may hold several pairs, and all of them are set before the run.
  std::vector<std::pair<Call, int>> failingCalls;  // the call and which one of it fails
  // In the order shown. Boxes from the teardown come ahead of the box that names the failed step.
  std::vector<MessageId> boxes;
  int windowsLeft = 0;  // a window whose destruction failed is forgotten, not destroyed
  int classesLeft = 0;
};

// Rows that leave out the last two numbers expect no window and no class left. Failing
// CreateDevice takes two entries, because the software attempt follows a failed hardware one and
// would succeed. In the last row only DestroyWindow is made to fail, yet a class is left too:
// Windows does not unregister a class that still has a window, so the unregistering box follows
// and both counts are 1.
const Failure kFailures[] = {
    {"Direct3DCreate8", {{Call::Direct3DCreate8, 1}}, {MSG_D3D_INIT}},
    {"RegisterClassExA", {{Call::RegisterClassExA, 1}}, {MSG_UNREGISTER_CLASS, MSG_REGISTER_CLASS}},
    {"CreateWindowExA", {{Call::CreateWindowExA, 1}}, {MSG_CREATE_WINDOW}},
    {"GetAdapterDisplayMode", {{Call::GetAdapterDisplayMode, 1}}, {MSG_ADAPTER_MODE}},
    {"CreateDevice both ways",
     {{Call::CreateDeviceHardware, 1}, {Call::CreateDeviceSoftware, 1}},
     {MSG_CREATE_DEVICE}},
    {"the first vertex buffer", {{Call::CreateVertexBuffer, 1}}, {MSG_SCENE_INIT}},
    {"the first lock", {{Call::VertexBufferLock, 1}}, {MSG_SCENE_INIT}},
    {"the second vertex buffer", {{Call::CreateVertexBuffer, 2}}, {MSG_SCENE_INIT}},
    {"the second lock", {{Call::VertexBufferLock, 2}}, {MSG_SCENE_INIT}},
    {"unregistering in the teardown",
     {{Call::CreateDeviceHardware, 1}, {Call::CreateDeviceSoftware, 1}, {Call::UnregisterClassA, 1}},
     {MSG_UNREGISTER_CLASS, MSG_CREATE_DEVICE},
     0,
     1},
    {"destroying the window in the teardown",
     {{Call::CreateDeviceHardware, 1}, {Call::CreateDeviceSoftware, 1}, {Call::DestroyWindow, 1}},
     {MSG_DESTROY_WINDOW, MSG_UNREGISTER_CLASS, MSG_CREATE_DEVICE},
     1,
     1},
};

// The assertion on the count returns from this function before the loop could index past the boxes
// shown; the caller goes on with its own checks.
void ExpectBoxes(const std::vector<MessageId>& expected, int32_t language) {
  const auto& shown = seams::MessageBoxesShown();
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MessageText& message = LookupMessage(expected[i], language);
    EXPECT_EQ(shown[i].owner, nullptr);
    EXPECT_EQ(shown[i].text, message.text) << "box " << i;
    EXPECT_EQ(shown[i].caption, message.caption) << "box " << i;
    EXPECT_EQ(shown[i].type, message.type) << "box " << i;
  }
}

// Eleven rows in two languages make 22 runs, each with a Scenario of its own, so that boxes and
// counts are those of one failure.
TEST(StartFailure, ShowsItsBoxesExitsWithOneAndLeavesNothing) {
  for (const char* language : {"0", "1"}) {
    for (const Failure& failure : kFailures) {
      SCOPED_TRACE(std::string(failure.name) + ", language " + language);
      InOwnProcess([&] {
        Scenario program;
        // A definite "fullscreen = no" keeps the start-up question away; its box would otherwise
        // stand first in the recorded list.
        program.WriteSettings(std::string("fullscreen = no\nlanguage = ") + language + "\n");
        // The failures must be set before Run, which goes through building and teardown in one
        // call.
        for (const auto& [call, nth] : failure.failingCalls) seams::FailNthCall(call, nth);
        EXPECT_EQ(program.Run(), 1);
        ExpectBoxes(failure.boxes, g_settings.language);
        Held left;  // what the program leaves to the system at exit
        left.windows = failure.windowsLeft;
        left.classes = failure.classesLeft;
        EXPECT_EQ(HeldByLayer(), left);
        // Each failure comes before the first frame, so a present here would mean that the program
        // went on without its display.
        EXPECT_EQ(seams::PresentCount(), 0u);
      });
    }
  }
}

TEST(StartFailure, AFailedSceneInFullScreenGivesTheCursorBack) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = yes\n");
    // The second lock is the latest building step in the table, so the full-screen window and the
    // device already exist and have to be undone.
    seams::FailNthCall(Call::VertexBufferLock, 2);
    // The counter is compared with its value before the run, not with a fixed number: each hiding
    // must be matched by one showing.
    const int cursorBefore = seams::CursorCounter();
    EXPECT_EQ(program.Run(), 1);
    ExpectBoxes({MSG_SCENE_INIT}, English);
    EXPECT_EQ(seams::CursorCounter(), cursorBefore);
    EXPECT_EQ(HeldByLayer(), Held{});
  });
}

TEST(StartFailure, HardwareVertexProcessingAloneFailingIsNotNoticed) {
  InOwnProcess([] {
    Scenario program;
    program.WriteSettings("fullscreen = no\n");
    // Every hardware attempt fails, not just the first, so the frames can only come from the
    // software device.
    seams::FailEveryCall(Call::CreateDeviceHardware);
    program.AfterFrames(3, [] { seams::PressKey(VK_ESCAPE); });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_TRUE(seams::MessageBoxesShown().empty());
    // Esc goes down after the third frame and the fourth is still presented before the program
    // ends, hence 4.
    EXPECT_EQ(seams::PresentCount(), 4u);
  });
}

}  // namespace
