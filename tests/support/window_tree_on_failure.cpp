// Linked into every test that runs on a display server: at a test's first failure,
// while the windows it looked for still exist (or plainly do not), the window tree
// goes to the test's output: the compositor's under sway (SWAYSOCK set), with its
// windows' places, names and app ids, otherwise the X server's at DISPLAY.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char kSwayTree[] =
    "swaymsg -t get_tree | jq -c '.. | objects | select(.type? == \"con\" or .type? == "
    "\"floating_con\") | {name, app_id, class: .window_properties.class, rect, window_rect, "
    "focused, fullscreen_mode}' >&2";
const char kX11Tree[] = "xwininfo -root -tree >&2";

class WindowTreeOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { shown_ = false; }

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || shown_) return;
    shown_ = true;
    std::fflush(stdout);
    std::fflush(stderr);
    const bool sway = std::getenv("SWAYSOCK") != nullptr;
    std::fputs("The window tree at the first failure:\n", stderr);
    if (std::system(sway ? kSwayTree : kX11Tree) != 0)
      std::fputs("(the window tree cannot be read: the server may be gone)\n", stderr);
  }

  bool shown_ = false;
};

const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WindowTreeOnFailure);
  return true;
}();

}  // namespace
