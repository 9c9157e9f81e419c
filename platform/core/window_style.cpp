// Window styles: SetWindowLongA and GetWindowLongA.
#include "platform/core/window_style.h"

#include <algorithm>

#include "platform/core/window_record.h"
#include "platform/core/window_state.h"

namespace core {
namespace {

constexpr int kLargestWindow = 16384;  // SDL, for one, refuses larger windows

// The largest side within a screen side of `screen` pixels, 0 when it is unknown.
int Largest(int screen) { return screen > 0 ? std::min(screen, kLargestWindow) : kLargestWindow; }

void ApplyStyle(HWND window, DWORD style) {
  backend::SetFrame(window->native, style);
  const bool shown = backend::IsShown(window->native);
  if (style & WS_VISIBLE) {
    backend::Show(window->native);
  } else if (shown) {
    Hide(window);
  }
}

}  // namespace

bool HasFrame(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

void LimitWindowSize(int* width, int* height) {
  int screenWidth = 0;
  int screenHeight = 0;
  backend::ScreenSize(&screenWidth, &screenHeight);
  *width = std::clamp(*width, 1, Largest(screenWidth));
  *height = std::clamp(*height, 1, Largest(screenHeight));
}

}  // namespace core

using core::IsLive;

LONG WINAPI GetWindowLongA(HWND window, int index) {
  if (!IsLive(window)) return 0;
  switch (index) {
    case GWL_STYLE: {
      DWORD style = window->style;
      if (core::backend::IsShown(window->native)) style |= WS_VISIBLE;
      if (window->minimised) style |= WS_MINIMIZE;
      return LONG(style);
    }
    case GWL_EXSTYLE:
      return LONG(window->exStyle);
    default:
      return 0;
  }
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG newLong) {
  if (!IsLive(window)) return 0;
  const LONG previous = GetWindowLongA(window, index);
  switch (index) {
    case GWL_STYLE:
      // Visibility and minimising are the window's state, not a stored bit.
      window->style = DWORD(newLong) & ~(WS_VISIBLE | WS_MINIMIZE);
      core::ApplyStyle(window, DWORD(newLong));
      if (IsLive(window)) core::NoteClientSize(window, core::Delivery::Send);
      return previous;
    case GWL_EXSTYLE:
      window->exStyle = DWORD(newLong);
      return previous;
    default:
      return 0;
  }
}
