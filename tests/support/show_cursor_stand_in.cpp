// ShowCursor for test programs linked before the windowing layer provides it. It
// is weak, so the layer's own definition takes its place as soon as there is one.
#include "platform/win32.h"

__attribute__((weak)) int WINAPI ShowCursor(BOOL show) {
  static int counter = 0;
  return show ? ++counter : --counter;
}
