// The screen as one window sees it: its client size, full screen, and showing a
// picture on its canvas. Showing hands control to the browser, which draws the page
// and runs its event handlers before the program goes on.
#include <emscripten.h>

#include "platform/core/window_state.h"
#include "platform/screen/screen.h"
#include "platform/web/browser_turn.h"
#include "platform/web/native_window.h"

using core::Delivery;
using core::IsLive;

namespace {

// clang-format off
// Full screen for the desktop, asked while the key press that led here still counts
// as the user's gesture: the browser allows it only shortly after one. Where it
// refuses, the window still covers the desktop area.
EM_JS(void, web_request_full_screen, (), {
  Module.fullScreenWanted = true;
  if (document.fullscreenElement === Module.desktop || !Module.desktop.requestFullscreen) return;
  Module.desktop.requestFullscreen().then(() => {
    // The program may have left full screen while the browser was granting it.
    if (!Module.fullScreenWanted) {
      document.exitFullscreen();
    } else if (navigator.keyboard && navigator.keyboard.lock) {
      // Esc is the program's too: without the lock the browser takes it to leave full
      // screen, and the page never sees it. (Held for two seconds, it still leaves.)
      navigator.keyboard.lock(["Escape"]).catch((error) => {
        err("Esc stays the browser's in full screen: " + error.message);
      });
    }
  }, (error) => {
    err("Full screen was refused (" + error.message + "): the picture covers the desktop area.");
  });
});

EM_JS(void, web_leave_full_screen, (), {
  Module.fullScreenWanted = false;
  if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  if (document.fullscreenElement) document.exitFullscreen();
});

EM_JS(void, web_put_picture, (int id, const uint32_t* pixels, uint32_t width, uint32_t height), {
  const {canvas, context} = Module.windows.get(id);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0);
  if (Module.presented) Module.presented();
});
// clang-format on

// 0x00RRGGBB words as the canvas takes them: R, G, B and an opaque A byte, in
// that order in memory.
uint32_t CanvasPixel(uint32_t pixel) {
  return 0xFF000000u | ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

}  // namespace

namespace screen {

bool ClientSize(HWND window, uint32_t* width, uint32_t* height) {
  if (!IsLive(window) || width == nullptr || height == nullptr) return false;
  int w = 0, h = 0;
  core::backend::ClientSize(window->native, &w, &h);
  *width = uint32_t(w);
  *height = uint32_t(h);
  return true;
}

bool EnterFullScreen(HWND window) {
  if (!IsLive(window)) return false;
  if (window->native->fullScreen) return true;
  window->native->fullScreen = true;
  web::ShowOnPage(window->native);
  web_request_full_screen();
  core::NoteClientSize(window, Delivery::Send);
  return true;
}

void LeaveFullScreen(HWND window) {
  if (!IsLive(window) || !window->native->fullScreen) return;
  window->native->fullScreen = false;
  web_leave_full_screen();
  web::ShowOnPage(window->native);
  core::NoteClientSize(window, Delivery::Send);
}

// The canvas takes the picture at its own size; the page stretches it to the client
// area, or in full screen scales it to the desktop with its aspect kept.
bool Show(HWND window, const Picture& picture) {
  if (!IsLive(window) || picture.pixels == nullptr || picture.width == 0 || picture.height == 0 ||
      picture.pitch < picture.width) {
    return false;
  }
  core::NativeWindow& native = *window->native;
  native.picture.resize(size_t(picture.width) * picture.height);
  native.pictureWidth = picture.width;
  native.pictureHeight = picture.height;
  uint32_t* to = native.picture.data();
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint32_t* from = picture.pixels + size_t(y) * picture.pitch;
    for (uint32_t x = 0; x < picture.width; ++x) *to++ = CanvasPixel(from[x]);
  }
  web_put_picture(native.id, native.picture.data(), picture.width, picture.height);
  web::HandToBrowser();
  return true;
}

}  // namespace screen
