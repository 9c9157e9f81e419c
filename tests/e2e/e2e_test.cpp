// The real quorvane binary under a real X server, driven by real key presses
// (xdotool), with its window, its screenshots and its exit code checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

const std::chrono::seconds kPatience(20);
// Asking the X server too often crowds out the program's own connections.
const std::chrono::milliseconds kAskAgain(10);

// One connection for all the test's questions to the X server.
const X11Probe& Probe() {
  static const X11Probe probe;
  return probe;
}

bool Eventually(const std::function<bool()>& condition) {
  return PollUntil(condition, kPatience, kAskAgain);
}

bool HoldKeyUntil(const std::string& key, const std::function<bool()>& done) {
  return ::HoldKeyUntil(key, done, kPatience, kAskAgain);
}

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareForHeldKeys(); }
};

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Where the window titled `title` shows on the screen now; all -1 while none shows.
// Looked for at any depth: a window manager puts each window into a frame of its own.
Geometry Showing(const std::string& title) {
  SeenWindow seen;
  if (!Probe().FindNested(title, &seen) || !seen.viewable) return {};
  return {seen.x, seen.y, seen.width, seen.height};
}

bool Shows(const std::string& title) { return Showing(title).width > 0; }

// Keys reach the window only once it has the keyboard focus.
bool Focused(const std::string& title) {
  SeenWindow seen;
  return Probe().FindNested(title, &seen) && Probe().Focus() == seen.id;
}

// Shows at `place` with the focus: ready for keys.
bool Ready(const Geometry& place) { return Showing("Quorvane") == place && Focused("Quorvane"); }

Geometry ScreenGeometry() { return {0, 0, Probe().ScreenWidth(), Probe().ScreenHeight()}; }

// Holds the key down until the screenshot file is complete, and reads it.
void ScreenshotHolding(const std::string& file, Bitmap* bitmap) {
  EXPECT_TRUE(HoldKeyUntil("F12", [&] { return ReadBitmap(file, bitmap); }))
      << file << " was not written";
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

// The window that the settings kWindowed ask for: its client area, on the screen.
const char kWindowed[] = "width = 800\nheight = 600\nfullscreen = no\n";
const Geometry kPlaced{20, 30, 800, 600};

bool ShowsAtItsPlace() { return Eventually([] { return Ready(kPlaced); }); }

// F4 covers the screen; F4 again gives the window back its place.
void ExpectFullScreenAndBack() {
  EXPECT_TRUE(HoldKeyUntil("F4", [] { return Ready(ScreenGeometry()); }))
      << "full screen does not cover the screen";
  EXPECT_TRUE(HoldKeyUntil("F4", [] { return Ready(kPlaced); }))
      << "the window did not come back to its place";
}

std::string ScreenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "screen%03d.bmp", number);
  return name;
}

TEST_F(EndToEnd, WindowScreenshotsFullScreenAndEsc) {
  TempFolder folder;
  WriteSettings(kWindowed);
  ChildProcess program({QUORVANE_BINARY});
  ASSERT_TRUE(ShowsAtItsPlace()) << "no focused window with an 800 x 600 client area at (20, 30)";

  // The screenshot shows the whole screen, with the scene at the window's place.
  Bitmap solid;
  ScreenshotHolding(ScreenshotName(0), &solid);
  const Geometry screen = ScreenGeometry();
  EXPECT_EQ(solid.width, screen.width);
  EXPECT_EQ(solid.height, screen.height);
  // Inside the fan's first wedge (canvas 643, 112) and in the empty middle (canvas 420, 300).
  const int wedgeX = kPlaced.x + 643, wedgeY = kPlaced.y + 600 - 112;
  EXPECT_NE(solid.At(wedgeX, wedgeY), 0u);
  EXPECT_EQ(solid.At(kPlaced.x + 420, kPlaced.y + 300), 0u);

  // P with F12: outlines only. The first file may still show the frame before P.
  Xdotool("keydown p");
  Bitmap outlines;
  ScreenshotHolding(ScreenshotName(ScreenshotCount() + 1), &outlines);
  Xdotool("keyup p");
  EXPECT_EQ(outlines.At(wedgeX, wedgeY), 0u);
  EXPECT_NE(outlines.At(wedgeX, kPlaced.y + 500), 0u);  // on the wedge's lower edge

  ExpectFullScreenAndBack();

  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); }));
  EXPECT_EQ(program.ExitCode(), 0);
}

