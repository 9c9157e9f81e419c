// The program's entry and its only loop.
#include "app/messages.h"
#include "app/settings.h"
#include "display/display.h"
#include "display/window_proc.h"
#include "platform/win32.h"
#include "scene/scene.h"

namespace {

const char kTitle[] = "Quorvane";
const int kExitDisplayFailed = 1;

bool CreateDisplayFromSettings() {
  return CreateDisplay(kTitle, g_settings.width, g_settings.height, g_settings.colorBits,
                       g_settings.fullScreen);
}

// The Scene's buffers belong to the device, so it goes before the display does.
void DeleteScene() {
  delete g_pScene;
  g_pScene = nullptr;
}

int ShutDown(int exitCode) {
  DeleteScene();
  DestroyDisplay();
  return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_hInstance = instance;
  if (LoadSettings()) {
    // The answer decides, whatever the file's earlier lines said.
    const int answer = ShowMessage(MSG_ASK_FULLSCREEN);
    if (answer == IDYES) g_settings.fullScreen = true;
    if (answer == IDNO) g_settings.fullScreen = false;
  }
  if (!CreateDisplayFromSettings()) return kExitDisplayFailed;

  MSG message = {};
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return ShutDown(int(message.wParam));
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    // Never waits: with the queue empty, draw the next frame at once.
    if (g_active) g_pScene->Render();
    // Esc is read before an F4 switch, which still happens in the same pass.
    const bool quit = g_keys[VK_ESCAPE] != 0;
    if (g_keys[VK_F4]) {
      g_keys[VK_F4] = 0;  // one press, one switch
      DeleteScene();
      DestroyDisplay();
      g_settings.fullScreen = !g_settings.fullScreen;
      if (!CreateDisplayFromSettings()) return kExitDisplayFailed;
    }
    if (quit) return ShutDown(0);
  }
}
