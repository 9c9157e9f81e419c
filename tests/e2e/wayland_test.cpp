// The real quorvane binary under a real Wayland compositor (a headless sway,
// tests/support/with-sway), driven by real key presses (wtype), with its window as
// the compositor shows it (swaymsg, grim), its screenshots and its exit code checked.
// The same cases run natively (no DISPLAY) and through XWayland (DISPLAY set too,
// which SDL's X11 driver takes), and, natively, on an output of scale 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bitmap_file.h"
#include "tests/support/child_process.h"
#include "tests/support/poll.h"
#include "tests/support/temp_folder.h"

namespace {

const std::chrono::seconds kPatience(20);
// Asking the compositor too often crowds out the program.
const std::chrono::milliseconds kAskAgain(20);

bool Eventually(const std::function<bool()>& condition) {
  return PollUntil(condition, kPatience, kAskAgain);
}

bool ThroughXWayland() { return std::getenv("DISPLAY") != nullptr; }

// The share of the presented frame's pixels that what the compositor shows must
// agree on. On an output of scale 2 the compositor doubles the window's pixels and
// grim halves them again, which blurs the edges.
double ShareToAgree() {
  const char* scale = std::getenv("QUORVANE_SWAY_SCALE");
  return scale != nullptr && std::string(scale) != "1" ? 0.95 : 0.99;
}

std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char block[4096];
    size_t length = 0;
    while ((length = std::fread(block, 1, sizeof block, pipe)) > 0) text.append(block, length);
    pclose(pipe);
  }
  return text;
}

// Presses and releases as wtype's arguments say, on a keyboard of its own that the
// compositor adds for it and takes away after. The pause first lets the keyboard's
// focus reach the window before any key is down (SDL 2.26 crashes on a virtual
// keyboard that arrives with a key held); the pause last lets the last release
// reach the compositor before the keyboard goes, which would leave the key down.
void Wtype(const std::string& arguments) {
  EXPECT_EQ(std::system(("wtype -s 150 " + arguments + " -s 150").c_str()), 0) << arguments;
}

// Holds the key for a while, again and again, until `done`: keys are looked at once
// a frame.
bool HoldKeyUntil(const std::string& key, const std::function<bool()>& done) {
  return PollUntil(
      [&] {
        Wtype("-P " + key + " -s 300 -p " + key);
        return done();
      },
      kPatience, kAskAgain);
}

// A window as the compositor shows it: its content's place in logical pixels.
struct Shown {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool fullScreen = false, focused = false;
  std::string appId;  // natively the app id, through XWayland the class
  std::string shell;  // xdg_shell natively, xwayland through XWayland
};

Shown Showing(const std::string& title) {
  const std::string query =
      "swaymsg -t get_tree | jq -r '[.. | objects | select((.type? == \"con\" or .type? == "
      "\"floating_con\") and .name == \"" +
      title +
      "\")][0] | select(. != null) | \"\\(.rect.x + .window_rect.x) \\(.rect.y + "
      ".window_rect.y) \\(.window_rect.width) \\(.window_rect.height) \\(.fullscreen_mode) "
      "\\(.focused) \\(.app_id // .window_properties.class) \\(.shell)\"'";
  std::istringstream fields(Output(query));
  Shown shown;
  int fullScreen = 0;
  std::string focused;
  shown.found = bool(fields >> shown.x >> shown.y >> shown.width >> shown.height >> fullScreen >>
                     focused >> shown.appId >> shown.shell);
  shown.fullScreen = fullScreen != 0;
  shown.focused = focused == "true";
  return shown;
}

bool ShowsFocused(const std::string& title) {
  const Shown shown = Showing(title);
  return shown.found && shown.focused && shown.width > 0;
}

// The window of the settings' size, floating, with the keyboard's focus.
bool ShowsAsAWindow() {
  return Eventually([] {
    const Shown shown = Showing("Quorvane");
    return shown.focused && !shown.fullScreen && shown.width == 800 && shown.height == 600;
  });
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row from the top
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool ReadPpm(const std::string& file, Picture* picture) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  if (!(in >> magic >> picture->width >> picture->height >> maximum) || magic != "P6" ||
      maximum != 255)
    return false;
  in.get();
  std::vector<unsigned char> rgb(size_t(picture->width) * size_t(picture->height) * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return false;
  picture->pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < picture->pixels.size(); ++i)
    picture->pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return true;
}

