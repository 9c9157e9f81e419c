// quorvane.exe, the Windows build against the real <windows.h> and Direct3D 8,
// under Wine on an X server of its own: its window, its answers to real key presses,
// its screenshot, its exit code, and its picture beside the SDL build's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/bitmap_file.h"
#include "tests/support/child_process.h"
#include "tests/support/poll.h"
#include "tests/support/temp_folder.h"
#include "tests/support/real_keys.h"  // these two last: Xlib's macros
#include "tests/support/x11_probe.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kWindowsProgram = QUORVANE_WINDOWS_PROGRAM;
const std::string kSdlProgram = QUORVANE_SDL_PROGRAM;
const std::string kWindowsZip = QUORVANE_WINDOWS_ZIP;
const std::string kWinePrefix = QUORVANE_WINE_PREFIX;
const std::string kMakeWinePrefix = QUORVANE_MAKE_WINE_PREFIX;
const std::vector<std::string> kWineEnvironment = {"WINEPREFIX=" + kWinePrefix, "WINEDEBUG=-all"};

// Wine starts in seconds, not milliseconds; the first start in a prefix takes longest.
const milliseconds kWineLimit = seconds(60);
const milliseconds kAskAgain = milliseconds(50);

// Both builds place the client area at (20, 30), 800 x 600 as the settings ask.
constexpr int kClientX = 20, kClientY = 30, kClientWidth = 800, kClientHeight = 600;
const char kWindowed[] = "width = 800\nheight = 600\nfullscreen = no\n";

// Screen points of two canvas points: inside the triangle list's first triangle
// (500, 483), coloured when solid and black when only outlines are drawn, and in the
// empty middle (420, 300), always black once the program draws.
constexpr int kTriangleX = kClientX + 500, kTriangleY = kClientY + kClientHeight - 483;
constexpr int kEmptyX = kClientX + 420, kEmptyY = kClientY + kClientHeight - 300;

// What the program returns when its display could not be built.
constexpr int kExitAfterFailedStart = 1;

// Two pictures agree on a pixel when no channel differs by more than this: the two
// devices may round an interpolated colour differently, never draw another one.
constexpr int kChannelTolerance = 2;

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null").c_str()) == 0;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// True as soon as `condition` holds, on Wine's time.
bool Eventually(const std::function<bool()>& condition) {
  return PollUntil(condition, kWineLimit, kAskAgain);
}

bool HoldKeyUntil(const std::string& key, const std::function<bool()>& done) {
  return ::HoldKeyUntil(key, done, kWineLimit, kAskAgain);
}

// Esc as a person presses it when nothing happens: again. A window that shows before
// it takes keys loses a press that comes meanwhile, held or not.
bool QuitWithEsc(ChildProcess& program) {
  return Eventually([&] {
    return ::HoldKeyUntil("Escape", [&] { return program.Ended(); }, milliseconds(500), kAskAgain);
  });
}

void WriteSettings(const char* text) {
  ASSERT_EQ(mkdir("data", 0755), 0);
  std::ofstream("data/init.txt") << text;
}

bool ChannelsAgree(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (difference > kChannelTolerance || -difference > kChannelTolerance) return false;
  }
  return true;
}

