// The desktop's mode, the sizes full screen offers, and the retrace.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/screen/screen.h"
#include "platform/sdl/video.h"

namespace screen {
namespace {

constexpr uint32_t kUnknownRefreshRate = 60;

struct Size {
  uint32_t width;
  uint32_t height;
};

// The common sizes below the desktop's, largest first.
constexpr Size kCommonSizes[] = {{1920, 1080}, {1600, 1200}, {1280, 1024}, {1280, 720},
                                 {1024, 768},  {800, 600},   {640, 480}};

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
  std::vector<Mode> sizes{desktop};
  for (const Size& size : kCommonSizes) {
    const bool fits = size.width <= desktop.width && size.height <= desktop.height;
    const bool isDesktop = size.width == desktop.width && size.height == desktop.height;
    if (fits && !isDesktop) {
      sizes.push_back(Mode{size.width, size.height, desktop.refreshRate, desktop.format});
    }
  }
  return sizes;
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
