// The live windows.
#include <algorithm>

#include "platform/sdl/window_record.h"
#include "platform/testing.h"

namespace windowing {
namespace {

std::vector<HWND> g_windows;

}  // namespace

// Compares addresses and never looks inside the record, so a handle whose window is gone can be
// asked about.
bool IsLive(HWND window) {
  return window != nullptr &&
         std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

HWND FromSdlWindowId(Uint32 windowId) {
  for (HWND window : g_windows) {
    if (SDL_GetWindowID(window->sdlWindow) == windowId) return window;
  }
  return nullptr;
}

// This is the list itself, not a copy: adding or removing a window during a loop over it
// invalidates the loop's iterators.
const std::vector<HWND>& LiveWindowList() { return g_windows; }

void AddLiveWindow(HWND window) { g_windows.push_back(window); }

// The remaining handles keep their order, oldest first; a handle that is not listed changes
// nothing.
void RemoveLiveWindow(HWND window) {
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
}

void ForgetAllWindows() {
  for (HWND window : g_windows) {
    SDL_DestroyWindow(window->sdlWindow);
    delete window;
  }
  g_windows.clear();
}

}  // namespace windowing

namespace seams {

int LiveWindows() { return int(windowing::LiveWindowList().size()); }

}  // namespace seams