class Wine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareForHeldKeys();
    if (Runnable())
      prefixMade_ = std::system(("'" + kMakeWinePrefix + "' '" + kWinePrefix + "'").c_str()) == 0;
  }

  void SetUp() override {
    if (!Exists(kWindowsProgram))
      GTEST_SKIP() << kWindowsProgram
                   << " is not built: it needs mingw-w64 (cmake --preset windows)";
    if (!OnPath("wine")) GTEST_SKIP() << "Wine is not installed";
    ASSERT_TRUE(prefixMade_) << "the Wine prefix " << kWinePrefix << " could not be made";
    ASSERT_TRUE(probe_.Connected());
    // Keys go to the window under the pointer: this point is inside the window and
    // inside full screen.
    Xdotool("mousemove 100 100");
  }

  void TearDown() override {
    // Whatever a failed test left running goes (there is usually nothing to kill), and
    // the next test meets a Wine that starts afresh on its own desktop.
    if (!Runnable()) return;
    const std::string prefix = "WINEPREFIX='" + kWinePrefix + "' ";
    EXPECT_EQ(
        std::system((prefix + "wineserver -k 2>/dev/null; " + prefix + "wineserver -w").c_str()),
        0);
  }

  static bool Runnable() { return Exists(kWindowsProgram) && OnPath("wine"); }

  ChildProcess StartWindowsBuild() {
    return ChildProcess({"wine", kWindowsProgram}, kWineEnvironment);
  }

  // The window titled "Quorvane", shown: a top-level window of the SDL build, a
  // window inside Wine's desktop for the Windows build.
  bool ProgramWindow(SeenWindow* window) const {
    return probe_.FindNested("Quorvane", window) && window->viewable;
  }

  // The window titled "Quorvane" as a window of the settings' size: the client area at
  // (20, 30) inside it, with any frame that the window system draws around it.
  bool WindowedProgramWindow(SeenWindow* window) const {
    return ProgramWindow(window) && window->x <= kClientX && window->y <= kClientY &&
           window->x + window->width >= kClientX + kClientWidth &&
           window->y + window->height >= kClientY + kClientHeight;
  }

  // The client area shows a frame of the scene, solid or in outlines: not the desktop
  // behind a window that has yet to draw, nor a window still black.
  bool SceneShows(bool solid) const {
    std::vector<uint32_t> triangle, empty;
    return probe_.ReadPixels(kTriangleX, kTriangleY, 1, 1, &triangle) &&
           probe_.ReadPixels(kEmptyX, kEmptyY, 1, 1, &empty) && empty[0] == 0 &&
           (triangle[0] != 0) == solid;
  }

  // Waits for the dialog titled `title` and answers it with `key` as a person would:
  // pressed again while the dialog is still there, since a key that comes before the
  // dialog takes keys is lost.
  bool AnswerDialog(const std::string& title, const std::string& key) const {
    SeenWindow dialog;
    return Eventually([&] { return probe_.FindNested(title, &dialog); }) &&
           PollUntil(
               [&] {
                 if (!probe_.FindNested(title, &dialog)) return true;
                 Xdotool("key " + key);
                 return false;
               },
               seconds(10), milliseconds(200));
  }

  // The client area as the screen shows it, once the program's window shows a frame.
  bool ReadClientArea(std::vector<uint32_t>* pixels) const {
    SeenWindow window;
    return Eventually([&] { return WindowedProgramWindow(&window); }) &&
           Eventually([&] { return SceneShows(true); }) &&
           probe_.ReadPixels(kClientX, kClientY, kClientWidth, kClientHeight, pixels);
  }

  X11Probe probe_;
  static bool prefixMade_;
};

bool Wine::prefixMade_ = false;

