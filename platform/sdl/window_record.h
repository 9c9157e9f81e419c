// What the layer keeps for each window. An HWND points at one of these; every
// function checks that a handle is live before it looks inside.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/window_class.h"
#include "platform/win32.h"

struct HWND__ {
  SDL_Window* sdlWindow;
  windowing::WindowClass* windowClass;
  DWORD style;
  DWORD exStyle;
  // What the window procedure has been told, so that SDL's events send only changes.
  uint32_t clientWidth;
  uint32_t clientHeight;
  bool minimised;
  bool destroying;
  // Show has drawn into the window's surface since it was made.
  bool hasPicture;
  // A full-screen window covers the display; windowedPlace is where it goes back to.
  bool fullScreen;
  SDL_Rect windowedPlace;
};

namespace windowing {

bool IsLive(HWND window);
// The live window made on this SDL window; null for none.
HWND FromSdlWindowId(Uint32 windowId);
// Every live window, oldest first.
const std::vector<HWND>& LiveWindowList();
void AddLiveWindow(HWND window);
void RemoveLiveWindow(HWND window);

}  // namespace windowing