// Under a window manager (openbox, tests/support/with-xvfb --openbox) the frame is
// the manager's and Alt+F4 is its close; the client area is still where the program
// puts it, and full screen still covers the screen.
class UnderAWindowManager : public EndToEnd {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Probe().WindowManagerRuns()) << "no window manager runs on this display";
  }
};

TEST_F(UnderAWindowManager, TheClientAreaIsPlacedFullScreenCoversAndTheManagersCloseEnds) {
  TempFolder folder;
  WriteSettings(kWindowed);
  ChildProcess program({QUORVANE_BINARY});
  ASSERT_TRUE(ShowsAtItsPlace()) << "no focused window with an 800 x 600 client area at (20, 30)";
  ExpectFullScreenAndBack();
  Xdotool("key alt+F4");
  EXPECT_EQ(program.ExitCode(), 0);
}

// Without settings the program asks; each way of saying No gives a window.
struct Answer {
  const char* name;
  void (*give)(const SeenWindow& question);
};

void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.name; }

class AnsweringTheQuestion : public EndToEnd, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnsweringTheQuestion, WithNoGivesAWindow) {
  TempFolder folder;
  ChildProcess program({QUORVANE_BINARY});
  SeenWindow question;
  // Shown, not only made: the focus cannot be given to a window not yet on the screen.
  ASSERT_TRUE(Eventually([&] {
    return Probe().FindNested("Start FullScreen?", &question) && question.viewable;
  })) << "no question dialog appeared";
  GetParam().give(question);
  EXPECT_TRUE(ShowsAtItsPlace()) << "no window at (20, 30) after the answer";
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); }));
  EXPECT_EQ(program.ExitCode(), 0);
}

std::string AnswerName(const ::testing::TestParamInfo<Answer>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    , AnsweringTheQuestion,
    ::testing::Values(
        Answer{"EscOnTheQuestion",
               [](const SeenWindow& question) {
                 Xdotool("windowfocus --sync " + std::to_string(question.id) + " key Escape");
               }},
        // With no window manager to give it, the question takes the keyboard focus
        // as the window does: a key answers it wherever the pointer is.
        Answer{"EscWithTheFocusItTakes",
               [](const SeenWindow& question) {
                 ASSERT_TRUE(Eventually([&] { return Probe().Focus() == question.id; }))
                     << "the question did not get the keyboard focus";
                 Xdotool("key Escape");
               }},
        // Closing it answers as Esc does.
        Answer{"ItsCloseBox", [](const SeenWindow& question) { Probe().Close(question.id); }}),
    AnswerName);

INSTANTIATE_TEST_SUITE_P(UnderAWindowManager, AnsweringTheQuestion,
                         ::testing::Values(Answer{"TheManagersClose",
                                                  [](const SeenWindow& question) {
                                                    Xdotool("windowfocus --sync " +
                                                            std::to_string(question.id) +
                                                            " key alt+F4");
                                                  }}),
                         AnswerName);

// SDL draws the box in a process of its own, which goes when the program is killed.
TEST_F(EndToEnd, AKilledProgramTakesItsQuestionWithIt) {
  TempFolder folder;
  ChildProcess program({QUORVANE_BINARY});
  ASSERT_TRUE(Eventually([] { return Shows("Start FullScreen?"); }))
      << "no question dialog appeared";
  program.Signal(SIGTERM);
  EXPECT_EQ(program.ExitCode(), -1);  // killed by the signal
  EXPECT_TRUE(Eventually([] { return !Shows("Start FullScreen?"); }))
      << "the question outlived the program";
}