TEST_F(Wine, TheWindowDrawsSavesShowsOutlinesGoesFullScreenAndQuitsOnEsc) {
  TempFolder folder;
  WriteSettings(kWindowed);
  ChildProcess program = StartWindowsBuild();
  ASSERT_TRUE(program.Started());

  // Wine draws the window's frame itself, inside its desktop.
  SeenWindow window;
  ASSERT_TRUE(Eventually([&] { return WindowedProgramWindow(&window); }))
      << "no window titled Quorvane appeared around an 800 x 600 client area at (20, 30)";
  ASSERT_TRUE(Eventually([&] { return SceneShows(true); }))
      << "the scene does not show in the client area";

  // Held F12 saves the screen; Wine's front buffer may be black, its size is the desktop's.
  Bitmap screenshot;
  EXPECT_TRUE(HoldKeyUntil("F12", [&] { return ReadBitmap("screen000.bmp", &screenshot); }))
      << "F12 wrote no screenshot";
  EXPECT_EQ(screenshot.width, probe_.ScreenWidth());
  EXPECT_EQ(screenshot.height, probe_.ScreenHeight());

  EXPECT_TRUE(HoldKeyUntil("P", [&] { return SceneShows(false); }))
      << "held P does not draw outlines only";

  // Full screen at the settings' size: Wine's desktop takes that mode.
  EXPECT_TRUE(HoldKeyUntil("F4", [&] {
    return ProgramWindow(&window) && window.x == 0 && window.y == 0 &&
           window.width == kClientWidth && window.height == kClientHeight;
  })) << "F4 does not give full screen at 800 x 600";

  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); })) << "Esc does not quit";
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(Wine, WithoutSettingsWinesDialogAsksAndNoGivesAWindow) {
  TempFolder folder;
  ChildProcess program = StartWindowsBuild();
  ASSERT_TRUE(program.Started());

  ASSERT_TRUE(AnswerDialog("Start FullScreen?", "n")) << "the question was not asked and answered";

  SeenWindow window;
  ASSERT_TRUE(Eventually([&] { return WindowedProgramWindow(&window); }))
      << "No gave no window around an 800 x 600 client area at (20, 30)";

  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); })) << "Esc does not quit";
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(Wine, WithoutDirect3D8TheProgramSaysSoAndMakesNoWindow) {
  TempFolder folder;
  WriteSettings(kWindowed);
  // Wine's own switch for a DLL that is not there: d3d8.dll cannot be loaded.
  std::vector<std::string> environment = kWineEnvironment;
  environment.push_back("WINEDLLOVERRIDES=d3d8=d");
  ChildProcess program({"wine", kWindowsProgram}, environment);
  ASSERT_TRUE(program.Started());

  SeenWindow box;
  ASSERT_TRUE(Eventually([&] { return probe_.FindNested("Error", &box); }))
      << "no message box appeared";
  SeenWindow window;
  EXPECT_FALSE(probe_.FindNested("Quorvane", &window)) << "a window was made without Direct3D";
  ASSERT_TRUE(AnswerDialog("Error", "Return"));
  EXPECT_EQ(program.ExitCode(), kExitAfterFailedStart);
}

// The zip as a Windows user meets it: unpacked into an empty folder of a fresh
// prefix, and started there with the settings it ships, which ask about full screen.
TEST_F(Wine, TheZipRunsFromAnEmptyFolderOfAFreshPrefix) {
  if (!Exists(kWindowsZip)) GTEST_SKIP() << kWindowsZip << " is not made: scripts/package makes it";
  if (!OnPath("unzip")) GTEST_SKIP() << "unzip is not installed";
  TempFolder temp;
  const std::string prefix = temp.path() + "/prefix";
  ASSERT_EQ(std::system(("'" + kMakeWinePrefix + "' '" + prefix + "'").c_str()), 0)
      << "the fresh prefix could not be made";
  const std::string folder = prefix + "/drive_c/Quorvane";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(std::system(("unzip -q '" + kWindowsZip + "' -d '" + folder + "'").c_str()), 0);
  // The zip holds one folder, named as the zip is.
  std::string unpacked = kWindowsZip.substr(kWindowsZip.rfind('/') + 1);
  unpacked = folder + "/" + unpacked.substr(0, unpacked.size() - 4);
  ASSERT_EQ(chdir(unpacked.c_str()), 0) << unpacked;
  const std::vector<std::string> environment = {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
  {
    ChildProcess program({"wine", "quorvane.exe"}, environment);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(AnswerDialog("Start FullScreen?", "n")) << "the shipped settings did not ask";

    SeenWindow window;
    ASSERT_TRUE(Eventually([&] { return WindowedProgramWindow(&window); }))
        << "No gave no window around an 800 x 600 client area at (20, 30)";
    ASSERT_TRUE(Eventually([&] { return SceneShows(true); }))
        << "the scene does not show in the client area";
    Bitmap screenshot;
    EXPECT_TRUE(HoldKeyUntil("F12", [&] { return ReadBitmap("screen000.bmp", &screenshot); }))
        << "F12 wrote no screenshot into the unpacked folder";
    EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); })) << "Esc does not quit";
    EXPECT_EQ(program.ExitCode(), 0);
  }
  const std::string wineserver = "WINEPREFIX='" + prefix + "' wineserver";
  EXPECT_EQ(std::system((wineserver + " -k 2>/dev/null; " + wineserver + " -w").c_str()), 0);
}

