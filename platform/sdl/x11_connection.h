// A connection of our own to the X server, closed when it goes. SDL's is not shared,
// so the screen reader, and the tests that look at the server, open this one.
#pragma once

#include <X11/Xlib.h>

namespace sdl {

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

 private:
  Display* display_;
};

}  // namespace sdl
