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

bool ComposeScreen(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  Mode desktop;
  if (!DesktopMode(&desktop)) return false;
  pixels->assign(size_t(desktop.width) * desktop.height, 0);
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels->data(), int(desktop.width), int(desktop.height),
                                         32, int(desktop.width * 4), SDL_PIXELFORMAT_RGB888);
  if (canvas == nullptr) return false;
  bool composed = true;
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
  // The blit may have filled the unused top byte.
  for (uint32_t& pixel : *pixels) pixel &= 0x00FFFFFF;
  *width = desktop.width;
  *height = desktop.height;
  return composed;
}

}  // namespace

bool ReadScreen(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  if (pixels == nullptr || width == nullptr || height == nullptr || !sdl::EnsureVideo()) {
    return false;
  }
  if (sdl::VideoIsX11()) {
    // The reader's connection is not the one the pictures went through.
    sdl::FinishUpdates();
    return sdl::ReadX11Screen(pixels, width, height);
  }
  return ComposeScreen(pixels, width, height);
}

}  // namespace screen
