// ReadScreen: the program's windows, each with the last picture shown in it at its
// place, on a black desktop. The page's own parts are not the program's screen.
#include <algorithm>

#include "platform/core/window_record.h"
#include "platform/screen/screen.h"
#include "platform/web/native_window.h"

namespace screen {

bool ReadScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  Mode desktop;
  if (pixels == nullptr || pitch < width || !DesktopMode(&desktop) || desktop.width != width ||
      desktop.height != height) {
    return false;
  }
  for (uint32_t y = 0; y < height; ++y) {
    std::fill_n(pixels + size_t(y) * pitch, width, 0xFF000000u);
  }
  for (HWND window : core::LiveWindowList()) {
    const core::NativeWindow& native = *window->native;
    if (!native.shown || native.minimised || native.picture.empty()) continue;
    int left = 0, top = 0;
    core::backend::Position(&native, &left, &top);
    const int64_t right = std::min<int64_t>(int64_t(left) + native.pictureWidth, width);
    const int64_t bottom = std::min<int64_t>(int64_t(top) + native.pictureHeight, height);
    for (int64_t y = std::max(top, 0); y < bottom; ++y) {
      for (int64_t x = std::max(left, 0); x < right; ++x) {
        // Back from the canvas's byte order to 0xFFRRGGBB.
        const uint32_t shown =
            native.picture[size_t(y - top) * native.pictureWidth + size_t(x - left)];
        pixels[size_t(y) * pitch + size_t(x)] =
            0xFF000000 | ((shown & 0xFF) << 16) | (shown & 0xFF00) | ((shown >> 16) & 0xFF);
      }
    }
  }
  return true;
}

}  // namespace screen
