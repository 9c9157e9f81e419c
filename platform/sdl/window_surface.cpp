/*
 * Drawing and updating choose among the surfaces in the same order, by the same fields of the
 * window, so that what was drawn is what gets sent. Once WindowSurface drops the shared surface,
 * later calls for that window go on to the next choice.
 */
#include "platform/sdl/window_surface.h"

#include "platform/sdl/deep_surface.h"

namespace sdl {

SDL_Surface* WindowSurface(core::NativeWindow* window) {
  if (window->shared != nullptr) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    if (SDL_Surface* surface = window->shared->Surface(width, height)) return surface;
    // The server cannot share memory with this process after all: SDL's surface then.
    window->shared.reset();
  }
  if (window->deep) return DeepSurface(window);
  return SDL_GetWindowSurface(window->sdlWindow);
}

bool UpdateWindowSurfaceRects(core::NativeWindow* window, const SDL_Rect* rects, int count) {
  if (window->shared != nullptr) return window->shared->Update(rects, count);
  if (window->deep) return PutDeepSurface(window, rects, count);
  return SDL_UpdateWindowSurfaceRects(window->sdlWindow, rects, count) == 0;
}

// Windows without a shared surface are passed over: nothing is waited for on their account.
void FinishUpdates() {
  for (HWND window : core::LiveWindowList()) {
    if (window->native->shared != nullptr) window->native->shared->Finish();
  }
}

}  // namespace sdl
