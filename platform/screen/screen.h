// The screen the software Direct3D device draws to. This is all of the windowing
// layer that platform/soft3d sees: it knows windows only by their HWND.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <vector>

namespace screen {

// The pixel layouts a display can have.
enum class Format { R5G6B5, X1R5G5B5, X8R8G8B8 };

struct Mode {
  uint32_t width;
  uint32_t height;
  uint32_t refreshRate;  // in Hz
  Format format;
};

// The desktop as it is now; false when no display can be reached.
bool DesktopMode(Mode* mode);

// The sizes full screen offers: the desktop's own and the common smaller ones,
// largest first, each with the desktop's refresh rate and format.
std::vector<Mode> FullScreenSizes();

// Pixels [left, right) of rows [top, bottom).
struct Rect {
  uint32_t left, top, right, bottom;
};

// A finished picture: 0x00RRGGBB pixels, `pitch` pixels from one row to the next.
//
// A picture may carry a number, unique in the process, and say where it differs
// from the picture numbered `previous`: nowhere outside `changes`, of which there
// are at most kMostChanges. Shown in a window whose screen still shows picture
// `previous`, only the changes are sent to it.
constexpr uint32_t kMostChanges = 16;
struct Picture {
  const uint32_t* pixels;
  uint32_t width;
  uint32_t height;
  uint32_t pitch;
  uint64_t number = 0;    // 0: none, and nothing known of what changed
  uint64_t previous = 0;  // 0: none
  const Rect* changes = nullptr;
  uint32_t changeCount = 0;
};

// The size of the window's client area; false for a window the layer does not know.
bool ClientSize(HWND window, uint32_t* width, uint32_t* height);

// Makes the window cover the whole display, with or without a window manager;
// false for a window the layer does not know.
bool EnterFullScreen(HWND window);
// Gives a full-screen window back its place and frame.
void LeaveFullScreen(HWND window);

// Shows the picture in the window: stretched to its client area, or, in full
// screen, scaled to the whole display with its aspect kept. What reaches the screen
// is all of it, or only its changes where the window still shows the picture they
// are against. False for a window the layer does not know.
bool Show(HWND window, const Picture& picture);

// Waits for the display's next vertical retrace.
void WaitForRetrace();

// Writes the whole screen into the caller's width x height pixels, `pitch` pixels
// from one row to the next, as opaque 0xFFRRGGBB (A8R8G8B8, what a copy of the front
// buffer holds): read from the X server where there is one, otherwise composed from
// the program's windows at their places on a black desktop. False when the screen
// cannot be read or is not of that size, or the rows would overlap.
bool ReadScreen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);

}  // namespace screen
