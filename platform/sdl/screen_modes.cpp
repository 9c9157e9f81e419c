// The desktop's mode, the sizes full screen offers, and the retrace.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/screen/full_screen_sizes.h"
#include "platform/screen/screen.h"
#include "platform/sdl/video.h"

namespace screen {
namespace {

constexpr uint32_t kUnknownRefreshRate = 60;

Format FormatOf(Uint32 sdlFormat) {
  switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15:
      return Format::X1R5G5B5;
    case 16:
      return Format::R5G6B5;
    default:  // 24 and 32 bits
      return Format::X8R8G8B8;
  }
}

}  // namespace

bool DesktopMode(Mode* mode) {
  SDL_DisplayMode desktop;
  if (mode == nullptr || !sdl::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    return false;
  }
  *mode = Mode{uint32_t(desktop.w), uint32_t(desktop.h),
               desktop.refresh_rate > 0 ? uint32_t(desktop.refresh_rate) : kUnknownRefreshRate,
               FormatOf(desktop.format)};
  return true;
}

std::vector<Mode> FullScreenSizes() {
  Mode desktop;
  if (!DesktopMode(&desktop)) return {};
  return SizesUpTo(desktop);
}

void WaitForRetrace() {
  Mode desktop;
  const uint32_t rate = DesktopMode(&desktop) ? desktop.refreshRate : kUnknownRefreshRate;
  // The retrace is taken to fall on whole refresh periods of the steady clock.
  using Clock = std::chrono::steady_clock;
  const Clock::duration period = std::chrono::nanoseconds(1'000'000'000 / rate);
  const Clock::duration now = Clock::now().time_since_epoch();
  std::this_thread::sleep_until(Clock::time_point((now / period + 1) * period));
}

}  // namespace screen
