// The registered window classes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"

namespace core {

struct WindowClass {
  std::string name;
  HINSTANCE instance;
  ATOM atom;
  WNDPROC procedure;
  HICON icon;
  HICON smallIcon;
  int windowCount;  // a class with windows cannot be unregistered
};

// The class registered for `instance` under `name`, which is a class name (matched
// without regard to case, as Windows does) or a class atom; null when there is none.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance);

// How many classes are registered.
size_t RegisteredClassCount();

}  // namespace core