// A key held while another window takes the focus stays down for the program: its
// release goes to that window. Held F12 goes on taking screenshots.
TEST_F(EndToEnd, AKeyHeldWhileTheFocusLeavesStaysDown) {
  TempFolder folder;
  WriteSettings(kWindowed);
  ChildProcess program({QUORVANE_BINARY});
  ASSERT_TRUE(ShowsAtItsPlace());
  Xdotool("keydown F12");
  ASSERT_TRUE(Eventually([] { return ScreenshotCount() > 0; })) << "F12 took no screenshot";
  const Window other = Probe().ShowFocusedWindow();
  ASSERT_TRUE(Eventually([&] { return Probe().Focus() == other; }));
  // More files after this count: F12 is still down for the program.
  const int countWhenFocusLeft = ScreenshotCount();
  EXPECT_TRUE(Eventually([&] { return ScreenshotCount() > countWhenFocusLeft + 2; }))
      << "screenshots stopped when the focus left";
  Xdotool("keyup F12");
  Probe().Destroy(other);
}

// Files may not grow past 1 MB, and a screenshot of the screen is 3.75 MB: every
// write fails part of the way. The program goes on, and no name holds a stub.
TEST_F(EndToEnd, UnderAFileSizeLimitScreenshotsFailWithoutStubsAndTheProgramGoesOn) {
  TempFolder folder;
  WriteSettings(kWindowed);
  ChildProcess program({"prlimit", "--fsize=1048576", QUORVANE_BINARY});
  ASSERT_TRUE(ShowsAtItsPlace());
  // F4 switches only in a pass that has drawn, and saved, a frame with F12 held.
  Xdotool("keydown F12");
  EXPECT_TRUE(HoldKeyUntil("F4", [] { return Ready(ScreenGeometry()); }))
      << "the program did not go on to full screen";
  Xdotool("keyup F12");
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program.Ended(); }));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(ScreenshotCount(), 0);
}

