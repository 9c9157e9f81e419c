// A key's press or release as the message Windows posts for it, whatever host it
// came from.
#pragma once

#include "platform/win32.h"

namespace core {

// A key as Windows knows it: its virtual-key code, and the PC keyboard's set 1 scan
// code with the E0 prefix flag that lParam reports.
struct KeyIdentity {
  BYTE virtualKey;
  BYTE scanCode;
  bool extended;  // the E0-prefixed keys: right Ctrl and Alt, arrows, the block above them, ...
};

// Posts WM_KEYDOWN or WM_KEYUP to the window, or their WM_SYS forms with Alt held,
// for F10 and for Alt itself, with the usual lParam bits.
void PostKeyMessage(HWND window, const KeyIdentity& key, bool down, bool repeat, bool alt);

}  // namespace core
