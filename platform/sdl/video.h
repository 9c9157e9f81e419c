// SDL's video subsystem, started the first time a window, an event or the screen
// needs it and kept until the process ends, so that windows come and go on one
// display connection.
#pragma once

namespace sdl {

// False, with SDL's reason on standard error, when no display can be reached.
bool EnsureVideo();

// True where the video driver is X11, whose server the screen can be read from.
bool VideoIsX11();

// True where the video driver is Wayland's.
bool VideoIsWayland();

}  // namespace sdl
