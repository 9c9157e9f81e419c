// The backend's windows: SDL windows, made hidden and then placed, framed and shown
// as the core asks.
#include "platform/sdl/native_window.h"

#include <new>

#include "platform/core/backend.h"
#include "platform/core/window_style.h"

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
  return window;
}

void DestroyNativeWindow(NativeWindow* window) {
  SDL_DestroyWindow(window->sdlWindow);
  delete window;
}

void ClientSize(const NativeWindow* window, int* width, int* height) {
  SDL_GetWindowSize(window->sdlWindow, width, height);
}

void Position(const NativeWindow* window, int* x, int* y) {
  SDL_GetWindowPosition(window->sdlWindow, x, y);
}

void Move(NativeWindow* window, int x, int y) { SDL_SetWindowPosition(window->sdlWindow, x, y); }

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

void Show(NativeWindow* window) { SDL_ShowWindow(window->sdlWindow); }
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
