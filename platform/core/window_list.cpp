// The live windows.
#include <algorithm>

#include "platform/core/window_record.h"

namespace core {
namespace {

std::vector<HWND> g_windows;

}  // namespace

// Compares addresses without reading through the handle, so a handle whose record has been freed
// can be tested too.
bool IsLive(HWND window) {
  return window != nullptr &&
         std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

const std::vector<HWND>& LiveWindowList() { return g_windows; }

void AddLiveWindow(HWND window) { g_windows.push_back(window); }

void RemoveLiveWindow(HWND window) {
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
}

// Bypasses DestroyWindow, so class window counts and queued messages are left as they were.
void ForgetAllWindows() {
  for (HWND window : g_windows) {
    backend::DestroyNativeWindow(window->native);
    delete window;
  }
  g_windows.clear();
}

}  // namespace core
