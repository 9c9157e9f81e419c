/*
 * Implements the screen functions over plain in-memory state, so tests need no real display. Tests
 * set the desktop, windows and contents through fake_screen, the code under test calls screen, and
 * what it showed, waited for or left is read back through fake_screen. All of it is shared
 * globals, so Reset has to run before each test.
 */
#include "tests/platform/soft3d/fake_screen.h"

#include <cstddef>
#include <map>
#include <utility>

namespace {

struct Window {
  uint32_t width, height;
};

screen::Mode g_desktop;
bool g_available = true;
std::map<HWND, Window> g_windows;
std::vector<fake_screen::ShownPicture> g_shown;
std::vector<uint32_t> g_contents;
int g_retraceWaits = 0;
HWND g_fullScreen = nullptr;
int g_fullScreenLeaves = 0;

bool Known(HWND window) { return g_windows.count(window) != 0; }

}  // namespace

namespace fake_screen {

void Reset(uint32_t width, uint32_t height, screen::Format format) {
  g_desktop = {width, height, 60, format};
  g_available = true;
  g_windows.clear();
  g_shown.clear();
  // One black pixel for each desktop position, the size ReadScreen indexes by.
  g_contents.assign(size_t(width) * height, 0);
  g_retraceWaits = 0;
  g_fullScreen = nullptr;
  g_fullScreenLeaves = 0;
}

void SetDisplayAvailable(bool available) { g_available = available; }

HWND AddWindow(uint32_t clientWidth, uint32_t clientHeight) {
  // Handles come from the window count: 16 for the first, 32 for the second, never null. They
  // start over after Reset.
  const HWND window = reinterpret_cast<HWND>(uintptr_t(g_windows.size() + 1) * 16);
  g_windows[window] = {clientWidth, clientHeight};
  return window;
}

const std::vector<ShownPicture>& Shown() { return g_shown; }
int RetraceWaits() { return g_retraceWaits; }
HWND FullScreenWindow() { return g_fullScreen; }
int FullScreenLeaves() { return g_fullScreenLeaves; }

// Expects the desktop's width times height in pixels, rows packed without padding, as ReadScreen
// finds them.
void SetScreenContents(const std::vector<uint32_t>& pixels) { g_contents = pixels; }

}  // namespace fake_screen

namespace screen {

bool DesktopMode(Mode* mode) {
  if (!g_available) return false;
  *mode = g_desktop;
  return true;
}

std::vector<Mode> FullScreenSizes() {
  std::vector<Mode> sizes;
  if (!g_available) return sizes;
  sizes.push_back(g_desktop);
  const uint32_t common[][2] = {{1920, 1080}, {1024, 768}, {800, 600}, {640, 480}};
  for (const auto& size : common) {
    // Strictly smaller both ways, so the desktop's own size is not listed twice: 1024 x 768 adds
    // only 800 x 600 and 640 x 480.
    if (size[0] < g_desktop.width && size[1] < g_desktop.height) {
      sizes.push_back({size[0], size[1], g_desktop.refreshRate, g_desktop.format});
    }
  }
  return sizes;
}

bool ClientSize(HWND window, uint32_t* width, uint32_t* height) {
  // Checked first because the map's [] would add an unknown window.
  if (!Known(window)) return false;
  *width = g_windows[window].width;
  *height = g_windows[window].height;
  return true;
}

bool EnterFullScreen(HWND window) {
  if (!Known(window)) return false;
  g_fullScreen = window;
  return true;
}

void LeaveFullScreen(HWND window) {
  if (window == g_fullScreen) g_fullScreen = nullptr;
  // Counts every call, even for a window that was not full screen.
  ++g_fullScreenLeaves;
}

bool Show(HWND window, const Picture& picture) {
  if (!Known(window)) return false;
  // Pixels and changes are copied, so the caller may reuse its memory. The wait count so far tells
  // a test whether a retrace was awaited before this picture.
  fake_screen::ShownPicture shown{window,
                                  picture.width,
                                  picture.height,
                                  {},
                                  g_retraceWaits,
                                  picture.number,
                                  picture.previous,
                                  {picture.changes, picture.changes + picture.changeCount}};
  for (uint32_t y = 0; y < picture.height; ++y) {
    // Pitch counts pixels here, not bytes; the stored rows are packed to the width.
    const uint32_t* row = picture.pixels + size_t(y) * picture.pitch;
    shown.pixels.insert(shown.pixels.end(), row, row + picture.width);
  }
  g_shown.push_back(std::move(shown));
  return true;
}

void WaitForRetrace() { ++g_retraceWaits; }

bool ReadScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  if (!g_available || width != g_desktop.width || height != g_desktop.height) return false;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // The top byte is forced to 0xFF, whatever the test supplied.
      pixels[size_t(y) * pitch + x] = 0xFF000000 | g_contents[size_t(y) * width + x];
    }
  }
  return true;
}

}  // namespace screen
