// The window procedure and the input state it keeps for the main loop and the scene.
#pragma once

#include "platform/win32.h"

// One byte per virtual-key code: 1 while the key or button is down.
using KeyStates = unsigned char[256];

extern KeyStates g_keys;
// False while the window is minimised.
extern bool g_active;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
