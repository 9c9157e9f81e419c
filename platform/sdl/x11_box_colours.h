// The colours of SDL's X11 message boxes. SDL hands the X server a colour's red,
// green and blue bytes as the pixel value itself, which means that colour only on a
// 24-bit true-colour screen: SDL's own grey turns teal and green on a 16-bit screen,
// and on an 8-bit one the bytes are palette entries, and the buttons' labels vanish.
// So each colour of the scheme is given as the pixel value the screen's own visual
// has for it.
#pragma once

#include <SDL.h>

namespace sdl {

struct X11BoxColours {
  bool serverReachable = false;  // the X server at DISPLAY, where SDL shows its box
  bool fit = false;              // false where pixels are wider than 24 bits (30-bit screens)
  SDL_MessageBoxColorScheme scheme{};
};

// Asks the X server at DISPLAY, on a connection closed again before the box is
// shown: a connection held open would take the program with it should the server
// end while the box is up.
X11BoxColours LookUpX11BoxColours();

}  // namespace sdl
