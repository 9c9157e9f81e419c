// How a window's Win32 style and size become an SDL window's.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace windowing {

// A caption or a sizing frame makes a bordered window; a sizing frame, a resizable one.
bool HasFrame(DWORD style);
Uint32 SdlFlagsForStyle(DWORD style);
// Sizes clamped to what SDL can make: at least 1, at most 16384.
int ClampWindowSize(int size);

}  // namespace windowing
