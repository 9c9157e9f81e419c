// Real key presses on the X server at DISPLAY, sent with xdotool, made as a person
// makes them. Include it after everything else: Xlib defines macros (None, Bool,
// Status) that other headers trip over.
#pragma once

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/poll.h"

inline void Xdotool(const std::string& arguments) {
  EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// Holds `key` (an xdotool key name) down until `done`, as a person holds a key until
// the program reacts: programs read their keys once a frame, and a press and its
// release can both arrive between two frames, where the key is never seen down.
inline bool HoldKeyUntil(const std::string& key, const std::function<bool()>& done,
                         std::chrono::milliseconds limit,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(1)) {
  Xdotool("keydown " + key);
  const bool happened = PollUntil(done, limit, interval);
  Xdotool("keyup " + key);
  return happened;
}

namespace real_keys_detail {
// Windows come and go while a test looks at them (F4 replaces the window): one that
// vanishes between two questions to the server only makes that question come out
// false, instead of ending the test as Xlib's default handler would.
inline int IgnoreVanishedWindows(Display*, XErrorEvent*) { return 0; }
}  // namespace real_keys_detail

// Readies the server for held keys: a held key does not repeat (a repeated F4 would
// switch back), and windows that vanish while looked at are not errors.
inline void PrepareForHeldKeys() {
  XSetErrorHandler(real_keys_detail::IgnoreVanishedWindows);
  if (Display* display = XOpenDisplay(nullptr)) {
    XAutoRepeatOff(display);
    XCloseDisplay(display);
  }
}
