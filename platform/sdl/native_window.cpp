// The backend's windows: SDL windows, made hidden and then placed, framed and shown
// as the core asks.
#include "platform/sdl/native_window.h"

#include <cstdio>
#include <new>

#include "platform/core/backend.h"
#include "platform/core/window_style.h"
#include "platform/sdl/deep_surface.h"
#include "platform/sdl/video.h"
#include "platform/sdl/wayland_window.h"

namespace sdl {

HWND FromSdlWindowId(Uint32 windowId) {
  for (HWND window : core::LiveWindowList()) {
    if (SDL_GetWindowID(window->native->sdlWindow) == windowId) return window;
  }
  return nullptr;
}

}  // namespace sdl

namespace core::backend {

NativeWindow* CreateNativeWindow(const char* title, bool placed, int x, int y, int width,
                                 int height, DWORD style) {
  const Uint32 flags = SDL_WINDOW_HIDDEN | (HasFrame(style) ? 0 : SDL_WINDOW_BORDERLESS) |
                       ((style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* sdlWindow =
      SDL_CreateWindow(title, placed ? x : int(SDL_WINDOWPOS_UNDEFINED),
                       placed ? y : int(SDL_WINDOWPOS_UNDEFINED), width, height, flags);
  if (sdlWindow == nullptr) return nullptr;
  NativeWindow* window = new (std::nothrow) NativeWindow;
  if (window == nullptr) {
    SDL_DestroyWindow(sdlWindow);
    return nullptr;
  }
  window->sdlWindow = sdlWindow;
  window->placed = placed;
  window->place = {x, y};
  window->deep = sdl::ShowsThroughDeepSurface(window);
  const Uint32 format =
      window->deep ? Uint32(SDL_PIXELFORMAT_ARGB2101010) : SDL_GetWindowPixelFormat(sdlWindow);
  window->shared = sdl::SharedSurface::For(sdlWindow, format);
  // On a screen whose pixels nothing here can write (an 8-bit palette) the window
  // would stay black for ever.
  if (sdl::VideoIsX11() && SDL_GetWindowPixelFormat(sdlWindow) == SDL_PIXELFORMAT_UNKNOWN &&
      !window->deep) {
    std::fputs("X11: no picture can be shown in the pixel format of this screen\n", stderr);
    DestroyNativeWindow(window);
    return nullptr;
  }
  return window;
}

void DestroyNativeWindow(NativeWindow* window) {
  SDL_FreeSurface(window->deepSurface);
  window->shared.reset();
  SDL_DestroyWindow(window->sdlWindow);
  delete window;
}

// The union of the displays: Windows' virtual screen.
void ScreenSize(int* width, int* height) {
  SDL_Rect screen{};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    if (SDL_RectEmpty(&screen)) {
      screen = bounds;
    } else {
      SDL_UnionRect(&screen, &bounds, &screen);
    }
  }
  *width = screen.w;
  *height = screen.h;
}

void ClientSize(const NativeWindow* window, int* width, int* height) {
  SDL_GetWindowSize(window->sdlWindow, width, height);
}

void Position(const NativeWindow* window, int* x, int* y) {
  const SDL_Point place = sdl::WindowPlace(window);
  *x = place.x;
  *y = place.y;
}

void Move(NativeWindow* window, int x, int y) {
  window->placed = true;
  window->place = {x, y};
  SDL_SetWindowPosition(window->sdlWindow, x, y);
}

void Resize(NativeWindow* window, int width, int height) {
  SDL_SetWindowSize(window->sdlWindow, width, height);
}

void SetFrame(NativeWindow* window, DWORD style) {
  SDL_SetWindowBordered(window->sdlWindow, HasFrame(style) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window->sdlWindow, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

void SetAlwaysOnTop(NativeWindow* window, bool onTop) {
  SDL_SetWindowAlwaysOnTop(window->sdlWindow, onTop ? SDL_TRUE : SDL_FALSE);
}

bool IsShown(const NativeWindow* window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
}

bool IsMaximised(const NativeWindow* window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

void Show(NativeWindow* window) {
  SDL_ShowWindow(window->sdlWindow);
  // A window manager puts its frame where the window was asked to go, which moves the
  // client area by the frame. Once the frame is known, the window is placed again,
  // and SDL then places the client area there instead.
  if (!window->placed) return;
  SDL_PumpEvents();
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window->sdlWindow, &top, &left, nullptr, nullptr) == 0 &&
      (top != 0 || left != 0))
    SDL_SetWindowPosition(window->sdlWindow, window->place.x, window->place.y);
}

void Hide(NativeWindow* window) { SDL_HideWindow(window->sdlWindow); }
void Minimise(NativeWindow* window) { SDL_MinimizeWindow(window->sdlWindow); }
void Maximise(NativeWindow* window) { SDL_MaximizeWindow(window->sdlWindow); }
void Restore(NativeWindow* window) { SDL_RestoreWindow(window->sdlWindow); }

void Raise(NativeWindow* window) {
  SDL_RaiseWindow(window->sdlWindow);
  // With no window manager (Xvfb) raising does not give the keyboard focus, so it
  // is set as well. Drivers with no focus to give (the dummy one) refuse, harmlessly.
  SDL_SetWindowInputFocus(window->sdlWindow);
}

void SetCursorShown(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace core::backend
