// The one table between the browser's key codes and Windows' virtual-key codes.
#pragma once

#include "platform/win32.h"

namespace web {

struct Key {
  const char* code;  // KeyboardEvent.code: the key's place, whatever the layout
  BYTE virtualKey;
  BYTE scanCode;   // the PC keyboard's set 1, as Windows reports it in lParam
  bool extended;   // the E0-prefixed keys: right Ctrl and Alt, arrows, the block above them, ...
  char unshifted;  // what it types without modifiers on the US layout; 0 for nothing
};

// The key for a KeyboardEvent.code; null for one Windows has no virtual key for.
const Key* KeyFromCode(const char* code);

}  // namespace web
