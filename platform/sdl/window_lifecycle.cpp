// CreateWindowExA and DestroyWindow.
#include <SDL.h>

#include <new>

#include "platform/sdl/message_queue.h"
#include "platform/sdl/resources.h"
#include "platform/sdl/video.h"
#include "platform/sdl/window_record.h"
#include "platform/sdl/window_state.h"
#include "platform/sdl/window_style.h"
#include "platform/seams_internal.h"

using windowing::Delivery;
using windowing::IsLive;
using windowing::WindowClass;

namespace {

// The order matters: the procedure hears its last messages while the handle is still live, and the
// handle leaves the list before its record is freed, so that IsLive never finds a freed one.
void Destroy(HWND window) {
  // Its procedure hears WM_ACTIVATE and WM_DESTROY, and may call DestroyWindow again.
  window->destroying = true;
  windowing::Deactivate(window, Delivery::Send);
  SendMessageA(window, WM_DESTROY, 0, 0);
  windowing::RemoveLiveWindow(window);
  // Dropped after WM_DESTROY, so that messages the procedure posted while handling it are covered
  // too.
  windowing::DropMessagesFor(window);
  --window->windowClass->windowCount;
  SDL_DestroyWindow(window->sdlWindow);
  delete window;
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  if (seams::ShouldFail(seams::Call::CreateWindowExA)) return nullptr;
  WindowClass* windowClass = windowing::FindClass(className, instance);
  if (windowClass == nullptr || (parent != nullptr && !IsLive(parent)) ||
      !windowing::EnsureVideo()) {
    return nullptr;
  }
  // CW_USEDEFAULT as x lets SDL place the window, and y then means nothing.
  const bool placed = x != CW_USEDEFAULT;
  // Made hidden whatever the style says: WS_VISIBLE is acted on at the end, once the procedure has
  // had WM_CREATE and WM_SIZE.
  SDL_Window* sdlWindow = SDL_CreateWindow(
      windowName != nullptr ? windowName : "", placed ? x : int(SDL_WINDOWPOS_UNDEFINED),
      placed ? y : int(SDL_WINDOWPOS_UNDEFINED), windowing::ClampWindowSize(width),
      windowing::ClampWindowSize(height), SDL_WINDOW_HIDDEN | windowing::SdlFlagsForStyle(style));
  if (sdlWindow == nullptr) return nullptr;
  int clientWidth = 0;
  int clientHeight = 0;
  // Read back, as the size may differ from the one asked for: a width of 0, for instance, was
  // clamped to 1.
  SDL_GetWindowSize(sdlWindow, &clientWidth, &clientHeight);
  HWND window = new (std::nothrow) HWND__;
  if (window == nullptr) {
    SDL_DestroyWindow(sdlWindow);
    return nullptr;
  }
  window->sdlWindow = sdlWindow;
  window->windowClass = windowClass;
  window->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
  window->exStyle = exStyle;
  window->clientWidth = uint32_t(clientWidth);
  window->clientHeight = uint32_t(clientHeight);
  // Live before WM_CREATE is sent, so that the procedure can already pass the handle to functions
  // that check IsLive.
  windowing::AddLiveWindow(window);
  ++windowClass->windowCount;
  windowing::SetWindowIcon(sdlWindow, *windowClass);

  // The structure's fields run in the reverse order of this function's parameters, hence height
  // before width and y before x.
  CREATESTRUCTA creation{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
  // An answer of -1 refuses the window. The procedure may have destroyed it by then, and a second
  // Destroy would work on a freed record.
  if (SendMessageA(window, WM_CREATE, 0, LPARAM(&creation)) == -1) {
    if (IsLive(window)) Destroy(window);
    return nullptr;
  }
  // A procedure may call DestroyWindow from within any message, so the handle is checked again
  // after each send.
  if (!IsLive(window)) return nullptr;
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
  if (!IsLive(window)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
  if (seams::ShouldFail(seams::Call::DestroyWindow)) return FALSE;
  if (!IsLive(window)) return FALSE;
  // A call made while WM_DESTROY is being handled succeeds without starting over; the outer
  // Destroy finishes the work.
  if (!window->destroying) Destroy(window);
  return TRUE;
}
