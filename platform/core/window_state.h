// What the window procedures have been told about activation, focus, minimising and
// size. Each change is told once, whether the layer's own calls or the host's events
// make it, so that a host event echoing a call of ours sends nothing.
#pragma once

#include "platform/core/message_queue.h"
#include "platform/win32.h"

namespace core {

HWND ActiveWindow();
HWND FocusWindow();

// WM_ACTIVATE to the window losing activation and to the one gaining it, whose high
// word of wParam is its minimised flag; then the focus moves to it.
void Activate(HWND window, Delivery delivery);
// If the window is active: WM_ACTIVATE with WA_INACTIVE, and it loses the focus.
void Deactivate(HWND window, Delivery delivery);
// WM_SIZE with SIZE_MINIMIZED and WM_ACTIVATE with the minimised flag; restoring
// gives WM_SIZE with SIZE_RESTORED and activates the window.
void NoteMinimised(HWND window, bool minimised, Delivery delivery);
// WM_SIZE with the client size when it differs from the last one told.
void NoteClientSize(HWND window, Delivery delivery);

// Hides the window, which loses the activation with it.
void Hide(HWND window);

// The layer's own activation: raises the host's window, gives it the keyboard focus,
// and sends the activation messages.
void BringToFront(HWND window);

}  // namespace core
