// ShowCursor: Windows' display counter, with SDL's cursor following it.
#include <SDL.h>

#include "platform/sdl/video.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

int g_cursorCounter = 0;  // the cursor shows while this is 0 or more

}  // namespace

int WINAPI ShowCursor(BOOL show) {
  g_cursorCounter += show ? 1 : -1;
  if (windowing::EnsureVideo()) SDL_ShowCursor(g_cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_cursorCounter;
}

namespace seams {

int CursorCounter() { return g_cursorCounter; }

}  // namespace seams
