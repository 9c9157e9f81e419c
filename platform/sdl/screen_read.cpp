// ReadScreen: the X server's picture of the screen where it has one; otherwise (on
// Wayland, a rootless XWayland, the dummy driver) the program's windows, each with
// the last picture shown in it, at its place on a black desktop.
#include <SDL.h>

#include "platform/screen/screen.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_window.h"
#include "platform/sdl/window_surface.h"
#include "platform/sdl/x11_screen.h"

namespace screen {
namespace {

// The window's last picture, the part of it at `part` (the window's coordinates),
// into the canvas at `at`. SDL's own surface holds the whole picture; X11's windows
// hold theirs on the server, as the program's surfaces there hold only changes.
bool CopyShown(HWND window, const SDL_Rect& part, SDL_Surface* canvas, SDL_Point at) {
  core::NativeWindow& native = *window->native;
  if (sdl::VideoIsX11()) {
    const uint32_t pitch = uint32_t(canvas->pitch / 4);
    uint32_t* target =
        static_cast<uint32_t*>(canvas->pixels) + size_t(at.y) * pitch + size_t(at.x);
    return sdl::ReadX11Window(native.sdlWindow, part, target, pitch);
  }
  SDL_Surface* shown = SDL_GetWindowSurface(native.sdlWindow);
  SDL_Rect source = part;
  SDL_Rect place{at.x, at.y, part.w, part.h};
  return shown != nullptr && SDL_BlitSurface(shown, &source, canvas, &place) == 0;
}

bool ComposeScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  Mode desktop;
  if (!DesktopMode(&desktop) || desktop.width != width || desktop.height != height) return false;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, int(width), int(height), 32, int(pitch * 4), SDL_PIXELFORMAT_RGB888);
  if (canvas == nullptr) return false;
  bool composed = SDL_FillRect(canvas, nullptr, 0) == 0;
  if (sdl::VideoIsX11()) sdl::FinishUpdates();  // the reader's connection is another
  for (HWND window : core::LiveWindowList()) {
    SDL_Window* sdlWindow = window->native->sdlWindow;
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    if (!window->native->hasPicture || !(flags & SDL_WINDOW_SHOWN) ||
        (flags & SDL_WINDOW_MINIMIZED) || window->minimised) {
      continue;
    }
    // The part of the window that lies on the screen.
    const SDL_Point corner = sdl::WindowPlace(window->native);
    SDL_Rect place{corner.x, corner.y, 0, 0};
    SDL_GetWindowSize(sdlWindow, &place.w, &place.h);
    const SDL_Rect whole{0, 0, int(width), int(height)};
    SDL_Rect seen;
    if (!SDL_IntersectRect(&place, &whole, &seen)) continue;
    const SDL_Rect part{seen.x - place.x, seen.y - place.y, seen.w, seen.h};
    composed = composed && CopyShown(window, part, canvas, {seen.x, seen.y});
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
  if (sdl::VideoIsX11() && sdl::X11RootShowsScreen()) {
    // The reader's connection is not the one the pictures went through.
    sdl::FinishUpdates();
    return sdl::ReadX11Screen(pixels, width, height, pitch);
  }
  return ComposeScreen(pixels, width, height, pitch);
}

}  // namespace screen
