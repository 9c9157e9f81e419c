/*
 * Chooses between the place recorded in the window and the one SDL reports, which also serves full
 * screen on Wayland.
 */
#include "platform/sdl/wayland_window.h"

#include "platform/sdl/video.h"

namespace sdl {

SDL_Point WindowPlace(const core::NativeWindow* window) {
  if (VideoIsWayland() && !window->fullScreen) return window->placed ? window->place : SDL_Point{};
  SDL_Point place{};
  SDL_GetWindowPosition(window->sdlWindow, &place.x, &place.y);
  return place;
}

}  // namespace sdl
