// ShowCursor: Windows' display counter, with the host's cursor following it.
#include "platform/core/cursor.h"

#include "platform/core/backend.h"
#include "platform/win32.h"

namespace {

int g_cursorCounter = 0;  // the cursor shows while this is 0 or more

}  // namespace

int WINAPI ShowCursor(BOOL show) {
  g_cursorCounter += show ? 1 : -1;
  if (core::backend::EnsureDisplay()) core::backend::SetCursorShown(g_cursorCounter >= 0);
  return g_cursorCounter;
}

namespace core {

int CursorCounter() { return g_cursorCounter; }

}  // namespace core
