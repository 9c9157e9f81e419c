// A screen for the device's tests and benchmark, in place of the windowing layer's:
// a desktop of a chosen size, windows registered by the test, and a record of what
// the device asked of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"

namespace fake_screen {

// Forgets every window and record. The desktop becomes width x height at 60 Hz in
// `format`; full screen offers its size and those of 1920 x 1080, 1024 x 768,
// 800 x 600 and 640 x 480 that are smaller.
void Reset(uint32_t width = 1024, uint32_t height = 768,
           screen::Format format = screen::Format::X8R8G8B8);
// Without a display DesktopMode fails and full screen offers nothing.
void SetDisplayAvailable(bool available);

// A window the screen knows, with a client area of this size.
HWND AddWindow(uint32_t clientWidth, uint32_t clientHeight);

struct ShownPicture {
  HWND window;
  uint32_t width, height;
  std::vector<uint32_t> pixels;
  int retraceWaitsBefore;  // how many retraces had been waited for when it was shown
  uint64_t number, previous;
  std::vector<screen::Rect> changes;
};
const std::vector<ShownPicture>& Shown();
int RetraceWaits();
// The window in full screen; none when no window is.
HWND FullScreenWindow();
int FullScreenLeaves();

// What ReadScreen gives, made opaque: desktop-sized 0x00RRGGBB; black until set.
void SetScreenContents(const std::vector<uint32_t>& pixels);

}  // namespace fake_screen
