// ReadScreen: the program's windows, each with the last picture shown in it at its
// place, on a black desktop. The page's own parts are not the program's screen.
#include <algorithm>

#include "platform/core/window_record.h"
#include "platform/screen/screen.h"
#include "platform/web/native_window.h"

namespace screen {

bool ReadScreen(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  Mode desktop;
  if (pixels == nullptr || width == nullptr || height == nullptr || !DesktopMode(&desktop)) {
    return false;
  }
  pixels->assign(size_t(desktop.width) * desktop.height, 0);
  for (HWND window : core::LiveWindowList()) {
    const core::NativeWindow& native = *window->native;
    if (!native.shown || native.minimised || native.picture.empty()) continue;
    int left = 0, top = 0;
    core::backend::Position(&native, &left, &top);
    const int64_t right = std::min<int64_t>(int64_t(left) + native.pictureWidth, desktop.width);
    const int64_t bottom = std::min<int64_t>(int64_t(top) + native.pictureHeight, desktop.height);
    for (int64_t y = std::max(top, 0); y < bottom; ++y) {
      for (int64_t x = std::max(left, 0); x < right; ++x) {
        // Back from the canvas's byte order to 0x00RRGGBB.
        const uint32_t shown =
            native.picture[size_t(y - top) * native.pictureWidth + size_t(x - left)];
        (*pixels)[size_t(y) * desktop.width + size_t(x)] =
            ((shown & 0xFF) << 16) | (shown & 0xFF00) | ((shown >> 16) & 0xFF);
      }
    }
  }
  *width = desktop.width;
  *height = desktop.height;
  return true;
}

}  // namespace screen
