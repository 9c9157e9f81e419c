// What a window's Win32 style and size allow.
#pragma once

#include "platform/win32.h"

namespace core {

// A caption or a sizing frame makes a bordered window; a sizing frame, a resizable one.
bool HasFrame(DWORD style);
// A top-level window's client size as Windows limits it, in place: at most its
// maximum tracking size, the screen's size plus the frame (which the host draws
// outside the client area here, so the screen's size), and at most 16384, which every
// host can make; at least 1.
void LimitWindowSize(int* width, int* height);

}  // namespace core
