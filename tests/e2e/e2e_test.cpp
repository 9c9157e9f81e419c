// The real quorvane binary under a real X server, driven by real key presses
// (xdotool), with its window, its screenshots and its exit code checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bitmap_file.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Asks again until `done` or the deadline; true when it was done in time.
bool PollUntil(const std::function<bool()>& done,
               std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

void Xdotool(const std::string& arguments) {
  EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// The id of the first window with exactly this title, or "".
std::string FindWindow(const std::string& title) {
  const std::string ids = Output("xdotool search --name '^" + title + "$'");
  return ids.substr(0, ids.find('\n'));
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

Geometry GeometryOf(const std::string& window) {
  Geometry g;
  const std::string shell = Output("xdotool getwindowgeometry --shell " + window);
  std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.width,
              &g.height);
  return g;
}

Geometry ScreenGeometry() {
  Geometry g{0, 0, -1, -1};
  std::sscanf(Output("xdotool getdisplaygeometry").c_str(), "%d %d", &g.width, &g.height);
  return g;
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
    if (child_ > 0 && !exited_) kill(child_, SIGKILL), waitpid(child_, nullptr, 0);
  }
  // The exit code once the program has ended, or -1 if it does not end in time.
  int ExitCode() {
    int status = 0;
    PollUntil([&] { return waitpid(child_, &status, WNOHANG) == child_; });
    exited_ = WIFEXITED(status);
    return exited_ ? WEXITSTATUS(status) : -1;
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

TEST(EndToEnd, WindowScreenshotsFullScreenAndEsc) {
  TempFolder folder;
  WriteSettings("width = 800\nheight = 600\nfullscreen = no\n");
  RealProgram program;
  std::string window;
  ASSERT_TRUE(PollUntil([&] { return !(window = FindWindow("Quorvane")).empty(); }));
  const Geometry placed{20, 30, 800, 600};
  ASSERT_TRUE(PollUntil([&] { return GeometryOf(window) == placed; }))
      << "the client area is not 800 x 600 at (20, 30)";

  // A few frames in, the screenshot shows the whole screen with the scene at the window's place.
  Bitmap solid;
  ScreenshotHolding("F12", "screen000.bmp", &solid);
  const Geometry screen = ScreenGeometry();
  EXPECT_EQ(solid.width, screen.width);
  EXPECT_EQ(solid.height, screen.height);
  // Inside the fan's first wedge (canvas 643, 112) and in the empty middle (canvas 420, 300).
  const int wedgeX = 20 + 643, wedgeY = 30 + 600 - 112;
  EXPECT_NE(solid.At(wedgeX, wedgeY), 0u);
  EXPECT_EQ(solid.At(20 + 420, 30 + 300), 0u);
  EXPECT_EQ(solid.At(10, 10), 0u);  // the bare desktop outside the window

  // P with F12: outlines only. The first file may still show the frame before P.
  Xdotool("keydown P");
  Bitmap outlines;
  ScreenshotHolding("F12", "screen002.bmp", &outlines);
  Xdotool("keyup P");
  EXPECT_EQ(outlines.At(wedgeX, wedgeY), 0u);

  // F4 covers the screen; F4 again gives the window back its place.
  Xdotool("key F4");
  EXPECT_TRUE(PollUntil([&] {
    const Geometry g = GeometryOf(FindWindow("Quorvane"));
    return g == screen;
  })) << "full screen does not cover the screen";
  Xdotool("key F4");
  EXPECT_TRUE(PollUntil([&] { return GeometryOf(FindWindow("Quorvane")) == placed; }));

  Xdotool("key Escape");
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST(EndToEnd, WithoutSettingsTheRealQuestionIsAnsweredByAKey) {
  TempFolder folder;
  RealProgram program;
  std::string dialog;
  ASSERT_TRUE(PollUntil([&] { return !(dialog = FindWindow("Start FullScreen[?]")).empty(); }))
      << "no question dialog appeared";
  // Esc answers No: a window, not full screen.
  Xdotool("windowactivate --sync " + dialog + " key Escape");
  std::string window;
  ASSERT_TRUE(PollUntil([&] { return !(window = FindWindow("Quorvane")).empty(); }));
  EXPECT_TRUE(PollUntil([&] { return GeometryOf(window) == Geometry{20, 30, 800, 600}; }));
  Xdotool("key Escape");
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace
