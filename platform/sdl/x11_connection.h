// A connection of our own to the X server, closed when it goes. SDL's is not shared,
// so the screen reader, and the tests that look at the server, open this one.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sdl {

namespace x11_refusals {
inline bool g_refused = false;
inline int Note(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}
}  // namespace x11_refusals

// Runs `requests` with the server's refusals noted instead of ending the process, as
// Xlib's default handler would; false when the server refused any of them.
template <typename Requests>
bool ServerRefusesNone(Display* display, Requests requests) {
  XSync(display, False);  // earlier requests' errors are not these
  x11_refusals::g_refused = false;
  const XErrorHandler previous = XSetErrorHandler(x11_refusals::Note);
  requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return !x11_refusals::g_refused;
}

class X11Connection {
 public:
  X11Connection() : display_(XOpenDisplay(nullptr)) {}
  ~X11Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  // Null when the server cannot be reached.
  Display* display() const { return display_; }

  // True while a window manager runs: it names its own window on the root window.
  bool WindowManagerRuns() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool named =
        display_ != nullptr &&
        XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        count == 1;
    if (data != nullptr) XFree(data);
    return named;
  }

 private:
  Display* display_;
};

}  // namespace sdl
