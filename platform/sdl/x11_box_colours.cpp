#include "platform/sdl/x11_box_colours.h"

#include <X11/Xutil.h>

#include "platform/sdl/x11_connection.h"

namespace sdl {
namespace {

// Dark text on a light grey, as most desktops draw a dialog; the button under the
// pointer a light blue.
constexpr SDL_MessageBoxColor kColours[SDL_MESSAGEBOX_COLOR_MAX] = {
    {236, 236, 236},  // background
    {0, 0, 0},        // text
    {96, 96, 96},     // button border
    {216, 216, 216},  // button background
    {176, 200, 232},  // button under the pointer
};

// A palette's free cells may be anything, and cells allocated for the box would go
// with the connection: there the box is drawn in the two colours every screen keeps,
// black text on white, the button under the pointer as white as the rest.
bool BlackOnWhite(int colour) {
  return colour == SDL_MESSAGEBOX_COLOR_TEXT || colour == SDL_MESSAGEBOX_COLOR_BUTTON_BORDER;
}

// The component `value` (0 to 255) in the bits of `mask`.
unsigned long InMask(unsigned value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long largest = mask >> shift;
  return ((value * largest + 127) / 255) << shift;
}

constexpr unsigned long kLargestPackedPixel = 0xFFFFFF;

}  // namespace

X11BoxColours LookUpX11BoxColours() {
  X11BoxColours colours;
  const X11Connection connection;
  Display* display = connection.display();
  if (display == nullptr) return colours;
  colours.serverReachable = true;
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  const bool trueColour = visual->c_class == TrueColor;
  for (int i = 0; i < SDL_MESSAGEBOX_COLOR_MAX; ++i) {
    const SDL_MessageBoxColor& wanted = kColours[i];
    const unsigned long pixel =
        trueColour ? InMask(wanted.r, visual->red_mask) | InMask(wanted.g, visual->green_mask) |
                         InMask(wanted.b, visual->blue_mask)
        : BlackOnWhite(i) ? BlackPixel(display, screen)
                          : WhitePixel(display, screen);
    if (pixel > kLargestPackedPixel) return colours;
    // SDL packs the three bytes back into exactly this pixel value.
    colours.scheme.colors[i] = {static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                                static_cast<Uint8>(pixel)};
  }
  colours.fit = true;
  return colours;
}

}  // namespace sdl