// What the compositor shows of the window's content, in logical pixels.
bool Capture(const Shown& shown, Picture* picture) {
  const std::string geometry = std::to_string(shown.x) + "," + std::to_string(shown.y) + " " +
                               std::to_string(shown.width) + "x" + std::to_string(shown.height);
  return std::system(("grim -s 1 -t ppm -g '" + geometry + "' captured.ppm").c_str()) == 0 &&
         ReadPpm("captured.ppm", picture);
}

// The first frame the program presents with the settings in the working folder, as
// its own device made it (on SDL's dummy driver, through the test seams).
Picture PresentedFrame() {
  Picture frame;
  ChildProcess writer({QUORVANE_PRESENTED_FRAME, "1", "presented.ppm"},
                      {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(writer.ExitCode(), 0);
  EXPECT_TRUE(ReadPpm("presented.ppm", &frame));
  return frame;
}

// The share of the presented frame's pixels that `at` shows alike (no channel off by
// more than 2), `at` giving the shown pixel of a frame pixel. The spinning slice
// turns from frame to frame and makes most of the rest.
double Agreement(const Picture& frame, const std::function<uint32_t(int, int)>& at) {
  size_t agreeing = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t a = frame.At(x, y), b = at(x, y);
      bool close = true;
      for (int shift = 0; shift < 24; shift += 8) {
        const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        close = close && difference <= 2 && difference >= -2;
      }
      agreeing += close;
    }
  }
  return double(agreeing) / double(frame.pixels.size());
}

void WriteSettings(const std::string& text) {
  ASSERT_EQ(mkdir("data", 0755), 0);
  std::ofstream("data/init.txt") << text;
}

// In a window of 800 x 600, and in full screen in the same 32 bits as the window.
const char kWindowed[] = "width = 800\nheight = 600\nfullscreen = no\ncolorbit = 32\n";

std::unique_ptr<ChildProcess> StartProgram(const std::vector<std::string>& settings = {}) {
  return std::make_unique<ChildProcess>(std::vector<std::string>{QUORVANE_BINARY}, settings);
}

// The screen in logical pixels (tests/support/with-sway's output).
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// Where a screenshot shows the window: natively where the program placed it, as no
// client learns where the compositor put it; through XWayland where the X server has it.
void ExpectScreenshotShowsTheFrame(const Bitmap& shot, const Shown& shown, const Picture& frame) {
  ASSERT_EQ(shot.width, kScreenWidth);
  ASSERT_EQ(shot.height, kScreenHeight);
  const int left = ThroughXWayland() ? shown.x : 20, top = ThroughXWayland() ? shown.y : 30;
  EXPECT_GE(Agreement(frame, [&](int x, int y) { return shot.At(left + x, top + y); }), 0.99);
  EXPECT_EQ(shot.At(left - 1, top - 1), 0u) << "the desktop around the window is black";
}

std::string ScreenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "screen%03d.bmp", number);
  return name;
}

int ScreenshotCount() {
  int count = 0;
  while (std::ifstream(ScreenshotName(count))) ++count;
  return count;
}

// Holds F12 for a while, until a screenshot has been written, and reads the last one.
void ScreenshotHolding(Bitmap* shot) {
  const int before = ScreenshotCount();
  ASSERT_TRUE(PollUntil(
      [&] {
        Wtype("-P F12 -s 300 -p F12");
        const int count = ScreenshotCount();
        return count > before && ReadBitmap(ScreenshotName(count - 1), shot);
      },
      kPatience, kAskAgain))
      << "no screenshot was written";
}

