// What the layer keeps for each window. An HWND points at one of these; every
// function checks that a handle is live before it looks inside.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/nearest_scaler.h"
#include "platform/sdl/window_class.h"
#include "platform/win32.h"

struct HWND__ {
  SDL_Window* sdlWindow = nullptr;
  windowing::WindowClass* windowClass = nullptr;
  DWORD style = 0;  // without WS_VISIBLE and WS_MINIMIZE, which are the window's state
  DWORD exStyle = 0;
  // What the window procedure has been told, so that SDL's events send only changes.
  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
  bool minimised = false;
  bool destroying = false;
  // Show has drawn into the window's surface since it was made.
  bool hasPicture = false;
  // What the screen shows of the window: the number of the picture Show last sent
  // whole or in part, and how it lay there. Forgotten (number 0) whenever the
  // screen may have lost it: exposed, moved, shown, resized, in or out of full screen.
  struct ShownPicture {
    uint64_t number = 0;
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    int windowX = 0, windowY = 0;
    SDL_Rect place{};
    uint32_t width = 0, height = 0;
  } shown;
  // How pictures are laid onto the window's surface; kept, so that its tables are
  // made only when the picture's size or place changes.
  windowing::NearestScaler scaler;
  // A full-screen window covers the display; windowedPlace is where it goes back to.
  bool fullScreen = false;
  SDL_Rect windowedPlace{};
};

namespace windowing {

bool IsLive(HWND window);
// The live window made on this SDL window; null for none.
HWND FromSdlWindowId(Uint32 windowId);
// Every live window, oldest first.
const std::vector<HWND>& LiveWindowList();
void AddLiveWindow(HWND window);
void RemoveLiveWindow(HWND window);
// When the process ends, the windows it left go with it, as on Windows, without a
// word to their procedures.
void ForgetAllWindows();

}  // namespace windowing
