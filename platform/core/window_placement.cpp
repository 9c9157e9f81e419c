// Where a window is and whether it shows: SetRect, AdjustWindowRect, GetClientRect,
// GetWindowRect, SetWindowPos, ShowWindow, IsWindow and IsWindowVisible.
#include "platform/core/window_record.h"
#include "platform/core/window_state.h"
#include "platform/core/window_style.h"

using core::Delivery;
using core::IsLive;

namespace {

// Shared by the maximise and restore commands. Each notice is sent at once and may run the window
// procedure, which may destroy the window, so liveness is tested again before each further step.
void Restore(HWND window) {
  core::NoteMinimised(window, false, Delivery::Send);
  if (IsLive(window)) core::NoteClientSize(window, Delivery::Send);
  if (IsLive(window)) core::BringToFront(window);
}

}  // namespace

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

// The window manager draws any frame outside the client area, and the backend places
// and sizes the client area itself, so the outer rectangle is the client's.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL) { return rect != nullptr; }

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (!IsLive(window) || rect == nullptr) return FALSE;
  int width = 0;
  int height = 0;
  core::backend::ClientSize(window->native, &width, &height);
  return SetRect(rect, 0, 0, width, height);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (!IsLive(window) || rect == nullptr) return FALSE;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  core::backend::Position(window->native, &left, &top);
  core::backend::ClientSize(window->native, &width, &height);
  // Right and bottom lie just past the last pixel: a left of 100 and a width of 640 give a right
  // of 740.
  return SetRect(rect, left, top, left + width, top + height);
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                         UINT flags) {
  if (!IsLive(window)) return FALSE;
  core::NativeWindow* native = window->native;
  // Of the insertAfter values, only the two topmost ones have an effect; any other leaves the
  // stacking alone.
  if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
    core::backend::SetAlwaysOnTop(native, insertAfter == HWND_TOPMOST);
  }
  if (!(flags & SWP_NOMOVE)) core::backend::Move(native, x, y);
  if (!(flags & SWP_NOSIZE)) {
    core::LimitWindowSize(&width, &height);
    core::backend::Resize(native, width, height);
    // The size is read back and reported after the resize, and the procedure may destroy the
    // window in answer. The call still counts as a success then, but the handle must not be used
    // further.
    core::NoteClientSize(window, Delivery::Send);
    if (!IsLive(window)) return TRUE;
  }
  // Hiding wins when both the hide and show flags are given.
  if (flags & SWP_HIDEWINDOW) {
    core::Hide(window);
  } else {
    if (flags & SWP_SHOWWINDOW) core::backend::Show(native);
    // Without SWP_NOACTIVATE, a window that shows is activated.
    if (!(flags & SWP_NOACTIVATE) && IsWindowVisible(window)) core::BringToFront(window);
  }
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
  if (!IsLive(window)) return FALSE;
  // Taken before the command runs, because the result tells whether the window was visible
  // earlier, not whether the command worked.
  const BOOL wasVisible = IsWindowVisible(window);
  core::NativeWindow* native = window->native;
  switch (command) {
    case SW_HIDE:
      core::Hide(window);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      core::backend::Show(native);
      core::backend::Minimise(native);
      // The procedure is told after the host has been asked to minimise, and the window is not
      // brought to the front as the other showing commands do.
      core::NoteMinimised(window, true, Delivery::Send);
      break;
    case SW_SHOWMAXIMIZED:
      core::backend::Show(native);
      core::backend::Maximise(native);
      // A maximised window is no longer minimised and may have a new client size, so it needs the
      // same notices as a restored one.
      Restore(window);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      core::backend::Show(native);
      core::backend::Restore(native);
      Restore(window);
      break;
    case SW_SHOW:
      core::backend::Show(native);
      core::BringToFront(window);
      break;
    default:  // a command the program never gives: nothing changes
      break;
  }
  return wasVisible;
}

BOOL WINAPI IsWindow(HWND window) { return IsLive(window); }

BOOL WINAPI IsWindowVisible(HWND window) {
  // The liveness test comes first, so a dead handle gives FALSE without its record being read.
  return IsLive(window) && core::backend::IsShown(window->native);
}