TEST(OnWayland, TheWindowShowsThePresentedFrameWithItsTitleAndAppId) {
  TempFolder folder;
  WriteSettings(kWindowed);
  const Picture frame = PresentedFrame();
  const auto program = StartProgram();
  ASSERT_TRUE(ShowsAsAWindow()) << "no focused 800 x 600 window titled \"Quorvane\"";
  // With both DISPLAY and WAYLAND_DISPLAY, SDL's X11 driver: the window is XWayland's.
  const Shown shown = Showing("Quorvane");
  EXPECT_EQ(shown.appId, "quorvane");
  EXPECT_EQ(shown.shell, ThroughXWayland() ? "xwayland" : "xdg_shell");
  Picture captured;
  ASSERT_TRUE(Capture(shown, &captured));
  ASSERT_EQ(captured.width, frame.width);
  ASSERT_EQ(captured.height, frame.height);
  const double share = Agreement(frame, [&](int x, int y) { return captured.At(x, y); });
  RecordProperty("agreeing_pixels_percent", std::to_string(100 * share));
  std::printf("pixels that agree: %.2f %%\n", 100 * share);
  EXPECT_GE(share, ShareToAgree());
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program->Ended(); }));
  EXPECT_EQ(program->ExitCode(), 0);
}

TEST(OnWayland, HeldKeysOutlineTakeScreenshotsAndSwitchToFullScreenAndBack) {
  TempFolder folder;
  WriteSettings(kWindowed);
  const Picture frame = PresentedFrame();
  const auto program = StartProgram();
  ASSERT_TRUE(ShowsAsAWindow());
  const Shown window = Showing("Quorvane");

  Bitmap solid;
  ASSERT_NO_FATAL_FAILURE(ScreenshotHolding(&solid));
  ExpectScreenshotShowsTheFrame(solid, window, frame);

  // Held P: outlines only, as the compositor shows them, inside the fan's first wedge
  // (canvas 643, 112) black and on its lower edge not. (One key to a wtype: through
  // XWayland, SDL reads only a map's first key right.)
  ChildProcess holdingP({"wtype", "-s", "150", "-P", "p", "-s", "4000", "-p", "p", "-s", "150"});
  EXPECT_TRUE(Eventually([&] {
    Picture shown;
    return Capture(window, &shown) && shown.At(643, 600 - 112) == 0 && shown.At(643, 500) != 0;
  })) << "held P drew no outlines";
  EXPECT_EQ(holdingP.ExitCode(), 0);

  // F4: the compositor's full screen, and a screenshot that is the whole screen: in
  // full screen of the settings' size, the last frame itself.
  Wtype("-P F4 -s 300 -p F4");
  EXPECT_TRUE(Eventually([] {
    const Shown shown = Showing("Quorvane");
    return shown.fullScreen && shown.x == 0 && shown.y == 0 && shown.width == kScreenWidth &&
           shown.height == kScreenHeight;
  })) << "full screen does not cover the output";
  Bitmap full;
  ASSERT_NO_FATAL_FAILURE(ScreenshotHolding(&full));
  ASSERT_EQ(full.width, frame.width);
  ASSERT_EQ(full.height, frame.height);
  EXPECT_GE(Agreement(frame, [&](int x, int y) { return full.At(x, y); }), 0.99);

  Wtype("-P F4 -s 300 -p F4");
  EXPECT_TRUE(ShowsAsAWindow()) << "F4 did not give the window of the settings' size back";
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program->Ended(); }));
  EXPECT_EQ(program->ExitCode(), 0);
}

TEST(OnWayland, TheCompositorsCloseEndsTheProgramWithZero) {
  TempFolder folder;
  WriteSettings(kWindowed);
  const auto program = StartProgram();
  ASSERT_TRUE(ShowsAsAWindow());
  EXPECT_EQ(std::system("swaymsg '[title=\"^Quorvane$\"] kill' >/dev/null"), 0);
  EXPECT_EQ(program->ExitCode(), 0);
}

// Answers the box titled `caption`: through XWayland it is SDL's X11 box, which takes
// `key`. Natively it is zenity's, which takes no keys from wtype here: it is closed
// through the compositor, which answers as Esc does.
void Answer(const std::string& caption, const std::string& key) {
  if (ThroughXWayland()) {
    Wtype("-k " + key);
  } else {
    EXPECT_EQ(std::system("swaymsg '[app_id=\"zenity\"] kill' >/dev/null"), 0) << caption;
  }
}

// The question in each language, answered No: the window follows.
struct Question {
  const char* name;
  const char* settings;  // none: no settings file, which asks in English
  const char* caption;
};

void PrintTo(const Question& question, std::ostream* out) { *out << question.name; }

class AnsweringTheQuestion : public ::testing::TestWithParam<Question> {};

