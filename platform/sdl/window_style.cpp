// Window styles: SetWindowLongA and GetWindowLongA.
#include "platform/sdl/window_style.h"

#include <algorithm>

#include "platform/sdl/window_record.h"
#include "platform/sdl/window_state.h"

namespace windowing {
namespace {

constexpr int kLargestWindow = 16384;  // SDL refuses larger windows

// Takes the style with its WS_VISIBLE bit, which the record does not keep. A style without that
// bit hides a window that is showing, so a caller changing only the frame must pass the bit along.
void ApplyStyle(HWND window, DWORD style) {
  SDL_SetWindowBordered(window->sdlWindow, HasFrame(style) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->sdlWindow, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
  const bool shown = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
  if (style & WS_VISIBLE) {
    SDL_ShowWindow(window->sdlWindow);
  } else if (shown) {
    Hide(window);
  }
}

}  // namespace

bool HasFrame(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

Uint32 SdlFlagsForStyle(DWORD style) {
  return (HasFrame(style) ? 0 : SDL_WINDOW_BORDERLESS) |
         ((style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0);
}

// Zero and negative sizes become 1, and 20000 becomes 16384.
int ClampWindowSize(int size) { return std::clamp(size, 1, kLargestWindow); }

}  // namespace windowing

using windowing::IsLive;

LONG WINAPI GetWindowLongA(HWND window, int index) {
  if (!IsLive(window)) return 0;
  switch (index) {
    case GWL_STYLE: {
      // The stored style lacks the two state bits, so they are put back from SDL's flag and from
      // the record.
      DWORD style = window->style;
      if (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) style |= WS_VISIBLE;
      if (window->minimised) style |= WS_MINIMIZE;
      return LONG(style);
    }
    case GWL_EXSTYLE:
      return LONG(window->exStyle);
    default:
      return 0;
  }
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG newLong) {
  if (!IsLive(window)) return 0;
  // Read before anything changes, as it is the result on success, state bits included. A result of
  // 0 also stands for a dead handle or an unknown index.
  const LONG previous = GetWindowLongA(window, index);
  switch (index) {
    case GWL_STYLE:
      // Visibility and minimising are the window's state, not a stored bit.
      window->style = DWORD(newLong) & ~(WS_VISIBLE | WS_MINIMIZE);
      windowing::ApplyStyle(window, DWORD(newLong));
      // A new frame may change the client area's size. The window is checked first, since hiding
      // it may have let its procedure destroy it.
      if (IsLive(window)) windowing::NoteClientSize(window, windowing::Delivery::Send);
      return previous;
    case GWL_EXSTYLE:
      window->exStyle = DWORD(newLong);
      return previous;
    default:
      return 0;
  }
}
