// What the SDL backend keeps for each window: its SDL window, and what the screen
// shows in it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/core/window_record.h"
#include "platform/sdl/nearest_scaler.h"
#include "platform/sdl/shared_surface.h"

namespace core {

struct NativeWindow {
  SDL_Window* sdlWindow = nullptr;
  // SDL has no window surface for the screen's format (depth 30); decided once, when
  // the window is made, as its visual is fixed.
  bool deep = false;
  // The window's surface in memory shared with the X server, where it can have one;
  // made with the window.
  std::unique_ptr<sdl::SharedSurface> shared;
  // A deep window's surface where the server shares no memory with the program.
  SDL_Surface* deepSurface = nullptr;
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
  // Where the program put the client area's top left corner; false while the host
  // chooses.
  bool placed = false;
  SDL_Point place{};
  // How pictures are laid onto the window's surface; kept, so that its tables are
  // made only when the picture's size or place changes.
  sdl::NearestScaler scaler;
  // A full-screen window covers the display; windowedPlace is where it goes back to.
  bool fullScreen = false;
  SDL_Rect windowedPlace{};
};

}  // namespace core

namespace sdl {

// The live window made on this SDL window; null for none.
HWND FromSdlWindowId(Uint32 windowId);

}  // namespace sdl
