#include "platform/sdl/key_table.h"

#include <cstring>

#include "platform/core/backend.h"

namespace sdl {
namespace {

// SDL's key code for each key, by the key's KeyboardEvent.code.
constexpr struct {
  SDL_Keycode sdlKey;
  const char* code;
} kKeys[] = {
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "NumpadEnter"},
    {SDLK_LSHIFT, "ShiftLeft"},
    {SDLK_RSHIFT, "ShiftRight"},
    {SDLK_LCTRL, "ControlLeft"},
    {SDLK_RCTRL, "ControlRight"},
    {SDLK_LALT, "AltLeft"},
    {SDLK_RALT, "AltRight"},
    {SDLK_PAUSE, "Pause"},
    {SDLK_CAPSLOCK, "CapsLock"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_SPACE, "Space"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_END, "End"},
    {SDLK_HOME, "Home"},
    {SDLK_LEFT, "ArrowLeft"},
    {SDLK_UP, "ArrowUp"},
    {SDLK_RIGHT, "ArrowRight"},
    {SDLK_DOWN, "ArrowDown"},
    {SDLK_PRINTSCREEN, "PrintScreen"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_0, "Digit0"},
    {SDLK_1, "Digit1"},
    {SDLK_2, "Digit2"},
    {SDLK_3, "Digit3"},
    {SDLK_4, "Digit4"},
    {SDLK_5, "Digit5"},
    {SDLK_6, "Digit6"},
    {SDLK_7, "Digit7"},
    {SDLK_8, "Digit8"},
    {SDLK_9, "Digit9"},
    {SDLK_a, "KeyA"},
    {SDLK_b, "KeyB"},
    {SDLK_c, "KeyC"},
    {SDLK_d, "KeyD"},
    {SDLK_e, "KeyE"},
    {SDLK_f, "KeyF"},
    {SDLK_g, "KeyG"},
    {SDLK_h, "KeyH"},
    {SDLK_i, "KeyI"},
    {SDLK_j, "KeyJ"},
    {SDLK_k, "KeyK"},
    {SDLK_l, "KeyL"},
    {SDLK_m, "KeyM"},
    {SDLK_n, "KeyN"},
    {SDLK_o, "KeyO"},
    {SDLK_p, "KeyP"},
    {SDLK_q, "KeyQ"},
    {SDLK_r, "KeyR"},
    {SDLK_s, "KeyS"},
    {SDLK_t, "KeyT"},
    {SDLK_u, "KeyU"},
    {SDLK_v, "KeyV"},
    {SDLK_w, "KeyW"},
    {SDLK_x, "KeyX"},
    {SDLK_y, "KeyY"},
    {SDLK_z, "KeyZ"},
    {SDLK_LGUI, "MetaLeft"},
    {SDLK_RGUI, "MetaRight"},
    {SDLK_APPLICATION, "ContextMenu"},
    {SDLK_KP_0, "Numpad0"},
    {SDLK_KP_1, "Numpad1"},
    {SDLK_KP_2, "Numpad2"},
    {SDLK_KP_3, "Numpad3"},
    {SDLK_KP_4, "Numpad4"},
    {SDLK_KP_5, "Numpad5"},
    {SDLK_KP_6, "Numpad6"},
    {SDLK_KP_7, "Numpad7"},
    {SDLK_KP_8, "Numpad8"},
    {SDLK_KP_9, "Numpad9"},
    {SDLK_KP_MULTIPLY, "NumpadMultiply"},
    {SDLK_KP_PLUS, "NumpadAdd"},
    {SDLK_KP_MINUS, "NumpadSubtract"},
    {SDLK_KP_PERIOD, "NumpadDecimal"},
    {SDLK_KP_DIVIDE, "NumpadDivide"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_F13, "F13"},
    {SDLK_F14, "F14"},
    {SDLK_F15, "F15"},
    {SDLK_F16, "F16"},
    {SDLK_F17, "F17"},
    {SDLK_F18, "F18"},
    {SDLK_F19, "F19"},
    {SDLK_F20, "F20"},
    {SDLK_F21, "F21"},
    {SDLK_F22, "F22"},
    {SDLK_F23, "F23"},
    {SDLK_F24, "F24"},
    {SDLK_NUMLOCKCLEAR, "NumLock"},
    {SDLK_SCROLLLOCK, "ScrollLock"},
    {SDLK_SEMICOLON, "Semicolon"},
    {SDLK_EQUALS, "Equal"},
    {SDLK_COMMA, "Comma"},
    {SDLK_MINUS, "Minus"},
    {SDLK_PERIOD, "Period"},
    {SDLK_SLASH, "Slash"},
    {SDLK_BACKQUOTE, "Backquote"},
    {SDLK_LEFTBRACKET, "BracketLeft"},
    {SDLK_BACKSLASH, "Backslash"},
    {SDLK_RIGHTBRACKET, "BracketRight"},
    {SDLK_QUOTE, "Quote"},
    {SDLK_LESS, "IntlBackslash"},
};

}  // namespace

const core::KeyboardKey* KeyFromSdl(SDL_Keycode sdlKey) {
  for (const auto& key : kKeys) {
    if (key.sdlKey == sdlKey) return core::KeyFromCode(key.code);
  }
  return nullptr;
}

SDL_Keycode SdlKeyOf(const core::KeyboardKey& key) {
  for (const auto& known : kKeys) {
    if (std::strcmp(known.code, key.code) == 0) return known.sdlKey;
  }
  return SDLK_UNKNOWN;
}

}  // namespace sdl

namespace core::backend {

Modifiers HeldModifiers() {
  const SDL_Keymod held = SDL_GetModState();
  return {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_CAPS) != 0};
}

}  // namespace core::backend
