// The desktop's mode, which is the page's desktop area, and the retrace, which is
// the browser's next animation frame.

#include "platform/screen/full_screen_sizes.h"
#include "platform/screen/screen.h"
#include "platform/web/browser_turn.h"
#include "platform/web/native_window.h"

namespace {

// The browser does not tell its display's refresh rate.
constexpr uint32_t kRefreshRate = 60;

}  // namespace

namespace screen {

// The page shows true colour whatever the display below it.
bool DesktopMode(Mode* mode) {
  int width = 0, height = 0;
  if (mode == nullptr || !core::backend::EnsureDisplay() || !web::DesktopSize(&width, &height)) {
    return false;
  }
  *mode = Mode{uint32_t(width), uint32_t(height), kRefreshRate, Format::X8R8G8B8};
  return true;
}

std::vector<Mode> FullScreenSizes() {
  Mode desktop;
  if (!DesktopMode(&desktop)) return {};
  return SizesUpTo(desktop);
}

void WaitForRetrace() { web::WaitForAnimationFrame(); }

}  // namespace screen