TEST_P(AnsweringTheQuestion, WithNoGivesTheWindow) {
  TempFolder folder;
  if (GetParam().settings != nullptr) WriteSettings(GetParam().settings);
  const auto program = StartProgram();
  ASSERT_TRUE(Eventually([] { return ShowsFocused(GetParam().caption); }))
      << "no question titled \"" << GetParam().caption << "\" appeared";
  Answer(GetParam().caption, "Escape");
  EXPECT_TRUE(ShowsAsAWindow()) << "no window after the answer";
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program->Ended(); }));
  EXPECT_EQ(program->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , AnsweringTheQuestion,
    ::testing::Values(Question{"English", nullptr, "Start FullScreen?"},
                      Question{"Slovak", "language = 1\nfullscreen = maybe\n",
                               "Nastavenie obrazovky (pocas behu pomocou F4)"}),
    [](const ::testing::TestParamInfo<Question>& info) { return info.param.name; });

// An error box is answered, and the program ends with exit code 1.
TEST(OnWayland, AnErrorBoxInSlovakIsAnsweredWithAKey) {
  TempFolder folder;
  WriteSettings("fullscreen = no\nmultisample = 17\nlanguage = 1\n");
  const auto program = StartProgram();
  ASSERT_TRUE(Eventually([] { return ShowsFocused("ERROR"); })) << "no error box appeared";
  EXPECT_FALSE(Showing("Quorvane").found) << "a window was left";
  Answer("ERROR", "Return");
  EXPECT_EQ(program->ExitCode(), 1);
}

// Where zenity, which SDL shows its Wayland boxes with, is missing: the program runs
// with a PATH where nothing is found. Through XWayland, with SDL's Wayland driver
// asked for, SDL's X11 box shows on XWayland instead, and Esc answers No: a window.
// Natively, with no DISPLAY, the question goes to standard error and the answer is
// the one given when no box can be shown, which leaves the default: full screen.
TEST(OnWayland, WithoutZenityTheQuestionIsAnX11BoxOrGoesToStandardError) {
  TempFolder folder;
  ASSERT_EQ(mkdir("empty", 0755), 0);
  const std::string path = "PATH=" + folder.path() + "/empty";
  const auto program = StartProgram({path, "SDL_VIDEODRIVER=wayland"});
  if (ThroughXWayland()) {
    ASSERT_TRUE(Eventually([] {
      const Shown box = Showing("Start FullScreen?");
      return box.found && box.focused && box.appId != "zenity";
    })) << "no X11 question appeared";
    Wtype("-k Escape");
    EXPECT_TRUE(ShowsAsAWindow()) << "no window after the answer";
  } else {
    EXPECT_TRUE(Eventually([] { return Showing("Quorvane").fullScreen; }))
        << "no full screen after the unanswered question";
    const std::string errors = program->ErrorOutput();
    EXPECT_NE(errors.find("Start FullScreen?: Would You Like To Run In Fullscreen Mode?"),
              std::string::npos)
        << errors;
  }
  EXPECT_EQ(Showing("Quorvane").shell, "xdg_shell") << "not on the Wayland driver";
  EXPECT_TRUE(HoldKeyUntil("Escape", [&] { return program->Ended(); }));
  EXPECT_EQ(program->ExitCode(), 0);
}

// A compositor that is gone, and no X server: the window cannot be made. With no
// box to show (no zenity either), the message goes to standard error with SDL's reason.
TEST(OnWayland, AGoneCompositorWithoutDisplayEndsWithOneAndAMessage) {
  if (ThroughXWayland()) GTEST_SKIP() << "the native run has no DISPLAY to take away";
  TempFolder folder;
  WriteSettings(kWindowed);
  ASSERT_EQ(mkdir("empty", 0755), 0);
  const auto program =
      StartProgram({"PATH=" + folder.path() + "/empty", "WAYLAND_DISPLAY=wayland-gone"});
  EXPECT_EQ(program->ExitCode(), 1);
  const std::string errors = program->ErrorOutput();
  EXPECT_NE(errors.find("Window Creation Error."), std::string::npos) << errors;
  EXPECT_NE(errors.find("SDL video: "), std::string::npos) << errors;
}

}  // namespace
