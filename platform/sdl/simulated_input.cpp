// The input seams: key presses and window events pushed into SDL's own queue, so
// that they travel the whole way to the window procedure.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/window_state.h"
#include "platform/sdl/key_table.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/video.h"
#include "platform/seams/testing.h"

namespace {

// Keys pressed through PushKey and not yet released, each listed once. Presses and releases share
// this list, which is how a second press is told from a first.
std::vector<SDL_Keycode> g_keysHeld;

struct Modifier {
  SDL_Keycode key;
  SDL_Keymod modifier;
};

constexpr Modifier kModifiers[] = {
    {SDLK_LSHIFT, KMOD_LSHIFT}, {SDLK_RSHIFT, KMOD_RSHIFT}, {SDLK_LCTRL, KMOD_LCTRL},
    {SDLK_RCTRL, KMOD_RCTRL},   {SDLK_LALT, KMOD_LALT},     {SDLK_RALT, KMOD_RALT},
    {SDLK_LGUI, KMOD_LGUI},     {SDLK_RGUI, KMOD_RGUI},
};

// KMOD_NONE has no bits set, so for an ordinary key the caller's OR and AND-NOT leave the modifier
// state as it was.
SDL_Keymod ModifierOf(SDL_Keycode key) {
  for (const Modifier& modifier : kModifiers) {
    if (modifier.key == key) return modifier.modifier;
  }
  return KMOD_NONE;
}

// SDL copies the event into its queue, so callers may pass a local. Only a negative result is
// reported; an event dropped by a filter gives 0 and passes silently.
void Push(SDL_Event& event) {
  if (SDL_PushEvent(&event) < 0) std::fprintf(stderr, "seams: SDL_PushEvent: %s\n", SDL_GetError());
}

// Pressing one key twice and then releasing it queues a key-down with repeat 0, a key-down with
// repeat 1 and a key-up; the next press starts again at repeat 0.
void PushKey(int virtualKey, bool down) {
  const core::KeyboardKey* key = core::KeyFromVirtualKey(WPARAM(virtualKey));
  if (key == nullptr) {
    std::fprintf(stderr, "seams: no key has the virtual-key code %d\n", virtualKey);
    return;
  }
  const SDL_Keycode sdlKey = sdl::SdlKeyOf(*key);
  // Comes before the list changes, so a press that could not be sent is not remembered as held.
  if (!sdl::EnsureVideo()) return;
  const auto held = std::find(g_keysHeld.begin(), g_keysHeld.end(), sdlKey);
  const bool repeat = down && held != g_keysHeld.end();
  if (down && !repeat) g_keysHeld.push_back(sdlKey);
  // A release of a key that is not held still goes out as a key-up.
  if (!down && held != g_keysHeld.end()) g_keysHeld.erase(held);

  // SDL keeps the modifiers of the keys it reads itself; these it must be told.
  const SDL_Keymod modifier = ModifierOf(sdlKey);
  const SDL_Keymod before = SDL_GetModState();
  // Set before the event is filled in, so that a Shift press carries its own bit in keysym.mod and
  // its release does not.
  SDL_SetModState(SDL_Keymod(down ? before | modifier : before & ~modifier));

  HWND focus = core::FocusWindow();
  SDL_Event event{};
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  // With no focus window the event is still queued, under window ID 0.
  event.key.windowID = focus != nullptr ? SDL_GetWindowID(focus->native->sdlWindow) : 0;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = sdl::SdlPlaceOf(*key);
  event.key.keysym.sym = sdlKey;
  event.key.keysym.mod = Uint16(SDL_GetModState());
  Push(event);
}

// Only queues the notification: the SDL window itself is not closed, minimised or restored here.
// `seam` serves the error message alone.
void PushWindowEvent(HWND window, SDL_WindowEventID what, const char* seam) {
  if (!core::IsLive(window)) {
    std::fprintf(stderr, "seams: %s on a window the layer does not know\n", seam);
    return;
  }
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = SDL_GetWindowID(window->native->sdlWindow);
  event.window.event = Uint8(what);
  Push(event);
}

}  // namespace

namespace seams {

void PressKey(int virtualKey) { PushKey(virtualKey, true); }
void ReleaseKey(int virtualKey) { PushKey(virtualKey, false); }
void ClickCloseBox(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE, "ClickCloseBox"); }
void Minimise(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED, "Minimise"); }
void Restore(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED, "Restore"); }

}  // namespace seams
