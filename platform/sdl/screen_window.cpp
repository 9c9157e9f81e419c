// The screen as one window sees it: its client size, full screen, and showing a picture.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/screen/screen.h"
#include "platform/core/window_state.h"
#include "platform/core/window_style.h"
#include "platform/sdl/native_window.h"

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
bool DrawWhole(HWND window, SDL_Surface* source, SDL_Surface* target, const SDL_Rect& place) {
  if (window->native->fullScreen) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_Rect into = place;
  return SDL_BlitScaled(source, nullptr, target, &into) == 0 &&
         SDL_UpdateWindowSurface(window->native->sdlWindow) == 0;
}

// The part of the target that a changed rectangle of the picture covers. A scaled
// picture takes each target pixel from the source pixel nearest its centre, so a
// margin of one source pixel's width and one more covers every target pixel that
// could have taken a changed one.
SDL_Rect TargetOf(const Rect& change, const Picture& picture, const SDL_Rect& place) {
  if (uint32_t(place.w) == picture.width && uint32_t(place.h) == picture.height) {
    return {place.x + int(change.left), place.y + int(change.top), int(change.right - change.left),
            int(change.bottom - change.top)};
  }
  const auto span = [](uint32_t from, uint32_t to, uint32_t size, int placeAt, int placeSize) {
    const int64_t margin = (int64_t(placeSize) + size - 1) / size + 1;
    const int64_t first = std::max<int64_t>(int64_t(from) * placeSize / size - margin, 0);
    const int64_t last =
        std::min<int64_t>((int64_t(to) * placeSize + size - 1) / size + margin, placeSize);
    return std::pair<int, int>(placeAt + int(first), int(last - first));
  };
  const auto [x, w] = span(change.left, change.right, picture.width, place.x, place.w);
  const auto [y, h] = span(change.top, change.bottom, picture.height, place.y, place.h);
  return {x, y, w, h};
}

// Only the picture's changes. A scaled picture is drawn whole all the same, so that
// the window's surface holds what drawing it whole leaves; only the parts of it
// that may differ go to the screen.
bool DrawChanges(HWND window, const Picture& picture, SDL_Surface* source, SDL_Surface* target,
                 const SDL_Rect& place) {
  const bool scaled = uint32_t(place.w) != picture.width || uint32_t(place.h) != picture.height;
  SDL_Rect into = place;
  bool drawn = !scaled || SDL_BlitScaled(source, nullptr, target, &into) == 0;
  SDL_Rect updates[kMostChanges];
  int count = 0;
  for (uint32_t i = 0; i < picture.changeCount; ++i) {
    const Rect& change = picture.changes[i];
    if (change.left >= change.right || change.top >= change.bottom ||
        change.right > picture.width || change.bottom > picture.height) {
      continue;
    }
    SDL_Rect part = TargetOf(change, picture, place);
    if (!scaled) {
      SDL_Rect from{int(change.left), int(change.top), part.w, part.h};
      drawn = drawn && SDL_BlitSurface(source, &from, target, &part) == 0;
    }
    updates[count++] = part;
  }
  return drawn && (count == 0 || SDL_UpdateWindowSurfaceRects(window->native->sdlWindow, updates, count) == 0);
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
  SDL_Surface* target = SDL_GetWindowSurface(window->native->sdlWindow);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.pixels), int(picture.width), int(picture.height), 32,
      int(picture.pitch * 4), SDL_PIXELFORMAT_RGB888);
  if (target == nullptr || source == nullptr) {
    SDL_FreeSurface(source);
    return false;
  }
  const SDL_Rect place = window->native->fullScreen
                             ? AspectKept(picture.width, picture.height, target->w, target->h)
                             : SDL_Rect{0, 0, target->w, target->h};
  const bool drawn = ShowsPrevious(window, picture, target, place)
                         ? DrawChanges(window, picture, source, target, place)
                         : DrawWhole(window, source, target, place);
  SDL_FreeSurface(source);
  window->native->hasPicture = true;
  auto& shown = window->native->shown;
  shown = {drawn ? picture.number : 0, target, target->w, target->h, 0, 0, place,
           picture.width, picture.height};
  SDL_GetWindowPosition(window->native->sdlWindow, &shown.windowX, &shown.windowY);
  return drawn;
}

}  // namespace screen
