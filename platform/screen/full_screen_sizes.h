// The sizes a full screen offers on a desktop: the desktop's own, then the common
// smaller ones that fit it, largest first, each with the desktop's refresh rate and
// format. What each backend's FullScreenSizes gives for its desktop.
#pragma once

#include <vector>

#include "platform/screen/screen.h"

namespace screen {

inline std::vector<Mode> SizesUpTo(const Mode& desktop) {
  struct Size {
    uint32_t width;
    uint32_t height;
  };
  constexpr Size kCommonSizes[] = {{1920, 1080}, {1600, 1200}, {1280, 1024}, {1280, 720},
                                   {1024, 768},  {800, 600},   {640, 480}};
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

}  // namespace screen
