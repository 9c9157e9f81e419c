// The screen as one window sees it: its client size, full screen, and showing a picture.
#include <SDL.h>

#include "platform/screen/screen.h"
#include "platform/core/window_state.h"
#include "platform/core/window_style.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/window_surface.h"

using core::Delivery;
using core::IsLive;

namespace screen {
namespace {

// The largest place of the picture's aspect that fits the target, centred in it.
SDL_Rect AspectKept(uint32_t width, uint32_t height, int targetWidth, int targetHeight) {
  const uint64_t across = uint64_t(targetWidth) * height;
  const uint64_t down = uint64_t(targetHeight) * width;
  SDL_Rect place{0, 0, targetWidth, targetHeight};
  if (across < down) {
    place.h = int(across / width);  // as wide as the target
  } else {
    place.w = int(down / height);  // as high as the target
  }
  place.x = (targetWidth - place.w) / 2;
  place.y = (targetHeight - place.h) / 2;
  return place;
}

// Whether the window's screen still shows the picture that this one's changes are
// against, laid as this one is to be.
bool ShowsPrevious(HWND window, const Picture& picture, SDL_Surface* target,
                   const SDL_Rect& place) {
  const auto& shown = window->native->shown;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->native->sdlWindow, &x, &y);
  return picture.number != 0 && picture.previous != 0 && shown.number == picture.previous &&
         picture.changeCount <= kMostChanges && shown.surface == target &&
         shown.surfaceWidth == target->w && shown.surfaceHeight == target->h &&
         shown.windowX == x && shown.windowY == y && SDL_RectEquals(&shown.place, &place) &&
         shown.width == picture.width && shown.height == picture.height;
}

// The whole picture in its place, and in full screen black bars around it.
bool DrawWhole(HWND window, const Picture& picture, SDL_Surface* target, const SDL_Rect& place) {
  core::NativeWindow& native = *window->native;
  if (native.fullScreen && SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) != 0) {
    return false;
  }
  const SDL_Rect whole{0, 0, target->w, target->h};
  return native.scaler.Draw(picture.pixels, picture.pitch, target, place) &&
         sdl::UpdateWindowSurfaceRects(&native, &whole, 1);
}

// Only the parts of the place that the picture's changes reach.
bool DrawChanges(HWND window, const Picture& picture, SDL_Surface* target) {
  core::NativeWindow& native = *window->native;
  SDL_Rect updates[kMostChanges];
  int count = 0;
  bool drawn = true;
  for (uint32_t i = 0; i < picture.changeCount; ++i) {
    const Rect& change = picture.changes[i];
    if (change.left >= change.right || change.top >= change.bottom ||
        change.right > picture.width || change.bottom > picture.height) {
      continue;
    }
    const SDL_Rect part = native.scaler.TargetOf(change);
    if (SDL_RectEmpty(&part)) continue;
    drawn = drawn && native.scaler.Draw(picture.pixels, picture.pitch, target, part);
    updates[count++] = part;
  }
  return drawn && (count == 0 || sdl::UpdateWindowSurfaceRects(&native, updates, count));
}

}  // namespace

bool ClientSize(HWND window, uint32_t* width, uint32_t* height) {
  if (!IsLive(window) || width == nullptr || height == nullptr) return false;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->native->sdlWindow, &w, &h);
  *width = uint32_t(w);
  *height = uint32_t(h);
  return true;
}

bool EnterFullScreen(HWND window) {
  if (!IsLive(window)) return false;
  if (window->native->fullScreen) return true;
  SDL_Window* sdlWindow = window->native->sdlWindow;
  const int display = SDL_GetWindowDisplayIndex(sdlWindow);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
  SDL_Rect& place = window->native->windowedPlace;
  SDL_GetWindowPosition(sdlWindow, &place.x, &place.y);
  SDL_GetWindowSize(sdlWindow, &place.w, &place.h);
  window->native->fullScreen = true;
  window->native->shown = {};
  // A window manager honours the full-screen flag; with none (Xvfb) the window stays
  // where it was, so it is also made borderless and laid over the display. The flag
  // comes last: SDL ignores moves of a full-screen window.
  SDL_SetWindowBordered(sdlWindow, SDL_FALSE);
  SDL_SetWindowPosition(sdlWindow, bounds.x, bounds.y);
  SDL_SetWindowSize(sdlWindow, bounds.w, bounds.h);
  SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  core::NoteClientSize(window, Delivery::Send);
  return true;
}

void LeaveFullScreen(HWND window) {
  if (!IsLive(window) || !window->native->fullScreen) return;
  SDL_Window* sdlWindow = window->native->sdlWindow;
  window->native->fullScreen = false;
  window->native->shown = {};
  SDL_SetWindowFullscreen(sdlWindow, 0);
  const DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
  SDL_SetWindowBordered(sdlWindow, core::HasFrame(style) ? SDL_TRUE : SDL_FALSE);
  const SDL_Rect& place = window->native->windowedPlace;
  SDL_SetWindowSize(sdlWindow, place.w, place.h);
  SDL_SetWindowPosition(sdlWindow, place.x, place.y);
  core::NoteClientSize(window, Delivery::Send);
}

bool Show(HWND window, const Picture& picture) {
  if (!IsLive(window) || picture.pixels == nullptr || picture.width == 0 || picture.height == 0 ||
      picture.pitch < picture.width || picture.width > uint32_t(SDL_MAX_SINT32) / 4 ||
      picture.pitch > uint32_t(SDL_MAX_SINT32) / 4 || picture.height > uint32_t(SDL_MAX_SINT32)) {
    return false;
  }
  core::NativeWindow& native = *window->native;
  SDL_Surface* target = sdl::WindowSurface(&native);
  if (target == nullptr) return false;
  const SDL_Rect place = native.fullScreen
                             ? AspectKept(picture.width, picture.height, target->w, target->h)
                             : SDL_Rect{0, 0, target->w, target->h};
  native.scaler.Lay(picture.width, picture.height, place);
  const bool drawn = ShowsPrevious(window, picture, target, place)
                         ? DrawChanges(window, picture, target)
                         : DrawWhole(window, picture, target, place);
  native.hasPicture = true;
  auto& shown = native.shown;
  shown = {drawn ? picture.number : 0, target, target->w, target->h, 0, 0, place,
           picture.width, picture.height};
  SDL_GetWindowPosition(native.sdlWindow, &shown.windowX, &shown.windowY);
  return drawn;
}

}  // namespace screen
