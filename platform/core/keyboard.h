// The keys of a PC keyboard that Windows has virtual keys for, each named as the
// browser's KeyboardEvent.code names its place, with what Windows reports of it.
// Every backend finds its keys here.
#pragma once

#include "platform/core/key_message.h"
#include "platform/win32.h"

namespace core {

struct KeyboardKey {
  const char* code;  // KeyboardEvent.code: the key's place, whatever the layout
  KeyIdentity identity;
  char unshifted;  // what it types without modifiers on the US layout; 0 for nothing
};

// The key of a KeyboardEvent.code; null for one Windows has no virtual key for.
const KeyboardKey* KeyFromCode(const char* code);
// The first key with this virtual-key code: where two keys share one (Shift, Ctrl,
// Alt, Return), the left or main one. Null for codes no key has, 256 and above
// included.
const KeyboardKey* KeyFromVirtualKey(WPARAM virtualKey);
// What the key with this virtual-key code types without modifiers on the US layout;
// 0 for nothing.
char UnshiftedCharacter(WPARAM virtualKey);

}  // namespace core
