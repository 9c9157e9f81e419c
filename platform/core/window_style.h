// What a window's Win32 style and size allow.
#pragma once

#include "platform/win32.h"

namespace core {

// A caption or a sizing frame makes a bordered window; a sizing frame, a resizable one.
bool HasFrame(DWORD style);
// Sizes clamped to what every host can make: at least 1, at most 16384.
int ClampWindowSize(int size);

}  // namespace core
