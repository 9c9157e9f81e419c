#include "display/window_proc.h"

#include "display/display.h"
#include "scene/scene.h"

KeyStates g_keys = {};
bool g_active = true;

namespace {

// Only codes the array holds: another program can post any wParam.
void RecordKey(WPARAM virtualKey, unsigned char down) {
  if (virtualKey < sizeof g_keys) g_keys[virtualKey] = down;
}

// A single notch forward or back lights its slot; more or less than one lights nothing.
void RecordWheel(WPARAM wParam) {
  const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  if (notches == 1) g_keys[VK_F13] = 1;
  if (notches == -1) g_keys[VK_F14] = 1;
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (g_pScene != nullptr) g_pScene->SetProjection();
      return 0;
    case WM_ACTIVATE:
      g_active = HIWORD(wParam) == 0;  // the high word is the minimised flag
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);  // the main loop tears the display down
      return 0;
    case WM_KEYDOWN:
      RecordKey(wParam, 1);
      return 0;
    case WM_KEYUP:
      RecordKey(wParam, 0);
      return 0;
    case WM_SYSCOMMAND:
      // No screen saver and no monitor power-down while the demonstration runs.
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    case WM_LBUTTONDOWN:
      g_keys[VK_LBUTTON] = 1;
      return 0;
    case WM_LBUTTONUP:
      g_keys[VK_LBUTTON] = 0;
      return 0;
    case WM_RBUTTONDOWN:
      g_keys[VK_RBUTTON] = 1;
      return 0;
    case WM_RBUTTONUP:
      g_keys[VK_RBUTTON] = 0;
      return 0;
    case WM_MOUSEWHEEL:
      RecordWheel(wParam);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
