// The process's instance, and the icons and cursor it can load.
#pragma once

#include "platform/core/window_class.h"

namespace core {

// Whether the class's windows show the program's own icon 101, the one picture the
// layer has (the predefined icons are the system's to draw).
bool HasProgramIcon(const WindowClass& windowClass);

}  // namespace core
