// The real quorvane binary under a real X server, driven by real key presses
// (xdotool), with its window, its screenshots and its exit code checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/bitmap_file.h"
#include "tests/support/poll.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x11_probe.h"  // last: Xlib's macros

namespace {

const std::chrono::seconds kPatience(20);

void Xdotool(const std::string& arguments) {
  EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Where the window titled `title` shows on the screen now; all -1 while none shows.
Geometry Showing(const std::string& title) {
  const X11Probe probe;
  SeenWindow seen;
  if (!probe.Find(title, &seen) || !seen.viewable) return {};
  return {seen.x, seen.y, seen.width, seen.height};
}

bool Shows(const std::string& title) { return Showing(title).width > 0; }

// Keys reach the window only once it has the keyboard focus.
bool Focused(const std::string& title) {
  const X11Probe probe;
  SeenWindow seen;
  return probe.Find(title, &seen) && probe.Focus() == seen.id;
}

// Shows at `place` with the focus: ready for keys.
bool Ready(const Geometry& place) { return Showing("Quorvane") == place && Focused("Quorvane"); }

Geometry ScreenGeometry() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  const Geometry screen{0, 0, DisplayWidth(display, 0), DisplayHeight(display, 0)};
  XCloseDisplay(display);
  return screen;
}

// The program, started in the test's working folder.
class RealProgram {
 public:
  RealProgram() {
    child_ = fork();
    if (child_ == 0) {
      execl(QUORVANE_BINARY, "quorvane", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~RealProgram() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  // The exit code once the program has ended, or -1 if it does not end in time.
  int ExitCode() {
    int status = 0;
    exited_ = PollUntil([&] { return waitpid(child_, &status, WNOHANG) == child_; }, kPatience);
    return exited_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = -1;
  bool exited_ = false;
};

// Holds the keys down until the screenshot file is complete, and reads it.
void ScreenshotHolding(const std::string& keys, const std::string& file, Bitmap* bitmap) {
  Xdotool("keydown " + keys);
  EXPECT_TRUE(PollUntil([&] { return ReadBitmap(file, bitmap); })) << file << " was not written";
  Xdotool("keyup " + keys);
}

void WriteSettings(const std::string& text) {
  ASSERT_EQ(mkdir("data", 0755), 0);
  std::ofstream("data/init.txt") << text;
}

// How many screenshot files the working folder holds.
int ScreenshotCount() {
  int count = 0;
  while (std::ifstream("screen" + std::string(count < 10 ? "00" : count < 100 ? "0" : "") +
                      std::to_string(count) + ".bmp"))
    ++count;
  return count;
}

std::string ScreenshotName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "screen%03d.bmp", number);
  return name;
}

TEST(EndToEnd, WindowScreenshotsFullScreenAndEsc) {
  TempFolder folder;
  WriteSettings("width = 800\nheight = 600\nfullscreen = no\n");
  RealProgram program;
  const Geometry placed{20, 30, 800, 600};
  ASSERT_TRUE(PollUntil([&] { return Ready(placed); }, kPatience))
      << "no focused window with an 800 x 600 client area at (20, 30)";

  // The screenshot shows the whole screen, with the scene at the window's place.
  Bitmap solid;
  ScreenshotHolding("F12", ScreenshotName(0), &solid);
  const Geometry screen = ScreenGeometry();
  EXPECT_EQ(solid.width, screen.width);
  EXPECT_EQ(solid.height, screen.height);
  // Inside the fan's first wedge (canvas 643, 112) and in the empty middle (canvas 420, 300).
  const int wedgeX = placed.x + 643, wedgeY = placed.y + 600 - 112;
  EXPECT_NE(solid.At(wedgeX, wedgeY), 0u);
  EXPECT_EQ(solid.At(placed.x + 420, placed.y + 300), 0u);

  // P with F12: outlines only. The first file may still show the frame before P.
  Xdotool("keydown p");
  Bitmap outlines;
  ScreenshotHolding("F12", ScreenshotName(ScreenshotCount() + 1), &outlines);
  Xdotool("keyup p");
  EXPECT_EQ(outlines.At(wedgeX, wedgeY), 0u);
  EXPECT_NE(outlines.At(wedgeX, placed.y + 500), 0u);  // on the wedge's lower edge

  // F4 covers the screen; F4 again gives the window back its place. The keys are
  // polled once a frame, like every key here, so each is held until it has worked.
  Xdotool("keydown F4");
  EXPECT_TRUE(PollUntil([&] { return Ready(screen); }, kPatience))
      << "full screen does not cover the screen";
  Xdotool("keyup F4");
  Xdotool("keydown F4");
  EXPECT_TRUE(PollUntil([&] { return Ready(placed); }, kPatience))
      << "the window did not come back to its place";
  Xdotool("keyup F4");

  Xdotool("key Escape");
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST(EndToEnd, WithoutSettingsTheRealQuestionIsAnsweredByAKey) {
  TempFolder folder;
  RealProgram program;
  ASSERT_TRUE(PollUntil([] { return Shows("Start FullScreen?"); }, kPatience))
      << "no question dialog appeared";
  // Esc answers No: a window, not full screen.
  const X11Probe probe;
  SeenWindow dialog;
  ASSERT_TRUE(probe.Find("Start FullScreen?", &dialog));
  Xdotool("windowfocus --sync " + std::to_string(dialog.id) + " key Escape");
  EXPECT_TRUE(PollUntil([] { return Ready(Geometry{20, 30, 800, 600}); }, kPatience));
  Xdotool("key Escape");
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace
