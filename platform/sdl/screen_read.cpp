// ReadScreen: the X server's picture of the screen where there is one; otherwise the
// program's windows, each with the last picture shown in it, on a black desktop.
#include <SDL.h>

#include "platform/screen/screen.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_surface.h"
#include "platform/sdl/x11_screen.h"

namespace screen {
namespace {

bool ComposeScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  Mode desktop;
  if (!DesktopMode(&desktop) || desktop.width != width || desktop.height != height) return false;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, int(width), int(height), 32, int(pitch * 4), SDL_PIXELFORMAT_RGB888);
  if (canvas == nullptr) return false;
  bool composed = SDL_FillRect(canvas, nullptr, 0) == 0;
  for (HWND window : core::LiveWindowList()) {
    const Uint32 flags = SDL_GetWindowFlags(window->native->sdlWindow);
    if (!window->native->hasPicture || !(flags & SDL_WINDOW_SHOWN) || (flags & SDL_WINDOW_MINIMIZED) ||
        window->minimised) {
      continue;
    }
    SDL_Surface* shown = SDL_GetWindowSurface(window->native->sdlWindow);
    SDL_Rect place{0, 0, 0, 0};
    SDL_GetWindowPosition(window->native->sdlWindow, &place.x, &place.y);
    composed = composed && shown != nullptr && SDL_BlitSurface(shown, nullptr, canvas, &place) == 0;
  }
  SDL_FreeSurface(canvas);
  // The canvas has no alpha, so the blit leaves the top byte as it likes.
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t* row = pixels + size_t(y) * pitch;
    for (uint32_t x = 0; x < width; ++x) row[x] |= 0xFF000000;
  }
  return composed;
}

}  // namespace

bool ReadScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  if (pixels == nullptr || pitch < width || !sdl::EnsureVideo()) return false;
  if (sdl::VideoIsX11()) {
    // The reader's connection is not the one the pictures went through.
    sdl::FinishUpdates();
    return sdl::ReadX11Screen(pixels, width, height, pitch);
  }
  return ComposeScreen(pixels, width, height, pitch);
}

}  // namespace screen
