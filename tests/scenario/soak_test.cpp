// Many switches and frames with screenshots now and then: nothing may pile up.
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include "tests/scenario/scenario.h"
#include "tests/support/own_process.h"

namespace {

int OpenFiles() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
  }
  return count;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

TEST(Soak, TwoHundredSwitchesAndTwoThousandFramesLeaveNothingBehind) {
  InOwnProcess(
      [] {
        constexpr int kFramesPerSwitch = 10;
        constexpr int kSwitches = 200;
        Scenario program;
        program.WriteSettings("fullscreen = no\n");
        int filesAt100 = 0, filesAt200 = 0;
        size_t heapAt100 = 0, heapAt200 = 0;
        for (int s = 1; s <= kSwitches; ++s) {
          const int frame = s * kFramesPerSwitch;
          program.PressAfter(frame, VK_F4);
          program.ReleaseAfter(frame + 1, VK_F4);
          if (s % 10 == 5) {  // a screenshot every hundred frames
            program.PressAfter(frame, VK_F12);
            program.ReleaseAfter(frame + 1, VK_F12);
          }
        }
        // Measured mid-way between switches, in the same mode both times.
        program.AfterFrames(100 * kFramesPerSwitch + 5, [&] {
          filesAt100 = OpenFiles();
          heapAt100 = HeapInUse();
        });
        program.AfterFrames(200 * kFramesPerSwitch + 5, [&] {
          filesAt200 = OpenFiles();
          heapAt200 = HeapInUse();
          seams::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(program.Run(30000), 0);
        EXPECT_EQ(filesAt200, filesAt100);
        // Allocator bookkeeping may move a little; a leak of one display would not.
        EXPECT_LE(heapAt200, heapAt100 + 64 * 1024);
        EXPECT_EQ(ScreenshotFiles().size(), 20u);
      },
      600);
}

}  // namespace
