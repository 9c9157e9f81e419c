// Linked into every test that runs on an X server: at a test's first failure, while
// the windows it looked for still exist (or plainly do not), the window tree of the
// server at DISPLAY goes to the test's output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class WindowTreeOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { shown_ = false; }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || shown_) return;
    shown_ = true;
    std::fflush(stdout);
    std::fflush(stderr);
    if (std::system("echo 'The window tree at the first failure:' >&2; xwininfo -root -tree >&2") !=
        0)
      std::fputs("(xwininfo failed: the X server may be gone)\n", stderr);
  }

  bool shown_ = false;
};

const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WindowTreeOnFailure);
  return true;
}();

}  // namespace
