// Keys, mouse buttons, the wheel and the window's own events, as the window messages
// Windows would post for them.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/core/backend.h"
#include "platform/core/key_message.h"
#include "platform/core/window_state.h"
#include "platform/sdl/key_table.h"
#include "platform/sdl/native_window.h"

namespace sdl {
namespace {

struct MouseButton {
  Uint8 sdlButton;
  WPARAM flag;  // as wParam reports the buttons held
  UINT down;
  UINT up;
};

constexpr MouseButton kMouseButtons[] = {
    {SDL_BUTTON_LEFT, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {SDL_BUTTON_RIGHT, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
    {SDL_BUTTON_MIDDLE, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
};

WPARAM g_buttonsHeld = 0;

// Input goes to the window SDL names, or else to the one with the focus.
HWND InputTarget(Uint32 windowId) {
  HWND window = FromSdlWindowId(windowId);
  return window != nullptr ? window : core::FocusWindow();
}

// Keys that can be held at once, and more: what a focus loss releases.
constexpr int kMostKeysHeld = 128;

// SDL releases every held key when the window loses the keyboard focus, with key-ups
// that the keyboard never sent, queued straight before the focus loss. The key is
// still down; its real key-up goes to the window that has the focus now.
bool ReleasedByFocusLoss(const SDL_KeyboardEvent& keyUp) {
  SDL_Event next[kMostKeysHeld];
  const int count =
      SDL_PeepEvents(next, kMostKeysHeld, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < count; ++i) {
    if (next[i].type == SDL_KEYUP) continue;
    return next[i].type == SDL_WINDOWEVENT &&
           next[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
           next[i].window.windowID == keyUp.windowID;
  }
  return false;
}

void TranslateKey(const SDL_KeyboardEvent& event) {
  core::KeyIdentity key{};
  HWND window = InputTarget(event.windowID);
  if (!WindowsKeyOf(event.keysym, &key) || window == nullptr) return;
  if (event.type == SDL_KEYUP && ReleasedByFocusLoss(event)) return;
  core::PostKeyMessage(window, key, event.type == SDL_KEYDOWN, event.repeat != 0,
                       (event.keysym.mod & KMOD_ALT) != 0);
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
  const MouseButton* button =
      std::find_if(std::begin(kMouseButtons), std::end(kMouseButtons),
                   [&](const MouseButton& known) { return known.sdlButton == event.button; });
  HWND window = InputTarget(event.windowID);
  if (button == std::end(kMouseButtons) || window == nullptr) return;
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  g_buttonsHeld = down ? g_buttonsHeld | button->flag : g_buttonsHeld & ~button->flag;
  PostMessageA(window, down ? button->down : button->up, g_buttonsHeld,
               MAKELPARAM(event.x, event.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
  HWND window = InputTarget(event.windowID);
  if (event.y == 0 || window == nullptr) return;
  const long notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -long(event.y) : long(event.y);
  const long delta = std::clamp(notches * WHEEL_DELTA, long(SHRT_MIN), long(SHRT_MAX));
  // The wheel reports the pointer in screen coordinates.
  int left = 0;
  int top = 0;
  SDL_GetWindowPosition(window->native->sdlWindow, &left, &top);
  PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(g_buttonsHeld, delta),
               MAKELPARAM(left + event.mouseX, top + event.mouseY));
}

// Events after which the screen may no longer show what Show last sent it.
bool LosesShownPicture(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return true;
    default:
      return false;
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  HWND window = FromSdlWindowId(event.windowID);
  if (window == nullptr) return;
  if (LosesShownPicture(event.event)) window->native->shown = {};
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      PostMessageA(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      core::NoteMinimised(window, true, core::Delivery::Post);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      core::NoteMinimised(window, false, core::Delivery::Post);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      core::Activate(window, core::Delivery::Post);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      core::Deactivate(window, core::Delivery::Post);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      core::NoteClientSize(window, core::Delivery::Post);
      break;
    default:
      break;
  }
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    default:  // SDL_QUIT among them: closing the window has already posted WM_CLOSE
      break;
  }
}

}  // namespace
}  // namespace sdl

void core::backend::PumpEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) sdl::Translate(event);
}
