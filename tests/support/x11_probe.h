// The X server as a person at the screen sees it: which top-level windows there are,
// with what title, where, and whether they show. Include it after everything else:
// Xlib defines macros (None, Bool, Status) that other headers trip over.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/x11_connection.h"

struct SeenWindow {
  Window id = 0;
  bool viewable = false;
  int x = 0;  // the top-left corner inside any border, on the root window
  int y = 0;
  int width = 0;
  int height = 0;
};

class X11Probe {
 public:
  bool Connected() const { return display_ != nullptr; }
  int ScreenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int ScreenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  // The top-level window whose title is `title`; false when there is none.
  bool Find(const std::string& title, SeenWindow* seen) const {
    return display_ != nullptr && Search(DefaultRootWindow(display_), title, false, seen);
  }

  // The same at any depth: inside a window that stands for a desktop, say.
  bool FindNested(const std::string& title, SeenWindow* seen) const {
    return display_ != nullptr && Search(DefaultRootWindow(display_), title, true, seen);
  }

  // The first window inside `parent`: the client area of a window that Wine draws into
  // with OpenGL. False when it has none.
  bool FirstChild(Window parent, SeenWindow* seen) const {
    Window root = 0;
    Window grandparent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (display_ == nullptr || !XQueryTree(display_, parent, &root, &grandparent, &children, &count))
      return false;
    const bool found = count > 0 && Describe(children[0], seen);
    if (children != nullptr) XFree(children);
    return found;
  }

  // The screen's pixels in a rectangle as 0x00RRGGBB, row by row from the top, read
  // as the server shows them (windows above included) from a 24-bit screen. False
  // when the rectangle leaves the screen.
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>* pixels) const {
    if (display_ == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > ScreenWidth() || y + height > ScreenHeight())
      return false;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    pixels->resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column)
        (*pixels)[size_t(row) * size_t(width) + size_t(column)] =
            uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    return true;
  }

  // The window that has the keyboard focus; 0 when none has it.
  Window Focus() const {
    Window focus = 0;
    int revertTo = 0;
    if (display_ != nullptr) XGetInputFocus(display_, &focus, &revertTo);
    return focus;
  }

  // Makes a window of the test's own, shown at the screen's top left, and gives it the
  // keyboard focus; 0 when it cannot.
  Window ShowFocusedWindow() const {
    if (display_ == nullptr) return 0;
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10,
                                              10, 0, 0, 0);
    XMapRaised(display_, window);
    XSync(display_, False);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    return window;
  }
  void Destroy(Window window) const {
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }

  bool WindowManagerRuns() const { return connection_.WindowManagerRuns(); }

  // Asks a window to close as a window manager's close does: WM_DELETE_WINDOW.
  void Close(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // A window's 32-bit CARDINAL property (such as _NET_WM_ICON); empty when it has none.
  std::vector<unsigned long> Cardinals(Window window, const char* property) const {
    std::vector<unsigned long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display_, property, False);
    if (XGetWindowProperty(display_, window, name, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        const auto* cardinals = reinterpret_cast<const unsigned long*>(data);
        values.assign(cardinals, cardinals + count);
      }
      XFree(data);
    }
    return values;
  }

 private:
  bool Search(Window parent, const std::string& title, bool nested, SeenWindow* seen) const {
    Window root = 0;
    Window grandparent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, parent, &root, &grandparent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      // Read as bytes: SDL's titles are UTF8_STRING, which XFetchName does not return.
      XTextProperty name;
      if (XGetWMName(display_, children[i], &name) && name.value != nullptr) {
        found = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems) &&
                Describe(children[i], seen);
        XFree(name.value);
      }
      if (!found && nested) found = Search(children[i], title, true, seen);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  bool Describe(Window window, SeenWindow* seen) const {
    XWindowAttributes attributes;
    Window child = 0;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &seen->x,
                               &seen->y, &child)) {
      return false;
    }
    seen->id = window;
    seen->viewable = attributes.map_state == IsViewable;
    seen->width = attributes.width;
    seen->height = attributes.height;
    return true;
  }

  sdl::X11Connection connection_;
  Display* const display_ = connection_.display();
};
