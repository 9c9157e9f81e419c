// Activation, focus, minimising and size as the window procedures see them, and
// SetForegroundWindow, SetFocus and GetFocus.
#include "platform/core/window_state.h"

#include "platform/core/window_record.h"

namespace core {
namespace {

HWND g_active = nullptr;
HWND g_focus = nullptr;

// Delivers the message; false when the window did not survive it (a procedure may
// destroy windows while a message is sent).
bool Tell(Delivery delivery, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Deliver(delivery, window, message, wParam, lParam);
  return IsLive(window);
}

WPARAM ActivateWParam(WORD state, HWND window) {
  return MAKEWPARAM(state, window->minimised ? 1 : 0);
}

void MoveFocus(HWND window, Delivery delivery) {
  HWND previous = g_focus;
  if (previous == window) return;
  g_focus = window;
  if (previous != nullptr) Deliver(delivery, previous, WM_KILLFOCUS, WPARAM(window), 0);
  if (window != nullptr) Deliver(delivery, window, WM_SETFOCUS, WPARAM(previous), 0);
}

}  // namespace

HWND ActiveWindow() { return g_active; }
HWND FocusWindow() { return g_focus; }

void Activate(HWND window, Delivery delivery) {
  HWND previous = g_active;
  if (previous != window) {
    g_active = window;
    const WPARAM gaining = ActivateWParam(WA_ACTIVE, window);
    if (previous != nullptr) {
      Deliver(delivery, previous, WM_ACTIVATE, ActivateWParam(WA_INACTIVE, previous),
              LPARAM(window));
    }
    if (!Tell(delivery, window, WM_ACTIVATE, gaining, LPARAM(previous))) return;
  }
  MoveFocus(window, delivery);
}

void Deactivate(HWND window, Delivery delivery) {
  if (g_active == window) {
    g_active = nullptr;
    if (!Tell(delivery, window, WM_ACTIVATE, ActivateWParam(WA_INACTIVE, window), 0)) return;
  }
  if (g_focus == window) MoveFocus(nullptr, delivery);
}

void NoteMinimised(HWND window, bool minimised, Delivery delivery) {
  if (window->minimised == minimised) return;
  window->minimised = minimised;
  if (minimised) {
    if (!Tell(delivery, window, WM_SIZE, SIZE_MINIMIZED, 0)) return;
    if (g_active == window) g_active = nullptr;
    // The minimised flag is what stops the program drawing, so the window hears it
    // even when it had already lost the activation.
    if (!Tell(delivery, window, WM_ACTIVATE, ActivateWParam(WA_INACTIVE, window), 0)) return;
    if (g_focus == window) MoveFocus(nullptr, delivery);
    return;
  }
  if (!Tell(delivery, window, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(window->clientWidth, window->clientHeight))) {
    return;
  }
  // Activated again even when it still was, now with the minimised flag clear.
  if (g_active == window) g_active = nullptr;
  Activate(window, delivery);
}

void NoteClientSize(HWND window, Delivery delivery) {
  int width = 0;
  int height = 0;
  backend::ClientSize(window->native, &width, &height);
  if (window->minimised ||
      (uint32_t(width) == window->clientWidth && uint32_t(height) == window->clientHeight)) {
    return;
  }
  window->clientWidth = uint32_t(width);
  window->clientHeight = uint32_t(height);
  const bool maximised = backend::IsMaximised(window->native);
  Deliver(delivery, window, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
          MAKELPARAM(width, height));
}

void Hide(HWND window) {
  backend::Hide(window->native);
  Deactivate(window, Delivery::Send);
}

void BringToFront(HWND window) {
  if (backend::IsShown(window->native)) backend::Raise(window->native);
  Activate(window, Delivery::Send);
}

}  // namespace core

using core::IsLive;

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!IsLive(window)) return FALSE;
  core::BringToFront(window);
  return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
  HWND previous = core::g_focus;
  if (window == nullptr) {
    core::MoveFocus(nullptr, core::Delivery::Send);
    return previous;
  }
  if (!IsLive(window)) return nullptr;
  // A top-level window that takes the focus is activated with it.
  core::BringToFront(window);
  return previous;
}

HWND WINAPI GetFocus(void) { return core::g_focus; }
