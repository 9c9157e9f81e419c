// Where a window is and whether it shows: SetRect, AdjustWindowRect, GetClientRect,
// GetWindowRect, SetWindowPos, ShowWindow, IsWindow and IsWindowVisible.
#include <SDL.h>

#include "platform/sdl/window_record.h"
#include "platform/sdl/window_state.h"
#include "platform/sdl/window_style.h"

using windowing::Delivery;
using windowing::IsLive;

namespace {

// Each step may reach the window's procedure, which may destroy the window, so it is checked again
// before the next one.
void Restore(HWND window) {
  windowing::NoteMinimised(window, false, Delivery::Send);
  if (IsLive(window)) windowing::NoteClientSize(window, Delivery::Send);
  if (IsLive(window)) windowing::BringToFront(window);
}

}  // namespace

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

// The window manager draws any frame outside the client area, and SDL places and
// sizes the client area itself, so the outer rectangle is the client's.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL) { return rect != nullptr; }

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (!IsLive(window) || rect == nullptr) return FALSE;
  int width = 0;
  int height = 0;
  // Asks SDL for the present size; the record's clientWidth and clientHeight hold what the
  // procedure was last told, which may lag behind.
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  return SetRect(rect, 0, 0, width, height);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (!IsLive(window) || rect == nullptr) return FALSE;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window->sdlWindow, &left, &top);
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  // Right and bottom are edges just past the window: one at (100, 50) of 640 by 480 gives 100, 50,
  // 740, 530.
  return SetRect(rect, left, top, left + width, top + height);
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
  if (!IsLive(window)) return FALSE;
  SDL_Window* sdlWindow = window->sdlWindow;
  // Only these two values of insertAfter have an effect; with another one the stacking order is
  // left alone here.
  if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
    SDL_SetWindowAlwaysOnTop(sdlWindow, insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
  }
  if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(sdlWindow, x, y);
  if (!(flags & SWP_NOSIZE)) {
    SDL_SetWindowSize(sdlWindow, windowing::ClampWindowSize(width),
                      windowing::ClampWindowSize(height));
    // The procedure may destroy the window when it hears of the new size. The resize itself was
    // done by then, so the call still reports success, but sdlWindow must not be used again.
    windowing::NoteClientSize(window, Delivery::Send);
    if (!IsLive(window)) return TRUE;
  }
  // Hiding wins when both SWP_HIDEWINDOW and SWP_SHOWWINDOW are given, and a window being hidden
  // is not brought to the front.
  if (flags & SWP_HIDEWINDOW) {
    windowing::Hide(window);
  } else {
    if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(sdlWindow);
    // Without SWP_NOACTIVATE, a window that shows is activated.
    if (!(flags & SWP_NOACTIVATE) && IsWindowVisible(window)) windowing::BringToFront(window);
  }
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
  if (!IsLive(window)) return FALSE;
  // Taken before the command runs, because the result tells whether the window was visible
  // earlier, not whether the command worked. After the switch the window may be gone, so nothing
  // there may look inside it.
  const BOOL wasVisible = IsWindowVisible(window);
  SDL_Window* sdlWindow = window->sdlWindow;
  switch (command) {
    case SW_HIDE:
      windowing::Hide(window);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SDL_ShowWindow(sdlWindow);
      SDL_MinimizeWindow(sdlWindow);
      windowing::NoteMinimised(window, true, Delivery::Send);
      break;
    // A maximised window is no longer minimised and has a new size, so it needs the same notes as
    // a restored one.
    case SW_SHOWMAXIMIZED:
      SDL_ShowWindow(sdlWindow);
      SDL_MaximizeWindow(sdlWindow);
      Restore(window);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      SDL_ShowWindow(sdlWindow);
      SDL_RestoreWindow(sdlWindow);
      Restore(window);
      break;
    // Unlike SW_RESTORE, this asks SDL for no restore and notes no size: it shows the window and
    // brings it to the front.
    case SW_SHOW:
      SDL_ShowWindow(sdlWindow);
      windowing::BringToFront(window);
      break;
    default:  // a command the program never gives: nothing changes
      break;
  }
  return wasVisible;
}

BOOL WINAPI IsWindow(HWND window) { return IsLive(window); }

// Reads SDL's flag at each call, so there is no second copy of the state to keep in step; a dead
// handle counts as not visible.
BOOL WINAPI IsWindowVisible(HWND window) {
  return IsLive(window) && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
}
