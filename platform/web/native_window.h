// What the browser backend keeps for each window: its place on the page's desktop,
// its state, and the last picture shown in it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/window_record.h"

namespace core {

struct NativeWindow {
  int id = 0;                 // the page's name for the window's elements
  int x = 0, y = 0;           // the client area's top left corner on the desktop
  int width = 0, height = 0;  // the client area's size in a window
  bool framed = true;
  bool onTop = false;
  bool shown = false;
  bool minimised = false;
  bool maximised = false;
  // A full-screen window covers the desktop, which covers the screen where the
  // browser allows it.
  bool fullScreen = false;
  // The last picture shown, as the canvas takes it: R, G, B, A bytes.
  std::vector<uint32_t> picture;
  uint32_t pictureWidth = 0, pictureHeight = 0;
};

}  // namespace core

namespace web {

// The desktop area's size in the page's pixels; false when the page has none.
bool DesktopSize(int* width, int* height);

// Brings the page's elements of the window in line with its record.
void ShowOnPage(const core::NativeWindow* window);

}  // namespace web
