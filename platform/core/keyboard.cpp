/*
 * Answers lookups over one constant table that ties a key's place name to its virtual-key code,
 * scan code, E0 flag and unshifted character. The table is searched from the top by name or by
 * virtual key, and the character lookup goes through the virtual-key search. Row order therefore
 * matters: for a shared virtual key, the earlier row hides the later one from both of those
 * lookups. Nothing here changes after start-up, so the lookups need no set-up and can be called in
 * any order.
 */
#include "platform/core/keyboard.h"

#include <cstring>

namespace core {
namespace {

// Where two keys share a virtual key, the left or main one comes first.
constexpr KeyboardKey kKeys[] = {
    {"Backspace", {VK_BACK, 0x0E, false}, '\b'},
    {"Tab", {VK_TAB, 0x0F, false}, '\t'},
    {"Enter", {VK_RETURN, 0x1C, false}, '\r'},
    {"NumpadEnter", {VK_RETURN, 0x1C, true}, '\r'},
    {"ShiftLeft", {VK_SHIFT, 0x2A, false}, 0},
    {"ShiftRight", {VK_SHIFT, 0x36, false}, 0},
    {"ControlLeft", {VK_CONTROL, 0x1D, false}, 0},
    {"ControlRight", {VK_CONTROL, 0x1D, true}, 0},
    {"AltLeft", {VK_MENU, 0x38, false}, 0},
    {"AltRight", {VK_MENU, 0x38, true}, 0},
    {"Pause", {VK_PAUSE, 0x45, false}, 0},
    {"CapsLock", {VK_CAPITAL, 0x3A, false}, 0},
    {"Escape", {VK_ESCAPE, 0x01, false}, '\x1b'},
    {"Space", {VK_SPACE, 0x39, false}, ' '},
    {"PageUp", {VK_PRIOR, 0x49, true}, 0},
    {"PageDown", {VK_NEXT, 0x51, true}, 0},
    {"End", {VK_END, 0x4F, true}, 0},
    {"Home", {VK_HOME, 0x47, true}, 0},
    {"ArrowLeft", {VK_LEFT, 0x4B, true}, 0},
    {"ArrowUp", {VK_UP, 0x48, true}, 0},
    {"ArrowRight", {VK_RIGHT, 0x4D, true}, 0},
    {"ArrowDown", {VK_DOWN, 0x50, true}, 0},
    {"PrintScreen", {VK_SNAPSHOT, 0x37, true}, 0},
    {"Insert", {VK_INSERT, 0x52, true}, 0},
    {"Delete", {VK_DELETE, 0x53, true}, 0},
    {"Digit0", {'0', 0x0B, false}, '0'},
    {"Digit1", {'1', 0x02, false}, '1'},
    {"Digit2", {'2', 0x03, false}, '2'},
    {"Digit3", {'3', 0x04, false}, '3'},
    {"Digit4", {'4', 0x05, false}, '4'},
    {"Digit5", {'5', 0x06, false}, '5'},
    {"Digit6", {'6', 0x07, false}, '6'},
    {"Digit7", {'7', 0x08, false}, '7'},
    {"Digit8", {'8', 0x09, false}, '8'},
    {"Digit9", {'9', 0x0A, false}, '9'},
    {"KeyA", {'A', 0x1E, false}, 'a'},
    {"KeyB", {'B', 0x30, false}, 'b'},
    {"KeyC", {'C', 0x2E, false}, 'c'},
    {"KeyD", {'D', 0x20, false}, 'd'},
    {"KeyE", {'E', 0x12, false}, 'e'},
    {"KeyF", {'F', 0x21, false}, 'f'},
    {"KeyG", {'G', 0x22, false}, 'g'},
    {"KeyH", {'H', 0x23, false}, 'h'},
    {"KeyI", {'I', 0x17, false}, 'i'},
    {"KeyJ", {'J', 0x24, false}, 'j'},
    {"KeyK", {'K', 0x25, false}, 'k'},
    {"KeyL", {'L', 0x26, false}, 'l'},
    {"KeyM", {'M', 0x32, false}, 'm'},
    {"KeyN", {'N', 0x31, false}, 'n'},
    {"KeyO", {'O', 0x18, false}, 'o'},
    {"KeyP", {'P', 0x19, false}, 'p'},
    {"KeyQ", {'Q', 0x10, false}, 'q'},
    {"KeyR", {'R', 0x13, false}, 'r'},
    {"KeyS", {'S', 0x1F, false}, 's'},
    {"KeyT", {'T', 0x14, false}, 't'},
    {"KeyU", {'U', 0x16, false}, 'u'},
    {"KeyV", {'V', 0x2F, false}, 'v'},
    {"KeyW", {'W', 0x11, false}, 'w'},
    {"KeyX", {'X', 0x2D, false}, 'x'},
    {"KeyY", {'Y', 0x15, false}, 'y'},
    {"KeyZ", {'Z', 0x2C, false}, 'z'},
    {"MetaLeft", {VK_LWIN, 0x5B, true}, 0},
    {"MetaRight", {VK_RWIN, 0x5C, true}, 0},
    {"ContextMenu", {VK_APPS, 0x5D, true}, 0},
    {"Numpad0", {VK_NUMPAD0, 0x52, false}, 0},
    {"Numpad1", {VK_NUMPAD1, 0x4F, false}, 0},
    {"Numpad2", {VK_NUMPAD2, 0x50, false}, 0},
    {"Numpad3", {VK_NUMPAD3, 0x51, false}, 0},
    {"Numpad4", {VK_NUMPAD4, 0x4B, false}, 0},
    {"Numpad5", {VK_NUMPAD5, 0x4C, false}, 0},
    {"Numpad6", {VK_NUMPAD6, 0x4D, false}, 0},
    {"Numpad7", {VK_NUMPAD7, 0x47, false}, 0},
    {"Numpad8", {VK_NUMPAD8, 0x48, false}, 0},
    {"Numpad9", {VK_NUMPAD9, 0x49, false}, 0},
    {"NumpadMultiply", {VK_MULTIPLY, 0x37, false}, 0},
    {"NumpadAdd", {VK_ADD, 0x4E, false}, 0},
    {"NumpadSubtract", {VK_SUBTRACT, 0x4A, false}, 0},
    {"NumpadDecimal", {VK_DECIMAL, 0x53, false}, 0},
    {"NumpadDivide", {VK_DIVIDE, 0x35, true}, 0},
    {"F1", {VK_F1, 0x3B, false}, 0},
    {"F2", {VK_F2, 0x3C, false}, 0},
    {"F3", {VK_F3, 0x3D, false}, 0},
    {"F4", {VK_F4, 0x3E, false}, 0},
    {"F5", {VK_F5, 0x3F, false}, 0},
    {"F6", {VK_F6, 0x40, false}, 0},
    {"F7", {VK_F7, 0x41, false}, 0},
    {"F8", {VK_F8, 0x42, false}, 0},
    {"F9", {VK_F9, 0x43, false}, 0},
    {"F10", {VK_F10, 0x44, false}, 0},
    {"F11", {VK_F11, 0x57, false}, 0},
    {"F12", {VK_F12, 0x58, false}, 0},
    {"F13", {VK_F13, 0x64, false}, 0},
    {"F14", {VK_F14, 0x65, false}, 0},
    {"F15", {VK_F15, 0x66, false}, 0},
    {"F16", {VK_F16, 0x67, false}, 0},
    {"F17", {VK_F17, 0x68, false}, 0},
    {"F18", {VK_F18, 0x69, false}, 0},
    {"F19", {VK_F19, 0x6A, false}, 0},
    {"F20", {VK_F20, 0x6B, false}, 0},
    {"F21", {VK_F21, 0x6C, false}, 0},
    {"F22", {VK_F22, 0x6D, false}, 0},
    {"F23", {VK_F23, 0x6E, false}, 0},
    {"F24", {VK_F24, 0x76, false}, 0},
    {"NumLock", {VK_NUMLOCK, 0x45, true}, 0},
    {"ScrollLock", {VK_SCROLL, 0x46, false}, 0},
    {"Semicolon", {VK_OEM_1, 0x27, false}, ';'},
    {"Equal", {VK_OEM_PLUS, 0x0D, false}, '='},
    {"Comma", {VK_OEM_COMMA, 0x33, false}, ','},
    {"Minus", {VK_OEM_MINUS, 0x0C, false}, '-'},
    {"Period", {VK_OEM_PERIOD, 0x34, false}, '.'},
    {"Slash", {VK_OEM_2, 0x35, false}, '/'},
    {"Backquote", {VK_OEM_3, 0x29, false}, '`'},
    {"BracketLeft", {VK_OEM_4, 0x1A, false}, '['},
    {"Backslash", {VK_OEM_5, 0x2B, false}, '\\'},
    {"BracketRight", {VK_OEM_6, 0x1B, false}, ']'},
    {"Quote", {VK_OEM_7, 0x28, false}, '\''},
    {"IntlBackslash", {VK_OEM_102, 0x56, false}, '<'},
};

}  // namespace

// Compares the whole name with regard to case, so "KeyA" is found and "keya" is not. The name must
// not be null, because strcmp reads it. By name the two Return keys stay apart: "Enter" and
// "NumpadEnter" give the same virtual key and scan code 0x1C, but only the second has the extended
// flag set. The result points into the constant table, so it stays valid and the caller must not
// free it.
const KeyboardKey* KeyFromCode(const char* code) {
  for (const KeyboardKey& key : kKeys) {
    if (std::strcmp(key.code, code) == 0) return &key;
  }
  return nullptr;
}

// Stops at the first matching row, which is what makes the left or main key win. VK_SHIFT gives
// ShiftLeft with scan code 0x2A, and ShiftRight with 0x36 can be reached only by its name. Moving
// a right-hand row above its left-hand twin would change the scan code and extended flag that
// callers get.
const KeyboardKey* KeyFromVirtualKey(WPARAM virtualKey) {
  for (const KeyboardKey& key : kKeys) {
    // The stored byte is widened for the comparison, not the argument cut down. So 0x141 matches
    // nothing, whereas cut to a byte it would be 0x41 and pass for the A key.
    if (key.identity.virtualKey == virtualKey) return &key;
  }
  return nullptr;
}

// Letters come back in lower case, so 'A' (0x41) gives 'a', and TypedCharacter in TranslateMessage
// relies on that to recognise letters and apply Shift, Caps Lock and Ctrl. The numpad digits and
// operators hold 0, so TranslateMessage posts no character for them.
char UnshiftedCharacter(WPARAM virtualKey) {
  const KeyboardKey* key = KeyFromVirtualKey(virtualKey);
  // An unknown code and a key that types nothing both give 0, so a caller cannot tell them apart.
  return key != nullptr ? key->unshifted : 0;
}

}  // namespace core
