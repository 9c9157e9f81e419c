/*
 * Ties three namings of a key together: SDL's key code, SDL's scan code and the code string that
 * the core's own keyboard table is looked up by. Key events go from SDL to the core through
 * WindowsKeyOf, which searches the table once by place and once by meaning and merges the two
 * answers. SdlKeyOf and SdlPlaceOf go the other way, from a core key to SDL's values. The table is
 * constant, so the lookups keep no state between calls; HeldModifiers stands apart from it and
 * asks SDL for its current modifier state.
 */
#include "platform/sdl/key_table.h"

#include <cstring>

#include "platform/core/backend.h"

namespace sdl {
namespace {

// SDL's key code for each key (what it means on the US layout) and its scan code
// (its place on the keyboard), by the key's KeyboardEvent.code.
constexpr struct {
  // Compared with keysym.sym, which follows the active layout. Letters are listed by their
  // unshifted character, since SDL reports SDLK_a with or without Shift.
  SDL_Keycode sdlKey;
  // Compared with keysym.scancode, which stays the same whatever layout is active.
  SDL_Scancode place;
  // The link to the core's keyboard table: KeyFromCode gets this string, and the reverse lookups
  // compare it with KeyboardKey::code, case included. A spelling that differs from the core's
  // breaks the match.
  const char* code;
} kKeys[] = {
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDLK_TAB, SDL_SCANCODE_TAB, "Tab"},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, "Enter"},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDLK_LCTRL, SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDLK_LALT, SDL_SCANCODE_LALT, "AltLeft"},
    {SDLK_RALT, SDL_SCANCODE_RALT, "AltRight"},
    {SDLK_PAUSE, SDL_SCANCODE_PAUSE, "Pause"},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape"},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, "Space"},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDLK_END, SDL_SCANCODE_END, "End"},
    {SDLK_HOME, SDL_SCANCODE_HOME, "Home"},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDLK_UP, SDL_SCANCODE_UP, "ArrowUp"},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, "PrintScreen"},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, "Insert"},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, "Delete"},
    {SDLK_0, SDL_SCANCODE_0, "Digit0"},
    {SDLK_1, SDL_SCANCODE_1, "Digit1"},
    {SDLK_2, SDL_SCANCODE_2, "Digit2"},
    {SDLK_3, SDL_SCANCODE_3, "Digit3"},
    {SDLK_4, SDL_SCANCODE_4, "Digit4"},
    {SDLK_5, SDL_SCANCODE_5, "Digit5"},
    {SDLK_6, SDL_SCANCODE_6, "Digit6"},
    {SDLK_7, SDL_SCANCODE_7, "Digit7"},
    {SDLK_8, SDL_SCANCODE_8, "Digit8"},
    {SDLK_9, SDL_SCANCODE_9, "Digit9"},
    {SDLK_a, SDL_SCANCODE_A, "KeyA"},
    {SDLK_b, SDL_SCANCODE_B, "KeyB"},
    {SDLK_c, SDL_SCANCODE_C, "KeyC"},
    {SDLK_d, SDL_SCANCODE_D, "KeyD"},
    {SDLK_e, SDL_SCANCODE_E, "KeyE"},
    {SDLK_f, SDL_SCANCODE_F, "KeyF"},
    {SDLK_g, SDL_SCANCODE_G, "KeyG"},
    {SDLK_h, SDL_SCANCODE_H, "KeyH"},
    {SDLK_i, SDL_SCANCODE_I, "KeyI"},
    {SDLK_j, SDL_SCANCODE_J, "KeyJ"},
    {SDLK_k, SDL_SCANCODE_K, "KeyK"},
    {SDLK_l, SDL_SCANCODE_L, "KeyL"},
    {SDLK_m, SDL_SCANCODE_M, "KeyM"},
    {SDLK_n, SDL_SCANCODE_N, "KeyN"},
    {SDLK_o, SDL_SCANCODE_O, "KeyO"},
    {SDLK_p, SDL_SCANCODE_P, "KeyP"},
    {SDLK_q, SDL_SCANCODE_Q, "KeyQ"},
    {SDLK_r, SDL_SCANCODE_R, "KeyR"},
    {SDLK_s, SDL_SCANCODE_S, "KeyS"},
    {SDLK_t, SDL_SCANCODE_T, "KeyT"},
    {SDLK_u, SDL_SCANCODE_U, "KeyU"},
    {SDLK_v, SDL_SCANCODE_V, "KeyV"},
    {SDLK_w, SDL_SCANCODE_W, "KeyW"},
    {SDLK_x, SDL_SCANCODE_X, "KeyX"},
    {SDLK_y, SDL_SCANCODE_Y, "KeyY"},
    {SDLK_z, SDL_SCANCODE_Z, "KeyZ"},
    {SDLK_LGUI, SDL_SCANCODE_LGUI, "MetaLeft"},
    {SDLK_RGUI, SDL_SCANCODE_RGUI, "MetaRight"},
    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, "ContextMenu"},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, "Numpad0"},
    {SDLK_KP_1, SDL_SCANCODE_KP_1, "Numpad1"},
    {SDLK_KP_2, SDL_SCANCODE_KP_2, "Numpad2"},
    {SDLK_KP_3, SDL_SCANCODE_KP_3, "Numpad3"},
    {SDLK_KP_4, SDL_SCANCODE_KP_4, "Numpad4"},
    {SDLK_KP_5, SDL_SCANCODE_KP_5, "Numpad5"},
    {SDLK_KP_6, SDL_SCANCODE_KP_6, "Numpad6"},
    {SDLK_KP_7, SDL_SCANCODE_KP_7, "Numpad7"},
    {SDLK_KP_8, SDL_SCANCODE_KP_8, "Numpad8"},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, "Numpad9"},
    {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDLK_F1, SDL_SCANCODE_F1, "F1"},
    {SDLK_F2, SDL_SCANCODE_F2, "F2"},
    {SDLK_F3, SDL_SCANCODE_F3, "F3"},
    {SDLK_F4, SDL_SCANCODE_F4, "F4"},
    {SDLK_F5, SDL_SCANCODE_F5, "F5"},
    {SDLK_F6, SDL_SCANCODE_F6, "F6"},
    {SDLK_F7, SDL_SCANCODE_F7, "F7"},
    {SDLK_F8, SDL_SCANCODE_F8, "F8"},
    {SDLK_F9, SDL_SCANCODE_F9, "F9"},
    {SDLK_F10, SDL_SCANCODE_F10, "F10"},
    {SDLK_F11, SDL_SCANCODE_F11, "F11"},
    {SDLK_F12, SDL_SCANCODE_F12, "F12"},
    {SDLK_F13, SDL_SCANCODE_F13, "F13"},
    {SDLK_F14, SDL_SCANCODE_F14, "F14"},
    {SDLK_F15, SDL_SCANCODE_F15, "F15"},
    {SDLK_F16, SDL_SCANCODE_F16, "F16"},
    {SDLK_F17, SDL_SCANCODE_F17, "F17"},
    {SDLK_F18, SDL_SCANCODE_F18, "F18"},
    {SDLK_F19, SDL_SCANCODE_F19, "F19"},
    {SDLK_F20, SDL_SCANCODE_F20, "F20"},
    {SDLK_F21, SDL_SCANCODE_F21, "F21"},
    {SDLK_F22, SDL_SCANCODE_F22, "F22"},
    {SDLK_F23, SDL_SCANCODE_F23, "F23"},
    {SDLK_F24, SDL_SCANCODE_F24, "F24"},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
    {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, "Equal"},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, "Comma"},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, "Minus"},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, "Period"},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, "Slash"},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, "Backquote"},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
};

