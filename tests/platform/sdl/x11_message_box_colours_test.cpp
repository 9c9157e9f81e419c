// SDL's message box on the X server's screen, looked at while it is up. Run on a
// 24-, a 16- and an 8-bit screen: on each the box is light with dark text, and the
// OK button's label shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32.h"
#include "tests/support/poll.h"
#include "tests/support/x11_probe.h"  // last: Xlib's macros

namespace {

struct Colour {
  int red, green, blue;
};

bool Light(const Colour& c) { return c.red >= 200 && c.green >= 200 && c.blue >= 200; }
bool Dark(const Colour& c) { return c.red <= 64 && c.green <= 64 && c.blue <= 64; }

// The window's pixels as the colours the screen shows for them, row by row.
std::vector<Colour> ShownColours(Display* display, Window window, int width, int height) {
  std::vector<Colour> colours;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return colours;
  std::map<unsigned long, Colour> meaning;
  std::vector<unsigned long> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  const Colormap map = DefaultColormap(display, DefaultScreen(display));
  for (unsigned long pixel : pixels) {
    if (meaning.count(pixel) != 0) continue;
    XColor colour{};
    colour.pixel = pixel;
    XQueryColor(display, map, &colour);
    meaning[pixel] = {colour.red >> 8, colour.green >> 8, colour.blue >> 8};
  }
  for (unsigned long pixel : pixels) colours.push_back(meaning[pixel]);
  return colours;
}

// What the box showed: its background, the colour most of it has, and how many of
// the pixels in its lower half, where the button is, are dark.
struct SeenBox {
  bool found = false;
  Colour background{};
  int darkInButtonRows = 0;
};

SeenBox LookAtBox(const char* caption) {
  SeenBox seen;
  X11Probe probe;
  SeenWindow box;
  seen.found = probe.Connected() &&
               PollUntil([&] { return probe.Find(caption, &box) && box.viewable; });
  if (!seen.found) return seen;
  Display* display = XOpenDisplay(nullptr);
  std::vector<Colour> colours;
  // Drawn once it holds more than one colour (or, should it never, as it stands).
  PollUntil(
      [&] {
        colours = ShownColours(display, box.id, box.width, box.height);
        for (const Colour& c : colours)
          if (c.red != colours[0].red || c.green != colours[0].green || c.blue != colours[0].blue)
            return true;
        return false;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(20));
  XCloseDisplay(display);
  std::map<std::tuple<int, int, int>, int> counts;
  for (const Colour& c : colours) ++counts[{c.red, c.green, c.blue}];
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (count <= most) continue;
    most = count;
    seen.background = {std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)};
  }
  for (size_t at = colours.size() / 2; at < colours.size(); ++at)
    if (Dark(colours[at])) ++seen.darkInButtonRows;
  return seen;
}

TEST(MessageBoxColours, TheBoxIsLightAndItsButtonsLabelShows) {
  // The box is looked at, and then answered, from a process of its own, forked while
  // this one has a single thread: SDL forks the box's process too.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t looker = fork();
  ASSERT_GE(looker, 0);
  if (looker == 0) {
    const SeenBox seen = LookAtBox("Colour test");
    const bool written = write(report[1], &seen, sizeof seen) == ssize_t(sizeof seen);
    std::system((std::string(QUORVANE_TEST_SUPPORT) + "/answer-dialog 'Colour test' Return").c_str());
    _exit(written ? 0 : 1);
  }
  close(report[1]);
  EXPECT_EQ(MessageBoxA(nullptr, "A text to be read", "Colour test", MB_OK | MB_ICONINFORMATION),
            IDOK);
  SeenBox seen;
  const bool reported = read(report[0], &seen, sizeof seen) == ssize_t(sizeof seen);
  close(report[0]);
  int status = 0;
  waitpid(looker, &status, 0);
  ASSERT_TRUE(reported && seen.found) << "no box appeared";
  EXPECT_TRUE(Light(seen.background)) << "the background is " << seen.background.red << ", "
                                      << seen.background.green << ", " << seen.background.blue;
  EXPECT_GT(seen.darkInButtonRows, 20) << "the OK button's label does not show";
}

}  // namespace
