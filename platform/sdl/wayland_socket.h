// Whether a Wayland compositor is there to show anything, asked without SDL.
#pragma once

namespace sdl {

// Whether a compositor listens where libwayland would look for it: the socket
// WAYLAND_DISPLAY names (wayland-0 by default), in XDG_RUNTIME_DIR unless the name is
// a path; or a connection handed over open (WAYLAND_SOCKET).
bool WaylandCompositorListens();

}  // namespace sdl