// The key for an SDL key code, what a key means in the layout; null for one Windows
// has no virtual key for.
const core::KeyboardKey* KeyFromSdl(SDL_Keycode sdlKey) {
  // The first matching row wins, so a key code listed twice would never reach its second row.
  for (const auto& key : kKeys) {
    if (key.sdlKey == sdlKey) return core::KeyFromCode(key.code);
  }
  // Not yet a failure for WindowsKeyOf, which then falls back on the key's place.
  return nullptr;
}

// The key at an SDL scan code's place on the keyboard; null for a place none has.
const core::KeyboardKey* KeyAtSdlPlace(SDL_Scancode place) {
  for (const auto& key : kKeys) {
    if (key.place == place) return core::KeyFromCode(key.code);
  }
  // SDL_SCANCODE_UNKNOWN ends here too, as no row lists it.
  return nullptr;
}

}  // namespace

// Example: on a French layout the key at the US Q position types a. Its place finds KeyQ and its
// meaning KeyA, so the result has the virtual key of A with the scan code of Q. On false, identity
// is left untouched, so callers must check the result before using it.
bool WindowsKeyOf(const SDL_Keysym& keysym, core::KeyIdentity* identity) {
  const core::KeyboardKey* place = KeyAtSdlPlace(keysym.scancode);
  const core::KeyboardKey* meaning = KeyFromSdl(keysym.sym);
  // A character with no virtual key of its own (é on a French layout's 2) keeps the
  // virtual key of its place, as Windows' layouts give the digits there.
  if (meaning == nullptr) meaning = place;
  // Neither the meaning nor the place was found. Past this point meaning can be dereferenced.
  if (meaning == nullptr) return false;
  *identity = meaning->identity;
  // With no known place, the scan code and extended flag stay those of the key found by meaning.
  // Otherwise both are replaced together, because Windows needs the pair to tell some keys apart:
  // Enter and the keypad's Enter share a scan code and differ in the extended flag.
  if (place != nullptr) {
    identity->scanCode = place->identity.scanCode;
    identity->extended = place->identity.extended;
  }
  return true;
}

// Gives the US meaning even when another layout is active: KeyQ yields SDLK_q although that place
// types a on a French keyboard. SDLK_UNKNOWN when no row has the key's code.
SDL_Keycode SdlKeyOf(const core::KeyboardKey& key) {
  for (const auto& known : kKeys) {
    // The text is compared, not the pointers: the two tables hold their strings separately.
    if (std::strcmp(known.code, key.code) == 0) return known.sdlKey;
  }
  return SDLK_UNKNOWN;
}

// Unlike SdlKeyOf, the answer holds on every layout, since a scan code names a position.
// SDL_SCANCODE_UNKNOWN when no row has the key's code.
SDL_Scancode SdlPlaceOf(const core::KeyboardKey& key) {
  for (const auto& known : kKeys) {
    if (std::strcmp(known.code, key.code) == 0) return known.place;
  }
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace sdl

namespace core::backend {

// The values are filled in by position, as Shift, Control and Caps Lock, so their order must match
// the members of Modifiers. The Shift and Control masks cover the left and right keys alike, while
// KMOD_CAPS tells that the lock is on, not that its key is down.
Modifiers HeldModifiers() {
  // SDL updates this state as it processes keyboard events, so it is only as recent as the last
  // time events were pumped.
  const SDL_Keymod held = SDL_GetModState();
  return {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_CAPS) != 0};
}

}  // namespace core::backend
