// SDL shows an X11 message box from a child process of its own. While a box is up,
// the children forked are the box's: they end with the program, however it ends,
// and with no window manager to give the focus, the box gets the keyboard focus as
// the program's own windows do.
#pragma once

namespace sdl {

class DialogProcess {
 public:
  explicit DialogProcess(const char* caption);
  ~DialogProcess();
  DialogProcess(const DialogProcess&) = delete;
  DialogProcess& operator=(const DialogProcess&) = delete;
};

}  // namespace sdl
