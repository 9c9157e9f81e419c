#include "platform/sdl/key_table.h"
#include "platform/core/backend.h"

namespace sdl {
namespace {

// Where two keys share a virtual key (Shift, Ctrl, Alt, Return), the left or main
// one comes first, so that it is the one a virtual key presses.
constexpr Key kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK, 0x0E, false},
    {SDLK_TAB, VK_TAB, 0x0F, false},
    {SDLK_RETURN, VK_RETURN, 0x1C, false},
    {SDLK_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDLK_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDLK_RSHIFT, VK_SHIFT, 0x36, false},
    {SDLK_LCTRL, VK_CONTROL, 0x1D, false},
    {SDLK_RCTRL, VK_CONTROL, 0x1D, true},
    {SDLK_LALT, VK_MENU, 0x38, false},
    {SDLK_RALT, VK_MENU, 0x38, true},
    {SDLK_PAUSE, VK_PAUSE, 0x45, false},
    {SDLK_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDLK_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDLK_SPACE, VK_SPACE, 0x39, false},
    {SDLK_PAGEUP, VK_PRIOR, 0x49, true},
    {SDLK_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDLK_END, VK_END, 0x4F, true},
    {SDLK_HOME, VK_HOME, 0x47, true},
    {SDLK_LEFT, VK_LEFT, 0x4B, true},
    {SDLK_UP, VK_UP, 0x48, true},
    {SDLK_RIGHT, VK_RIGHT, 0x4D, true},
    {SDLK_DOWN, VK_DOWN, 0x50, true},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDLK_INSERT, VK_INSERT, 0x52, true},
    {SDLK_DELETE, VK_DELETE, 0x53, true},
    {SDLK_0, '0', 0x0B, false},
    {SDLK_1, '1', 0x02, false},
    {SDLK_2, '2', 0x03, false},
    {SDLK_3, '3', 0x04, false},
    {SDLK_4, '4', 0x05, false},
    {SDLK_5, '5', 0x06, false},
    {SDLK_6, '6', 0x07, false},
    {SDLK_7, '7', 0x08, false},
    {SDLK_8, '8', 0x09, false},
    {SDLK_9, '9', 0x0A, false},
    {SDLK_a, 'A', 0x1E, false},
    {SDLK_b, 'B', 0x30, false},
    {SDLK_c, 'C', 0x2E, false},
    {SDLK_d, 'D', 0x20, false},
    {SDLK_e, 'E', 0x12, false},
    {SDLK_f, 'F', 0x21, false},
    {SDLK_g, 'G', 0x22, false},
    {SDLK_h, 'H', 0x23, false},
    {SDLK_i, 'I', 0x17, false},
    {SDLK_j, 'J', 0x24, false},
    {SDLK_k, 'K', 0x25, false},
    {SDLK_l, 'L', 0x26, false},
    {SDLK_m, 'M', 0x32, false},
    {SDLK_n, 'N', 0x31, false},
    {SDLK_o, 'O', 0x18, false},
    {SDLK_p, 'P', 0x19, false},
    {SDLK_q, 'Q', 0x10, false},
    {SDLK_r, 'R', 0x13, false},
    {SDLK_s, 'S', 0x1F, false},
    {SDLK_t, 'T', 0x14, false},
    {SDLK_u, 'U', 0x16, false},
    {SDLK_v, 'V', 0x2F, false},
    {SDLK_w, 'W', 0x11, false},
    {SDLK_x, 'X', 0x2D, false},
    {SDLK_y, 'Y', 0x15, false},
    {SDLK_z, 'Z', 0x2C, false},
    {SDLK_LGUI, VK_LWIN, 0x5B, true},
    {SDLK_RGUI, VK_RWIN, 0x5C, true},
    {SDLK_APPLICATION, VK_APPS, 0x5D, true},
    {SDLK_KP_0, VK_NUMPAD0, 0x52, false},
    {SDLK_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDLK_KP_2, VK_NUMPAD2, 0x50, false},
    {SDLK_KP_3, VK_NUMPAD3, 0x51, false},
    {SDLK_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDLK_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDLK_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDLK_KP_7, VK_NUMPAD7, 0x47, false},
    {SDLK_KP_8, VK_NUMPAD8, 0x48, false},
    {SDLK_KP_9, VK_NUMPAD9, 0x49, false},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDLK_KP_PLUS, VK_ADD, 0x4E, false},
    {SDLK_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDLK_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDLK_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDLK_F1, VK_F1, 0x3B, false},
    {SDLK_F2, VK_F2, 0x3C, false},
    {SDLK_F3, VK_F3, 0x3D, false},
    {SDLK_F4, VK_F4, 0x3E, false},
    {SDLK_F5, VK_F5, 0x3F, false},
    {SDLK_F6, VK_F6, 0x40, false},
    {SDLK_F7, VK_F7, 0x41, false},
    {SDLK_F8, VK_F8, 0x42, false},
    {SDLK_F9, VK_F9, 0x43, false},
    {SDLK_F10, VK_F10, 0x44, false},
    {SDLK_F11, VK_F11, 0x57, false},
    {SDLK_F12, VK_F12, 0x58, false},
    {SDLK_F13, VK_F13, 0x64, false},
    {SDLK_F14, VK_F14, 0x65, false},
    {SDLK_F15, VK_F15, 0x66, false},
    {SDLK_F16, VK_F16, 0x67, false},
    {SDLK_F17, VK_F17, 0x68, false},
    {SDLK_F18, VK_F18, 0x69, false},
    {SDLK_F19, VK_F19, 0x6A, false},
    {SDLK_F20, VK_F20, 0x6B, false},
    {SDLK_F21, VK_F21, 0x6C, false},
    {SDLK_F22, VK_F22, 0x6D, false},
    {SDLK_F23, VK_F23, 0x6E, false},
    {SDLK_F24, VK_F24, 0x76, false},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDLK_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDLK_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDLK_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDLK_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDLK_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDLK_SLASH, VK_OEM_2, 0x35, false},
    {SDLK_BACKQUOTE, VK_OEM_3, 0x29, false},
    {SDLK_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDLK_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDLK_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDLK_QUOTE, VK_OEM_7, 0x28, false},
    {SDLK_LESS, VK_OEM_102, 0x56, false},
};

}  // namespace

const Key* KeyFromSdl(SDL_Keycode sdlKey) {
  for (const Key& key : kKeys) {
    if (key.sdlKey == sdlKey) return &key;
  }
  return nullptr;
}

const Key* KeyFromVirtualKey(WPARAM virtualKey) {
  for (const Key& key : kKeys) {
    if (key.virtualKey == virtualKey) return &key;
  }
  return nullptr;
}

}  // namespace sdl

namespace core::backend {

Modifiers HeldModifiers() {
  const SDL_Keymod held = SDL_GetModState();
  return {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_CAPS) != 0};
}

char UnshiftedCharacter(WPARAM virtualKey) {
  const sdl::Key* key = sdl::KeyFromVirtualKey(virtualKey);
  // SDL's key codes for the keys that type are their unshifted characters.
  if (key == nullptr || key->sdlKey < SDLK_BACKSPACE || key->sdlKey >= SDLK_DELETE) return 0;
  return char(key->sdlKey);
}

}  // namespace core::backend
