// The X server as a person at the screen sees it: which top-level windows there are,
// with what title, where, and whether they show. Include it after everything else:
// Xlib defines macros (None, Bool, Status) that other headers trip over.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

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
  X11Probe() : display_(XOpenDisplay(nullptr)) {}
  ~X11Probe() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The top-level window whose title is `title`; false when there is none.
  bool Find(const std::string& title, SeenWindow* seen) const {
    if (display_ == nullptr) return false;
    Window root = DefaultRootWindow(display_);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      // Read as bytes: SDL's titles are UTF8_STRING, which XFetchName does not return.
      XTextProperty name;
      if (XGetWMName(display_, children[i], &name) && name.value != nullptr) {
        found = title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
        XFree(name.value);
      }
      if (found) found = Describe(children[i], seen);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // The window that has the keyboard focus; 0 when none has it.
  Window Focus() const {
    Window focus = 0;
    int revertTo = 0;
    if (display_ != nullptr) XGetInputFocus(display_, &focus, &revertTo);
    return focus;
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

  Display* display_;
};
