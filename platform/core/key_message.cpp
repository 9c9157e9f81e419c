#include "platform/core/key_message.h"

#include <cstdint>

namespace core {
namespace {

LPARAM KeyLParam(const KeyIdentity& key, bool down, bool repeat, bool alt) {
  uint32_t bits = 1;  // repeat count
  bits |= uint32_t(key.scanCode) << 16;
  if (key.extended) bits |= 1u << 24;
  if (alt) bits |= 1u << 29;
  if (repeat || !down) bits |= 1u << 30;  // the key was down before
  if (!down) bits |= 1u << 31;
  return LPARAM(bits);
}

}  // namespace

void PostKeyMessage(HWND window, const KeyIdentity& key, bool down, bool repeat, bool alt) {
  // Alt makes every key a system key; F10 is one by itself, and so is Alt's release.
  const bool system = alt || key.virtualKey == VK_F10 || key.virtualKey == VK_MENU;
  const UINT message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  PostMessageA(window, message, key.virtualKey, KeyLParam(key, down, repeat, alt));
}

}  // namespace core