// The program ended by a signal in the middle of writing a screenshot, with F12 held.
// Where the folder can hold unnamed files nothing but whole screenshots is left, kill
// -9 included; where it cannot (as on FAT), the signals that ask a program to end
// remove the temporary name, and the program ends as the signal ends it.
struct Ending {
  const char* name;
  int signal;
  bool unnamedFiles;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndedWhileWriting : public EndToEnd, public ::testing::WithParamInterface<Ending> {};

// True while the program has a file of `folder` open: a screenshot being written.
bool WritesInto(pid_t program, const std::string& folder) {
  const std::string descriptors = "/proc/" + std::to_string(program) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

TEST_P(EndedWhileWriting, LeavesOnlyWholeScreenshots) {
  const Ending& ending = GetParam();
  TempFolder folder;
  if (ending.unnamedFiles && !folder.HoldsUnnamedFiles())
    GTEST_SKIP() << folder.path() << " is on a file system without unnamed files";
  WriteSettings(kWindowed);
  std::vector<std::string> settings;
  if (!ending.unnamedFiles) settings.push_back(std::string("LD_PRELOAD=") + QUORVANE_NO_UNNAMED_FILES);
  ChildProcess program({QUORVANE_BINARY}, settings);
  ASSERT_TRUE(ShowsAtItsPlace());
  Xdotool("keydown F12");
  // Once a screenshot is whole, the next one's write is caught in the act.
  const bool caught = Eventually([] { return ScreenshotCount() > 0; }) &&
                      PollUntil([&] { return WritesInto(program.Id(), folder.path()); }, kPatience,
                                std::chrono::milliseconds(0));
  program.Signal(ending.signal);
  Xdotool("keyup F12");
  ASSERT_TRUE(caught) << "no screenshot was being written";
  EXPECT_EQ(program.EndingSignal(), ending.signal);
  const int count = ScreenshotCount();
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename();
    EXPECT_NE(name.rfind("screenshot-", 0), 0u) << name << " was left behind";
    if (name.rfind("screen", 0) == 0 && entry.path().extension() == ".bmp") {
      Bitmap bitmap;
      EXPECT_TRUE(ReadBitmap(name, &bitmap)) << name << " is not whole";
      EXPECT_LT(std::stoi(name.substr(6, 3)), count) << name << " is out of the series";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    , EndedWhileWriting,
    ::testing::Values(Ending{"KilledWithUnnamedFiles", SIGKILL, true},
                      Ending{"TerminatedWithUnnamedFiles", SIGTERM, true},
                      Ending{"InterruptedWithUnnamedFiles", SIGINT, true},
                      Ending{"TerminatedWithTemporaryNames", SIGTERM, false},
                      Ending{"InterruptedWithTemporaryNames", SIGINT, false},
                      Ending{"HungUpWithTemporaryNames", SIGHUP, false}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

// Without a display to show it on, the window cannot be made: the program says so
// in the settings' language, on standard error with SDL's reason since no dialog can
// be shown either, and ends with exit code 1 instead of running unseen. So it does
// with zenity installed, which SDL runs for a box where it finds no X server, and
// with zenity hidden from it.
struct Undisplayable {
  const char* name;
  const char* display;
  const char* settings;  // none: no settings file, so the program asks first
  const char* message;
  bool zenity;  // on PATH, or hidden
};

void PrintTo(const Undisplayable& surroundings, std::ostream* out) { *out << surroundings.name; }

class WithoutADisplay : public ::testing::TestWithParam<Undisplayable> {};

TEST_P(WithoutADisplay, TheWindowCannotBeCreatedAndTheProgramEndsWithOne) {
  const Undisplayable& surroundings = GetParam();
  TempFolder folder;
  if (surroundings.settings != nullptr) WriteSettings(surroundings.settings);
  // No Wayland compositor either, whatever the machine runs.
  std::vector<std::string> environment = {std::string("DISPLAY=") + surroundings.display,
                                          "WAYLAND_DISPLAY=quorvane-no-compositor"};
  if (surroundings.zenity)
    ASSERT_EQ(std::system("command -v zenity >/dev/null"), 0) << "zenity is not installed";
  else
    environment.push_back("PATH=" + folder.path());  // an empty folder: no zenity there
  ChildProcess program({QUORVANE_BINARY}, environment);
  EXPECT_EQ(program.ExitCode(), 1);
  const std::string errors = program.ErrorOutput();
  EXPECT_NE(errors.find(surroundings.message), std::string::npos) << errors;
  EXPECT_NE(errors.find("SDL video: "), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    , WithoutADisplay,
    ::testing::Values(
        Undisplayable{"NoDisplayAtAll", "", "fullscreen = no\n", "Window Creation Error.", true},
        Undisplayable{"NoDisplayAtAllNorZenity", "", "fullscreen = no\n",
                      "Window Creation Error.", false},
        // Nothing listens at display 59999: the range with-xvfb draws from ends before it.
        Undisplayable{"ADisplayWhoseServerIsGone", ":59999", "fullscreen = no\nlanguage = 1\n",
                      "Chyba pri tvorbe okna.", true},
        Undisplayable{"AskingWithoutADisplay", "", nullptr, "Window Creation Error.", true},
        Undisplayable{"AskingWithoutADisplayNorZenity", "", nullptr, "Window Creation Error.",
                      false}),
    [](const ::testing::TestParamInfo<Undisplayable>& info) { return info.param.name; });

// The X server goes away while the question is up. The program, on a server of its
// own, cannot make its window there either: it says so and ends with exit code 1.
TEST(WithADisplayThatGoes, TheWindowCannotBeCreatedAndTheProgramEndsWithOne) {
  TempFolder folder;
  // The server is the one Xvfb that serves this display number. The program may
  // take 15 s at the most.
  const std::string endServerOnceAsked =
      "timeout 15 \"$0\" & program=$!; "
      "for _ in $(seq 200); do "
      "  xwininfo -name 'Start FullScreen?' >/dev/null 2>&1 && break; sleep 0.05; "
      "done; "
      "kill $(pgrep -f \"^Xvfb $DISPLAY \"); wait $program";
  ChildProcess program({QUORVANE_WITH_XVFB, "sh", "-c", endServerOnceAsked, QUORVANE_BINARY});
  EXPECT_EQ(program.ExitCode(), 1);
  const std::string errors = program.ErrorOutput();
  EXPECT_NE(errors.find("Window Creation Error."), std::string::npos) << errors;
}

}  // namespace