// A window asked larger than the screen: Windows makes it no larger than its maximum
// tracking size, the screen's size plus the frame. So does the SDL build, whose frame
// the window system draws outside the client area. The client areas agree up to the
// frame that Wine draws inside its window.
TEST_F(Wine, AWindowLargerThanTheScreenIsLimitedToItInBothBuilds) {
  TempFolder folder;
  WriteSettings("width = 100000\nheight = 100000\nfullscreen = no\n");
  SeenWindow sdl;
  {
    ChildProcess program({kSdlProgram});
    ASSERT_TRUE(program.Started()) << kSdlProgram;
    ASSERT_TRUE(Eventually([&] { return ProgramWindow(&sdl); })) << "the SDL build showed no window";
    ASSERT_TRUE(QuitWithEsc(program));
    ASSERT_EQ(program.ExitCode(), 0);
  }
  SeenWindow window, client;
  {
    ChildProcess program = StartWindowsBuild();
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(Eventually([&] {
      return ProgramWindow(&window) && probe_.FirstChild(window.id, &client) && client.width > 1;
    })) << "the Windows build showed no window with a client area";
    ASSERT_TRUE(QuitWithEsc(program));
    ASSERT_EQ(program.ExitCode(), 0);
  }
  std::printf("screen %d x %d; SDL build's client area %d x %d; Windows build's window %d x %d, "
              "its client area %d x %d\n",
              probe_.ScreenWidth(), probe_.ScreenHeight(), sdl.width, sdl.height, window.width,
              window.height, client.width, client.height);
  EXPECT_EQ(sdl.width, probe_.ScreenWidth());
  EXPECT_EQ(sdl.height, probe_.ScreenHeight());
  EXPECT_LE(std::abs(sdl.width - client.width), window.width - client.width);
  EXPECT_LE(std::abs(sdl.height - client.height), window.height - client.height);
}

// Both builds draw the same calls, without and with 4 samples a pixel: the SDL
// build's multisampling shades once a pixel, as Direct3D's does, so that both
// pictures agree inside the primitives as well as outside them.
class WinePicture : public Wine, public ::testing::WithParamInterface<int> {};

TEST_P(WinePicture, TheWindowsBuildShowsTheSdlBuildsPicture) {
  TempFolder folder;
  WriteSettings((std::string(kWindowed) + "multisample = " + std::to_string(GetParam()) + "\n").c_str());

  std::vector<uint32_t> sdl;
  {
    ChildProcess program({kSdlProgram});
    ASSERT_TRUE(program.Started()) << kSdlProgram;
    ASSERT_TRUE(ReadClientArea(&sdl)) << "the SDL build showed no picture";
    ASSERT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); }));
    ASSERT_EQ(program.ExitCode(), 0);
  }
  std::vector<uint32_t> windows;
  {
    ChildProcess program = StartWindowsBuild();
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(ReadClientArea(&windows)) << "the Windows build showed no picture";
    ASSERT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); }));
    ASSERT_EQ(program.ExitCode(), 0);
  }

  // Inside: the pixel and its eight neighbours lit in Direct3D's picture, away
  // from every edge, where only the shading decides the colour.
  const auto inside = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kClientWidth || ny >= kClientHeight) return false;
        if ((windows[size_t(ny) * kClientWidth + size_t(nx)] & 0xFFFFFF) == 0) return false;
      }
    }
    return true;
  };
  size_t agreeing = 0, equal = 0, insidePixels = 0, insideEqual = 0;
  for (size_t i = 0; i < sdl.size(); ++i) {
    agreeing += ChannelsAgree(sdl[i], windows[i]);
    equal += sdl[i] == windows[i];
    if (inside(int(i % kClientWidth), int(i / kClientWidth))) {
      ++insidePixels;
      insideEqual += sdl[i] == windows[i];
    }
  }
  const double share = double(agreeing) / double(sdl.size());
  const double equalShare = double(equal) / double(sdl.size());
  std::printf("%d samples: pixels that agree: %.2f %% (%.2f %% equal); inside: %zu, %.2f %% equal\n",
              GetParam(), 100 * share, 100 * equalShare, insidePixels,
              100 * double(insideEqual) / double(insidePixels));
  RecordProperty("agreeing_pixels_percent", std::to_string(100 * share));
  RecordProperty("equal_pixels_percent", std::to_string(100 * equalShare));
  EXPECT_GE(share, 0.99);
}

INSTANTIATE_TEST_SUITE_P(Samples, WinePicture, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_samples";
                         });

}  // namespace
